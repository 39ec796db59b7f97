// "sdl" steps as a script writes them: SDL's own names of events, keys, buttons and axes.
#include <SDL2/SDL.h>

#include <algorithm>
#include <iterator>

#include "app/AutomationParse.h"
#include "engine/platform/Lifecycle.h"

namespace app {

namespace parse {

// Returns the action, but the duration of an axis goes into `step`, where the runner looks for it.
// Names are turned into SDL's numbers here, so a misspelled one fails while the script is checked
// and not in the middle of a run.
SdlAction ParseSdl(const Json& s, const std::string& path, Step& step) {
    using Kind = SdlAction::Kind;
    const std::string at = Key(path, "sdl");
    const std::string name =
        String(s["sdl"], at, "expected the name of an SDL event, e.g. \"willenterbackground\"");
    SdlAction a;
    // App events are tried first and have no entry in the table below. They take no further keys.
    if (auto app = eng::AppEventFromName(name)) {
        OnlyKeys(s, path, {"sdl"});
        a.kind = Kind::App;
        a.appEvent = static_cast<int>(*app);
        return a;
    }
    struct Named {
        const char* name;
        Kind kind;
    };
    static const Named kinds[] = {{"key", Kind::Key},
                                  {"keydown", Kind::KeyDown},
                                  {"keyup", Kind::KeyUp},
                                  {"controller", Kind::Attach},
                                  {"nocontroller", Kind::Detach},
                                  {"button", Kind::Button},
                                  {"buttondown", Kind::ButtonDown},
                                  {"buttonup", Kind::ButtonUp},
                                  {"axis", Kind::Axis}};
    // Compares the text exactly, so "Key" does not match "key".
    auto it =
        std::find_if(std::begin(kinds), std::end(kinds), [&](const Named& n) { return name == n.name; });
    // The code after each Fail counts on it not returning: here `it` would be the end of the table
    // and is dereferenced next.
    if (it == std::end(kinds))
        Fail(at,
             "unknown SDL event: expected willenterbackground, didenterbackground, willenterforeground, "
             "didenterforeground, focuslost, focusgained, lowmemory, terminating, key, keydown, keyup, "
             "controller, nocontroller, button, buttondown, buttonup or axis",
             s["sdl"]);
    a.kind = it->kind;
    switch (a.kind) {
        case Kind::Key:
        case Kind::KeyDown:
        case Kind::KeyUp: {
            OnlyKeys(s, path, {"sdl", "name"});
            const std::string key =
                String(Need(s, path, "name", "a key name as SDL spells it"), Key(path, "name"));
            // SDL answers SDLK_UNKNOWN for a name it does not know. A single capital letter gives
            // the same keycode as the small one.
            a.code = SDL_GetKeyFromName(key.c_str());
            if (a.code == SDLK_UNKNOWN)
                Fail(Key(path, "name"), "expected a key name as SDL spells it, e.g. \"AC Back\"", s["name"]);
            break;
        }
        case Kind::Attach:
        case Kind::Detach:
            OnlyKeys(s, path, {"sdl"});
            break;
        case Kind::Button:
        case Kind::ButtonDown:
        case Kind::ButtonUp: {
            OnlyKeys(s, path, {"sdl", "name"});
            const std::string b =
                String(Need(s, path, "name", "a controller button as SDL names it"), Key(path, "name"));
            // The number found here also serves as the button index on the virtual controller, so
            // it is stored unchanged.
            a.code = SDL_GameControllerGetButtonFromString(b.c_str());
            if (a.code == SDL_CONTROLLER_BUTTON_INVALID)
                Fail(Key(path, "name"),
                     "expected a controller button as SDL names it (a, b, x, y, back, start, "
                     "dpup, dpdown, dpleft, dpright, leftshoulder, rightshoulder …)",
                     s["name"]);
            break;
        }
        case Kind::Axis: {
            // Of the sdl kinds only an axis accepts "for"; a press has its fixed release one frame
            // later.
            OnlyKeys(s, path, {"sdl", "name", "value", "for"});
            const std::string axis =
                String(Need(s, path, "name", "a controller axis as SDL names it"), Key(path, "name"));
            a.code = SDL_GameControllerGetAxisFromString(axis.c_str());
            if (a.code == SDL_CONTROLLER_AXIS_INVALID)
                Fail(Key(path, "name"),
                     "expected a controller axis as SDL names it (leftx, lefty, rightx, righty, lefttrigger, "
                     "righttrigger)",
                     s["name"]);
            const bool trigger =
                a.code == SDL_CONTROLLER_AXIS_TRIGGERLEFT || a.code == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
            a.value = Number(Need(s, path, "value", "how far it is pushed"), Key(path, "value"));
            // -0.2 is fine for leftx but refused for lefttrigger, whose rest is 0. These limits
            // also keep the raw value that SdlFeed::Push computes within -32768 to 32767, so its
            // cast to Sint16 cannot overflow.
            if (a.value < (trigger ? 0 : -1) || a.value > 1)
                Fail(Key(path, "value"),
                     trigger ? "expected a number from 0 to 1 (a trigger)" : "expected a number from -1 to 1",
                     s["value"]);
            // When "for" is left out, hasFor is not set here, and the runner then schedules no
            // return to rest.
            if (s.contains("for")) {
                step.hasFor = true;
                step.seconds = Seconds(s["for"], Key(path, "for"));
            }
            break;
        }
        // Not reached, since app events returned above and the table has no App entry; it
        // completes the switch over the enumeration.
        case Kind::App:
            break;
    }
    return a;
}

}  // namespace parse

}  // namespace app
