#pragma once
// Templates (prefabs, vehicle templates) loaded by path from the assets folder:
//   const eng::Object* car = eng::Resources::Load(engine(), "Vehicles/Car1");   // assets/Vehicles/Car1.json
//   if (car) engine().Instantiate(*car, position, rotation);
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/core/Fields.h"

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
    Resources(std::filesystem::path assetsDir, Log& log);
    ~Resources();

    // Creates the service for the folder and registers it with the engine (SceneManager::Install does).
    static Resources& Install(Engine& engine, const std::filesystem::path& assetsDir);

    // The template at `<assets>/<path>.json`, built once and kept; null when it is missing or does not
    // load, with an error logged that names the path. Instantiate it with Engine::Instantiate.
    const Object* Load(std::string_view path);
    // The same through the engine's Resources service (null, with an error, when there is none).
    static const Object* Load(Engine& engine, std::string_view path);

    const std::filesystem::path& assetsDir() const { return assetsDir_; }
    LoadLimits limits;

    // Used by the loader, also from the background-load thread: the parsed file at `<assets>/<path>.json`,
    // cached. Null with `error` set when the path is unsafe, the file is missing, too big, too deep or
    // not JSON.
    std::shared_ptr<const Json> Document(std::string_view path, std::string& error);
    // Reads and parses a file with the caps; `shown` names it in messages.
    bool ReadJson(const std::filesystem::path& file, const std::string& shown, Json& out,
                  std::string& error) const;
    // The same for text already in memory.
    bool ParseJson(std::string_view text, const std::string& shown, Json& out, std::string& error) const;
    // Forgets cached documents and templates (after assets changed on disk, or memory runs low). Main
    // thread; a background load keeps what it holds and reads the rest again.
    void Clear();
    // Clears the caches whenever the app is low on memory (Install and the scene manager's install do).
    static void DropOnLowMemory(Engine& engine, const std::shared_ptr<Resources>& resources);

  private:
    std::filesystem::path assetsDir_;
    Log& log_;
    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<const Json>, std::less<>> documents_;
    std::map<std::string, std::unique_ptr<Object>, std::less<>> templates_;
};

// A template path is relative, of plain names separated by '/', without "." or ".." parts.
bool IsSafeAssetPath(std::string_view path);

}  // namespace eng
