// The UI pass over a small canvas: shapes, fills, texts and the focus outline, compared with a golden.
#include "tests/engine/render/RenderGolden.h"

#include "engine/platform/AssetReader.h"
#include "engine/render/GLBackend.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/UiPass.h"
#include "engine/render/UiPictures.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace eng::test {
namespace {

Object* Element(Object* parent, const char* name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos, Vec2 size) {
    Object* o = parent->CreateChild(name);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(pos);
    return o;
}

Image* AddImage(Object* o, Color c, const char* sprite = "") {
    auto* img = o->AddComponent<Image>();
    img->color = c;
    img->sprite = sprite;
    return img;
}

Text* AddText(Object* o, const char* s, float size, TextAnchor a, Color c = Color::White()) {
    auto* t = o->AddComponent<Text>();
    t->text = s;
    t->fontSize = size;
    t->alignment = a;
    t->color = c;
    return t;
}

// A menu page: a title, a panel with a health bar and a radial timer, three buttons, the middle one focused.
void BuildMenu(Engine& e) {
    auto& ui = EventSystem::Install(e);
    Object* canvasObj = e.CreateObject("Canvas");
    canvasObj->AddComponent<RectTransform>();
    canvasObj->AddComponent<Canvas>();
    canvasObj->AddComponent<CanvasScaler>();
    const Vec2 mid{0.5f, 0.5f};
    Object* panel = Element(canvasObj, "Panel", mid, mid, {0, -20}, {760, 480});
    AddImage(panel, {0.08f, 0.1f, 0.16f, 0.88f}, "Rounded");
    AddText(Element(panel, "Title", {0, 1}, {1, 1}, {0, -50}, {-40, 70}), "STUNT DRIVE", 48,
            TextAnchor::MiddleCenter, {1, 0.85f, 0.2f, 1});
    Object* barBack = Element(panel, "HealthBack", mid, mid, {-90, 110}, {420, 28});
    AddImage(barBack, {0.25f, 0.05f, 0.05f, 1});
    auto* bar = AddImage(Element(barBack, "Health", {0, 0}, {1, 1}, {0, 0}, {0, 0}), {0.2f, 0.85f, 0.3f, 1});
    bar->type = ImageType::Filled;
    bar->fillAmount = 0.7f;
    auto* timer =
        AddImage(Element(panel, "Timer", mid, mid, {240, 110}, {90, 90}), {0.3f, 0.6f, 1, 1}, "Knob");
    timer->type = ImageType::Filled;
    timer->fillMethod = FillMethod::Radial360;
    timer->fillAmount = 0.6f;
    AddText(Element(panel, "Cash", mid, mid, {-90, 60}, {420, 40}), "Cash: <color=#ffd020>1500</color>", 26,
            TextAnchor::MiddleLeft);
    const char* labels[] = {"PLAY", "GARAGE", "SETTINGS"};
    Object* focused = nullptr;
    for (int i = 0; i < 3; ++i) {
        Object* b = Element(panel, labels[i], mid, mid, {-230.0f + i * 230, -120}, {200, 70});
        auto* img = AddImage(b, {0.16f, 0.45f, 0.85f, 1}, "UISprite");
        auto* btn = b->AddComponent<Button>();
        btn->targetGraphic = img;
        AddText(Element(b, "Label", {0, 0}, {1, 1}, {0, 0}, {0, 0}), labels[i], 28, TextAnchor::MiddleCenter);
        if (i == 1) focused = b;
    }
    ui.SetSelectedGameObject(focused);
}

TEST_F(RenderGolden, UiPassMatchesGolden) {
    renderer_->Resize(640, 360);
    BuildMenu(engine);
    Frames(2);
    if (const char* shots = std::getenv("SD_SHOTS_DIR")) {
        BuildFixtureScene(engine);  // the menu over the 3D scene, as the game shows it
        Frames(30);
        renderer_->Resize(1280, 720);
        std::string error;
        EXPECT_TRUE(renderer_->Screenshot(std::string(shots) + "/ui_pass.png", &error)) << error;
        return;
    }
    ExpectMatchesGolden("ui_pass");
    EXPECT_GT(renderer_->stats().uiElements, 10);
}

// Pictures on the GPU: a picture as it is, tinted, half filled, fitted by its aspect, and a missing one
// drawn plain; each picture is uploaded once, however many images and frames draw it.
TEST_F(RenderGolden, UiPicturesMatchGolden) {
    TempDir folder;
    const int w = 64, h = 32;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
            // Top left red, top right green, bottom left blue, bottom right white, a dark cross between.
            const bool top = y < h / 2, left = x < w / 2;
            const bool cross = std::abs(x - w / 2) < 2 || std::abs(y - h / 2) < 2;
            p[0] = cross ? 20 : (top && left) || (!top && !left) ? 255 : 0;
            p[1] = cross ? 20 : (top && !left) || (!top && !left) ? 255 : 0;
            p[2] = cross ? 20 : !top ? 255 : 0;
            p[3] = 255;
        }
    ASSERT_TRUE(WritePng((folder.path() / "Quarters.png").string(), px, w, h));
    renderer_->pictures().SetSource(AssetReader::Open(folder.path()), "");
    renderer_->Resize(640, 360);
    EventSystem::Install(engine);
    Object* canvasObj = engine.CreateObject("Canvas");
    canvasObj->AddComponent<RectTransform>();
    canvasObj->AddComponent<Canvas>();
    canvasObj->AddComponent<CanvasScaler>();
    const Vec2 mid{0.5f, 0.5f};
    AddImage(Element(canvasObj, "Back", {0, 0}, {1, 1}, {0, 0}, {0, 0}), {0.1f, 0.1f, 0.12f, 1});
    AddImage(Element(canvasObj, "Plain", mid, mid, {-420, 150}, {320, 160}), Color::White(),
             "pictures/Quarters");
    AddImage(Element(canvasObj, "Tinted", mid, mid, {0, 150}, {320, 160}), {1, 1, 0.3f, 1},
             "pictures/Quarters");
    auto* half = AddImage(Element(canvasObj, "Half", mid, mid, {420, 150}, {320, 160}), Color::White(),
                          "pictures/Quarters");
    half->type = ImageType::Filled;
    half->fillAmount = 0.5f;
    auto* fitted = AddImage(Element(canvasObj, "Fitted", mid, mid, {-300, -140}, {240, 240}), Color::White(),
                            "pictures/Quarters");
    fitted->preserveAspect = true;
    AddImage(Element(canvasObj, "Missing", mid, mid, {200, -140}, {320, 160}), {0.8f, 0.3f, 0.3f, 1},
             "pictures/Missing");
    Frames(2);
    renderer_->DrawFrame();
    ExpectMatchesGolden("ui_pictures");
    EXPECT_EQ(renderer_->backend()->pictureUploads(), 1);
    EXPECT_TRUE(
        capture->Contains("UI image sprite 'pictures/Missing': " + (folder.path() / "Missing.png").string() +
                          ": no such file; drawn as a plain shape"));
}

