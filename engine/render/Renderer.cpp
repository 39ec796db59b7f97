/*
 * Turns the scene into pictures. DrawFrame gathers the active render components once, builds a
 * FramePlan for each camera in depth order, hands it to the backend, then draws the UI on top and
 * presents. Building a plan only computes data, while drawing needs the backend that AttachContext
 * creates. Background screenshots are drawn the same way, then wait in pendingPictures_ until GL
 * has them ready and go on to the writer's thread. Render moves them along on every call, and
 * FinishPictures waits for them all.
 */
#include "engine/render/Renderer.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <type_traits>

#include "engine/platform/Application.h"
#include "engine/platform/AssetReader.h"
#include "engine/render/Camera.h"
#include "engine/render/GLBackend.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PictureWriter.h"
#include "engine/render/Png.h"
#include "engine/render/QualityGovernor.h"
#include "engine/render/TextMesh.h"
#include "engine/render/UiPass.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"

namespace eng {

namespace {
// BuildPlan keeps the point lights nearest to the camera up to this number and leaves the others
// out of the plan.
constexpr int kMaxPointLights = 8;

// With a unit normal (a, b, c), a*x + b*y + c*z + d is a point's signed distance from the plane,
// positive on the inner side.
struct Plane {
    float a, b, c, d;
};

// The six planes of the view volume from the combined matrix; a point is inside when every plane is >= 0.
void FrustumPlanes(const Mat4& m, Plane out[6]) {
    // A point is in view when its clip x, y and z lie between -w and w, so each plane is the
    // matrix's fourth row plus or minus one of the first three.
    for (int i = 0; i < 3; ++i)
        for (int s = 0; s < 2; ++s) {
            float sign = s == 0 ? 1.0f : -1.0f;
            Plane& p = out[i * 2 + s];
            p.a = m.at(3, 0) + sign * m.at(i, 0);
            p.b = m.at(3, 1) + sign * m.at(i, 1);
            p.c = m.at(3, 2) + sign * m.at(i, 2);
            p.d = m.at(3, 3) + sign * m.at(i, 3);
            float len = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
            // Unit normals turn the plane value into a distance in world units, which BuildPlan
            // compares with a bounding radius.
            if (len > 0) p.a /= len, p.b /= len, p.c /= len, p.d /= len;
        }
}

struct MeshBounds {
    Vec3 centre;
    float radius = 0;
};

// The sphere around the bounding box: its radius is half the diagonal, about 1.73 for a box from
// (-1, -1, -1) to (1, 1, 1).
MeshBounds BoundsOfMesh(const MeshData& m) {
    return {(m.boundsMin + m.boundsMax) * 0.5f, (m.boundsMax - m.boundsMin).Length() * 0.5f};
}

// The table is filled once, on the first call, by counting ids up from 0 until the library returns
// null. The index is not checked, so meshId must be one of the ids found then; BuildPlan skips
// negative ones before calling.
const MeshBounds& BoundsOf(int meshId) {
    static const std::vector<MeshBounds> bounds = [] {
        std::vector<MeshBounds> b;
        for (int id = 0; const MeshData* m = MeshLibrary::Shared().ById(id); ++id)
            b.push_back(BoundsOfMesh(*m));
        return b;
    }();
    return bounds[static_cast<std::size_t>(meshId)];
}

void Put(float* dst, Color c) {
    dst[0] = c.r, dst[1] = c.g, dst[2] = c.b, dst[3] = c.a;
}
// Only the colour is scaled; alpha stays, so a light's intensity does not alter it.
Color Times(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}
}  // namespace

QualityProfile QualityProfile::ForLevel(int level) {
    return QualityGovernor::Rung(QualityGovernor::RungOfLevel(level));
}

Renderer::Renderer(Engine& engine)
    : engine_(engine), pictures_(engine.log()), governor_(std::make_unique<QualityGovernor>()) {}

Renderer::~Renderer() {
    pictureWriter_.reset();  // what is still queued is written first
    // Without DetachContext the GL objects die with the context itself; no GL call here, as the context
    // may already be gone.
    if (backend_) (void)backend_.release();
}

Renderer& Renderer::Install(Engine& engine) {
    // Installing again returns the renderer that is already there, so an engine gets one render
    // system and not a second that would draw each frame twice.
    if (Renderer* r = engine.Get<Renderer>()) return *r;
    RegisterRenderTypes();
    Renderer& r = engine.Set<Renderer>(std::make_shared<Renderer>(engine));
    engine.AddSystem(&r);
    return r;
}

bool Renderer::AttachContext(int w, int h, std::string* error) {
    auto backend = std::make_unique<GLBackend>();
    // The new backend becomes the member only after the fonts have been tried, so a failed Init
    // leaves the renderer as it was. Missing fonts cost only the texts: they give a warning and
    // attaching still succeeds.
    if (!backend->Init(error)) return false;
    std::string fontError;
    if (const AssetReader* assets = AssetReader::Of(engine_); !assets)
        engine_.log().Warning("Renderer: texts are not drawn: no assets to read the fonts from");
    else if (!glyphs_.Load(*assets, &fontError))
        engine_.log().Warning("Renderer: texts are not drawn: " + fontError);
    else if (!glyphs_.missingFaces().empty())
        engine_.log().Warning("Renderer: some faces are drawn with another: " + glyphs_.missingFaces());
    backend_ = std::move(backend);
    if (engine_.hasApp()) {
        std::string name = backend_->rendererName();
        // Offscreen pictures are drawn when asked for, not at a frame rate: the device's speed is no matter.
        bool software = presentToWindow && IsSoftwareRenderer(name);
        engine_.app().SetGraphicsDevice({std::move(name), software});
    }
    Resize(w, h);
    engine_.log().Info("Renderer: " + backend_->description() + (backend_->isEs() ? " (GLES shaders)" : ""));
    return true;
}

void Renderer::DetachContext() {
    if (pictureWriter_) ReadPendingPicture(true);
    backend_.reset();
}

void Renderer::Resize(int w, int h) {
    // At least one pixel each way, so that the aspect ratio never divides by zero.
    width_ = std::max(1, w);
    height_ = std::max(1, h);
    // The UI lays out for its safe area; pointer positions come relative to it (see SafeArea).
    SafeArea::Of(engine_).Fit({static_cast<float>(width_), static_cast<float>(height_)});
}

QualityProfile Renderer::quality() const {
    // Without an app the level is 2. Higher rungs are lighter, so the governor's profile is used
    // only when it is no richer than the level's own: at level 1, which stands on rung 3, a
    // governor on rung 5 decides, while one still on its initial rung 0 gives way to the level's
    // profile.
    const int level = engine_.hasApp() ? engine_.app().qualityLevel() : 2;
    return adaptQuality && governor_->rung() >= QualityGovernor::RungOfLevel(level)
               ? governor_->profile()
               : QualityProfile::ForLevel(level);
}

void Renderer::NoteFrame() {
    auto now = std::chrono::steady_clock::now();
    const double cpu = ThreadCpuSeconds();
    // Told before the frame is judged, so that a level changed since the last frame starts from
    // its own rung. An unchanged level does nothing there.
    if (adaptQuality) governor_->SetLevel(engine_.hasApp() ? engine_.app().qualityLevel() : 2);
    // Times run from one call to the next, so the first call only sets the marks for the second.
    if (framed_) {
        double seconds = std::chrono::duration<double>(now - lastFrame_).count();
        frameStats_.Add(seconds);
        cpuStats_.Add(cpu - lastCpuSeconds_);
        cpuSeconds_ += cpu - lastCpuSeconds_;
        if (adaptQuality) governor_->AddFrame(seconds);
    }
    framed_ = true;
    lastFrame_ = now;
    lastCpuSeconds_ = cpu;
}

std::string Renderer::FrameSummary() const {
    const FrameStats& f = frameStats_;
    // The scale and shadows reported are those in force now, which may be lighter than the level
    // printed beside them.
    const QualityProfile q = quality();
    const int level = engine_.hasApp() ? engine_.app().qualityLevel() : 2;
    std::string device = "no renderer";
    if (engine_.hasApp() && !engine_.app().graphicsDevice().name.empty()) {
        const auto& g = engine_.app().graphicsDevice();
        device = g.name + (g.software ? ", software" : "");
    }
    return fmt::format(
        "{} frames, median {:.1f} ms, p99 {:.1f} ms, longest {:.1f} ms; quality level {} ({}), drawn at "
        "{:.2f} "
        "scale, shadows {}, {} quality changes; main thread {:.2f} ms CPU a frame (median {:.1f} ms, p99 "
        "{:.1f} "
        "ms); peak memory {:.0f} MB",
        f.frames(), f.medianMs(), f.p99Ms(), f.longestMs(), level, device, q.renderScale,
        q.shadows ? std::to_string(q.shadowMapSize) : std::string("off"), governor_->changes(),
        frameCpuMeanMs(), cpuStats_.medianMs(), cpuStats_.p99Ms(), PeakResidentMB());
}

void Renderer::CollectScene() {
    // The lists hold plain pointers into the scene, so DrawFrame and BuildFrame refill them each
    // time and nothing should rely on them once components may have gone. Clearing keeps the
    // capacity for the next frame.
    renderers_.clear();
    lights_.clear();
    particleSystems_.clear();
    textMeshes_.clear();
    cameras_.clear();
    settings_ = nullptr;
    const TypeInfo& tRenderer = TypeOf<MeshRenderer>();
    const TypeInfo& tLight = TypeOf<Light>();
    const TypeInfo& tParticles = TypeOf<ParticleSystem>();
    const TypeInfo& tText = TypeOf<TextMesh>();
    const TypeInfo& tCamera = TypeOf<Camera>();
    const TypeInfo& tSettings = TypeOf<RenderSettings>();
    // By type: the render components, not every component of the scene.
    auto gather = [this](const TypeInfo& type, auto& out) {
        using T =
            std::remove_const_t<std::remove_pointer_t<typename std::decay_t<decltype(out)>::value_type>>;
        // The cast relies on ComponentsOfType giving components of the type asked for, so the type
        // and the list passed in must match. Objects waiting to be destroyed are already left out.
        for (const Component* c : engine_.ComponentsOfType(type))
            if (c && c->isActiveAndEnabled() && !c->object().destroyRequested())
                out.push_back(static_cast<const T*>(c));
    };
    gather(tRenderer, renderers_);
    gather(tLight, lights_);
    gather(tParticles, particleSystems_);
    gather(tText, textMeshes_);
    gather(tCamera, cameras_);
    for (const Component* c : engine_.ComponentsOfType(tSettings))
        if (c && c->isActiveAndEnabled() && !c->object().destroyRequested()) {
            // The first active settings component wins and further ones are ignored. With none,
            // BuildPlan uses the defaults.
            settings_ = static_cast<const RenderSettings*>(c);
            break;
        }
    // A camera with a greater depth is drawn later. The stable sort keeps cameras of equal depth
    // in the order they were gathered, so they do not swap between frames.
    std::stable_sort(cameras_.begin(), cameras_.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
}

FramePlan Renderer::BuildFrame(const Camera& camera, float aspect) {
    // For a plan on its own, without drawing: it collects the scene itself and uses no backend.
    CollectScene();
    return BuildPlan(camera, aspect);
}

FramePlan Renderer::BuildPlan(const Camera& camera, float aspect) {
    // Reads the lists that CollectScene filled, so that must have run first; DrawFrame collects
    // once and builds every camera's plan from the same lists.
    FramePlan plan;
    QualityProfile q = quality();
    const Transform& ct = camera.transform();
    plan.view = camera.ViewMatrix();
    plan.projection = camera.ProjectionMatrix(aspect);
    plan.cameraPosition = ct.position();
    Quat cr = ct.rotation();
    plan.cameraRight = cr * Vec3::Right();
    plan.cameraUp = cr * Vec3::Up();
    plan.cameraForward = cr * Vec3::Forward();
    // Degrees times pi / 360 is half the angle in radians: 60 degrees gives tan 30, about 0.577.
    // The clamp keeps the result finite and above zero.
    plan.tanHalfFovY = std::tan(std::clamp(camera.fieldOfView, 1.0f, 179.0f) * 3.14159265f / 360.0f);
    plan.aspect = aspect;
    plan.clear = camera.clearFlags;
    plan.background = camera.backgroundColor;
    plan.skyTop = camera.skyTopColor;
    plan.skyHorizon = camera.skyHorizonColor;
    plan.skyGround = camera.skyGroundColor;
    RenderSettings defaults;
    const RenderSettings& rs = settings_ ? *settings_ : defaults;
    plan.ambient = rs.ambientLight;
    plan.fog = rs.fog;
    plan.fogColor = rs.fogColor;
    plan.fogStart = rs.fogStartDistance;
    plan.fogEnd = rs.fogEndDistance;
    // The sky of the scene's settings replaces the camera's own colours, for every camera.
    if (rs.sky) {
        plan.skyTop = rs.skyTopColor;
        plan.skyHorizon = rs.skyHorizonColor;
        plan.skyGround = rs.skyGroundColor;
    }

    // Renderers: cull against the view volume, then group by mesh and surface into instanced batches.
    Plane planes[6];
    // Taken from projection times view, the planes are in world space, so the bounds below need no
    // transform into view space.
    FrustumPlanes(plan.projection * plan.view, planes);
    // Pixels a unit covers one unit ahead of the camera, when the profile leaves small renderers out.
    const float drawnHeight = static_cast<float>(height_) * q.renderScale;
    // At 720 drawn pixels and a 60 degree view this is 360 / 0.577, about 624 pixels. Zero turns
    // the size test off.
    const float pixelsPerUnitAtOne =
        q.leastPixelRadius > 0 ? drawnHeight * 0.5f / std::max(1e-4f, plan.tanHalfFovY) : 0.0f;
    // A visible renderer with a shared mesh, waiting to be sorted. Its index points into unsorted,
    // so the sort moves these records and not the matrices and colours.
    struct Keyed {
        std::uint32_t key;
        std::uint32_t index;
        int meshId;
        const Material* material;
        bool cast, receive;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(renderers_.size());
    std::vector<InstanceData> unsorted;
    unsorted.reserve(renderers_.size());
    std::vector<Batch> own;  // filters with a mesh of their own, a batch each
    plan.renderersSeen = static_cast<int>(renderers_.size());
    for (const MeshRenderer* r : renderers_) {
        const MeshFilter* f = r->filter();
        if (!f) continue;
        const MeshData* ownMesh = f->ownMesh();
        // A mesh of its own takes precedence over the shared id, so an empty one draws nothing
        // instead of falling back to the shared mesh.
        if (ownMesh && ownMesh->indices.empty()) continue;
        int meshId = ownMesh ? -1 : f->meshId();
        if (!ownMesh && meshId < 0) continue;
        const Transform& t = r->transform();
        Vec3 s = t.lossyScale();
        Mat4 model = Mat4::TRS(t.position(), t.rotation(), s);
        const MeshBounds b = ownMesh ? BoundsOfMesh(*ownMesh) : BoundsOf(meshId);
        Vec3 c = model.MultiplyPoint(b.centre);
        // The largest scale of the three axes keeps the sphere around a stretched mesh: radius 1
        // at scale (1, 3, -2) becomes 3. Absolute values are needed for mirrored objects.
        float radius = b.radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
        bool inside = true;
        // Dropped only when the whole sphere lies outside one plane, so a sphere near a corner of
        // the view may be kept without being seen.
        for (const Plane& p : planes)
            if (p.a * c.x + p.b * c.y + p.c * c.z + p.d < -radius) {
                inside = false;
                break;
            }
        if (inside && pixelsPerUnitAtOne > 0) {
            // Its bounds' radius on screen, in pixels of the drawn picture.
            const float ahead = Dot(c - plan.cameraPosition, plan.cameraForward);
            // The radius on screen is radius * pixelsPerUnitAtOne / ahead, multiplied out here to
            // avoid the division. At 624 pixels and a least radius of 1, a sphere of 0.1 is kept
            // up to about 62 units ahead. One that reaches the camera's plane or lies behind it is
            // not judged by size.
            inside = ahead <= radius || radius * pixelsPerUnitAtOne >= q.leastPixelRadius * ahead;
            if (!inside) ++plan.renderersTooSmall;
        }
        if (!inside) {
            // Renderers that are too small are counted here as well, so this number includes
            // renderersTooSmall.
            ++plan.renderersCulled;
            continue;
        }
        const Material& m = r->material;
        bool transparent = m.color.a < 0.999f;
        // Equal keys can share a draw. Bit 31 marks transparent surfaces, so they sort after the
        // opaque ones; the mesh id starts at bit 8, the texture slot at bit 4, and unlit, cast and
        // receive take bits 2, 1 and 0. Mesh 3 with slot 2, lit and with both shadow flags, gives
        // 768 + 32 + 3 = 803. A slot must stay below 16 or it would run into the mesh id.
        std::uint32_t key = (transparent ? 1u << 31 : 0u) | (static_cast<std::uint32_t>(meshId) << 8) |
                            (static_cast<std::uint32_t>(TextureSlot(m.texture)) << 4) | (m.unlit ? 4u : 0u) |
                            (r->castShadows ? 2u : 0u) | (r->receiveShadows ? 1u : 0u);
        InstanceData d;
        std::copy_n(model.m, 16, d.model);
        Put(d.color, m.color);
        d.uvTransform[0] = m.textureScale.x, d.uvTransform[1] = m.textureScale.y;
        d.uvTransform[2] = m.textureOffset.x, d.uvTransform[3] = m.textureOffset.y;
        Put(d.emission, m.emission);
        if (ownMesh) {
            Batch ob;
            ob.ownMesh = ownMesh;
            ob.ownKey = f->ownMeshKey();
            ob.ownVersion = f->ownMeshVersion();
            ob.texture = m.texture;
            ob.unlit = m.unlit;
            ob.castShadows = r->castShadows;
            ob.receiveShadows = r->receiveShadows;
            ob.transparent = transparent;
            // For now an index into unsorted; it becomes an index into plan.instances when the
            // batch is added to the plan below.
            ob.first = static_cast<std::uint32_t>(unsorted.size());
            ob.count = 1;
            own.push_back(ob);
            unsorted.push_back(d);
            continue;
        }
        keyed.push_back({key, static_cast<std::uint32_t>(unsorted.size()), meshId, &m, r->castShadows,
                         r->receiveShadows});
        unsorted.push_back(d);
    }
    // Sorting puts instances with equal keys side by side, as a batch can only describe one
    // unbroken range. Within a key the gathered order stays.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    plan.instances.reserve(keyed.size());
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        const Keyed& k = keyed[i];
        // A batch starts wherever the key changes. Keys 803, 803 and 1059 give one batch with
        // first 0 and count 2, and another with first 2 and count 1.
        if (plan.batches.empty() || i == 0 || keyed[i - 1].key != k.key) {
            Batch b;
            b.meshId = k.meshId;
            b.texture = static_cast<ProceduralTexture>(TextureSlot(k.material->texture));
            b.unlit = k.material->unlit;
            b.castShadows = k.cast;
            b.receiveShadows = k.receive;
            b.transparent = (k.key >> 31) != 0;
            b.first = static_cast<std::uint32_t>(plan.instances.size());
            plan.batches.push_back(b);
        }
        plan.instances.push_back(unsorted[k.index]);
        ++plan.batches.back().count;
    }
    // Taken by value because first is rewritten to the place the instance gets in the plan.
    for (Batch ob : own) {
        plan.instances.push_back(unsorted[ob.first]);
        ob.first = static_cast<std::uint32_t>(plan.instances.size() - 1);
        plan.batches.push_back(ob);
    }
    plan.renderersDrawn = static_cast<int>(plan.instances.size());

    // Lights: the strongest directional light is the sun; the nearest point lights with any intensity.
    const Light* sun = nullptr;
    std::vector<std::pair<float, PointLightData>> points;
    for (const Light* l : lights_) {
        if (l->type == LightType::Directional) {
            // Between directional lights of equal strength the one gathered first stays the sun.
            if (!sun || l->intensity > sun->intensity) sun = l;
        } else if (l->intensity > 0 && l->range > 0) {
            Vec3 p = l->transform().position();
            // The squared distance sorts the same way and saves a square root.
            points.push_back(
                {(p - plan.cameraPosition).SqrLength(), {p, Times(l->color, l->intensity), l->range}});
        }
    }
    std::sort(points.begin(), points.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < points.size() && i < kMaxPointLights; ++i)
        plan.pointLights.push_back(points[i].second);
    if (sun) {
        plan.hasSun = true;
        plan.sunDirection = sun->transform().forward().Normalized();
        // A direction that did not normalise to unit length would break the lighting and the
        // shadow view, so the light then points straight down.
        if (plan.sunDirection.SqrLength() < 0.5f) plan.sunDirection = {0, -1, 0};
        plan.sunColor = Times(sun->color, sun->intensity);
        plan.shadows = sun->shadows && q.shadows;
        if (plan.shadows) {
            // A box around what the camera looks at, seen from the sun.
            const float extent = 45, depthRange = 300;
            Vec3 focus = plan.cameraPosition + plan.cameraForward * 25.0f;
            // The up vector must not run parallel to the view direction, so a sun that is almost
            // vertical uses forward instead.
            Vec3 up = std::fabs(plan.sunDirection.y) > 0.99f ? Vec3::Forward() : Vec3::Up();
            Quat lr = Quat::LookRotation(plan.sunDirection, up);
            // The view starts 150 units before the focus, against the light, which puts the focus
            // halfway into the depth of 300. Sideways the box reaches 45 units each way.
            Mat4 lv = Mat4::View(focus - plan.sunDirection * (depthRange * 0.5f), lr);
            plan.lightViewProjection = Mat4::Ortho(-extent, extent, -extent, extent, 0.1f, depthRange) * lv;
        }
    }

    // Particles: one batch for dusty systems and one for glowing ones.
    for (int pass = 0; pass < 2; ++pass) {
        ParticleBatch b;
        b.additive = pass == 1;
        // A particle takes eight floats: position, size, colour and alpha. With 160 floats already
        // in the list, this batch starts at particle 20.
        b.first = static_cast<std::uint32_t>(plan.particles.size() / 8);
        for (const ParticleSystem* ps : particleSystems_) {
            if (ps->additive != b.additive) continue;
            for (const ParticleSystem::Particle& p : ps->particles()) {
                float life = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
                // Size runs linearly to the end factor while alpha fades to zero: size 0.3 with
                // factor 1.5 is 0.375 halfway through life, at half the alpha.
                float size = p.size * (1 + (ps->endSizeFactor - 1) * life);
                float alpha = p.color.a * (1 - life);
                plan.particles.insert(plan.particles.end(), {p.position.x, p.position.y, p.position.z, size,
                                                             p.color.r, p.color.g, p.color.b, alpha});
            }
        }
        b.count = static_cast<std::uint32_t>(plan.particles.size() / 8) - b.first;
        if (b.count) plan.particleBatches.push_back(b);
    }

    for (const TextMesh* t : textMeshes_) {
        if (t->text.empty()) continue;
        const Transform& tt = t->transform();
        Quat rot = tt.rotation();
        // Takes the rotation of the camera this plan is for, so with several cameras the text
        // faces each of them.
        if (t->billboard) rot = cr;
        TextItem item;
        item.model = Mat4::TRS(tt.position(), rot, tt.lossyScale());
        item.text = t->text;
        item.color = t->color;
        item.lineHeight = t->lineHeight();
        item.lineSpacing = t->lineSpacing;
        item.anchor = t->anchor;
        item.alignment = t->alignment;
        item.bold = t->bold;
        plan.texts.push_back(std::move(item));
    }
    return plan;
}

void Renderer::Render() {
    // Stands before the early return below, so background pictures move on even when frames are
    // not drawn. Only those GL has finished are read here, without waiting.
    if (pictureWriter_) {
        while (ReadPendingPicture(false)) {
        }
        LogPictures();
    }
    if (!backend_ || !drawEveryFrame) return;
    // Noted before drawing, so a change of quality already applies to this frame. Screenshots call
    // DrawFrame directly and are not counted as frames.
    NoteFrame();
    DrawFrame();
}

void Renderer::DrawFrame() {
    if (!backend_) return;
    stats_ = {};
    QualityProfile q = quality();
    // Size of the scene's picture: 1280x720 at scale 0.7 becomes 896x504, and never less than one
    // pixel. The aspect ratio still comes from the full size.
    int sw = std::max(1, static_cast<int>(std::lround(width_ * q.renderScale)));
    int sh = std::max(1, static_cast<int>(std::lround(height_ * q.renderScale)));
    backend_->BeginFrame(width_, height_, sw, sh);
    CollectScene();
    std::vector<const Camera*> cameras = cameras_;
    float aspect = static_cast<float>(width_) / static_cast<float>(height_);
    for (const Camera* cam : cameras) {
        FramePlan plan = BuildPlan(*cam, aspect);
        backend_->DrawCamera(plan, q, glyphs_, stats_);
        stats_.renderersDrawn += plan.renderersDrawn;
        stats_.renderersTooSmall += plan.renderersTooSmall;
        ++stats_.cameras;
    }
    backend_->EndScene();
    // After the scene has ended and at full size, so a lower render scale does not reduce the size
    // the UI is drawn for.
    DrawUi(width_, height_);
    if (uiPass) uiPass(width_, height_);
    backend_->Present(presentToWindow);
}

bool Renderer::ScreenshotInBackground(const std::string& path, std::string* error,
                                      std::function<void(const std::string&)> failed) {
    if (!backend_) {
        if (error) *error = "no renderer is running (headless runs draw pictures only when started to)";
        return false;
    }
    // Created by the first background screenshot; until then Render and FinishPictures have no
    // pictures to handle.
    if (!pictureWriter_) pictureWriter_ = std::make_unique<PictureWriter>();
    engine_.BeginDrawnPoses();
    DrawFrame();
    engine_.EndDrawnPoses();
    // Each picture is drawn into a framebuffer of its own while the ones before it are still being
    // drawn; only with kHeldPictures of them unread does the oldest have to be waited for.
    while (pendingPictures_.size() >= kHeldPictures && ReadPendingPicture(true)) {
    }
    backend_->StartForReading();
    // ReadPendingPicture pairs the front of this queue with the next held frame, so the two must
    // be added to together and in the same order. Success here means drawn and queued; later
    // errors reach the log and the callback.
    pendingPictures_.push_back(PendingPicture{path, std::move(failed)});
    return true;
}

bool Renderer::ReadPendingPicture(bool wait) {
    // Returns true when a picture has left the queue, even one that could not be read, so that
    // loops calling this until false come to an end.
    if (pendingPictures_.empty() || !backend_) return false;
    if (!wait && !backend_->ReadHeldReady()) return false;
    PendingPicture picture = std::move(pendingPictures_.front());
    pendingPictures_.pop_front();
    std::vector<std::uint8_t> rgba = pictureWriter_->TakeBuffer();
    int w = 0, h = 0;
    if (!backend_->ReadHeld(rgba, w, h)) {
        const std::string why = "could not read the frame back from GL";
        engine_.log().Error("Screenshot: " + why + " for " + picture.path);
        if (picture.failed) picture.failed(why);
        return true;
    }
    // Recorded before the writer gets the picture, in the same order, so LogPictures can find the
    // callback when the result comes back. A failed read never gets this far, as its callback has
    // already been called above.
    pictureFailed_.emplace_back(picture.path, std::move(picture.failed));
    // Blocks while the writer's queue is full, even when this method was told not to wait for GL.
    pictureWriter_->Write(picture.path, std::move(rgba), w, h);
    return true;
}

void Renderer::FinishPictures() {
    if (!pictureWriter_) return;
    // Everything held by GL must reach the writer before Finish, which only waits for what has
    // been queued. The results are then complete when they are logged.
    while (ReadPendingPicture(true)) {
    }
    pictureWriter_->Finish();
    LogPictures();
}

void Renderer::LogPictures() {
    for (const PictureWriter::Done& d : pictureWriter_->TakeDone()) {
        // Pictures are done in the order asked for.
        std::function<void(const std::string&)> failed;
        // Only the front entry can match, and an entry is removed with its result so that the next
        // one lines up.
        if (!pictureFailed_.empty() && pictureFailed_.front().first == d.path) {
            failed = std::move(pictureFailed_.front().second);
            pictureFailed_.erase(pictureFailed_.begin());
        }
        if (d.error.empty()) {
            engine_.log().Info("Screenshot written to " + d.path);
            continue;
        }
        engine_.log().Error("Screenshot: " + d.error);
        // Called on the thread that runs LogPictures and not on the writer's, so the callback
        // needs no locking against the game's thread.
        if (failed) failed(d.error);
    }
}

bool Renderer::ReadPixels(std::vector<std::uint8_t>& rgba, int& w, int& h) {
    return backend_ && backend_->ReadPresent(rgba, w, h);
}

bool Renderer::Screenshot(const std::string& path, std::string* error) {
    if (!backend_) {
        if (error) *error = "no renderer is running (headless runs draw pictures only when started to)";
        return false;
    }
    // Between frames: drawn as the frame was, interpolated bodies included.
    engine_.BeginDrawnPoses();
    DrawFrame();
    engine_.EndDrawnPoses();
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    // Unlike the background way, reading back, encoding and writing all happen before this
    // returns, so the caller learns the outcome at once.
    if (!ReadPixels(rgba, w, h)) {
        if (error) *error = "could not read the frame back from GL";
        return false;
    }
    if (!WritePng(path, rgba, w, h, error)) return false;
    engine_.log().Info("Screenshot written to " + path);
    return true;
}

}  // namespace eng
