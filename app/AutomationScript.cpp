#include "app/AutomationScript.h"

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <sstream>

#include "engine/core/JsonDepth.h"

namespace app {

const char* StepKindName(StepKind kind) {
    switch (kind) {
        case StepKind::Wait:
            return "wait";
        case StepKind::Frames:
            return "frames";
        case StepKind::Key:
            return "key";
        case StepKind::KeyDown:
            return "keydown";
        case StepKind::KeyUp:
            return "keyup";
        case StepKind::Axis:
            return "axis";
        case StepKind::Touch:
            return "touch";
        case StepKind::Click:
            return "click";
        case StepKind::Call:
            return "call";
        case StepKind::Set:
            return "set";
        case StepKind::SetPref:
            return "setpref";
        case StepKind::Expect:
            return "expect";
        case StepKind::Print:
            return "print";
        case StepKind::Screenshot:
            return "screenshot";
    }
    return "?";
}

std::string Shorten(const Json& value, std::size_t maxChars) {
    std::string s = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (s.size() > maxChars) s = s.substr(0, maxChars) + "…";
    return s;
}

namespace {

// Thrown inside the parser only; ParseScript turns it into the error text.
struct Fault {
    std::string text;
};

[[noreturn]] void Fail(const std::string& path, const std::string& what, const Json& found) {
    throw Fault{path + ": " + what + ", found " + Shorten(found)};
}
[[noreturn]] void Fail(const std::string& path, const std::string& what) {
    throw Fault{path + ": " + what};
}

std::string Key(const std::string& path, const std::string& key) {
    return path + "." + key;
}

const Json& Need(const Json& obj, const std::string& path, const char* key, const char* what) {
    auto it = obj.find(key);
    if (it == obj.end()) Fail(path, std::string("missing \"") + key + "\" (" + what + ")");
    return *it;
}

std::string String(const Json& j, const std::string& path, const char* what = "expected a non-empty string") {
    if (!j.is_string() || j.get_ref<const std::string&>().empty()) Fail(path, what, j);
    return j.get<std::string>();
}

double Number(const Json& j, const std::string& path, const char* what = "expected a number") {
    if (!j.is_number()) Fail(path, what, j);
    double d = j.get<double>();
    if (!std::isfinite(d)) Fail(path, what, j);
    return d;
}

double Seconds(const Json& j, const std::string& path) {
    double d = Number(j, path, "expected a number of seconds, 0 or more");
    if (d < 0 || d > 1e7) Fail(path, "expected a number of seconds, 0 or more", j);
    return d;
}

// Only the listed keys (and "comment") may appear.
void OnlyKeys(const Json& obj, const std::string& path, std::initializer_list<const char*> allowed) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        if (it.key() == "comment") continue;
        bool ok = false;
        for (const char* a : allowed)
            ok = ok || it.key() == a;
        if (!ok) {
            std::string list;
            for (const char* a : allowed)
                list += std::string(list.empty() ? "" : ", ") + a;
            Fail(Key(path, it.key()), "unknown key here (allowed: " + list + ")", it.value());
        }
    }
}

const char* const kQueryKeys[] = {"log",   "pref",      "active",         "field",   "text",
                                  "scene", "timeScale", "listenerVolume", "selected"};

QueryKind QueryKindOf(const std::string& key) {
    static const std::pair<const char*, QueryKind> table[] = {{"log", QueryKind::Log},
                                                              {"pref", QueryKind::Pref},
                                                              {"active", QueryKind::Active},
                                                              {"field", QueryKind::Field},
                                                              {"text", QueryKind::Text},
                                                              {"scene", QueryKind::Scene},
                                                              {"timeScale", QueryKind::TimeScale},
                                                              {"listenerVolume", QueryKind::ListenerVolume},
                                                              {"selected", QueryKind::Selected}};
    for (auto& [n, k] : table)
        if (key == n) return k;
    return QueryKind::Scene;
}

// The one query key of an expect or print object.
std::string FindQueryKey(const Json& obj, const std::string& path) {
    std::string found;
    for (const char* k : kQueryKeys) {
        if (!obj.contains(k)) continue;
        if (!found.empty())
            Fail(path, std::string("both \"") + found + "\" and \"" + k + "\"; one check a step", obj);
        found = k;
    }
    if (found.empty())
        Fail(path,
             "nothing to check: expected one of log, pref, active, field, text, scene, timeScale, "
             "listenerVolume, selected",
             obj);
    return found;
}

