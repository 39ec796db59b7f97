/*
 * Holds the build list and replaces the engine's scene. A request, by index or name, is checked
 * against the list, then its JSON is read and built into a tree of templates the engine does not
 * know yet; only when that worked does Switch destroy the old objects and adopt the new ones.
 * LoadSceneNow does this at once, LoadScene in an end-of-frame task, and LoadSceneAsync on a
 * worker whose result Update hands to such a task. A new valid request drops the one still
 * waiting, so at most one is pending.
 */
#include "engine/scene/SceneManager.h"

#include <algorithm>

#include "engine/platform/AssetReader.h"
#include "engine/platform/Memory.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneLoader.h"

namespace eng {

namespace {

// The name becomes part of a path, so separators are refused: "Level 1-b" passes, "a/b" does not.
// The dot is an allowed character, which is why "." and ".." are ruled out by name.
bool IsPlainSceneName(std::string_view name) {
    if (name.empty() || name.size() > 128 || name == "." || name == "..") return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-' || c == '.' || c == ' ';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

// Defined here because the header only forward-declares LoadedScene, and destroying the unique_ptr
// to it needs the full type.
SceneLoadOperation::SceneLoadOperation() = default;
SceneLoadOperation::~SceneLoadOperation() = default;

SceneManager::SceneManager(Engine& engine, std::shared_ptr<Resources> resources)
    : engine_(engine), resources_(std::move(resources)) {
    ReadBuildList();
}

SceneManager::~SceneManager() {
    // The workers only touch their own operation and Resources, both kept alive by them; wait for them.
    if (pendingAsync_ && pendingAsync_->worker_.joinable()) pendingAsync_->worker_.join();
    // Destroying a std::thread that is still joinable terminates the program, so cancelled workers
    // are waited for as well.
    for (auto& op : retired_)
        if (op->worker_.joinable()) op->worker_.join();
    engine_.RemoveSystem(this);
}

SceneManager& SceneManager::Install(Engine& engine, std::shared_ptr<AssetReader> assets) {
    SetUpHeap();  // for programs that do not set it up first thing
    AssetReader::Install(engine, assets);
    // `assets` is given away here, so the reader has to be registered before this line.
    auto resources = std::make_shared<Resources>(std::move(assets), engine.log());
    Resources::DropOnLowMemory(engine, resources);
    engine.Set<Resources>(resources);
    auto& manager = engine.Set<SceneManager>(std::make_shared<SceneManager>(engine, resources));
    engine.AddSystem(&manager);
    return manager;
}

SceneManager& SceneManager::Install(Engine& engine, const std::filesystem::path& assets) {
    return Install(engine, AssetReader::Open(assets));
}

void SceneManager::ReadBuildList() {
    // Set first, so that each early return below leaves a usable list. The file replaces it only
    // as a whole, once every entry has passed.
    buildList_ = {"Splash", "Menu", "FinalScene"};
    const char* file = "scenes/build.json";
    const AssetReader& assets = resources_->assets();
    if (!assets.ok()) {
        engine_.log().Error("SceneManager: " + assets.error() +
                            "; the build list is Splash, Menu, FinalScene");
        return;
    }
    if (!assets.IsFile(file)) {
        engine_.log().Warning("SceneManager: " + assets.Describe(file) +
                              " is missing; the build list is Splash, Menu, FinalScene");
        return;
    }
    Json doc;
    std::string error;
    auto fail = [&](const std::string& what) {
        engine_.log().Error("SceneManager: scenes/build.json: " + what +
                            "; the build list is Splash, Menu, FinalScene");
    };
    if (!resources_->ReadJson(file, doc, error)) return fail(error);
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array())
        return fail("$: expected {\"format\": 1, \"scenes\": [names]}");
    if (!doc.contains("format") || doc["format"] != 1) return fail("$.format: expected 1");
    std::vector<std::string> names;
    const Json& scenes = doc["scenes"];
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        const Json& n = scenes[i];
        if (!n.is_string() || !IsPlainSceneName(n.get<std::string>()))
            return fail("$.scenes[" + std::to_string(i) + "]: expected a plain scene name, found " +
                        n.dump());
        // BuildIndexOf returns the first match, so a second entry of the same name could never be
        // reported as the active index.
        if (std::find(names.begin(), names.end(), n.get<std::string>()) != names.end())
            return fail("$.scenes[" + std::to_string(i) + "]: the scene is listed twice, found " + n.dump());
        names.push_back(n.get<std::string>());
    }
    if (names.empty()) return fail("$.scenes: the list is empty");
    buildList_ = std::move(names);
}

// The comparison is exact, including case. The empty name gives -1 too, which makes
// activeSceneIndex() -1 before the first scene.
int SceneManager::BuildIndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i] == name) return static_cast<int>(i);
    return -1;
}

