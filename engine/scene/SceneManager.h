#pragma once
// The scene manager: the build list, loading a scene by index or name at the end of the frame, loading in
// the background while the current scene keeps running, the active scene's name.
//
//   auto& scenes = eng::SceneManager::Install(engine, "assets");   // also installs Resources
//   scenes.LoadScene(0);                        // "Splash", switched at the end of this frame
//   auto op = scenes.LoadSceneAsync("FinalScene");  // op->progress() climbs to 1, then the switch
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"

namespace eng {

class AssetReader;
class Resources;
struct LoadedScene;

// A background load: read and parse on a worker thread, then instantiate and switch on the main thread.
class SceneLoadOperation {
  public:
    SceneLoadOperation();
    ~SceneLoadOperation();
    const std::string& sceneName() const { return sceneName_; }
    // 0 … 1: reading, parsing and building off the main thread take it to 0.9; 1 once the scene is in.
    float progress() const { return progress_.load(); }
    // True once the new scene replaced the old one, or the load failed (the old scene then stays).
    bool isDone() const { return done_.load(); }
    bool failed() const { return failed_.load(); }
    // Set when another load request superseded this one; it then never switches.
    bool cancelled() const { return cancelled_.load(); }

  private:
    friend class SceneManager;
    std::string sceneName_;
    std::string file_;
    std::atomic<float> progress_{0.0f};
    std::atomic<bool> parsed_{false}, done_{false}, failed_{false}, cancelled_{false};
    std::string error_;                    // written by the worker before parsed_
    std::unique_ptr<LoadedScene> result_;  // written by the worker before parsed_
    std::thread worker_;
};

class SceneManager : public System {
  public:
    SceneManager(Engine& engine, std::shared_ptr<Resources> resources);
    ~SceneManager() override;
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // Creates the scene manager and Resources over the assets, registers the reader, both of them as
    // engine services and the manager as a system. The build list comes from `scenes/build.json`.
    static SceneManager& Install(Engine& engine, std::shared_ptr<AssetReader> assets);
    // The same over a folder or archive opened here.
    static SceneManager& Install(Engine& engine, const std::filesystem::path& assets);

    // The build list: index 0 "Splash", 1 "Menu", then "FinalScene" (from build.json).
    const std::vector<std::string>& buildList() const { return buildList_; }
    int sceneCount() const { return static_cast<int>(buildList_.size()); }
    // -1 when the name is not in the build list.
    int BuildIndexOf(std::string_view name) const;

    // Replaces the whole scene at the end of the current frame; objects marked to survive stay. An index
    // or name outside the build list logs an error, changes nothing and returns false. A later request
    // in the same frame, or during a background load, supersedes the earlier one.
    bool LoadScene(int buildIndex);
    bool LoadScene(std::string_view name);
    // Reads and parses on a worker thread while frames go on; instantiates and switches at the end of
    // the frame in which the worker finished. Null (and an error logged) for an unknown name.
    std::shared_ptr<const SceneLoadOperation> LoadSceneAsync(std::string_view name);
    // Loads and switches at once, outside the frame loop (start-up, tests). False on failure.
    bool LoadSceneNow(std::string_view name);

    // Empty before the first scene is in.
    const std::string& activeSceneName() const { return activeName_; }
    int activeSceneIndex() const { return BuildIndexOf(activeName_); }
    // A load requested or in flight that has not switched yet.
    bool isLoading() const { return !pendingSync_.empty() || static_cast<bool>(pendingAsync_); }

    // Heard on the main thread right after each switch, with the new scene's name.
    using LoadedListener = std::function<void(const std::string&)>;
    int AddLoadedListener(LoadedListener listener);
    void RemoveLoadedListener(int id);

    Resources& resources() { return *resources_; }
    // The path of a scene's file inside the assets: `scenes/<name>.json`.
    static std::string SceneFile(std::string_view name);

    // On the simulated clock (headless runs) a background load must not depend on the worker's speed:
    // set, the frame's update waits for the worker, so the switch always comes at the same frame and a
    // seed and a script replay exactly.
    bool waitForBackgroundLoads = false;

    // System hook: hands a finished background load to the end of the frame.
    void Update() override;

  private:
    void ReadBuildList();
    bool Parse(const std::string& name, LoadedScene& out, std::string& error);
    void Switch(const std::string& name, LoadedScene& scene);
    void RunSyncLoad();
    void CancelAsync();

    Engine& engine_;
    std::shared_ptr<Resources> resources_;
    std::vector<std::string> buildList_;
    std::string activeName_;
    std::string pendingSync_;  // a load by index or name waiting for the end of the frame
    bool syncQueued_ = false;
    std::shared_ptr<SceneLoadOperation> pendingAsync_;
    bool asyncSwitchQueued_ = false;
    std::vector<std::shared_ptr<SceneLoadOperation>> retired_;  // cancelled loads whose worker still runs
    std::vector<std::pair<int, LoadedListener>> listeners_;
    int nextListener_ = 1;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // end-of-frame tasks check it
};

}  // namespace eng
