// Pictures written into a folder someone else may have laid out: whatever sits at a picture's name is
// never written through, waited on or followed, and a picture is never more than 0644.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/render/Png.h"
#include "tests/support/EngineFixture.h"

namespace eng::test {
namespace {

namespace fs = std::filesystem;

// Checks how WritePng treats whatever already sits at a picture's name or at its temporary name,
// and what it says when it cannot write. Each table row lays an obstacle in a fresh folder, next
// to a file standing for someone else's; one 1x1 picture is then written, and both the picture and
// that file are examined. Read fetches the other file's bytes to show they are unchanged. The last
// test covers a folder that allows no new files.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Sets the umask for the scope of a case.
class Umask {
  public:
    // umask sets the new mask and returns the previous one, so one call both applies and saves it.
    explicit Umask(mode_t mask) : old_(::umask(mask)) {}
    ~Umask() { ::umask(old_); }

  private:
    mode_t old_;
};

TEST(PngFile, WhatSitsAtAPicturesNameIsNeverWrittenThroughOrWaitedOn) {
    const std::vector<std::uint8_t> red = {255, 0, 0, 255};
    struct Case {
        const char* name;
        // Lays the obstacle at the picture's path; theirs is the file that must come through
        // unchanged.
        std::function<void(const fs::path& at, const fs::path& theirs)> make;
        // True also for the hard link row: the picture is written although its name shared a file
        // with theirs, so that name must get a new file, not new contents in the old one.
        bool written;
        // Only the start of the reason, since the check compares a prefix.
        const char* error;  // when not written
    } cases[] = {
        {"nothing", [](const fs::path&, const fs::path&) {}, true, ""},
        {"an older picture", [](const fs::path& at, const fs::path&) { std::ofstream(at) << "old"; }, true,
         ""},
        {"a link to someone else's file",
         [](const fs::path& at, const fs::path& theirs) { fs::create_symlink(theirs, at); }, false,
         "its name holds a symbolic link, which is not followed"},
        {"a link to nowhere",
         [](const fs::path& at, const fs::path& theirs) { fs::create_symlink(theirs.string() + ".new", at); },
         false, "its name holds a symbolic link"},
        {"a FIFO", [](const fs::path& at, const fs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
         false, "its name holds a FIFO"},
        {"a folder", [](const fs::path& at, const fs::path&) { fs::create_directory(at); }, false,
         "its name holds a folder"},
        {"a second name of someone else's file",
         [](const fs::path& at, const fs::path& theirs) { fs::create_hard_link(theirs, at); }, true, ""},
        {"a link at the temporary file's name",
         [](const fs::path& at, const fs::path& theirs) {
             // The name is the picture's plus the process id, so process 4321 gives
             // garage.png.tmp-4321. Following this link would overwrite theirs.
             fs::create_symlink(theirs, at.string() + ".tmp-" + std::to_string(::getpid()));
         },
         true, ""},
    };
    Umask open(0);  // the umask of a careless session: pictures must still not be writable by others
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        fs::path shots = tmp.path() / "shots", picture = shots / "garage.png", theirs = tmp.path() / "theirs";
        fs::create_directories(shots);
        std::ofstream(theirs) << "keep me";
        ::chmod(theirs.c_str(), 0640);
        c.make(picture, theirs);
        std::string error;
        EXPECT_EQ(WritePng(picture.string(), red, 1, 1, &error), c.written) << error;
        EXPECT_EQ(Read(theirs), "keep me");
        // The dangling link points to this name, so a write that followed it would have created
        // the file.
        EXPECT_FALSE(fs::exists(theirs.string() + ".new"));
        struct stat st {};
        ASSERT_EQ(::stat(theirs.c_str(), &st), 0);
        // 0640 differs from the 0644 given to pictures, so a mode change that reached this file
        // through a link would show.
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        if (c.written) {
            // lstat looks at the name itself; stat would follow a link left in place and report
            // its target as a regular file.
            ASSERT_EQ(::lstat(picture.c_str(), &st), 0);
            EXPECT_TRUE(S_ISREG(st.st_mode));
            EXPECT_EQ(st.st_mode & 07777, 0644u);
            std::vector<std::uint8_t> back;
            int w = 0, h = 0;
            ASSERT_TRUE(ReadPng(picture.string(), back, w, h));
            EXPECT_EQ(back, red);
        } else {
            // rfind with position 0 matches only at the start, so the message must begin with this
            // text.
            EXPECT_EQ(error.rfind("could not write " + picture.string() + ": " + c.error, 0), 0u) << error;
            EXPECT_NE(error.find("left as it is"), std::string::npos) << error;
        }
        // The folder may not be empty: it holds either the new picture or the obstacle that was
        // left alone.
        EXPECT_EQ(fs::directory_iterator(shots) == fs::directory_iterator(), false);
        for (auto& e : fs::directory_iterator(shots))
            EXPECT_EQ(e.path().string().find(".tmp-"), std::string::npos) << "left behind: " << e.path();
    }
}

TEST(PngFile, APictureThatCannotBeWrittenNamesItsFileAndTheCause) {
    // Root is not held back by the folder's mode, so the write would succeed and the test would
    // prove nothing.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    TempDir tmp;
    fs::path shots = tmp.path() / "shots";
    fs::create_directories(shots);
    ::chmod(shots.c_str(), 0500);
    std::string error;
    // Mode 0500 lets the folder be listed and entered but not added to, so the failure comes when
    // the file is created.
    EXPECT_FALSE(WritePng((shots / "a.png").string(), {0, 0, 0, 255}, 1, 1, &error));
    EXPECT_EQ(error.rfind("could not write " + (shots / "a.png").string() + ": cannot create", 0), 0u)
        << error;
    EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
    ::chmod(shots.c_str(), 0700);
}

}  // namespace
}  // namespace eng::test
