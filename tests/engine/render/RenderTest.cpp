// What the renderer would draw, checked without GL: culling, batching, quality, particles, fields.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>

#include "engine/core/Fields.h"
#include "engine/render/GL.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Textures.h"
#include "tests/engine/render/FixtureScene.h"
#include "tests/support/EngineFixture.h"

namespace eng::test {
namespace {

class RenderPlan : public EngineFixture {
  protected:
    void SetUp() override {
        renderer = &Renderer::Install(engine);
        Object* cam = engine.CreateObject("Cam");
        cam->transform().SetPosition({0, 0, -10});
        camera = cam->AddComponent<Camera>();
    }
    FramePlan Plan() { return renderer->BuildFrame(*camera, 16.0f / 9.0f); }
    Renderer* renderer = nullptr;
    Camera* camera = nullptr;
};

TEST_F(RenderPlan, OnlyEnabledRenderersOnActiveObjectsInViewAreDrawn) {
    struct Case {
        const char* name;
        void (*change)(MeshRenderer&);
        int drawn;
    };
    const Case cases[] = {
        {"enabled", [](MeshRenderer&) {}, 1},
        {"renderer disabled", [](MeshRenderer& r) { r.SetEnabled(false); }, 0},
        {"object inactive", [](MeshRenderer& r) { r.object().SetActive(false); }, 0},
        {"parent inactive",
         [](MeshRenderer& r) {
             Object* p = r.object().engine()->CreateObject("Parent");
             r.transform().SetParent(&p->transform());
             p->SetActive(false);
         },
         0},
        {"behind the camera",
         [](MeshRenderer& r) {
             r.transform().SetPosition({0, 0, -30});
         },
         0},
        {"unknown mesh", [](MeshRenderer& r) { r.object().GetComponent<MeshFilter>()->mesh = "Teapot"; }, 0},
        {"re-enabled",
         [](MeshRenderer& r) {
             r.SetEnabled(false);
             r.SetEnabled(true);
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshRenderer* r = AddMesh(engine, c.name, "Box", {0, 0, 0}, {}, {1, 1, 1}, Color::White());
        c.change(*r);
        EXPECT_EQ(Plan().renderersDrawn, c.drawn);
        engine.Destroy(&r->object());
        Frames(1);
    }
}

TEST_F(RenderPlan, RepeatedMeshesShareOneInstancedBatch) {
    for (int i = 0; i < 200; ++i)
        AddMesh(engine, "Brick", "Box", {(i % 20) * 1.0f - 10, (i / 20) * 0.5f, 5}, {}, {1, 0.5f, 0.5f},
                Color::White(), ProceduralTexture::Brick);
    for (int i = 0; i < 50; ++i)
        AddMesh(engine, "Star", "Sphere", {i * 0.2f - 5, 3, 5}, {}, {0.3f, 0.3f, 0.3f}, {1, 1, 0, 1});
    AddMesh(engine, "Glass", "Box", {0, 0, 2}, {}, {1, 1, 1}, {1, 1, 1, 0.5f});
    FramePlan p = Plan();
    ASSERT_EQ(p.batches.size(), 3u);
    EXPECT_EQ(p.renderersDrawn, 251);
    // Opaque first, the see-through one last.
    EXPECT_EQ(p.batches[0].count + p.batches[1].count, 250u);
    EXPECT_TRUE(p.batches[2].transparent);
}

// A filter with a mesh of its own leaves the shared batch and is a batch of one; its copies own copies.
TEST_F(RenderPlan, OwnMeshIsDrawnAloneAndCopiedWithItsObject) {
    std::vector<MeshFilter*> boxes;
    for (int i = 0; i < 3; ++i)
        boxes.push_back(AddMesh(engine, "Box", "Box", {i * 2.0f - 2, 0, 5}, {}, {1, 1, 1}, Color::White())
                            ->object()
                            .GetComponent<MeshFilter>());
    MeshFilter* dented = boxes[1];
    EXPECT_EQ(dented->ownMesh(), nullptr);
    MeshData& edit = dented->EditMesh();
    ASSERT_EQ(edit.vertices.size(), dented->sharedMesh()->vertices.size());
    const std::uint64_t before = dented->ownMeshVersion();
    for (Vertex& v : edit.vertices)
        v.position.y *= 0.5f;
    dented->MeshChanged();
    EXPECT_GT(dented->ownMeshVersion(), before);
    EXPECT_FLOAT_EQ(dented->ownMesh()->boundsMax.y, 0.25f);
    EXPECT_FLOAT_EQ(dented->sharedMesh()->boundsMax.y, 0.5f);  // the library's mesh is untouched

    FramePlan p = Plan();
    ASSERT_EQ(p.batches.size(), 2u);
    EXPECT_EQ(p.batches[0].count, 2u);
    EXPECT_EQ(p.batches[1].count, 1u);
    EXPECT_EQ(p.batches[1].ownMesh, dented->ownMesh());
    EXPECT_EQ(p.batches[1].ownKey, dented->ownMeshKey());
    EXPECT_EQ(p.renderersDrawn, 3);

    Object* copy = engine.Instantiate(dented->object());
    auto* copied = copy->GetComponent<MeshFilter>();
    ASSERT_NE(copied->ownMesh(), nullptr);
    EXPECT_NE(copied->ownMesh(), dented->ownMesh());
    EXPECT_NE(copied->ownMeshKey(), dented->ownMeshKey());
    EXPECT_EQ(copied->ownMesh()->vertices.size(), dented->ownMesh()->vertices.size());
    EXPECT_FLOAT_EQ(copied->ownMesh()->boundsMax.y, 0.25f);
    engine.Destroy(copy);
    Frames(1);

    dented->ReleaseMesh();
    EXPECT_EQ(dented->ownMesh(), nullptr);
    p = Plan();
    ASSERT_EQ(p.batches.size(), 1u);
    EXPECT_EQ(p.batches[0].count, 3u);
}

// Triangles written in a scene file: drawn alone, lit from their faces, rebuilt when the shape changes.
TEST_F(RenderPlan, AShapeFromTheSceneFileIsDrawnLitByItsFaces) {
    // A tent: two slopes sharing the ridge (1, 2), and one loose triangle beside it facing down.
    const Json tent = Json::parse(R"({
      "vertices": [[-1,0,0], [0,1,0], [0,1,2], [-1,0,2], [1,0,0], [1,0,2], [3,0,0], [4,0,0], [3,0,1]],
      "indices": [0,1,2, 0,2,3, 1,4,2, 4,5,2, 6,8,7]})");
    Object* o = &AddMesh(engine, "Tent", "Box", {0, 0, 5}, {}, {1, 1, 1}, Color::White())->object();
    auto* filter = o->GetComponent<MeshFilter>();
    FieldIO io;
    ASSERT_TRUE(FindField(filter->type(), "shape")->set(filter, tent, io)) << io.errors.front();
    const MeshData* shown = filter->ownMesh();
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->vertices.size(), 9u);
    EXPECT_EQ(shown->indices.size(), 15u);
    auto near = [](Vec3 a, Vec3 b) { return (a - b).Length() < 1e-4f; };
    const float k = std::sqrt(0.5f);
    EXPECT_TRUE(near(shown->vertices[0].normal, {-k, k, 0}));  // the left slope alone
    EXPECT_TRUE(near(shown->vertices[4].normal, {k, k, 0}));   // the right slope alone
    EXPECT_TRUE(near(shown->vertices[1].normal, {0, 1, 0}));   // the shared ridge: between them
    EXPECT_TRUE(near(shown->vertices[6].normal, {0, -1, 0}));  // clockwise seen from above
    // Mapped by the plane each vertex faces most, a metre a unit.
    EXPECT_FLOAT_EQ(shown->vertices[5].uv.x, 1);
    EXPECT_FLOAT_EQ(shown->vertices[5].uv.y, 2);
    EXPECT_FLOAT_EQ(shown->boundsMax.x, 4);

    FramePlan p = Plan();
    ASSERT_EQ(p.batches.size(), 1u);
    EXPECT_EQ(p.batches[0].ownMesh, shown);

    // A new shape is drawn instead (with its own uvs), and without one the named mesh is back.
    const std::uint64_t before = filter->ownMeshVersion();
    ASSERT_TRUE(FindField(filter->type(), "shape")
                    ->set(filter, Json::parse(R"({"vertices": [[0,0,0],[0,0,1],[1,0,0]], "indices": [0,1,2],
                                          "uvs": [[0,0],[0,5],[2,0]]})"),
                          io));
    ASSERT_NE(filter->ownMesh(), nullptr);
    EXPECT_GT(filter->ownMeshVersion(), before);
    EXPECT_EQ(filter->ownMesh()->vertices.size(), 3u);
    EXPECT_FLOAT_EQ(filter->ownMesh()->vertices[1].uv.y, 5);
    Object* copy = engine.Instantiate(*o);
    ASSERT_NE(copy->GetComponent<MeshFilter>()->ownMesh(), nullptr);
    EXPECT_EQ(copy->GetComponent<MeshFilter>()->ownMesh()->vertices.size(), 3u);
    filter->shape = nullptr;
    EXPECT_EQ(filter->ownMesh(), nullptr);
    EXPECT_EQ(filter->shownMesh(), filter->sharedMesh());
}

// A level's own sky, fog and ambient light come from its settings, over the camera's sky.
TEST_F(RenderPlan, SettingsWithASkyReplaceTheCamerasSky) {
    camera->skyTopColor = {0, 0, 1, 1};
    EXPECT_EQ(Plan().skyTop, (Color{0, 0, 1, 1}));
    auto* look = engine.CreateObject("Look")->AddComponent<RenderSettings>();
    look->fog = true;
    look->fogColor = {0.5f, 0.4f, 0.3f, 1};
    FramePlan p = Plan();
    EXPECT_TRUE(p.fog);
    EXPECT_EQ(p.fogColor, (Color{0.5f, 0.4f, 0.3f, 1}));
    EXPECT_EQ(p.skyTop, (Color{0, 0, 1, 1}));  // no sky of its own: the camera's
    look->sky = true;
    look->skyTopColor = {1, 0.5f, 0, 1};
    look->skyHorizonColor = {1, 0.8f, 0.6f, 1};
    p = Plan();
    EXPECT_EQ(p.skyTop, (Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(p.skyHorizon, (Color{1, 0.8f, 0.6f, 1}));
}

TEST_F(RenderPlan, QualityLevelsSwitchShadowsAndParticles) {
    Object* sun = engine.CreateObject("Sun");
    sun->transform().SetEulerAngles({50, 0, 0});
    sun->AddComponent<Light>();
    Object* dust = engine.CreateObject("Dust");
    auto* ps = dust->AddComponent<ParticleSystem>();
    ps->rateOverTime = 100;
    ps->startLifetime = 10;
    struct Case {
        int level;
        bool shadows;
        float scale;
        int particlesAfterOneSecond;
    };
    for (const Case& c : {Case{0, false, 0.7f, 35}, Case{1, false, 0.85f, 65}, Case{2, true, 1.0f, 100}}) {
        SCOPED_TRACE(c.level);
        app->SetQualityLevel(c.level);
        ps->StopAndClear();
        ps->Play();
        Frames(50);
        EXPECT_NEAR(ps->particleCount(), c.particlesAfterOneSecond, 2);
        EXPECT_EQ(Plan().shadows, c.shadows);
        EXPECT_FLOAT_EQ(renderer->quality().renderScale, c.scale);
        EXPECT_EQ(ps->rateOverTime, 100);  // the game's setting stays as set
    }
}

// The lighter quality levels leave out what would cover less than a pixel or so of the drawn picture;
// the richest draws everything in view.
TEST_F(RenderPlan, TinyFarRenderersAreLeftOutAtTheLowQualityLevels) {
    renderer->Resize(1280, 720);
    AddMesh(engine, "Near", "Box", {0, 0, 0}, {}, {1, 1, 1}, Color::White());
    AddMesh(engine, "Far and large", "Box", {0, 0, 600}, {}, {40, 40, 40}, Color::White());
    AddMesh(engine, "Far and small", "Box", {0, 0, 600}, {}, {0.3f, 0.3f, 0.3f}, Color::White());
    for (auto [level, drawn] : {std::pair{2, 3}, std::pair{1, 2}, std::pair{0, 2}}) {
        SCOPED_TRACE(level);
        app->SetQualityLevel(level);
        const FramePlan plan = Plan();
        EXPECT_EQ(plan.renderersDrawn, drawn);
        EXPECT_EQ(plan.renderersTooSmall, 3 - drawn);
    }
}

TEST_F(RenderPlan, PointLightsAreTheNearestWithIntensity) {
    for (int i = 0; i < 12; ++i) {
        Object* o = engine.CreateObject("Lamp");
        o->transform().SetPosition({0, 0, static_cast<float>(i)});
        auto* l = o->AddComponent<Light>();
        l->type = LightType::Point;
        l->intensity = i == 0 ? 0.0f : 8.0f;  // a brake light at rest is dark
    }
    FramePlan p = Plan();
    ASSERT_EQ(p.pointLights.size(), 8u);
    EXPECT_FLOAT_EQ(p.pointLights[0].position.z, 1);
    EXPECT_FLOAT_EQ(p.pointLights[7].position.z, 8);
}

TEST(ParticleSystemTest, EmissionSwitchBurstsAndOwnRandomSequence) {
    Headless h;
    Object* o = h.engine.CreateObject("Boost");
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->rateOverTime = 50;
    ps->startLifetime = 100;
    ps->bursts = {{0.5f, 20}};
    ps->duration = 1;
    Random before = h.engine.random();
    h.Frames(10);  // 0.2 s
    EXPECT_TRUE(ps->isEmitting());
    EXPECT_NEAR(ps->particleCount(), 10, 1);
    ps->emissionEnabled = false;
    h.Frames(10);  // 0.4 s: the burst at 0.5 s is not yet due
    EXPECT_NEAR(ps->particleCount(), 10, 1);
    h.Frames(10);  // passes 0.5 s: bursts fire although the rate is off
    EXPECT_NEAR(ps->particleCount(), 30, 1);
    h.Frames(50);  // the next loop fires the burst again
    EXPECT_NEAR(ps->particleCount(), 50, 1);
    ps->Stop();
    h.Frames(50);
    EXPECT_NEAR(ps->particleCount(), 50, 1);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(h.engine.random().Next(), before.Next());  // the game's sequence is untouched
}

TEST(MaterialTest, MainTextureOffsetByName) {
    Material m;
    EXPECT_TRUE(m.SetTextureOffset("_MainTex", {0.25f, -1.5f}));
    EXPECT_EQ(m.GetTextureOffset("_MainTex"), (Vec2{0.25f, -1.5f}));
    EXPECT_EQ(m.mainTextureOffset(), (Vec2{0.25f, -1.5f}));
    EXPECT_FALSE(m.SetTextureOffset("_BumpMap", {9, 9}));
    EXPECT_EQ(m.mainTextureOffset(), (Vec2{0.25f, -1.5f}));
}

TEST(MeshLibraryTest, EveryNamedMeshHasGeometryInRange) {
    for (const std::string& name : MeshLibrary::Names()) {
        SCOPED_TRACE(name);
        const MeshData* m = MeshLibrary::Shared().Find(name);
        ASSERT_NE(m, nullptr);
        ASSERT_FALSE(m->indices.empty());
        EXPECT_EQ(m->indices.size() % 3, 0u);
        for (auto i : m->indices)
            ASSERT_LT(i, m->vertices.size());
        for (const Vertex& v : m->vertices)
            ASSERT_NEAR(v.normal.Length(), 1.0f, 1e-3f);
    }
    EXPECT_EQ(MeshLibrary::Shared().Find("Ramp"), MeshLibrary::Shared().Find("Wedge"));
    EXPECT_EQ(MeshLibrary::Shared().Find("Teapot"), nullptr);
    // The composite bodies stand on the ground at their origin.
    for (const char* body : {"Car", "Motorbike", "Character"})
        EXPECT_NEAR(MeshLibrary::Shared().Find(body)->boundsMin.y, 0.0f, 0.05f) << body;
}

// Subdivided, a mesh keeps its shape and stays closed: no edge is split on one side and not the other, so
// a dent cannot tear it open.
TEST(MeshLibraryTest, SubdividingKeepsTheShapeAndLeavesNoCrack) {
    auto area = [](const MeshData& d, Vec3 s) {
        float a = 0;
        for (std::size_t t = 0; t + 2 < d.indices.size(); t += 3) {
            Vec3 p0 = Scale(d.vertices[d.indices[t]].position, s);
            Vec3 p1 = Scale(d.vertices[d.indices[t + 1]].position, s);
            Vec3 p2 = Scale(d.vertices[d.indices[t + 2]].position, s);
            a += Cross(p1 - p0, p2 - p0).Length() * 0.5f;
        }
        return a;
    };
    // Edges (by their end points) met an odd number of times: the seams of a surface that is not closed.
    auto openEdges = [](const MeshData& d) {
        using Point = std::array<long long, 3>;
        auto key = [](Vec3 p) {
            return Point{std::llround(p.x * 1e4), std::llround(p.y * 1e4), std::llround(p.z * 1e4)};
        };
        std::map<std::pair<Point, Point>, int> uses;
        for (std::size_t t = 0; t + 2 < d.indices.size(); t += 3)
            for (int e = 0; e < 3; ++e) {
                Point a = key(d.vertices[d.indices[t + e]].position);
                Point b = key(d.vertices[d.indices[t + (e + 1) % 3]].position);
                ++uses[a < b ? std::make_pair(a, b) : std::make_pair(b, a)];
            }
        int open = 0;
        for (auto& [edge, n] : uses)
            open += n % 2;
        return open;
    };
    struct Case {
        const char* name;
        Vec3 scale;  // unit primitives stretched to a car's body; the car at its own size
    };
    for (auto [name, scale] :
         {Case{"Box", {1.8f, 0.6f, 4.0f}}, Case{"Wedge", {1.8f, 0.6f, 4.0f}}, Case{"Car", {1, 1, 1}}}) {
        SCOPED_TRACE(name);
        MeshData m = *MeshLibrary::Shared().Find(name);
        ASSERT_EQ(openEdges(m), 0);
        const float before = area(m, scale);
        const Vec3 lo = m.boundsMin, hi = m.boundsMax;
        const std::size_t triangles = m.indices.size();
        m.SubdivideLongEdges(0.25f, scale);
        EXPECT_GT(m.indices.size(), triangles);
        EXPECT_EQ(openEdges(m), 0);
        EXPECT_NEAR(area(m, scale), before, before * 1e-4f);
        EXPECT_NEAR(Distance(m.boundsMin, lo) + Distance(m.boundsMax, hi), 0, 1e-5f);
        for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3)
            for (int e = 0; e < 3; ++e) {
                Vec3 a = m.vertices[m.indices[t + e]].position,
                     b = m.vertices[m.indices[t + (e + 1) % 3]].position;
                ASSERT_LE(Scale(b - a, scale).Length(), 0.25f + 1e-4f);
            }
    }
    // Asked for too fine a mesh it stops at its cap, still closed.
    MeshData huge = *MeshLibrary::Shared().Find("Box");
    huge.SubdivideLongEdges(0.01f, {100, 100, 100}, 5000);
    EXPECT_LE(huge.indices.size() / 3, 5000u);
    EXPECT_EQ(openEdges(huge), 0);
}

// Every texture is its own, and its edges meet: the change across the seam is no bigger than the biggest
// change between two neighbouring rows (or columns) inside.
TEST(ProceduralTextureTest, TexturesDifferAndTile) {
    const int n = 64;
    std::vector<std::vector<std::uint8_t>> all;
    for (int k = 1; k < kProceduralTextureCount; ++k)
        all.push_back(MakeProceduralTexture(static_cast<ProceduralTexture>(k), n));
    for (std::size_t a = 0; a < all.size(); ++a) {
        ASSERT_EQ(all[a].size(), std::size_t(n) * n * 4);
        for (std::size_t b = a + 1; b < all.size(); ++b)
            EXPECT_NE(all[a], all[b]) << a + 1 << " and " << b + 1;
        auto at = [&](int x, int y, int c) { return static_cast<int>(all[a][(y * n + x) * 4 + c]); };
        // Summed change between column x and column x2 (across == false), or between rows.
        auto change = [&](int i, int i2, bool rows) {
            long sum = 0;
            for (int j = 0; j < n; ++j)
                for (int c = 0; c < 3; ++c)
                    sum += rows ? std::abs(at(j, i, c) - at(j, i2, c)) : std::abs(at(i, j, c) - at(i2, j, c));
            return sum;
        };
        for (bool rows : {false, true}) {
            long biggest = 0;
            for (int i = 0; i + 1 < n; ++i)
                biggest = std::max(biggest, change(i, i + 1, rows));
            EXPECT_LE(change(n - 1, 0, rows), biggest)
                << "texture " << a + 1 << (rows ? " rows" : " columns");
        }
    }
    EXPECT_EQ(MakeProceduralTexture(ProceduralTexture::None, 1),
              (std::vector<std::uint8_t>{255, 255, 255, 255}));
}

TEST(RenderFieldsTest, SceneFilesSetRenderFields) {
    RegisterRenderTypes();
    Headless h;
    Object* o = h.engine.CreateObject("Ramp");
    auto* r = o->AddComponent<MeshRenderer>();
    auto* ps = o->AddComponent<ParticleSystem>();
    FieldIO io;
    const FieldInfo* mat = FindField(TypeOf<MeshRenderer>(), "material");
    ASSERT_NE(mat, nullptr);
    EXPECT_TRUE(
        mat->set(r, Json::parse(R"({"color":[1,0,0],"texture":"Wood","textureOffset":[0.5,0]})"), io));
    EXPECT_EQ(r->material.texture, ProceduralTexture::Wood);
    EXPECT_EQ(r->material.color, (Color{1, 0, 0, 1}));
    EXPECT_FALSE(mat->set(r, Json::parse(R"({"texture":"Marble"})"), io));
    EXPECT_FALSE(io.errors.empty());
    EXPECT_TRUE(
        FindField(TypeOf<ParticleSystem>(), "bursts")->set(ps, Json::parse(R"([{"time":1,"count":5}])"), io));
    ASSERT_EQ(ps->bursts.size(), 1u);
    EXPECT_EQ(ps->bursts[0].count, 5);
    EXPECT_TRUE(ps->CallOp("Emit", 3));
    EXPECT_GE(ps->particleCount(), 3);
}

TEST(RendererTest, ScreenshotWithoutContextSaysWhy) {
    Headless h;
    Renderer& r = Renderer::Install(h.engine);
    std::string error;
    EXPECT_FALSE(r.Screenshot((h.dataDir.path() / "x.png").string(), &error));
    EXPECT_NE(error.find("no renderer"), std::string::npos);
    h.Frames(2);  // drawing nothing headless is not an error
    EXPECT_EQ(r.stats().drawCalls, 0);
}

}  // namespace
}  // namespace eng::test

// The renderer picks its shaders by what the context says it is; a version it cannot read is 0 (refused).
TEST(GlVersionTest, DesktopAndGlesVersionStringsAreRead) {
    const struct {
        const char* text;
        bool es;
        int number;
    } cases[] = {
        {"4.6 (Core Profile) Mesa 22.3.6", false, 46},
        {"3.3.0 NVIDIA 535.54.03", false, 33},
        {"OpenGL ES 3.0 Mesa 22.3.6", true, 30},
        {"OpenGL ES 3.2 V@0502.0 (GIT@ea4b0b8, I2b8df8b1ae) (Date:03/12/21)", true, 32},
        {"OpenGL ES-CM 1.1", true, 11},
        {"OpenGL ES", true, 0},
        {"", false, 0},
        {nullptr, false, 0},
        {"3", false, 0},
        {"3.", false, 0},
        {"version 4.6", false, 0},
    };
    for (const auto& c : cases) {
        eng::GlVersion v = eng::ParseGlVersion(c.text);
        EXPECT_EQ(v.es, c.es) << (c.text ? c.text : "null");
        EXPECT_EQ(v.number, c.number) << (c.text ? c.text : "null");
    }
}
