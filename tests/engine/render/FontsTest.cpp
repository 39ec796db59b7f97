// The fonts texts are drawn with come from the assets, never from the system: the four faces the game
// ships, and what is said when they cannot be had. No GL needed.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/AssetReader.h"
#include "engine/render/GlyphAtlas.h"
#include "tests/support/EngineFixture.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

TEST(Fonts, TheGameShipsEveryFaceInItsAssets) {
    auto assets = AssetReader::Open(SD_ASSETS_DIR);
    GlyphAtlas atlas;
    std::string error;
    ASSERT_TRUE(atlas.Load(*assets, &error)) << error;
    EXPECT_EQ(atlas.missingFaces(), "");
    for (auto face : {GlyphAtlas::Face::Sans, GlyphAtlas::Face::SansBold, GlyphAtlas::Face::Mono,
                      GlyphAtlas::Face::MonoBold}) {
        const GlyphAtlas::Glyph& g = atlas.Get(U'W', face);
        EXPECT_TRUE(g.valid);
        EXPECT_GT(g.width, 0);
    }
    // The monospaced face gives every character the same advance; the other does not.
    EXPECT_EQ(atlas.Get(U'i', GlyphAtlas::Face::Mono).advance,
              atlas.Get(U'W', GlyphAtlas::Face::Mono).advance);
    EXPECT_LT(atlas.Get(U'i', GlyphAtlas::Face::Sans).advance,
              atlas.Get(U'W', GlyphAtlas::Face::Sans).advance);
}

TEST(Fonts, FacesThatCannotBeHadAreNamedWithTheReason) {
    eng::test::TempDir dir;
    fs::create_directories(dir.path() / "fonts");
    auto copy = [&](const char* name) {
        fs::copy_file(fs::path(SD_ASSETS_DIR) / "fonts" / name, dir.path() / "fonts" / name);
    };
    auto assets = AssetReader::Open(dir.path());
    {
        GlyphAtlas none;
        std::string error;
        EXPECT_FALSE(none.Load(*assets, &error));
        EXPECT_NE(error.find("no font to draw text with"), std::string::npos) << error;
        EXPECT_NE(error.find((dir.path() / "fonts" / "DejaVuSans.ttf").string() + ": no such file"),
                  std::string::npos)
            << error;
    }
    copy("DejaVuSans.ttf");
    std::ofstream(dir.path() / "fonts" / "DejaVuSansMono.ttf") << "not a font at all";
    GlyphAtlas some;
    std::string error;
    ASSERT_TRUE(some.Load(*assets, &error)) << error;
    // The missing faces stand in for by the regular one, and each is named.
    EXPECT_NE(some.missingFaces().find("DejaVuSans-Bold.ttf: no such file"), std::string::npos)
        << some.missingFaces();
    EXPECT_NE(some.missingFaces().find("DejaVuSansMono.ttf: not a font"), std::string::npos)
        << some.missingFaces();
    EXPECT_TRUE(some.Get(U'W', GlyphAtlas::Face::MonoBold).valid);
}

}  // namespace
