// Pictures encoded and written off the game's thread: more than fit in the queue at once all arrive whole
// and in the order asked for, a failed write is told, and the buffers come back for the next read-back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/render/PictureWriter.h"
#include "engine/render/Png.h"

namespace eng {
namespace {

std::vector<std::uint8_t> Picture(int w, int h, std::uint8_t shade) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4, shade);
    for (std::size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    return rgba;
}

TEST(PictureWriter, WritesEveryPictureAskedForAndTellsWhatFailed) {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("sd-pictures-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    fs::path blocked = dir / "blocked";
    { std::ofstream(blocked) << "a file, not a folder"; }
    std::vector<std::string> asked;
    {
        PictureWriter writer;
        for (int i = 0; i < 5; ++i) {
            asked.push_back((dir / ("shot" + std::to_string(i) + ".png")).string());
            std::vector<std::uint8_t> buffer = writer.TakeBuffer();
            buffer = Picture(16, 8, static_cast<std::uint8_t>(40 * i));
            writer.Write(asked.back(), std::move(buffer), 16, 8);
        }
        writer.Write((blocked / "shot.png").string(), Picture(4, 4, 0), 4, 4);
        writer.Finish();
        const std::vector<PictureWriter::Done> done = writer.TakeDone();
        ASSERT_EQ(done.size(), asked.size() + 1);
        for (std::size_t i = 0; i < asked.size(); ++i) {
            EXPECT_EQ(done[i].path, asked[i]);
            EXPECT_EQ(done[i].error, "") << asked[i];
        }
        EXPECT_NE(done.back().error.find("blocked"), std::string::npos) << done.back().error;
        EXPECT_FALSE(writer.TakeBuffer().empty()) << "a written picture's buffer is kept for the next";
        // Queued after Finish and left to the destructor: still written.
        asked.push_back((dir / "last.png").string());
        writer.Write(asked.back(), Picture(16, 8, 7), 16, 8);
    }
    for (std::size_t i = 0; i < asked.size(); ++i) {
        std::vector<std::uint8_t> rgba;
        int w = 0, h = 0;
        ASSERT_TRUE(ReadPng(asked[i], rgba, w, h)) << asked[i];
        EXPECT_EQ(w, 16);
        EXPECT_EQ(h, 8);
        EXPECT_EQ(rgba[0], i < 5 ? 40 * i : 7) << asked[i];
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace eng
