// Pictures named by UI image sprites: which sprites are looked up, what happens to files that cannot be
// had, that each is read once, and the runs of vertices the UI pass hands to the GL side. No GL needed.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "engine/platform/AssetReader.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/Png.h"
#include "engine/render/UiPass.h"
#include "engine/render/UiPictures.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineFixture.h"

namespace eng::test {
namespace {

int Warnings(const CaptureSink& capture) {
    int n = 0;
    for (const LogLine& l : capture.Lines())
        n += l.level == LogLevel::Warning;
    return n;
}

std::string LastWarning(const CaptureSink& capture) {
    std::string last;
    for (const LogLine& l : capture.Lines())
        if (l.level == LogLevel::Warning) last = l.text;
    return last;
}

// A picture folder with a good picture (2 x 1: red, blue), and files that must not be drawn.
class UiPicturesTest : public EngineFixture {
  protected:
    void SetUp() override {
        folder = dataDir.path() / "pictures";
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(WritePng((folder / "Good.png").string(), {255, 0, 0, 255, 0, 0, 255, 255}, 2, 1));
        std::vector<std::uint8_t> wide(static_cast<std::size_t>(UiPictures::kMaxSide + 1) * 4, 128);
        ASSERT_TRUE(WritePng((folder / "Wide.png").string(), wide, UiPictures::kMaxSide + 1, 1));
        std::ofstream(folder / "Text.png") << "not a picture at all";
        std::ofstream big(folder / "Big.png", std::ios::binary);
        big << "\x89PNG\r\n\x1a\n" << std::string(UiPictures::kMaxFileBytes, 'x');
        big.close();
        std::filesystem::create_directories(folder / "Folder.png");
        std::filesystem::create_symlink(folder / "Good.png", folder / "Link.png");
        ASSERT_EQ(mkfifo((folder / "Fifo.png").c_str(), 0600), 0);
        std::filesystem::create_symlink(folder / "Fifo.png", folder / "FifoLink.png");
        pictures = std::make_unique<UiPictures>(engine.log());
        pictures->SetSource(AssetReader::Open(folder), "");
    }

