/*
 * Steps the engine's animators once a frame and hands out their controllers by name. A controller
 * is either registered from code or read from a JSON file the first time it is asked for, and both
 * kinds end up in one cache. Animators enter and leave a list that the frame update walks, and the
 * list may change during that walk.
 */
#include "engine/anim/AnimatorSystem.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "engine/anim/Animator.h"

namespace eng {

AnimatorSystem::AnimatorSystem(Engine& engine) : engine_(engine) {}
AnimatorSystem::~AnimatorSystem() {
    // Install gave the engine a bare pointer to this object, so it must be withdrawn before the
    // object dies.
    engine_.RemoveSystem(this);
}

AnimatorSystem& AnimatorSystem::Install(Engine& engine) {
    if (auto* s = engine.Get<AnimatorSystem>()) return *s;
    static std::once_flag registered;
    // Once per process, however many engines install a system.
    std::call_once(registered, RegisterAnimTypes);
    auto& s = engine.Set(std::make_shared<AnimatorSystem>(engine));
    engine.AddSystem(&s);
    return s;
}

void AnimatorSystem::AddController(const std::string& name,
                                   std::shared_ptr<const AnimatorController> controller) {
    controllers_[name] = std::move(controller);
    failed_.erase(name);
}

namespace {
// Controller names are plain names, so a scene file cannot point the loader outside its folder.
bool PlainName(const std::string& n) {
    if (n.empty() || n.size() > 128 || n == "." || n == "..") return false;
    return std::all_of(n.begin(), n.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == ' ';
    });
}
constexpr std::size_t kMaxFileBytes = 1 << 20;
}  // namespace

// Registered controllers win over files. A name that failed returns null without another read
// until AddController supplies it.
std::shared_ptr<const AnimatorController> AnimatorSystem::Find(const std::string& name) {
    if (auto it = controllers_.find(name); it != controllers_.end()) return it->second;
    if (failed_.count(name)) return nullptr;
    failed_[name] = true;  // one error per name, however many animators ask
    if (!PlainName(name)) {
        engine_.log().Errorf("Animator controller name '{}' is not a plain name", name);
        return nullptr;
    }
    if (!assets_) {
        engine_.log().Errorf("Animator controller '{}' is not known (no controllers are set up)", name);
        return nullptr;
    }
    // With folder "anim", "Character" becomes "anim/Character.json"; with no folder,
    // "Character.json".
    const std::string path = (folder_.empty() ? "" : folder_ + "/") + name + ".json";
    const std::string file = assets_->Describe(path);
    std::string text, error;
    if (!assets_->Read(path, kMaxFileBytes, text, error)) {
        engine_.log().Errorf("Animator controller '{}': cannot read {}: {}", name, file, error);
        return nullptr;
    }
    // The false turns off exceptions: bad text gives a discarded value, tested next.
    Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        engine_.log().Errorf("Animator controller '{}': {} is not valid JSON", name, file);
        return nullptr;
    }
    auto result = ParseAnimatorController(json, file + ": $");
    if (!result.controller) {
        engine_.log().Errorf("Animator controller '{}': {}", name, result.errors.front());
        return nullptr;
    }
    failed_.erase(name);
    auto c = std::const_pointer_cast<AnimatorController>(result.controller);
    if (c->name.empty()) c->name = name;
    controllers_[name] = c;
    return c;
}

// A second join is ignored; a duplicate entry would step the animator twice a frame.
void AnimatorSystem::Join(Animator& a) {
    for (auto& r : animators_)
        if (r.get() == &a) return;
    animators_.emplace_back(&a);
}

// Empties the slot instead of erasing it, so the indices of a running Update stay valid.
void AnimatorSystem::Leave(const Animator& a) {
    for (auto& r : animators_)
        if (r.get() == &a) r = nullptr;
}

void AnimatorSystem::Update() {
    float dt = engine_.time().deltaTime();
    // Animators that join during the pass (made by an IK callback) step from the next frame.
    std::size_t n = animators_.size();
    // Goes by index because a join during a step can reallocate the vector. Emptied slots are
    // skipped here and removed after the loop.
    for (std::size_t i = 0; i < n; ++i) {
        Animator* a = animators_[i].get();
        if (a && a->isActiveAndEnabled() && !a->object().destroyRequested()) a->Step(dt);
    }
    animators_.erase(
        std::remove_if(animators_.begin(), animators_.end(), [](const Ref<Animator>& r) { return !r; }),
        animators_.end());
}

}  // namespace eng
