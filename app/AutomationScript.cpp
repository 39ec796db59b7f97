/*
 * Turns the JSON text of an automation script into a list of typed steps, or into one error text
 * that says where the fault is. LoadScriptFile reads the file and hands it to ParseScript, which
 * checks size and depth before parsing; ParseScriptJson then has ParseStep read the array's
 * elements in order. The small readers in `parse` check one value each and throw a Fault, which
 * ParseScriptJson catches, so no step passes errors back by hand. The ranges checked here matter
 * later, as the runner narrows these numbers to int and float without checking again.
 */
#include "app/AutomationScript.h"

#include "app/AutomationParse.h"

#include <cmath>
#include <initializer_list>

#include "engine/core/JsonDepth.h"
#include "engine/core/Log.h"
#include "engine/platform/DataFile.h"

namespace app {

// The names are the same spellings ParseStep looks for in its `kinds` table, so a new kind has to
// be added in both places. The switch has no default, which lets a compiler warn about a kind left
// out; "?" is reached only by a value that is none of the listed ones.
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
        case StepKind::TouchDown:
            return "touchdown";
        case StepKind::TouchMove:
            return "touchmove";
        case StepKind::TouchUp:
            return "touchup";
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
        case StepKind::WaitUntil:
            return "waitUntil";
        case StepKind::Mark:
            return "mark";
        case StepKind::Print:
            return "print";
        case StepKind::Screenshot:
            return "screenshot";
        case StepKind::Sdl:
            return "sdl";
    }
    return "?";
}

// Dumps on one line and replaces invalid UTF-8, so building an error text does not throw over odd
// bytes in a script. The limit counts bytes of the dumped text, and the "…" comes on top of it.
std::string Shorten(const Json& value, std::size_t maxChars) {
    std::string s = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (s.size() > maxChars) s = s.substr(0, maxChars) + "…";
    return s;
}

namespace parse {

// Both forms leave by throwing, so code after a call can count on the check having passed.
void Fail(const std::string& path, const std::string& what, const Json& found) {
    throw Fault{path + ": " + what + ", found " + Shorten(found)};
}
void Fail(const std::string& path, const std::string& what) {
    throw Fault{path + ": " + what};
}

// The reference points into `obj` and lasts as long as that does. Only a missing key fails: a key
// with the value null counts as present and is left to the caller to judge.
const Json& Need(const Json& obj, const std::string& path, const char* key, const char* what) {
    auto it = obj.find(key);
    if (it == obj.end()) Fail(path, std::string("missing \"") + key + "\" (" + what + ")");
    return *it;
}

std::string String(const Json& j, const std::string& path, const char* what) {
    // The type test has to come first, since `get_ref` throws the library's own exception on
    // anything but a string, and that is not a Fault.
    if (!j.is_string() || j.get_ref<const std::string&>().empty()) Fail(path, what, j);
    return j.get<std::string>();
}

double Number(const Json& j, const std::string& path, const char* what) {
    if (!j.is_number()) Fail(path, what, j);
    double d = j.get<double>();
    // JSON text cannot hold an infinity or NaN, but a document built in code and given to
    // ParseScriptJson can.
    if (!std::isfinite(d)) Fail(path, what, j);
    return d;
}

// Accepts 0 to 1e7, both included. Callers that need more than 0, such as the timeout of a
// waitUntil, check that themselves.
double Seconds(const Json& j, const std::string& path) {
    double d = Number(j, path, "expected a number of seconds, 0 or more");
    if (d < 0 || d > 1e7) Fail(path, "expected a number of seconds, 0 or more", j);
    return d;
}

std::size_t Index(const Json& j, const std::string& path, const char* what) {
    // The sign is tested before the value is read as unsigned, where -1 would turn into a huge
    // number. Floats are refused even when whole, so 3.0 is no index; the largest one accepted is
    // 100000000.
    if (!j.is_number_integer() || (!j.is_number_unsigned() && j.get<long long>() < 0) ||
        j.get<unsigned long long>() > 100000000ull)
        Fail(path, what, j);
    return j.get<std::size_t>();
}

// Makes a misspelt optional key an error instead of a setting silently ignored: with axis, value
// and for allowed, "fro" fails at its own path and the message lists those three.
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

}  // namespace parse

