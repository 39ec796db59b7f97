/*
 * Keeps typed values in a map in memory and mirrors them to one JSON file. Load, run by the
 * constructor, fills the map through Parse or has SetAside move a bad file away. Setters and
 * deletes change the map and raise dirty_; EndOfFrame, the listener for the app going away, the
 * destructor and direct callers then reach Save, which writes the Serialize text by atomic
 * replace. Three flags steer this: dirty_ asks for a write at the end of the frame, retry_
 * remembers a failed one, and writable_ blocks writing over a file that could not be set aside.
 */
#include "engine/platform/Preferences.h"

#include "engine/platform/Application.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

#include "engine/core/JsonDepth.h"
#include "engine/core/Log.h"
#include "engine/platform/DataFile.h"
#include "engine/platform/DataFolder.h"

namespace eng {

namespace {
using Json = nlohmann::json;
}  // namespace

// file_ is built from the member folder_, not the parameter, which has been moved from by then;
// this relies on folder_ being declared first.
Preferences::Preferences(std::filesystem::path folder, Log& log, std::shared_ptr<FileOps> ops)
    : folder_(std::move(folder)), file_(folder_ / kFileName), log_(log), ops_(std::move(ops)) {
    if (!ops_) ops_ = std::make_shared<FileOps>();
    Load();
}

// The last write still uses log_, so the log has to outlive the store, and so does the engine once
// Install has set engine_.
Preferences::~Preferences() {
    if (dirty_ || retry_) Save();
    if (engine_) engine_->RemoveSystem(this);
}

Preferences& Preferences::Install(Engine& engine, const std::filesystem::path& folder,
                                  std::shared_ptr<FileOps> ops) {
    // The lambda below captures only a bare pointer: shared goes in as the listener's weak owner,
    // so the calls stop once the store is gone, while capturing shared itself would let the
    // listener list keep the store alive.
    auto shared = std::make_shared<Preferences>(folder, engine.log(), std::move(ops));
    auto& prefs = engine.Set<Preferences>(shared);
    prefs.engine_ = &engine;
    engine.AddSystem(&prefs);
    // A phone may end an app in the background without a word: what it holds goes to the disk as it leaves.
    if (engine.hasApp())
        engine.app().lifecycle().Listen(shared, AppLifecycle::kSaving, [p = &prefs](AppChange change) {
            if (change != AppChange::Away) return;
            // Read before Save(), which clears the flags on success.
            const bool had = p->dirty();
            if (p->Save())
                p->log_.Info(had ? "Preferences: saved as the app went away"
                                 : "Preferences: nothing unsaved");
        });
    return prefs;
}

void Preferences::Load() {
    std::string error;
    if (!EnsureDataFolder(folder_, error, *ops_)) {
        log_.Error("Preferences: " + error + "; progress will not be kept");
        return;
    }
    RemoveTempFiles(file_);
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is missing counts as present
    // and goes on to ReadDataFile instead of passing for a first run.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file_, ec))) return;  // first run
    std::string text;
    if (!ReadDataFile(file_, kMaxFileBytes, text, error)) return SetAside(error);
    Entries loaded;
    if (!Parse(text, loaded, error)) return SetAside(error);
    entries_ = std::move(loaded);
}

void Preferences::SetAside(const std::string& reason) {
    // Parse errors quote the text they stopped at, which may be most of the file.
    std::string why = ClipForLog(reason);
    std::filesystem::path aside;
    std::string error;
    if (!SetAsideFile(file_, aside, error)) {
        // From here on Save() returns false for a change before it touches the disk, and values
        // live in memory only.
        writable_ = false;
        log_.Error("Preferences: " + file_.string() + " could not be read (" + why + ") nor set aside (" +
                   error +
                   "); the game starts from defaults and saves nothing this run, so the file stays as it is");
        return;
    }
    log_.Error("Preferences: " + file_.string() + " could not be read (" + why + "); it was set aside as " +
               aside.string() + " and the game starts from defaults");
}

bool Preferences::HasKey(std::string_view key) const {
    return entries_.find(key) != entries_.end();
}

// Nothing is converted between types: after SetFloat("a", 2), GetInt("a", 7) gives 7.
int Preferences::GetInt(std::string_view key, int defaultValue) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return defaultValue;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

float Preferences::GetFloat(std::string_view key, float defaultValue) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return std::string(defaultValue);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

void Preferences::Changed() {
    dirty_ = true;
}

void Preferences::SetInt(std::string_view key, int value) {
    auto it = entries_.find(key);
    // While retry_ is set, even an unchanged value goes through and raises dirty_, so that the end
    // of the frame tries the failed write again. Values of different types do not compare equal,
    // so int 5 over float 5 is a change.
    if (it != entries_.end() && it->second == Value(value) && !retry_) return;
    entries_.insert_or_assign(std::string(key), Value(value));
    Changed();
}

void Preferences::SetFloat(std::string_view key, float value) {
    auto it = entries_.find(key);
    // NaN never equals itself; compare the bits so that re-setting it is no change either.
    if (it != entries_.end() && !retry_)
        if (const float* f = std::get_if<float>(&it->second);
            f && (*f == value || (std::isnan(*f) && std::isnan(value))))
            return;
    entries_.insert_or_assign(std::string(key), Value(value));
    Changed();
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    auto it = entries_.find(key);
    if (it != entries_.end() && !retry_)
        if (const std::string* s = std::get_if<std::string>(&it->second); s && *s == value) return;
    entries_.insert_or_assign(std::string(key), Value(std::string(value)));
    Changed();
}

void Preferences::DeleteKey(std::string_view key) {
    auto it = entries_.find(key);
    // Unlike the setters, a delete that finds nothing does not restart a failed write.
    if (it == entries_.end()) return;
    entries_.erase(it);
    Changed();
}

void Preferences::DeleteAll() {
    if (entries_.empty()) return;
    entries_.clear();
    Changed();
}

bool Preferences::Save() {
    if (!dirty_ && !retry_) return true;
    if (!writable_) return false;
    std::string error;
    if (AtomicReplace(file_, Serialize(entries_), *ops_, error)) {
        dirty_ = retry_ = false;
        if (saveFailure_.Succeeded()) log_.Info("Preferences: " + file_.string() + " is saved again");
        return true;
    }
    // A value that changes every frame retries every frame: the same failure is told once.
    if (saveFailure_.Failed(error))
        log_.Error("Preferences: could not save " + file_.string() + " (" + error +
                   "); the previous file is kept and the next change tries again");
    // Moving the request from dirty_ to retry_ stops EndOfFrame from writing the same data every
    // frame, while dirty() still reports it unsaved and a direct Save(), the next change or the
    // destructor tries again.
    dirty_ = false;
    retry_ = true;
    return false;
}

void Preferences::EndOfFrame() {
    if (dirty_) Save();
}

std::string Preferences::Serialize(const Entries& entries) {
    // Each section starts as an object because a default Json is null, and Parse refuses a section
    // that is not an object; an empty store thus still reads back.
    Json ints = Json::object(), floats = Json::object(), strings = Json::object();
    for (const auto& [key, value] : entries) {
        if (const int* i = std::get_if<int>(&value)) {
            ints[key] = *i;
        } else if (const float* f = std::get_if<float>(&value)) {
            // JSON has no NaN or infinity and the library would write null, which Parse refuses,
            // so these go down as strings. Finite floats are widened to double: 0.1f is stored as
            // 0.10000000149011612 and narrows back to the same float.
            if (std::isnan(*f))
                floats[key] = "NaN";
            else if (std::isinf(*f))
                floats[key] = *f > 0 ? "Infinity" : "-Infinity";
            else
                floats[key] = *f;
        } else {
            strings[key] = std::get<std::string>(value);
        }
    }
    Json doc = {{"format", kFormat}, {"ints", ints}, {"floats", floats}, {"strings", strings}};
    // Text that is not UTF-8 (it can come from a text field) is stored with replacement characters.
    return doc.dump(1, '\t', false, Json::error_handler_t::replace) + "\n";
}

// Collects into out and moves it to result only at the end, so a refusal leaves result empty.
// Missing sections are accepted, unknown ones are not.
bool Preferences::Parse(std::string_view text, Entries& result, std::string& error) {
    result.clear();
    Entries out;
    if (text.size() > kMaxFileBytes) return error = "larger than the cap", false;
    if (!eng::JsonDepthWithin(text, 4)) return error = "nested deeper than a preferences file is", false;
    // This has to look at the raw text: the parser keeps just one value for a repeated key, so the
    // repeat would be gone from doc.
    if (std::string key = eng::JsonDuplicateKey(text); !key.empty())
        return error = key + ": the key is stored twice", false;
    Json doc;
    try {
        doc = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {  // parse errors, and numbers too big for a double
        error = std::string("not valid JSON: ") + e.what();
        return false;
    }
    if (!doc.is_object()) return error = "$: expected an object", false;
    auto format = doc.find("format");
    if (format == doc.end() || !format->is_number_integer())
        return error = "$.format: expected the format number", false;
    if (*format != kFormat)
        return error = "$.format: format " + format->dump() + " is not " + std::to_string(kFormat), false;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& section = it.key();
        if (section == "format") continue;
        if (section != "ints" && section != "floats" && section != "strings")
            return error = "$." + section + ": unknown section", false;
        if (!it->is_object()) return error = "$." + section + ": expected an object", false;
        for (auto e = it->begin(); e != it->end(); ++e) {
            std::string where = "$." + section + "." + e.key();
            const Json& v = e.value();
            Value value;
            if (section == "ints") {
                if (!v.is_number_integer()) return error = where + ": expected a whole number", false;
                // An unsigned value above the long long maximum would turn negative in the
                // conversion: 18446744073709551615 would become -1 and pass as an int. Held at the
                // maximum, it fails the range check, as 2147483648 does.
                long long n = v.is_number_unsigned() &&
                                      v.get<unsigned long long>() > static_cast<unsigned long long>(
                                                                        std::numeric_limits<long long>::max())
                                  ? std::numeric_limits<long long>::max()
                                  : v.get<long long>();
                if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
                    return error = where + ": out of the range of an int", false;
                value = static_cast<int>(n);
            } else if (section == "floats") {
                if (v.is_number()) {
                    value = static_cast<float>(v.get<double>());
                } else if (v == "NaN") {
                    value = std::numeric_limits<float>::quiet_NaN();
                } else if (v == "Infinity" || v == "-Infinity") {
                    value = v == "Infinity" ? std::numeric_limits<float>::infinity()
                                            : -std::numeric_limits<float>::infinity();
                } else {
                    return error = where + ": expected a number", false;
                }
            } else {
                if (!v.is_string()) return error = where + ": expected a string", false;
                value = v.get<std::string>();
            }
            // Catches a key that sits in two sections. The object iterates in name order, floats
            // before ints before strings, so "a" in both floats and ints is reported as $.ints.a.
            if (!out.emplace(e.key(), std::move(value)).second)
                return error = where + ": the key is stored twice", false;
        }
    }
    result = std::move(out);
    return true;
}

}  // namespace eng
