/*
 * Builds a drawable copy of a recorded run's vehicle and moves it along the recorded poses. Spawn
 * copies the template's meshes, gives the ghost its own pose list and sets it on the first pose.
 * From then on LateUpdate asks PoseAt for the place that fits the step count held by Replays.
 */
#include "game/replay/Ghostcar.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Registry.h"
#include "engine/math/Mathf.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Resources.h"
#include "game/replay/Replays.h"

namespace {

// The drawn parts of a template under `to`, in the ghost's colour.
void CopyLooks(const eng::Object& from, eng::Object& to) {
    // An object without an enabled renderer gets no mesh, but its children are still visited. An
    // inactive child is left out with everything below it.
    const auto* filter = from.GetComponent<eng::MeshFilter>();
    const auto* renderer = from.GetComponent<eng::MeshRenderer>();
    if (filter && renderer && renderer->enabled()) {
        auto* f = to.AddComponent<eng::MeshFilter>();
        f->mesh = filter->mesh;
        f->shape = filter->shape;
        auto* r = to.AddComponent<eng::MeshRenderer>();
        r->material = renderer->material;
        // White becomes (0.9, 0.95, 1) and black (0.55, 0.65, 0.85), so even a dark vehicle looks
        // pale.
        eng::Color c = renderer->material.color;
        // Pale and see-through, a little blue, and never lit up by its own lamps.
        r->material.color = {0.55f + 0.35f * c.r, 0.65f + 0.3f * c.g, 0.85f + 0.15f * c.b, Ghostcar::kAlpha};
        r->material.emission = {0.05f, 0.08f, 0.14f, 1};
        r->castShadows = false;
        r->receiveShadows = false;
    }
    for (const auto& child : from.children()) {
        if (!child->activeSelf()) continue;
        eng::Object* c = to.CreateChild(child->name);
        c->transform().SetLocalPositionAndRotation(child->transform().localPosition(),
                                                   child->transform().localRotation());
        c->transform().SetLocalScale(child->transform().localScale());
        CopyLooks(*child, *c);
    }
}

}  // namespace

Ghostcar* Ghostcar::Spawn(eng::Engine& engine, const Replay& run) {
    const eng::Object* looks = eng::Resources::Load(engine, "Vehicles/" + run.vehicle);
    // Checked before anything is created, so a failed spawn leaves no empty object behind; front()
    // below also needs at least one pose.
    if (!looks || run.poses.empty()) return nullptr;
    eng::Object* root = engine.CreateObject("Ghost " + run.vehicle);
    root->tag = kTag;
    // CopyLooks sets the transforms of children only, so the root's scale is carried over here.
    root->transform().SetLocalScale(looks->transform().localScale());
    CopyLooks(*looks, *root);
    auto* ghost = root->AddComponent<Ghostcar>();
    // A copy, so the ghost doesn't depend on how long `run` lives.
    ghost->poses = std::make_shared<const std::vector<Replaypose>>(run.poses);
    const Replaypose& first = run.poses.front();
    root->transform().SetPosition(first.position);
    root->transform().SetRotation(first.rotation);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", static_cast<double>(run.runSeconds));
    engine.log().Info("Replays: the ghost of level " + std::to_string(run.level) + " is " + run.vehicle +
                      " in " + seconds + " s");
    return ghost;
}

Replaypose Ghostcar::PoseAt(long long steps, float fraction) const {
    if (!poses || poses->empty()) return {};
    const auto last = static_cast<long long>(poses->size()) - 1;
    // After 5 steps the blend runs from pose 3 to pose 4. At 0 or 1 steps both indices are 0, and
    // past the end both are the last, so the ghost waits there.
    const long long b = std::clamp(steps - 1, 0LL, last);
    const long long a = std::clamp(steps - 2, 0LL, last);
    const Replaypose& pa = (*poses)[static_cast<std::size_t>(a)];
    const Replaypose& pb = (*poses)[static_cast<std::size_t>(b)];
    const float t = a == b ? 1.0f : std::clamp(fraction, 0.0f, 1.0f);
    return {eng::Lerp(pa.position, pb.position, t), eng::Slerp(pa.rotation, pb.rotation, t)};
}

void Ghostcar::LateUpdate() {
    auto* replays = engine().Get<Replays>();
    if (!replays) return;
    // Taken from the total step count, not added up per frame, so uneven frames cause no drift.
    Replaypose p = PoseAt(replays->stepsOfPlay(), time().stepFraction());
    transform().SetPosition(p.position);
    transform().SetRotation(p.rotation);
}

SD_REGISTRATION(RegisterGhostcar) {
    eng::Register<Ghostcar>("Ghostcar");
}
