#pragma once
// Builds template object trees (no engine) from scene and template files; see FORMAT.md. A load is all
// or nothing: on failure the error names the file, the JSON path and the value, and nothing is kept.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/scene/Resources.h"

namespace eng {

class Object;

// A scene's top-level objects as templates, ready to be adopted by the engine.
struct LoadedScene {
    std::vector<std::unique_ptr<Object>> roots;
    std::vector<bool> survive;  // per root: kept across scene changes
    std::size_t objectCount = 0;
};

class SceneLoader {
  public:
    explicit SceneLoader(Resources& resources) : resources_(resources) {}

    // `file` names the file in messages ("scenes/Menu.json").
    bool LoadScene(const std::string& file, const Json& doc, LoadedScene& out, std::string& error);
    // `selfPath` is the template's own path ("Vehicles/Car1"), so that it cannot contain itself.
    std::unique_ptr<Object> LoadTemplate(const std::string& file, std::string_view selfPath, const Json& doc,
                                         std::string& error);

    // Called with 0 … 1 as the top-level objects of a scene are built (from the loading thread).
    std::function<void(float)> onProgress;

  private:
    Resources& resources_;
};

}  // namespace eng
