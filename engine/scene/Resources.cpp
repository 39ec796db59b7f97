#include "engine/scene/Resources.h"

#include <cstdio>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/JsonDepth.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/platform/Application.h"
#include "engine/scene/SceneLoader.h"

namespace eng {

bool IsSafeAssetPath(std::string_view path) {
    if (path.empty() || path.size() > 512 || path.front() == '/') return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        auto slash = path.find('/', start);
        std::string_view part =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (char c : part)
            if (static_cast<unsigned char>(c) < 0x20 || c == '\\' || c == 0x7f) return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

Resources::Resources(std::filesystem::path assetsDir, Log& log)
    : assetsDir_(std::move(assetsDir)), log_(log) {}

Resources::~Resources() = default;

Resources& Resources::Install(Engine& engine, const std::filesystem::path& assetsDir) {
    auto resources = std::make_shared<Resources>(assetsDir, engine.log());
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
            std::lock_guard lock(r->mutex_);
            documents = r->documents_.size();
        }
        r->Clear();
        r->log_.Info("Resources: " + std::to_string(documents) + " parsed files and " +
                     std::to_string(templates) + " templates dropped (low memory); read again when needed");
    });
}

bool Resources::ReadJson(const std::filesystem::path& file, const std::string& shown, Json& out,
                         std::string& error) const {
    std::error_code ec;
    auto status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::exists(status)) {
        error = shown + ": no such file";
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        error = shown + ": not a regular file";
        return false;
    }
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) {
        error = shown + ": cannot be opened";
        return false;
    }
    std::string text;
    char buffer[65536];
    std::size_t n;
    bool tooBig = false;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        text.append(buffer, n);
        if (text.size() > limits.maxFileBytes) {
            tooBig = true;
            break;
        }
    }
    bool readError = std::ferror(f) != 0;
    std::fclose(f);
    if (tooBig) {
        error =
            shown + ": the file is larger than the cap of " + std::to_string(limits.maxFileBytes) + " bytes";
        return false;
    }
    if (readError) {
        error = shown + ": read error";
        return false;
    }
    return ParseJson(text, shown, out, error);
}

bool Resources::ParseJson(std::string_view text, const std::string& shown, Json& out,
                          std::string& error) const {
    if (text.size() > limits.maxFileBytes) {
        error =
            shown + ": the file is larger than the cap of " + std::to_string(limits.maxFileBytes) + " bytes";
        return false;
    }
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
    if (!ReadJson(assetsDir_ / shown, shown, *doc, error)) return nullptr;
    std::lock_guard lock(mutex_);
    auto [it, fresh] = documents_.emplace(std::string(path), std::move(doc));
    return it->second;
}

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

void Resources::Clear() {
    std::lock_guard lock(mutex_);
    documents_.clear();
    templates_.clear();
}

}  // namespace eng