std::string SceneManager::SceneFile(std::string_view name) {
    return "scenes/" + std::string(name) + ".json";
}

bool SceneManager::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        engine_.log().Error("LoadScene: build index " + std::to_string(buildIndex) +
                            " is not in the build list (0 … " + std::to_string(sceneCount() - 1) + ")");
        return false;
    }
    return LoadScene(std::string_view(buildList_[static_cast<std::size_t>(buildIndex)]));
}

// True means the request was accepted; a file that fails to load is only logged later. Asking for
// "Menu" and then "FinalScene" in one frame overwrites pendingSync_ but queues one task, which
// loads "FinalScene".
bool SceneManager::LoadScene(std::string_view name) {
    if (BuildIndexOf(name) < 0) {
        engine_.log().Error("LoadScene: no scene named \"" + std::string(name) + "\" in the build list");
        return false;
    }
    CancelAsync();
    pendingSync_ = std::string(name);
    if (!syncQueued_) {
        syncQueued_ = true;
        // alive_ dies with the manager, so a task that runs later finds the weak pointer empty and
        // leaves before touching any member.
        engine_.RunAtEndOfFrame([this, alive = std::weak_ptr<bool>(alive_)] {
            if (alive.lock()) RunSyncLoad();
        });
    }
    return true;
}

void SceneManager::RunSyncLoad() {
    // The flag and the name are cleared before the switch, so that a listener calling LoadScene
    // during it queues a fresh task and its request is not wiped afterwards.
    syncQueued_ = false;
    std::string name = std::move(pendingSync_);
    // A moved-from string has no guaranteed value, and isLoading() relies on this one being empty.
    pendingSync_.clear();
    if (name.empty()) return;  // superseded by a background load
    LoadedScene scene;
    std::string error;
    if (!Parse(name, scene, error)) {
        engine_.log().Error("LoadScene(\"" + name + "\") failed, the current scene stays: " + error);
        return;
    }
    Switch(name, scene);
}

bool SceneManager::LoadSceneNow(std::string_view name) {
    if (BuildIndexOf(name) < 0) {
        engine_.log().Error("LoadScene: no scene named \"" + std::string(name) + "\" in the build list");
        return false;
    }
    CancelAsync();
    // A task already queued for the end of the frame still runs, finds no name and does nothing.
    pendingSync_.clear();
    LoadedScene scene;
    std::string error;
    if (!Parse(std::string(name), scene, error)) {
        engine_.log().Error("LoadScene(\"" + std::string(name) +
                            "\") failed, the current scene stays: " + error);
        return false;
    }
    Switch(std::string(name), scene);
    return true;
}

bool SceneManager::Parse(const std::string& name, LoadedScene& out, std::string& error) {
    std::string shown = SceneFile(name);
    Json doc;
    if (!resources_->ReadJson(shown, doc, error)) return false;
    SceneLoader loader(*resources_);
    return loader.LoadScene(shown, doc, out, error);
}

// The name and the scene time are set before the batch ends, so code run by EndBatch already sees
// the new scene's. Callers must have parsed successfully, as the old objects go first.
void SceneManager::Switch(const std::string& name, LoadedScene& scene) {
    engine_.DestroySceneObjects();
    engine_.BeginBatch();
    for (std::size_t i = 0; i < scene.roots.size(); ++i) {
        Object* o = engine_.Adopt(std::move(scene.roots[i]));
        if (scene.survive[i]) engine_.DontDestroyOnLoad(o);
    }
    scene.roots.clear();
    activeName_ = name;
    engine_.ResetSceneTime();
    engine_.EndBatch();
    // Iterates over a copy because a listener may add or remove listeners. One added during the
    // calls first hears the next switch; one removed is still called this time.
    auto listeners = listeners_;
    for (auto& [id, fn] : listeners)
        fn(name);
}