namespace {

using namespace parse;

// Finds the one key that names the kind, then reads the rest of the step by that kind's rules.
// `context` is shared by the whole script and grows with each mark step, so steps must be parsed
// in script order.
Step ParseStep(const Json& s, std::size_t index, Context& context) {
    const std::string path = "$.steps[" + std::to_string(index) + "]";
    if (!s.is_object()) Fail(path, "expected a step object such as {\"wait\": 1}", s);
    static const std::pair<const char*, StepKind> kinds[] = {{"wait", StepKind::Wait},
                                                             {"frames", StepKind::Frames},
                                                             {"key", StepKind::Key},
                                                             {"keydown", StepKind::KeyDown},
                                                             {"keyup", StepKind::KeyUp},
                                                             {"axis", StepKind::Axis},
                                                             {"touch", StepKind::Touch},
                                                             {"touchdown", StepKind::TouchDown},
                                                             {"touchmove", StepKind::TouchMove},
                                                             {"touchup", StepKind::TouchUp},
                                                             {"click", StepKind::Click},
                                                             {"call", StepKind::Call},
                                                             {"set", StepKind::Set},
                                                             {"setpref", StepKind::SetPref},
                                                             {"expect", StepKind::Expect},
                                                             {"waitUntil", StepKind::WaitUntil},
                                                             {"mark", StepKind::Mark},
                                                             {"print", StepKind::Print},
                                                             {"screenshot", StepKind::Screenshot},
                                                             {"sdl", StepKind::Sdl}};
    Step step;
    step.index = index;
    // The step as written is kept whole, because the runner quotes it when the step fails.
    step.source = s;
    const char* kindKey = nullptr;
    // Goes through the whole table instead of stopping at the first match, so that a step with two
    // kinds, such as wait and click, is refused rather than half run.
    for (auto& [name, kind] : kinds) {
        if (!s.contains(name)) continue;
        if (kindKey)
            Fail(path, std::string("both \"") + kindKey + "\" and \"" + name + "\"; one kind a step", s);
        kindKey = name;
        step.kind = kind;
    }
    if (!kindKey)
        Fail(path,
             "unknown step: expected one of wait, frames, key, keydown, keyup, axis, touch, touchdown, "
             "touchmove, touchup, click, call, set, setpref, expect, waitUntil, mark, print, screenshot, sdl",
             s);
    // Faults in the main value carry this longer path, such as $.steps[3].axis, while faults about
    // the step as a whole carry `path`.
    const std::string at = Key(path, kindKey);
    const Json& v = s[kindKey];
    switch (step.kind) {
        case StepKind::Wait:
            OnlyKeys(s, path, {"wait"});
            step.seconds = Seconds(v, at);
            break;
        case StepKind::Frames:
            OnlyKeys(s, path, {"frames"});
            // The integer test comes first, so 2.0 is refused and the reads after it work on a
            // real integer.
            if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 100000000)
                Fail(at, "expected a whole number of frames, 0 or more", v);
            step.frames = v.get<long long>();
            break;
        case StepKind::Key:
        case StepKind::KeyDown:
        case StepKind::KeyUp:
            // Three kinds share this branch, so the allowed key is the one found above and not a
            // fixed name.
            OnlyKeys(s, path, {kindKey});
            step.target = String(v, at, "expected a key name as SDL spells it, e.g. \"Return\"");
            break;
        case StepKind::Axis: {
            OnlyKeys(s, path, {"axis", "value", "for"});
            step.target = String(v, at, "expected an axis name, e.g. \"Horizontal\"");
            double value = Number(Need(s, path, "value", "a number from -1 to 1"), Key(path, "value"));
            // Fails rather than clamps, so a script never runs with another value than it states.
            if (value < -1 || value > 1)
                Fail(Key(path, "value"), "expected a number from -1 to 1", s["value"]);
            step.value = value;
            // `hasFor` is kept apart from `seconds` because the runner holds the axis until
            // another step changes it when `for` is absent.
            if (s.contains("for")) {
                step.hasFor = true;
                step.seconds = Seconds(s["for"], Key(path, "for"));
            }
            break;
        }
        case StepKind::Touch:
            OnlyKeys(s, path, {"touch"});
            // The shape is checked first, so that indexing `v` is valid and a wrong shape gets one
            // message about the pair; Number then only adds the check for finite values.
            if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
                Fail(at, "expected a screen position [x, y] in pixels", v);
            step.x = static_cast<float>(Number(v[0], at + "[0]"));
            step.y = static_cast<float>(Number(v[1], at + "[1]"));
            break;
        case StepKind::TouchDown:
        case StepKind::TouchMove:
        case StepKind::TouchUp:
            OnlyKeys(s, path, {kindKey, "finger"});
            if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
                Fail(at, "expected a screen position [x, y] in pixels", v);
            step.x = static_cast<float>(Number(v[0], at + "[0]"));
            step.y = static_cast<float>(Number(v[1], at + "[1]"));
            // Without "finger" the step keeps the default of Step. The range stays clear of 0 to
            // 9, which the runner hands out to taps in turn.
            if (auto it = s.find("finger"); it != s.end()) {
                if (!it->is_number_integer() || it->get<long long>() < 10 || it->get<long long>() > 99)
                    Fail(Key(path, "finger"), "expected a finger number from 10 to 99 (taps use 0 to 9)",
                         *it);
                step.finger = it->get<int>();
            }
            break;
        case StepKind::Click:
            OnlyKeys(s, path, {"click"});
            step.object = ParseObjectName(v, at, "expected the path of a button object");
            break;
        case StepKind::Call: {
            OnlyKeys(s, path, {"call", "method", "arg", "component"});
            step.object = ParseObjectName(v, at, "expected a component type or an object path");
            step.member = String(Need(s, path, "method", "the operation to call"), Key(path, "method"));
            if (s.contains("component")) step.component = String(s["component"], Key(path, "component"));
            if (auto it = s.find("arg"); it != s.end()) {
                // The runner reads an integer argument as int, so it must fit. Unsigned values
                // need their own test: 18446744073709551615 read as a signed number would be -1
                // and pass.
                bool intOutOfRange = it->is_number_unsigned()
                                         ? it->get<unsigned long long>() > 2147483647ull
                                         : it->is_number_integer() && (it->get<long long>() < -2147483648ll ||
                                                                       it->get<long long>() > 2147483647ll);
                // Arrays and objects have no argument form in the runner. Without "arg" nothing is
                // stored, and the runner then offers the operation an empty argument.
                if (it->is_object() || it->is_array() || intOutOfRange)
                    Fail(Key(path, "arg"), "expected one int, float, bool or string", *it);
                step.value = *it;
            }
            break;
        }
        case StepKind::Set:
            OnlyKeys(s, path, {"set", "field", "value", "component"});
            step.object = ParseObjectName(v, at, "expected a component type or an object path");
            step.member = String(Need(s, path, "field", "the field to set"), Key(path, "field"));
            if (s.contains("component")) step.component = String(s["component"], Key(path, "component"));
            // Only its presence is checked here, since the type it must have depends on the field,
            // which is looked up when the step runs.
            step.value = Need(s, path, "value", "the new value");
            break;
        case StepKind::SetPref:
            OnlyKeys(s, path, {"setpref"});
            // An empty object is refused too, as such a step would do nothing.
            if (!v.is_object() || v.empty())
                Fail(at, "expected an object of keys and values, e.g. {\"Totalcash\": 500}", v);
            for (auto it = v.begin(); it != v.end(); ++it) {
                const Json& value = it.value();
                // The same int range as for a call's argument, with unsigned values again compared
                // as unsigned, because the runner stores these as int.
                bool intOk = value.is_number_integer() &&
                             (value.is_number_unsigned() ? value.get<unsigned long long>() <= 2147483647ull
                                                         : value.get<long long>() >= -2147483648ll &&
                                                               value.get<long long>() <= 2147483647ll);
                bool floatOk = value.is_number_float() && std::isfinite(value.get<double>());
                if (it.key().empty()) Fail(at, "a preference key may not be empty", v);
                // Booleans, nulls, arrays and objects end here. The runner counts on this:
                // whatever is not a number it reads as a string.
                if (!intOk && !floatOk && !value.is_string())
                    Fail(Key(at, it.key()), "expected an int, a float or a string", value);
                step.prefs.emplace_back(it.key(), value);
            }
            break;
        case StepKind::Expect:
            OnlyKeys(s, path, {"expect"});
            // `context` holds only the marks of steps before this one, so an expectation can be
            // checked against marks that will have been set by the time it runs.
            step.expect = ParseExpect(v, at, context);
            break;
        case StepKind::WaitUntil: {
            OnlyKeys(s, path, {"waitUntil", "timeout"});
            step.expect = ParseExpect(v, at, context);
            const Json& timeout = Need(s, path, "timeout", "the seconds to wait at most");
            step.seconds = Seconds(timeout, Key(path, "timeout"));
            // Seconds lets 0 through, which would leave a waitUntil a single check and no time to
            // wait.
            if (step.seconds <= 0)
                Fail(Key(path, "timeout"), "expected a number of seconds above 0", timeout);
            break;
        }
        case StepKind::Mark:
            OnlyKeys(s, path, {"mark"});
            step.target = String(v, at, "expected a name for this point of the run");
            // Added only once the name has proved valid. Names are not checked for repeats; when
            // the script runs, a later mark replaces the earlier one.
            context.marks.push_back(step.target);
            break;
        case StepKind::Print:
            OnlyKeys(s, path, {"print"});
            step.print = ParsePrint(v, at);
            break;
        case StepKind::Screenshot:
            OnlyKeys(s, path, {"screenshot"});
            step.target = String(v, at, "expected the file name of a PNG picture");
            break;
        case StepKind::Sdl:
            // Gets the whole step object and not just the value, along with `step` itself, because
            // an axis held for a time also sets `seconds` and `hasFor`.
            step.sdl = ParseSdl(s, path, step);
            break;
    }
    return step;
}

}  // namespace

