#pragma once
// The ghost: the best run of the level, drawn as a translucent copy of its vehicle that follows the
// recorded pose of each physics step, blended between two steps as the live vehicle is. It is made of the
// vehicle template's meshes alone (no body, collider, controller or sound), so it never touches the
// course, and it carries the tag "Ghost", which keeps it out of the game's state hash.
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "game/replay/Replayfile.h"

class Ghostcar : public eng::Component {
  public:
    static constexpr const char* kTag = "Ghost";
    static constexpr float kAlpha = 0.38f;

    // A ghost of `run` at the start of its poses; null when its vehicle has nothing to draw.
    static Ghostcar* Spawn(eng::Engine& engine, const Replay& run);

    std::shared_ptr<const std::vector<Replaypose>> poses;

    void LateUpdate() override;
    // Where it stands `steps` physics steps into play, `fraction` of the way to the next.
    Replaypose PoseAt(long long steps, float fraction) const;
};