void ParseComparison(const Json& e, const std::string& path, Expectation& x, bool numbersOnly) {
    if (auto it = e.find("equals"); it != e.end()) {
        if (numbersOnly && !it->is_number()) Fail(Key(path, "equals"), "expected a number", *it);
        x.equals = *it;
    }
    if (auto it = e.find("tolerance"); it != e.end()) {
        double t = Number(*it, Key(path, "tolerance"));
        if (t < 0) Fail(Key(path, "tolerance"), "expected a number, 0 or more", *it);
        x.tolerance = t;
    }
    if (auto it = e.find("min"); it != e.end()) x.min = Number(*it, Key(path, "min"));
    if (auto it = e.find("max"); it != e.end()) x.max = Number(*it, Key(path, "max"));
    if (!x.equals && !x.min && !x.max) Fail(path, "expected \"equals\", \"min\" or \"max\"", e);
    if (x.tolerance && !x.equals) Fail(Key(path, "tolerance"), "a tolerance needs \"equals\"", e);
}

Expectation ParseExpect(const Json& e, const std::string& path) {
    if (!e.is_object()) Fail(path, "expected an object such as {\"scene\": \"Menu\"}", e);
    Expectation x;
    std::string key = FindQueryKey(e, path);
    x.query.kind = QueryKindOf(key);
    const std::string at = Key(path, key);
    const Json& v = e[key];
    switch (x.query.kind) {
        case QueryKind::Log: {
            OnlyKeys(e, path, {"log", "level", "seen"});
            x.query.target = String(v, at, "expected the text of a log line");
            if (auto it = e.find("level"); it != e.end()) {
                std::string level = it->is_string() ? it->get<std::string>() : std::string();
                for (char& c : level)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                if (level != "info" && level != "warning" && level != "error" && level != "exception")
                    Fail(Key(path, "level"), "expected \"info\", \"warning\", \"error\" or \"exception\"",
                         *it);
                x.level = level;
            }
            if (auto it = e.find("seen"); it != e.end()) {
                if (!it->is_boolean()) Fail(Key(path, "seen"), "expected true or false", *it);
                x.seen = it->get<bool>();
            }
            break;
        }
        case QueryKind::Pref:
            OnlyKeys(e, path, {"pref", "equals", "tolerance", "min", "max"});
            x.query.target = String(v, at, "expected a preference key");
            ParseComparison(e, path, x, false);
            if (x.equals && !x.equals->is_number() && !x.equals->is_string())
                Fail(Key(path, "equals"), "expected a number or a string", *x.equals);
            break;
        case QueryKind::Active: {
            OnlyKeys(e, path, {"active", "equals"});
            x.query.target = String(v, at, "expected an object path or component type");
            const Json& eq = Need(e, path, "equals", "true or false");
            if (!eq.is_boolean()) Fail(Key(path, "equals"), "expected true or false", eq);
            x.equals = eq;
            break;
        }
        case QueryKind::Field:
            OnlyKeys(e, path, {"field", "name", "component", "equals", "tolerance", "min", "max"});
            x.query.target = String(v, at, "expected an object path or component type");
            x.query.name = String(Need(e, path, "name", "the field's name"), Key(path, "name"));
            if (e.contains("component")) x.query.component = String(e["component"], Key(path, "component"));
            ParseComparison(e, path, x, false);
            break;
        case QueryKind::Text: {
            OnlyKeys(e, path, {"text", "equals"});
            x.query.target = String(v, at, "expected the path of a text object");
            const Json& eq = Need(e, path, "equals", "the expected text");
            if (!eq.is_string()) Fail(Key(path, "equals"), "expected a string", eq);
            x.equals = eq;
            break;
        }
        case QueryKind::Scene:
            OnlyKeys(e, path, {"scene"});
            x.query.target = String(v, at, "expected a scene name");
            x.equals = v;
            break;
        case QueryKind::TimeScale:
        case QueryKind::ListenerVolume:
            OnlyKeys(e, path, {key.c_str(), "tolerance"});
            x.equals = Number(v, at);
            if (auto it = e.find("tolerance"); it != e.end()) {
                double t = Number(*it, Key(path, "tolerance"));
                if (t < 0) Fail(Key(path, "tolerance"), "expected a number, 0 or more", *it);
                x.tolerance = t;
            }
            break;
        case QueryKind::Selected:
            OnlyKeys(e, path, {"selected"});
            if (v.is_null())
                x.query.targetIsNull = true;
            else
                x.query.target = String(v, at, "expected the name or path of a UI object, or null for none");
            x.equals = v;
            break;
    }
    return x;
}

