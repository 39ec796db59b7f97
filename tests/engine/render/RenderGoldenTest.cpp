// Offscreen pictures of the fixture scene compared with the golden one.
#include "tests/engine/render/RenderGolden.h"

#include "engine/render/GLBackend.h"
#include "engine/render/Mesh.h"

namespace eng::test {
namespace {

// A camera 5 m before the origin, looking at it over black.
void CameraOverBlack(Engine& engine) {
    Object* cam = engine.CreateObject("Cam");
    cam->transform().SetPosition({0, 0, -5});
    auto* c = cam->AddComponent<Camera>();
    c->clearFlags = CameraClear::SolidColor;
    c->backgroundColor = Color::Black();
}

// The red of a freshly drawn picture, in its middle row at u (0 … 1) across.
std::uint8_t RedInMiddleRow(Renderer& renderer, float u) {
    std::vector<std::uint8_t> px;
    int w = 0, h = 0;
    renderer.DrawFrame();
    renderer.ReadPixels(px, w, h);
    return px[(static_cast<std::size_t>(h / 2) * w + static_cast<std::size_t>(u * w)) * 4];
}

TEST_F(RenderGolden, FixtureSceneMatchesGolden) {
    BuildFixtureScene(engine);
    Frames(30);  // the dust settles into a steady stream
    // The e2e run keeps a large picture for the notes.
    if (const char* shots = std::getenv("SD_SHOTS_DIR")) {
        renderer_->Resize(1280, 720);
        std::string error;
        EXPECT_TRUE(renderer_->Screenshot(std::string(shots) + "/fixture_scene.png", &error)) << error;
        renderer_->Resize(kWidth, kHeight);
    }
    ExpectMatchesGolden("fixture_scene");
    EXPECT_GT(renderer_->stats().drawCalls, 0);
}

// A disabled renderer in front of the camera leaves the picture as if it were not there.
TEST_F(RenderGolden, DisabledRendererLeavesNoPixels) {
    CameraOverBlack(engine);
    auto* r = AddMesh(engine, "Wall", "Box", {0, 0, 0}, {}, {3, 3, 0.1f}, Color::Red());
    r->material.unlit = true;
    Frames(1);
    auto centre = [&] { return RedInMiddleRow(*renderer_, 0.5f); };
    EXPECT_GT(centre(), 200);
    r->SetEnabled(false);
    EXPECT_EQ(centre(), 0);
    r->SetEnabled(true);
    r->object().SetActive(false);
    EXPECT_EQ(centre(), 0);
}

// An edited own mesh is uploaded again and drawn as edited; released, the shared mesh shows again.
TEST_F(RenderGolden, EditedOwnMeshIsDrawnAsEdited) {
    CameraOverBlack(engine);
    auto* wall = AddMesh(engine, "Wall", "Box", {0, 0, 0}, {}, {2, 2, 0.1f}, Color::Red());
    auto* side = AddMesh(engine, "Side", "Box", {-2.5f, 0, 0}, {}, {1, 1, 0.1f}, Color::Red());
    wall->material.unlit = side->material.unlit = true;
    Frames(1);
    auto red = [&](float u) { return RedInMiddleRow(*renderer_, u); };
    const float centre = 0.5f, left = 0.255f;
    EXPECT_GT(red(centre), 200);
    EXPECT_GT(red(left), 200);
    auto* filter = wall->object().GetComponent<MeshFilter>();
    for (int round = 0; round < 2; ++round) {  // the second edit reuses the uploaded buffers
        for (Vertex& v : filter->EditMesh().vertices)
            v.position.y += 3;  // out of the picture's middle row
        filter->MeshChanged();
        EXPECT_EQ(red(centre), 0) << round;
        EXPECT_GT(red(left), 200) << round;  // the shared box is drawn as before
        filter->ReleaseMesh();
        EXPECT_GT(red(centre), 200) << round;
    }
}

// Pictures asked for in the background one after another, with frames drawn between them, are each the
// frame it was asked in, however late each is read back; a picture taken between frames still sees the
// frame as it is now.
TEST_F(RenderGolden, BackgroundPicturesKeepTheirOwnFrame) {
    CameraOverBlack(engine);
    auto* wall = AddMesh(engine, "Wall", "Box", {0, 0, 0}, {}, {30, 30, 0.1f}, Color::Red());
    wall->material.unlit = true;
    Frames(1);
    TempDir folder;
    const Color colours[] = {Color::Red(), Color::Green(), Color{0, 0, 1, 1}};
    std::vector<std::string> paths;
    for (const Color& c : colours) {
        wall->material.color = c;
        paths.push_back((folder.path() / ("picture" + std::to_string(paths.size()) + ".png")).string());
        std::string error;
        ASSERT_TRUE(renderer_->ScreenshotInBackground(paths.back(), &error)) << error;
        wall->material.color = Color::White();  // what the frames between the pictures show
        renderer_->DrawFrame();
        renderer_->Render();
    }
    std::vector<std::uint8_t> now;
    int w = 0, h = 0;
    ASSERT_TRUE(renderer_->ReadPixels(now, w, h));
    EXPECT_GT(now[(static_cast<std::size_t>(h / 2) * w + w / 2) * 4 + 1], 200)
        << "the frame drawn last is white";
    renderer_->FinishPictures();
    for (std::size_t i = 0; i < paths.size(); ++i) {
        std::vector<std::uint8_t> px;
        std::string error;
        ASSERT_TRUE(ReadPng(paths[i], px, w, h, &error)) << error;
        const std::uint8_t* mid = &px[(static_cast<std::size_t>(h / 2) * w + w / 2) * 4];
        const Color& c = colours[i];
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(mid[k] > 200, (k == 0   ? c.r
                                     : k == 1 ? c.g
                                              : c.b) > 0.5f)
                << paths[i] << " channel " << k;
    }
}

// The same shaders on a GLES 3.0 context (the phones' API) draw the same picture.
TEST(RenderGles, FixtureSceneOnGlesMatchesGolden) {
    Headless h;
    std::string error;
    std::unique_ptr<OffscreenContext> ctx;
    Renderer* renderer = nullptr;
    {
#if defined(__SANITIZE_ADDRESS__)
        __lsan::ScopedDisabler mesaKeepsSome;
#endif
        ctx = OffscreenContext::Create(kWidth, kHeight, &error, OffscreenContext::Api::GLES);
        if (!ctx) GTEST_SKIP() << "no offscreen GLES context here: " << error;
        renderer = &Renderer::Install(h.engine);
        renderer->presentToWindow = false;
        ASSERT_TRUE(renderer->AttachContext(kWidth, kHeight, &error)) << error;
    }
    ASSERT_TRUE(renderer->backend()->isEs());
    BuildFixtureScene(h.engine);
    h.Frames(30);
    renderer->DrawFrame();
    std::vector<std::uint8_t> actual, expected;
    int w = 0, hgt = 0, ew = 0, eh = 0;
    ASSERT_TRUE(renderer->ReadPixels(actual, w, hgt));
    ASSERT_TRUE(ReadPng(std::string(SD_GOLDEN_DIR) + "/fixture_scene.png", expected, ew, eh, &error))
        << error;
    Comparison c = Compare(actual, expected);
    EXPECT_LE(c.differing, static_cast<int>(kDifferingShare * w * hgt))
        << "largest difference " << c.maxChannelDiff;
    renderer->DetachContext();
}

}  // namespace
}  // namespace eng::test
