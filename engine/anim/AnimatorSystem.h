#pragma once
// The animator service: the controllers by name and the per-frame step of every enabled animator.
//
//   auto& anims = eng::AnimatorSystem::Install(engine);
//   anims.SetControllers(assets, "animators");   // "Character" reads animators/Character.json
//   anims.AddController("Stars", controller);             // or made in code
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/platform/AssetReader.h"

namespace eng {

class Animator;

class AnimatorSystem : public System {
  public:
    explicit AnimatorSystem(Engine& engine);
    ~AnimatorSystem() override;
    AnimatorSystem(const AnimatorSystem&) = delete;
    AnimatorSystem& operator=(const AnimatorSystem&) = delete;

    // The engine's animator service, made and joined to the frame loop on first use.
    static AnimatorSystem& Install(Engine& engine);

    // Where controllers named by scenes come from: `<folder>/<name>.json` in the assets.
    void SetControllers(std::shared_ptr<const AssetReader> assets, std::string folder) {
        assets_ = std::move(assets);
        folder_ = std::move(folder);
    }
    void AddController(const std::string& name, std::shared_ptr<const AnimatorController> controller);
    // A named controller: one added in code, else <folder>/<name>.json read on first use. Null, with one
    // error logged naming the file, the JSON path and the value, when it is missing or malformed.
    std::shared_ptr<const AnimatorController> Find(const std::string& name);

    void Join(Animator& animator);
    void Leave(const Animator& animator);
    void Update() override;

  private:
    Engine& engine_;
    std::shared_ptr<const AssetReader> assets_;
    std::string folder_;
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> controllers_;
    std::map<std::string, bool, std::less<>> failed_;
    std::vector<Ref<Animator>> animators_;
};

// Registers Animator and its fields under their scene-file names (Install does it too).
void RegisterAnimTypes();

}  // namespace eng
