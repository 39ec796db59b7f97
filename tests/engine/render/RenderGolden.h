#pragma once
// Offscreen pictures compared with golden images. SD_BLESS=1 writes the pictures as the new goldens; on a
// mismatch the actual picture and a difference picture are kept beside the build.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "engine/platform/AssetReader.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/Png.h"
#include "engine/render/Renderer.h"
#include "tests/engine/render/FixtureScene.h"
#include "tests/support/EngineFixture.h"

namespace eng::test {

inline constexpr int kWidth = 320, kHeight = 180;
// A pixel differs when one of its channels is off by more than this; a few may (edges, dithering of the
// software rasteriser), not many.
inline constexpr int kChannelTolerance = 24;
inline constexpr double kDifferingShare = 0.01;

struct Comparison {
    int maxChannelDiff = 0;
    int differing = 0;
    std::vector<std::uint8_t> diff;
};

inline Comparison Compare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    Comparison c;
    c.diff.assign(a.size(), 255);
    for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
        int m = 0;
        for (int k = 0; k < 3; ++k)
            m = std::max(m, std::abs(int(a[i + k]) - int(b[i + k])));
        c.maxChannelDiff = std::max(c.maxChannelDiff, m);
        if (m > kChannelTolerance) ++c.differing;
        std::uint8_t v = static_cast<std::uint8_t>(std::min(255, m * 4));
        c.diff[i] = v, c.diff[i + 1] = m > kChannelTolerance ? 0 : v, c.diff[i + 2] = 0, c.diff[i + 3] = 255;
    }
    return c;
}

class RenderGolden : public ::testing::Test, public Headless {
  protected:
    void SetUp() override {
        std::string error;
#if defined(__SANITIZE_ADDRESS__)
        // Mesa keeps a few small blocks of its own for the life of the process.
        __lsan::ScopedDisabler mesaKeepsSome;
#endif
        context_ = OffscreenContext::Create(kWidth, kHeight, &error);
        if (!context_) GTEST_SKIP() << "no offscreen GL context here, golden pictures skipped: " << error;
        // The fonts come with the game's assets.
        AssetReader::Install(engine, AssetReader::Open(SD_ASSETS_DIR));
        renderer_ = &Renderer::Install(engine);
        renderer_->presentToWindow = false;
        ASSERT_TRUE(renderer_->AttachContext(kWidth, kHeight, &error)) << error;
    }
    void TearDown() override {
        if (renderer_) renderer_->DetachContext();
    }

    // Draws the current state and checks it against golden/<name>.png.
    void ExpectMatchesGolden(const std::string& name) {
        renderer_->DrawFrame();
        std::vector<std::uint8_t> actual;
        int w = 0, h = 0;
        ASSERT_TRUE(renderer_->ReadPixels(actual, w, h));
        const std::string golden = std::string(SD_GOLDEN_DIR) + "/" + name + ".png";
        const char* bless = std::getenv("SD_BLESS");
        if (bless && *bless && std::string(bless) != "0") {
            std::string error;
            ASSERT_TRUE(WritePng(golden, actual, w, h, &error)) << error;
            GTEST_SKIP() << "blessed " << golden;
        }
        std::vector<std::uint8_t> expected;
        int ew = 0, eh = 0;
        std::string error;
        ASSERT_TRUE(ReadPng(golden, expected, ew, eh, &error))
            << error << " (run with SD_BLESS=1 to make it)";
        ASSERT_EQ(ew, w);
        ASSERT_EQ(eh, h);
        Comparison c = Compare(actual, expected);
        int allowed = static_cast<int>(kDifferingShare * w * h);
        if (c.differing > allowed) {
            const std::string out = std::string(SD_RENDER_OUT_DIR) + "/" + name;
            WritePng(out + ".actual.png", actual, w, h);
            WritePng(out + ".diff.png", c.diff, w, h);
            ADD_FAILURE() << name << ": " << c.differing << " pixels differ by more than "
                          << kChannelTolerance << " (allowed " << allowed << "), largest channel difference "
                          << c.maxChannelDiff << "; actual and difference pictures in " << out << ".*.png";
        }
    }

    std::unique_ptr<OffscreenContext> context_;
    Renderer* renderer_ = nullptr;
};

}  // namespace eng::test
