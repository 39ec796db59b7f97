#pragma once
// Automation scripts: `{"steps": [ … ]}`, each step one kind (wait, frames, key, keydown, keyup, axis,
// touch, click, call, set, setpref, expect, print, screenshot). The whole script is checked before it
// runs; a fault is reported with the JSON path where it is ("$.steps[3].expect.equals: …").
#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace app {

using Json = nlohmann::json;

enum class StepKind {
    Wait,
    Frames,
    Key,
    KeyDown,
    KeyUp,
    Axis,
    Touch,
    Click,
    Call,
    Set,
    SetPref,
    Expect,
    Print,
    Screenshot
};
const char* StepKindName(StepKind kind);

// Something the runner can observe in the running game.
enum class QueryKind { Log, Pref, Active, Field, Text, Scene, TimeScale, ListenerVolume, Selected };

struct Query {
    QueryKind kind = QueryKind::Scene;
    std::string target;         // pref key; object path or component type; log text; scene name; selected
    std::string name;           // field name; empty in a print: every field of the component
    std::string component;      // field: the component type when the target is an object path
    bool targetIsNull = false;  // selected: null, i.e. nothing selected
};

struct Expectation {
    Query query;
    std::optional<Json> equals;  // scene, timeScale, listenerVolume, selected: the target itself
    std::optional<double> tolerance, min, max;
    std::optional<std::string> level;  // log: "info", "warning", "error", "exception"
    bool seen = true;                  // log: false means never seen so far
};

struct Step {
    StepKind kind = StepKind::Wait;
    std::size_t index = 0;
    Json source;            // as written, for messages
    double seconds = 0;     // wait; axis "for"
    bool hasFor = false;    // axis
    long long frames = 0;   // frames
    std::string target;     // key or axis name, object path or component type, screenshot file
    std::string member;     // call: method; set: field
    std::string component;  // call, set: component type when the target is an object path
    Json value;             // set: the value; call: the argument (null: none); axis: the number
    float x = 0, y = 0;     // touch
    std::vector<std::pair<std::string, Json>> prefs;  // setpref, in the script's order
    Expectation expect;                               // expect
    Query print;                                      // print
};

struct Script {
    std::vector<Step> steps;
};

// Caps for scripts: hostile files fail cleanly.
constexpr std::size_t kMaxScriptBytes = 16u << 20;
constexpr int kMaxScriptDepth = 64;

// Text to script. False with `error` naming the JSON path and the value found.
bool ParseScript(std::string_view text, Script& out, std::string& error);
bool ParseScriptJson(const Json& document, Script& out, std::string& error);
bool LoadScriptFile(const std::filesystem::path& file, Script& out, std::string& error);

// A value of at most `maxChars` characters for messages.
std::string Shorten(const Json& value, std::size_t maxChars = 200);

}  // namespace app