Query ParsePrint(const Json& p, const std::string& path) {
    Query q;
    if (p.is_string()) {
        std::string s = p.get<std::string>();
        if (s == "scene")
            q.kind = QueryKind::Scene;
        else if (s == "timeScale")
            q.kind = QueryKind::TimeScale;
        else if (s == "listenerVolume")
            q.kind = QueryKind::ListenerVolume;
        else if (s == "selected")
            q.kind = QueryKind::Selected;
        else
            Fail(path, "expected \"scene\", \"timeScale\", \"listenerVolume\", \"selected\" or an object", p);
        return q;
    }
    if (!p.is_object())
        Fail(path, "expected an object such as {\"field\": \"Type\", \"name\": \"field\"}", p);
    std::string key = FindQueryKey(p, path);
    q.kind = QueryKindOf(key);
    const std::string at = Key(path, key);
    switch (q.kind) {
        case QueryKind::Field:
            OnlyKeys(p, path, {"field", "name", "component"});
            q.target = String(p[key], at, "expected an object path or component type");
            if (p.contains("name")) q.name = String(p["name"], Key(path, "name"));
            if (p.contains("component")) q.component = String(p["component"], Key(path, "component"));
            break;
        case QueryKind::Pref:
        case QueryKind::Active:
        case QueryKind::Text:
            OnlyKeys(p, path, {key.c_str()});
            q.target = String(p[key], at);
            break;
        case QueryKind::Log:
            Fail(at, "the log cannot be printed; use expect", p[key]);
        default:
            OnlyKeys(p, path, {key.c_str()});
            break;
    }
    return q;
}

Step ParseStep(const Json& s, std::size_t index) {
    const std::string path = "$.steps[" + std::to_string(index) + "]";
    if (!s.is_object()) Fail(path, "expected a step object such as {\"wait\": 1}", s);
    static const std::pair<const char*, StepKind> kinds[] = {
        {"wait", StepKind::Wait},       {"frames", StepKind::Frames},        {"key", StepKind::Key},
        {"keydown", StepKind::KeyDown}, {"keyup", StepKind::KeyUp},          {"axis", StepKind::Axis},
        {"touch", StepKind::Touch},     {"click", StepKind::Click},          {"call", StepKind::Call},
        {"set", StepKind::Set},         {"setpref", StepKind::SetPref},      {"expect", StepKind::Expect},
        {"print", StepKind::Print},     {"screenshot", StepKind::Screenshot}};
    Step step;
    step.index = index;
    step.source = s;
    const char* kindKey = nullptr;
    for (auto& [name, kind] : kinds) {
        if (!s.contains(name)) continue;
        if (kindKey)
            Fail(path, std::string("both \"") + kindKey + "\" and \"" + name + "\"; one kind a step", s);
        kindKey = name;
        step.kind = kind;
    }
    if (!kindKey)
        Fail(
            path,
            "unknown step: expected one of wait, frames, key, keydown, keyup, axis, touch, click, call, set, "
            "setpref, expect, print, screenshot",
            s);
    const std::string at = Key(path, kindKey);
    const Json& v = s[kindKey];
    switch (step.kind) {
        case StepKind::Wait:
            OnlyKeys(s, path, {"wait"});
            step.seconds = Seconds(v, at);
            break;
        case StepKind::Frames:
            OnlyKeys(s, path, {"frames"});
            if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 100000000)
                Fail(at, "expected a whole number of frames, 0 or more", v);
            step.frames = v.get<long long>();
            break;
        case StepKind::Key:
        case StepKind::KeyDown:
        case StepKind::KeyUp:
            OnlyKeys(s, path, {kindKey});
            step.target = String(v, at, "expected a key name as SDL spells it, e.g. \"Return\"");
            break;
        case StepKind::Axis: {
            OnlyKeys(s, path, {"axis", "value", "for"});
            step.target = String(v, at, "expected an axis name, e.g. \"Horizontal\"");
            double value = Number(Need(s, path, "value", "a number from -1 to 1"), Key(path, "value"));
            if (value < -1 || value > 1)
                Fail(Key(path, "value"), "expected a number from -1 to 1", s["value"]);
            step.value = value;
            if (s.contains("for")) {
                step.hasFor = true;
                step.seconds = Seconds(s["for"], Key(path, "for"));
            }
            break;
        }
        case StepKind::Touch:
            OnlyKeys(s, path, {"touch"});
            if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
                Fail(at, "expected a screen position [x, y] in pixels", v);
            step.x = static_cast<float>(Number(v[0], at + "[0]"));
            step.y = static_cast<float>(Number(v[1], at + "[1]"));
            break;
        case StepKind::Click:
            OnlyKeys(s, path, {"click"});
            step.target = String(v, at, "expected the path of a button object");
            break;
        case StepKind::Call: {
            OnlyKeys(s, path, {"call", "method", "arg", "component"});
            step.target = String(v, at, "expected a component type or an object path");
            step.member = String(Need(s, path, "method", "the operation to call"), Key(path, "method"));
            if (s.contains("component")) step.component = String(s["component"], Key(path, "component"));
            if (auto it = s.find("arg"); it != s.end()) {
                bool intOutOfRange = it->is_number_unsigned()
                                         ? it->get<unsigned long long>() > 2147483647ull
                                         : it->is_number_integer() && (it->get<long long>() < -2147483648ll ||
                                                                       it->get<long long>() > 2147483647ll);
                if (it->is_object() || it->is_array() || intOutOfRange)
                    Fail(Key(path, "arg"), "expected one int, float, bool or string", *it);
                step.value = *it;
            }
            break;
        }
        case StepKind::Set:
            OnlyKeys(s, path, {"set", "field", "value", "component"});
            step.target = String(v, at, "expected a component type or an object path");
            step.member = String(Need(s, path, "field", "the field to set"), Key(path, "field"));
            if (s.contains("component")) step.component = String(s["component"], Key(path, "component"));
            step.value = Need(s, path, "value", "the new value");
            break;
        case StepKind::SetPref:
            OnlyKeys(s, path, {"setpref"});
            if (!v.is_object() || v.empty())
                Fail(at, "expected an object of keys and values, e.g. {\"Totalcash\": 500}", v);
            for (auto it = v.begin(); it != v.end(); ++it) {
                const Json& value = it.value();
                bool intOk = value.is_number_integer() &&
                             (value.is_number_unsigned() ? value.get<unsigned long long>() <= 2147483647ull
                                                         : value.get<long long>() >= -2147483648ll &&
                                                               value.get<long long>() <= 2147483647ll);
                bool floatOk = value.is_number_float() && std::isfinite(value.get<double>());
                if (it.key().empty()) Fail(at, "a preference key may not be empty", v);
                if (!intOk && !floatOk && !value.is_string())
                    Fail(Key(at, it.key()), "expected an int, a float or a string", value);
                step.prefs.emplace_back(it.key(), value);
            }
            break;
        case StepKind::Expect:
            OnlyKeys(s, path, {"expect"});
            step.expect = ParseExpect(v, at);
            break;
        case StepKind::Print:
            OnlyKeys(s, path, {"print"});
            step.print = ParsePrint(v, at);
            break;
        case StepKind::Screenshot:
            OnlyKeys(s, path, {"screenshot"});
            step.target = String(v, at, "expected the file name of a PNG picture");
            break;
    }
    return step;
}

}  // namespace

