// The assets reader: the same files from a folder, its zip archive and a package that holds them under
// assets/; what it says about what cannot be read; readers of one source sharing it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "engine/platform/AssetReader.h"
#include "tests/support/EngineFixture.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// One packing of the fixture files. The root is the folder inside the source that paths are taken
// below, and it is empty when the files sit at the top.
struct Source {
    const char* name;
    fs::path path;
    const char* root;
};

const Source kSources[] = {
    {"folder", SD_READER_FIXTURE, ""},
    {"zip archive", SD_READER_ZIP, ""},
    {"package with assets/ inside", SD_READER_PACKAGE, "assets"},
};

// Folds success and failure into one string, so a test compares a single value and a failed read
// shows its reason in the output. The default cap of 1 << 20 is 1 MiB, far above the small texts
// read here.
std::string Read(const AssetReader& r, std::string_view path, std::size_t cap = 1 << 20) {
    std::string out, error;
    return r.Read(path, cap, out, error) ? out : "error: " + error;
}

TEST(AssetReader, EverySourceReadsTheSameFilesAndRefusesTheSameWay) {
    struct Case {
        const char* path;
        std::size_t cap;
        const char* result;  // the text, or "error: " and the reason
    };
    // The cap is inclusive: notes/long.txt holds 201 bytes, so a cap of 201 reads it and a cap of
    // 200 refuses it. A null result means that only the length is checked.
    const Case cases[] = {
        {"scenes/build.json", 1 << 20, "{\"format\": 1, \"scenes\": [\"One\"]}\n"},
        {"notes/deep/inner.txt", 1 << 20, "the inner note\n"},
        {"notes/long.txt", 201, nullptr},  // exactly at the cap
        {"notes/long.txt", 200, "error: the file is larger than the cap of 200 bytes"},
        {"notes/gone.txt", 1 << 20, "error: no such file"},
        {"notes/deep", 1 << 20, "error: a folder, not a file"},
        {"../assets_fixture/scenes/build.json", 1 << 20, "error: not a path inside the assets"},
        {"/scenes/build.json", 1 << 20, "error: not a path inside the assets"},
        {"scenes/./build.json", 1 << 20, "error: not a path inside the assets"},
        {"scenes\\build.json", 1 << 20, "error: not a path inside the assets"},
        {"", 1 << 20, "error: not a path inside the assets"},
    };
    for (const Source& s : kSources) {
        SCOPED_TRACE(s.name);
        auto reader = AssetReader::Open(s.path, s.root);
        ASSERT_TRUE(reader->ok()) << reader->error();
        // The expectation rests on the extension alone, so an archive fixture must keep a name
        // ending in .zip or this line expects it to call itself a folder.
        EXPECT_EQ(reader->isArchive(), s.path.extension() == ".zip");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.path);
            std::string got = Read(*reader, c.path, c.cap);
            if (c.result)
                EXPECT_EQ(got, c.result);
            else
                EXPECT_EQ(got.size(), 201u) << got;
        }
        EXPECT_TRUE(reader->IsFile("notes/deep/inner.txt"));
        EXPECT_FALSE(reader->IsFile("notes/deep"));
        EXPECT_FALSE(reader->IsFile("notes/gone.txt"));
    }
}

TEST(AssetReader, SourcesThatCannotBeReadSayWhyAndEveryReadRepeatsIt) {
    eng::test::TempDir dir;
    std::ofstream(dir.path() / "notes.zip") << "a text, not an archive";
    const struct {
        fs::path source;
        const char* root;
        const char* why;
    } cases[] = {
        {dir.path() / "nothing", "", "there is nothing there"},
        {dir.path() / "notes.zip", "", "not a zip archive"},
        {SD_READER_ZIP, "assets", "it holds no folder \"assets\""},
        {SD_READER_PACKAGE, "../assets", "is no folder name"},
    };
    // Even a failed open returns a reader, which carries the error. The reason is looked for as a
    // part of the message, because the message begins with the source's path, which differs from
    // run to run.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source.string());
        auto reader = AssetReader::Open(c.source, c.root);
        EXPECT_FALSE(reader->ok());
        EXPECT_NE(reader->error().find("the assets at " + c.source.string() + " cannot be read: "),
                  std::string::npos)
            << reader->error();
        EXPECT_NE(reader->error().find(c.why), std::string::npos) << reader->error();
        // The failed reader is used as if it were good: a read must give back the very error of
        // the open, not a plain "no such file" that would hide the real cause.
        EXPECT_EQ(Read(*reader, "scenes/build.json"), "error: " + reader->error());
        EXPECT_FALSE(reader->IsFile("scenes/build.json"));
    }
}