// The script is built in a local and moved to `out` at the end, so on a fault `out` keeps what it
// had and `error` holds the first fault found. Only Fault is caught; other exceptions pass on to
// the caller.
bool ParseScriptJson(const Json& doc, Script& out, std::string& error) {
    try {
        if (!doc.is_object()) Fail("$", "expected an object {\"steps\": [ … ]}", doc);
        OnlyKeys(doc, "$", {"steps"});
        const Json& steps = Need(doc, "$", "steps", "an array of steps");
        if (!steps.is_array()) Fail("$.steps", "expected an array of steps", steps);
        Script script;
        script.steps.reserve(steps.size());
        Context context;
        for (std::size_t i = 0; i < steps.size(); ++i)
            script.steps.push_back(ParseStep(steps[i], i, context));
        out = std::move(script);
        return true;
    } catch (const Fault& f) {
        error = f.text;
        return false;
    }
}

// The checks go from cheap to costly: length, then nesting, then the parse itself, so an oversized
// or very deep text never reaches the JSON parser. A text of exactly `kMaxScriptBytes` is
// accepted.
bool ParseScript(std::string_view text, Script& out, std::string& error) {
    if (text.size() > kMaxScriptBytes) {
        // The shift by 20 turns bytes into whole MiB, as 1 MiB is 1048576 bytes.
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
        // The parser quotes what it read, which may be any bytes at all.
        error = "$: not JSON: " + eng::EscapeBytes(e.what());
        return false;
    }
    return ParseScriptJson(doc, out, error);
}

// Each failure is prefixed with the file's name, which ParseScript does not know.
bool LoadScriptFile(const std::filesystem::path& file, Script& out, std::string& error) {
    std::string text;
    // The limit is given to the read as well, so a file that is too large is refused here, before
    // ParseScript makes its own check for callers that bring their own text.
    if (!eng::ReadNamedFile(file, kMaxScriptBytes, text, error)) {
        // An error that begins with "larger than" is reworded to match ParseScript's message for
        // the same limit. This hangs on the wording ReadNamedFile uses; with any other start the
        // text is shown as a read error.
        error = file.string() + ": " +
                (error.rfind("larger than", 0) == 0
                     ? "$: the script is larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB"
                     : "cannot read the script: " + error);
        return false;
    }
    if (!ParseScript(std::string_view(text), out, error)) {
        error = file.string() + ": " + error;
        return false;
    }
    return true;
}

}  // namespace app
