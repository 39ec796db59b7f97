#pragma once
// Automation scripts: `{"steps": [ … ]}`, each step one kind (wait, frames, key, keydown, keyup, axis,
// touch, click, call, set, setpref, expect, waitUntil, mark, print, screenshot, sdl). The whole script is
// checked before it runs; a fault is reported with the JSON path where it is ("$.steps[3].expect.equals:
// …"). app/AutomationScripts.md describes the format.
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
    TouchDown,
    TouchMove,
    TouchUp,
    Click,
    Call,
    Set,
    SetPref,
    Expect,
    WaitUntil,
    Mark,
    Print,
    Screenshot,
    Sdl
};
const char* StepKindName(StepKind kind);

// An object a step names: a path ("Canvas/Garage/Cost") or a component type ("Upgradepage": the object
// of its first live component), or the object that a reference field holds (`{"field": "UIcontrols",
// "name": "Text_LivesCount"}`, with "index" for an element of an array of references).
struct ObjectName {
    std::string name;                  // path or component type; with `field`: the field's owner
    std::string component;             // with `field`: the owner's component type when `name` is a path
    std::string field;                 // non-empty: follow this reference field of the owner
    std::optional<std::size_t> index;  // with `field`: this element of an array field
    bool viaField() const { return !field.empty(); }
    // "Canvas/Garage/Cost", or "the object UIcontrols.Text_LivesCount refers to".
    std::string Describe() const;
};

// Something the runner can observe in the running game.
enum class QueryKind {
    Log,
    Pref,
    Active,
    Field,
    Text,
    Scene,
    TimeScale,
    ListenerVolume,
    Selected,
    OpenedUrl,
    OpenedUrls
};

struct Query {
    QueryKind kind = QueryKind::Scene;
    std::string target;                // pref key; log text; scene name; text of an opened address
    ObjectName object;                 // active, field, text, selected: what is looked at
    std::string name;                  // field name; empty in a print: every field of the component
    std::string component;             // field: the component type when the object is named by path
    std::optional<std::size_t> index;  // field: this element of an array field
    bool targetIsNull = false;         // selected: null, i.e. nothing selected
};

struct Expectation {
    Query query;
    std::optional<Json> equals;     // scene, timeScale, listenerVolume, selected: the target itself
    std::optional<Json> notEquals;  // anything but this value
    std::optional<double> tolerance, min, max;   // log, openedUrl: min and max count matching lines
    std::optional<double> minLength, maxLength;  // the length of a vector (an array of numbers)
    std::optional<std::string> level;            // log: "info", "warning", "error", "exception"
    bool seen = true;                            // log, openedUrl: false means never seen so far
    std::optional<long long> count;              // log, openedUrl: exactly this many
    std::string since;                           // log, openedUrl: only after this mark (else the start)
    std::optional<bool> absent;                  // pref: true must not exist, false must exist
};

// An "sdl" step: an event put into SDL's own queue, which the devices then take as they take real ones
// (app/AutomationSdl.cpp).
struct SdlAction {
    enum class Kind {
        App,  // an app or window event: "willenterbackground", "focuslost", "lowmemory" …
        Key,  // pressed in the first frame, released in the second
        KeyDown,
        KeyUp,
        Attach,  // a virtual game controller plugged in ("controller")
        Detach,  // and out again ("nocontroller")
        Button,  // a controller button pressed, released a frame later
        ButtonDown,
        ButtonUp,
        Axis,  // a controller axis, held (for "for" seconds, then let go)
    };
    Kind kind = Kind::App;
    int appEvent = 0;  // App: an eng::AppEvent
    int code = 0;      // Key*: SDL's keycode; Button*: SDL_GameControllerButton; Axis: SDL_GameControllerAxis
    double value = 0;  // Axis: -1 … 1 (a trigger 0 … 1)
};

struct Step {
    StepKind kind = StepKind::Wait;
    std::size_t index = 0;
    Json source;            // as written, for messages
    double seconds = 0;     // wait; axis "for"; waitUntil "timeout"
    bool hasFor = false;    // axis
    long long frames = 0;   // frames
    std::string target;     // key or axis name, screenshot file, mark name
    ObjectName object;      // click, call, set
    std::string member;     // call: method; set: field
    std::string component;  // call, set: component type when the target is an object path
    Json value;             // set: the value; call: the argument (null: none); axis: the number
    float x = 0, y = 0;     // touch, touchdown, touchmove, touchup
    int finger = 10;        // touchdown, touchmove, touchup: the held finger (taps use 0 to 9)
    std::vector<std::pair<std::string, Json>> prefs;  // setpref, in the script's order
    Expectation expect;                               // expect, waitUntil
    Query print;                                      // print
    SdlAction sdl;                                    // sdl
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