TEST(AssetReader, MessagesNameTheFileInTheFolderOrInTheArchive) {
    auto folder = AssetReader::Open(SD_READER_FIXTURE);
    auto package = AssetReader::Open(SD_READER_PACKAGE, "assets");
    // Only the name is built here, nothing is read. A folder gives a path on disk, while an
    // archive gives its own path, a colon and then the path inside it with the root in front.
    EXPECT_EQ(folder->Describe("scenes/One.json"),
              (fs::path(SD_READER_FIXTURE) / "scenes/One.json").string());
    EXPECT_EQ(package->Describe("scenes/One.json"),
              std::string(SD_READER_PACKAGE) + ":assets/scenes/One.json");
}

// PhysicsFS has one search path for the process: readers of one source share its place there, and it
// stays while any of them lives; readers of other sources never see its files.
TEST(AssetReader, ReadersOfOneSourceShareItAndOthersNeverSeeIt) {
    eng::test::TempDir other;
    fs::create_directories(other.path() / "scenes");
    // The same name as in the zip archive but with other contents, so a reader that looked into
    // the wrong source would return the wrong text instead of passing by luck.
    std::ofstream(other.path() / "scenes" / "build.json") << "other";
    auto a = AssetReader::Open(SD_READER_ZIP);
    auto b = AssetReader::Open(SD_READER_ZIP);
    auto c = AssetReader::Open(other.path());
    // The first reader goes while the second still needs the source; if closing it dropped the
    // shared place, the next read would fail.
    a.reset();
    EXPECT_EQ(Read(*b, "notes/deep/inner.txt"), "the inner note\n");
    EXPECT_EQ(Read(*c, "scenes/build.json"), "other");
    EXPECT_EQ(Read(*c, "notes/deep/inner.txt"), "error: no such file");
    // Now the last reader of the zip archive is gone. Opening it once more has to work from
    // nothing, and the third reader must not notice either step.
    b.reset();
    auto again = AssetReader::Open(SD_READER_ZIP);
    EXPECT_EQ(Read(*again, "notes/deep/inner.txt"), "the inner note\n");
    EXPECT_EQ(Read(*c, "scenes/build.json"), "other");
}

// In a folder a link is followed (the build's assets folder is made of links); whatever is not a
// regular file at the end of it is refused at once, never waited on.
TEST(AssetReader, AFolderFollowsLinksToFilesAndRefusesFifosWithoutWaiting) {
    eng::test::TempDir dir;
    std::ofstream(dir.path() / "real.txt") << "real";
    fs::create_symlink(dir.path() / "real.txt", dir.path() / "link.txt");
    fs::create_directories(dir.path() / "inside");
    fs::create_directory_symlink(dir.path() / "inside", dir.path() / "linked");
    std::ofstream(dir.path() / "inside" / "note.txt") << "note";
    // Nobody opens this FIFO for writing, so a plain blocking open for reading would hang the test
    // here rather than fail it.
    ASSERT_EQ(::mkfifo((dir.path() / "fifo").c_str(), 0600), 0);
    fs::create_symlink(dir.path() / "fifo", dir.path() / "fifo-link");
    // The target is never created, which gives the link its own message, apart from the one for a
    // missing file.
    fs::create_symlink(dir.path() / "gone", dir.path() / "dangling");
    auto reader = AssetReader::Open(dir.path());
    const struct {
        const char* path;
        const char* result;
    } cases[] = {
        {"link.txt", "real"},
        {"linked/note.txt", "note"},
        {"fifo", "error: not a regular file"},
        {"fifo-link", "error: not a regular file"},
        {"dangling", "error: a link that leads nowhere"},
        {"linked", "error: a folder, not a file"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Read(*reader, c.path), c.result) << c.path;
}

}  // namespace
