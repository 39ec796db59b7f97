#pragma once
// Templates (prefabs, vehicle templates) loaded by path from the assets, through their reader:
//   const eng::Object* car = eng::Resources::Load(engine(), "Vehicles/Car1");   // assets/Vehicles/Car1.json
//   if (car) engine().Instantiate(*car, position, rotation);
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/core/Fields.h"
#include "engine/platform/AssetReader.h"

namespace eng {

class Engine;
class Log;
class Object;

// Caps that make hostile or broken files fail cleanly.
struct LoadLimits {
    std::size_t maxFileBytes = 32u << 20;  // one scene or template file
    int maxJsonDepth = 64;                 // nesting of arrays and objects in a file
    int maxObjectDepth = 48;               // nesting of children, prefab contents included
    int maxPrefabDepth = 16;               // a prefab instance inside a prefab inside …
    std::size_t maxObjects = 250000;       // objects made by one load, prefab instances included
};

class Resources {
  public:
    Resources(std::shared_ptr<const AssetReader> assets, Log& log);
    ~Resources();

    // Creates the service over the assets and registers it with the engine (SceneManager::Install does).
    static Resources& Install(Engine& engine, std::shared_ptr<const AssetReader> assets);
    // The same over a folder or archive opened here.
    static Resources& Install(Engine& engine, const std::filesystem::path& assets);

    // The template at `<assets>/<path>.json`, built once and kept; null when it is missing or does not
    // load, with an error logged that names the path. Instantiate it with Engine::Instantiate.
    const Object* Load(std::string_view path);
    // The same through the engine's Resources service (null, with an error, when there is none).
    static const Object* Load(Engine& engine, std::string_view path);

    const AssetReader& assets() const { return *assets_; }
    const std::shared_ptr<const AssetReader>& sharedAssets() const { return assets_; }
    LoadLimits limits;

    // Used by the loader, also from the background-load thread: the parsed file at `<assets>/<path>.json`,
    // cached. Null with `error` set when the path is unsafe, the file is missing, too big, too deep or
    // not JSON.
    std::shared_ptr<const Json> Document(std::string_view path, std::string& error);
    // Reads and parses the file at a path inside the assets ("scenes/Menu.json") with the caps; messages
    // start with the path.
    bool ReadJson(std::string_view path, Json& out, std::string& error) const;
    // The same for text already in memory.
    bool ParseJson(std::string_view text, const std::string& shown, Json& out, std::string& error) const;
    // Forgets cached documents and templates (after assets changed on disk, or memory runs low). Main
    // thread; a background load keeps what it holds and reads the rest again.
    void Clear();
    // Clears the caches whenever the app is low on memory (Install and the scene manager's install do).
    static void DropOnLowMemory(Engine& engine, const std::shared_ptr<Resources>& resources);

  private:
    std::shared_ptr<const AssetReader> assets_;
    Log& log_;
    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<const Json>, std::less<>> documents_;
    std::map<std::string, std::unique_ptr<Object>, std::less<>> templates_;
};

}  // namespace eng