// Without GL the pass still says what it would draw: shown canvases only, lower sorting orders first.
TEST(UiPassTest, CanvasesDrawInSortingOrderAndHiddenOnesNot) {
    Headless h;
    EventSystem::Install(h.engine);
    GlyphAtlas atlas;  // not loaded: shapes only
    auto canvas = [&](const char* name, int order, Color c) {
        Object* o = h.engine.CreateObject(name);
        o->AddComponent<RectTransform>();
        o->AddComponent<Canvas>()->sortingOrder = order;
        AddImage(Element(o, "Fill", {0, 0}, {1, 1}, {0, 0}, {0, 0}), c);
        return o;
    };
    canvas("Front", 5, Color::Red());
    canvas("Back", 0, Color::Green());
    Object* hidden = canvas("Hidden", 1, Color::Black());
    hidden->GetComponent<Canvas>()->SetEnabled(false);
    Object* off = canvas("Off", 2, Color::Black());
    off->SetActive(false);
    h.Frames(1);
    std::vector<SpriteVertex> v;
    UiPass pass(h.engine, atlas);
    EXPECT_EQ(pass.Build({1280, 720}, v), 2);
    ASSERT_EQ(v.size(), 12u);
    EXPECT_EQ(v.front().g, 1);  // the back canvas first
    EXPECT_EQ(v.back().r, 1);
    // A background covering the safe area bleeds to the screen's edges; other elements stay inside.
    EXPECT_FLOAT_EQ(v.front().x, 0);
    EXPECT_FLOAT_EQ(v.front().y, 0);
    hidden->GetComponent<Canvas>()->SetEnabled(true);
    hidden->transform().GetChild(0)->object().GetComponent<RectTransform>()->sizeDelta = {-100, -100};
    v.clear();
    EXPECT_EQ(pass.Build({1280, 720}, v), 3);
    EXPECT_FLOAT_EQ(v[6].x, 64 + 50);  // the inset element of the middle canvas, inside the safe area
    EXPECT_FLOAT_EQ(v[6].y, 36 + 50);
}

TEST(UiSafeAreaTest, FivePercentOnEverySide) {
    Rect r = UiSafeArea({1920, 1080});
    EXPECT_FLOAT_EQ(r.x, 96);
    EXPECT_FLOAT_EQ(r.y, 54);
    EXPECT_FLOAT_EQ(r.width, 1728);
    EXPECT_FLOAT_EQ(r.height, 972);
}

}  // namespace
}  // namespace eng::test