    std::filesystem::path folder;
    std::unique_ptr<UiPictures> pictures;
};

TEST_F(UiPicturesTest, LooksUpOnlyPictureSpritesAndWarnsOnceForEachThatCannotBeHad) {
    struct Case {
        const char* sprite;
        bool found;
        const char* warning;  // a part of the warning; null for none
    };
    const Case cases[] = {
        {"pictures/Good", true, nullptr},
        {"", false, nullptr},
        {"Knob", false, nullptr},
        {"round", false, nullptr},
        {"Lock", false, nullptr},
        {"Good", false, nullptr},  // a shape name, even with a file of that name
        {"pictures/Missing", false, "Missing.png"},
        {"pictures/Text", false, "not a PNG file"},
        {"pictures/Big", false, "larger than the cap"},
        {"pictures/Wide", false, "more than 2048 on a side"},
        {"pictures/Folder", false, "Folder.png"},
        // Links are followed, as in the build's assets folder, which is made of them; a FIFO never blocks.
        {"pictures/Link", true, nullptr},
        {"pictures/Fifo", false, "not a regular file"},
        {"pictures/FifoLink", false, "not a regular file"},
        {"pictures/../pictures/Good", false, "not a plain picture name"},
        {"pictures/sub/Good", false, "not a plain picture name"},
        {"pictures/", false, "not a plain picture name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sprite);
        capture->Clear();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(pictures->Find(c.sprite) != nullptr, c.found);
        EXPECT_EQ(Warnings(*capture), c.warning ? 1 : 0);
        if (c.warning) {
            const std::string w = LastWarning(*capture);
            EXPECT_NE(w.find(std::string("'") + c.sprite + "'"), std::string::npos) << w;
            EXPECT_NE(w.find(c.warning), std::string::npos) << w;
        }
    }
    const UiPicture* good = pictures->Find("pictures/Good");
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->width, 2);
    EXPECT_EQ(good->height, 1);
    EXPECT_EQ(good->rgba, (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 255, 255}));
    EXPECT_EQ(pictures->ById(good->id), good);
    EXPECT_EQ(pictures->count(), 2);
    // Every file was read once, however often it was asked for; bad names never reached the disk.
    EXPECT_EQ(pictures->fileReads(), 9);
}

TEST_F(UiPicturesTest, WithoutAFolderEveryPictureIsWarnedAbout) {
    UiPictures none(engine.log());
    EXPECT_EQ(none.Find("pictures/Good"), nullptr);
    EXPECT_NE(LastWarning(*capture).find("no pictures are set up"), std::string::npos);
    EXPECT_EQ(none.fileReads(), 0);
}

// The UI pass: a picture image is drawn from the picture, in its own run, with its colour as the tint;
// a missing one as a plain rectangle with the atlas, like the shapes around it.
TEST_F(UiPicturesTest, PicturesGetTheirOwnRunsAndMissingOnesFallBackToTheShape) {
    EventSystem::Install(engine);
    Object* canvas = engine.CreateObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    auto image = [&](const char* name, const char* sprite, Vec2 pos, Color color) {
        Object* o = canvas->CreateChild(name);
        auto* rt = o->AddComponent<RectTransform>();
        rt->sizeDelta = {100, 50};
        rt->SetAnchoredPosition(pos);
        auto* img = o->AddComponent<Image>();
        img->sprite = sprite;
        img->color = color;
        return img;
    };
    image("Back", "", {0, 0}, Color::Black());
    image("Picture", "pictures/Good", {-200, 0}, {1, 0.5f, 0.5f, 1});
    Image* again = image("Again", "pictures/Good", {200, 0}, Color::White());
    image("Missing", "pictures/RoundMissing", {0, 200}, Color::Green());
    image("Knob", "Knob", {0, -200}, Color::Red());
    Frames(1);
    GlyphAtlas atlas;
    UiPass pass(engine, atlas, pictures.get());
    std::vector<SpriteVertex> v;
    std::vector<UiRun> runs;
    for (int frame = 0; frame < 3; ++frame) {
        v.clear();
        EXPECT_EQ(pass.Build({1280, 720}, v, &runs), 5);
    }
    EXPECT_EQ(pictures->fileReads(), 2);
    EXPECT_EQ(Warnings(*capture), 1);
    // Back (atlas), the two pictures (one run), then the missing one and the knob (atlas).
    const int good = pictures->Find("pictures/Good")->id;
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].picture, -1);
    EXPECT_EQ(runs[0].count, 6u);
    EXPECT_EQ(runs[1].picture, good);
    EXPECT_EQ(runs[1].count, 12u);
    EXPECT_EQ(runs[2].picture, -1);
    EXPECT_EQ(runs[2].first, 18u);
    EXPECT_EQ(runs[2].count, v.size() - 18);
    // The missing picture is a plain rectangle (its name notwithstanding), the knob still an ellipse.
    EXPECT_EQ(runs[2].count, 6u + 48 * 3);
    // The picture's corners: its top row at the top of the rectangle, tinted by the image's colour.
    for (std::size_t i = 6; i < 12; ++i) {
        const SpriteVertex& p = v[i];
        EXPECT_FLOAT_EQ(p.u, p.x < 440 ? 0.0f : 1.0f);
        EXPECT_FLOAT_EQ(p.v, p.y < 360 ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(p.g, 0.5f);
    }
    // A filled picture shows the part of the picture where the fill lies.
    again->type = ImageType::Filled;
    again->fillAmount = 0.5f;
    v.clear();
    pass.Build({1280, 720}, v, &runs);
    float maxU = 0;
    for (std::size_t i = 12; i < 18; ++i)
        maxU = std::max(maxU, v[i].u);
    EXPECT_FLOAT_EQ(maxU, 0.5f);
}

}  // namespace
}  // namespace eng::test