bool ParseScriptJson(const Json& doc, Script& out, std::string& error) {
    try {
        if (!doc.is_object()) Fail("$", "expected an object {\"steps\": [ … ]}", doc);
        OnlyKeys(doc, "$", {"steps"});
        const Json& steps = Need(doc, "$", "steps", "an array of steps");
        if (!steps.is_array()) Fail("$.steps", "expected an array of steps", steps);
        Script script;
        script.steps.reserve(steps.size());
        for (std::size_t i = 0; i < steps.size(); ++i)
            script.steps.push_back(ParseStep(steps[i], i));
        out = std::move(script);
        return true;
    } catch (const Fault& f) {
        error = f.text;
        return false;
    }
}

bool ParseScript(std::string_view text, Script& out, std::string& error) {
    if (text.size() > kMaxScriptBytes) {
        error = "$: the script is larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB";
        return false;
    }
    // Depth first, with a plain scan: a parser callback for it would rescan the parent container at the
    // end of every object, which makes long scripts quadratic.
    if (!eng::JsonDepthWithin(text, kMaxScriptDepth)) {
        error = "$: nested more than " + std::to_string(kMaxScriptDepth) + " levels deep";
        return false;
    }
    Json doc;
    try {
        doc = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        // Syntax errors, and numbers too big for a double.
        error = std::string("$: not JSON: ") + e.what();
        return false;
    }
    return ParseScriptJson(doc, out, error);
}

bool LoadScriptFile(const std::filesystem::path& file, Script& out, std::string& error) {
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = file.string() + ": cannot read the script: " + ec.message();
        return false;
    }
    if (size > kMaxScriptBytes) {
        error = file.string() + ": $: the script is larger than " + std::to_string(kMaxScriptBytes >> 20) +
                " MiB";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) {
        error = file.string() + ": cannot read the script";
        return false;
    }
    if (!ParseScript(std::string_view(text.str()), out, error)) {
        error = file.string() + ": " + error;
        return false;
    }
    return true;
}

}  // namespace app