std::shared_ptr<const SceneLoadOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    if (BuildIndexOf(name) < 0) {
        engine_.log().Error("LoadSceneAsync: no scene named \"" + std::string(name) + "\" in the build list");
        return nullptr;
    }
    CancelAsync();
    pendingSync_.clear();
    auto op = std::make_shared<SceneLoadOperation>();
    op->sceneName_ = std::string(name);
    op->file_ = SceneFile(name);
    std::shared_ptr<Resources> resources = resources_;
    // The worker holds a plain pointer: pendingAsync_ or retired_ keeps the operation until the
    // join. Owning it could make the worker drop the last reference and destroy its own joinable
    // thread.
    op->worker_ = std::thread([op = op.get(), resources] {
        // Off the main thread: read, parse and build the template tree. Nothing here touches the engine.
        op->progress_ = 0.05f;
        const std::string& shown = op->file_;
        Json doc;
        std::string error;
        auto result = std::make_unique<LoadedScene>();
        bool ok = resources->ReadJson(shown, doc, error);
        // A load cancelled during the read skips the build. It then leaves an empty result, which
        // is never switched to.
        if (ok && !op->cancelled_) {
            op->progress_ = 0.3f;
            SceneLoader loader(*resources);
            // Maps the build to 0.3 … 0.9: half the objects (0.5) gives 0.6.
            loader.onProgress = [op](float f) { op->progress_ = std::min(0.9f, 0.3f + 0.6f * f); };
            ok = loader.LoadScene(shown, doc, *result, error);
        }
        if (ok) {
            op->result_ = std::move(result);
        } else {
            op->error_ = error;
        }
        op->progress_ = 0.9f;
        // Must stay the last store: it pairs with the acquire loads on the main thread, which may
        // read the plain members error_ and result_ only after seeing it.
        op->parsed_.store(true, std::memory_order_release);
    });
    pendingAsync_ = op;
    return op;
}

// Does not stop or wait for the worker; the operation moves to retired_ for Update to join. done_
// is set so that a caller polling isDone() stops waiting, while failed() stays false.
void SceneManager::CancelAsync() {
    if (!pendingAsync_) return;
    pendingAsync_->cancelled_ = true;
    pendingAsync_->done_ = true;
    retired_.push_back(std::move(pendingAsync_));
    pendingAsync_.reset();
}

void SceneManager::Update() {
    // Cancelled loads go once their worker is through.
    for (auto& op : retired_)
        if (op->parsed_.load(std::memory_order_acquire) && op->worker_.joinable()) op->worker_.join();
    std::erase_if(retired_, [](const auto& op) { return !op->worker_.joinable(); });

    if (waitForBackgroundLoads && pendingAsync_ && !asyncSwitchQueued_ && pendingAsync_->worker_.joinable())
        pendingAsync_->worker_.join();  // it stores parsed_ last, so the switch below is queued now
    if (!pendingAsync_ || asyncSwitchQueued_ || !pendingAsync_->parsed_.load(std::memory_order_acquire))
        return;
    asyncSwitchQueued_ = true;
    engine_.RunAtEndOfFrame([this, alive = std::weak_ptr<bool>(alive_)] {
        if (!alive.lock()) return;  // this manager was replaced meanwhile
        asyncSwitchQueued_ = false;
        // Looked up again rather than captured, since the load may have been cancelled or replaced
        // after Update. A replacement that is already parsed switches now; otherwise a later
        // Update queues a new task.
        auto op = pendingAsync_;
        if (!op || !op->parsed_.load(std::memory_order_acquire)) return;  // superseded meanwhile
        // Released before the switch, so a listener that requests another scene does not cancel
        // the load being switched in.
        pendingAsync_.reset();
        if (op->worker_.joinable()) op->worker_.join();
        if (!op->result_) {
            engine_.log().Error("LoadSceneAsync(\"" + op->sceneName_ +
                                "\") failed, the current scene stays: " + op->error_);
            // Set before done_, so whoever sees isDone() can rely on failed().
            op->failed_ = true;
            op->done_ = true;
            return;
        }
        auto result = std::move(op->result_);
        Switch(op->sceneName_, *result);
        // Listeners have run by now; during their calls the operation still read 0.9 and not done.
        op->progress_ = 1.0f;
        op->done_ = true;
    });
}

int SceneManager::AddLoadedListener(LoadedListener listener) {
    // Ids count up from 1 and are not reused, so removing an old id cannot hit a newer listener.
    listeners_.emplace_back(nextListener_, std::move(listener));
    return nextListener_++;
}

void SceneManager::RemoveLoadedListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

}  // namespace eng
