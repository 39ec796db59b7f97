/*
 * Loads JSON files from the assets and keeps both the parsed documents and the object templates
 * built from them. Load looks for a finished template, then has Document supply the parsed file
 * and SceneLoader build the object. Document goes through ReadJson and ParseJson, which apply the
 * size and depth caps. The mutex guards the documents, which a background load may also ask for;
 * Load uses the templates without it and so belongs on the main thread.
 */
#include "engine/scene/Resources.h"

#include "engine/core/Engine.h"
#include "engine/core/JsonDepth.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/platform/Application.h"
#include "engine/scene/SceneLoader.h"

namespace eng {

Resources::Resources(std::shared_ptr<const AssetReader> assets, Log& log)
    : assets_(std::move(assets)), log_(log) {}

// Defined here, where Object.h is included, because destroying the owned templates needs the
// complete type.
Resources::~Resources() = default;

Resources& Resources::Install(Engine& engine, std::shared_ptr<const AssetReader> assets) {
    auto resources = std::make_shared<Resources>(std::move(assets), engine.log());
    // Has to come before Set, which is given the pointer by move.
    DropOnLowMemory(engine, resources);
    return engine.Set<Resources>(std::move(resources));
}

void Resources::DropOnLowMemory(Engine& engine, const std::shared_ptr<Resources>& resources) {
    if (!engine.hasApp()) return;
    // The parsed files and built templates go; each is read again when next asked for.
    engine.app().lifecycle().Listen(resources, AppLifecycle::kServices, [r = resources.get()](AppChange c) {
        if (c != AppChange::LowMemory) return;
        std::size_t documents = 0, templates = r->templates_.size();
        {
            // The lock covers the count alone: Clear takes the same mutex, which is not recursive,
            // so holding it any longer would deadlock.
            std::lock_guard lock(r->mutex_);
            documents = r->documents_.size();
        }
        r->Clear();
        r->log_.Info("Resources: " + std::to_string(documents) + " parsed files and " +
                     std::to_string(templates) + " templates dropped (low memory); read again when needed");
    });
}

Resources& Resources::Install(Engine& engine, const std::filesystem::path& assets) {
    return Install(engine, AssetReader::Open(assets));
}

bool Resources::ReadJson(std::string_view path, Json& out, std::string& error) const {
    std::string text;
    if (!assets_->Read(path, limits.maxFileBytes, text, error)) {
        error = std::string(path) + ": " + error;
        return false;
    }
    return ParseJson(text, std::string(path), out, error);
}

bool Resources::ParseJson(std::string_view text, const std::string& shown, Json& out,
                          std::string& error) const {
    // Checked here too, since text can arrive from memory without passing through the reader's
    // cap.
    if (text.size() > limits.maxFileBytes) {
        error =
            shown + ": the file is larger than the cap of " + std::to_string(limits.maxFileBytes) + " bytes";
        return false;
    }
    // Runs before the parser, so a file nested too deep is never built into a tree.
    if (!JsonDepthWithin(text, limits.maxJsonDepth)) {
        error = shown + ": arrays and objects nest deeper than " + std::to_string(limits.maxJsonDepth);
        return false;
    }
    try {
        out = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {  // parse errors, and numbers too big for a double
        error = shown + ": not valid JSON: " + e.what();
        return false;
    }
    return true;
}

std::shared_ptr<const Json> Resources::Document(std::string_view path, std::string& error) {
    if (!IsSafeAssetPath(path)) {
        error = "not a template path inside the assets folder";
        return nullptr;
    }
    {
        std::lock_guard lock(mutex_);
        if (auto it = documents_.find(path); it != documents_.end()) return it->second;
    }
    std::string shown = std::string(path) + ".json";
    auto doc = std::make_shared<Json>();
    if (!ReadJson(shown, *doc, error)) return nullptr;
    std::lock_guard lock(mutex_);
    // The file is read without the lock, so two threads may parse the same one. The first to get
    // here wins, and the other drops its copy and returns the stored one.
    auto [it, fresh] = documents_.emplace(std::string(path), std::move(doc));
    return it->second;
}

// Failures are not kept, so the next call tries again and logs again. The cache owns the returned
// object.
const Object* Resources::Load(std::string_view path) {
    if (auto it = templates_.find(path); it != templates_.end()) return it->second.get();
    std::string error;
    auto doc = Document(path, error);
    if (!doc) {
        log_.Error("Resources.Load(\"" + std::string(path) + "\"): " + error);
        return nullptr;
    }
    SceneLoader loader(*this);
    auto root = loader.LoadTemplate(std::string(path) + ".json", path, *doc, error);
    if (!root) {
        log_.Error("Resources.Load(\"" + std::string(path) + "\"): " + error);
        return nullptr;
    }
    const Object* raw = root.get();
    templates_.emplace(std::string(path), std::move(root));
    return raw;
}

const Object* Resources::Load(Engine& engine, std::string_view path) {
    if (auto* r = engine.Get<Resources>()) return r->Load(path);
    engine.log().Error("Resources.Load(\"" + std::string(path) + "\"): no assets folder is set up");
    return nullptr;
}

// A document that a caller still holds lives on through its shared pointer, but templates are
// destroyed, and pointers from Load end with them.
void Resources::Clear() {
    std::lock_guard lock(mutex_);
    documents_.clear();
    templates_.clear();
}

}  // namespace eng
