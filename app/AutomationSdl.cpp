// "sdl" steps run: real SDL events put into SDL's queue, and a virtual controller's state.
#include "app/AutomationSdl.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

// The virtual controller's description (SDL_JoystickAttachVirtualEx) came with SDL 2.24; Debian has 2.26.
#if !SDL_VERSION_ATLEAST(2, 24, 0)
#error "the sdl script steps need SDL 2.24 or later"
#endif

#include "app/AutomationRunner.h"
#include "app/Devices.h"
#include "engine/platform/Lifecycle.h"

namespace app {

// ---- the feed -----------------------------------------------------------------------------------------

SdlFeed::SdlFeed(eng::Engine& engine) : engine_(engine) {
    // Two pollers on one queue would take events from each other, so own_ stays null when the
    // engine already has devices. Deliver tests own_ before polling for the same reason.
    if (!eng::Devices::Of(engine_)) own_ = std::make_unique<eng::Devices>(engine_, nullptr);
}

SdlFeed::~SdlFeed() {
    Detach();
}

// The copy is shared and constant, so the step it came from need not stay around. The count of 1
// is spent in Deliver: the first call with releases finds 1, keeps the entry and leaves 0; the
// second finds 0 and sends the release.
void SdlFeed::ReleaseLater(const SdlAction& action) {
    releases_.push_back({std::make_shared<const SdlAction>(action), 1});
}

// With `releases` false the countdown is not touched. The sdl step calls it that way right after
// its own event, and a counting call there would bring the release one frame too early.
void SdlFeed::Deliver(bool releases) {
    std::vector<Release> due;
    if (!releases) {
        if (own_) own_->Poll();
        return;
    }
    // Due entries leave the list before anything is pushed; erase gives back the next valid
    // iterator, so only the kept entries step forward.
    for (auto it = releases_.begin(); it != releases_.end();)
        if (it->frames-- <= 0) {
            due.push_back(*it);
            it = releases_.erase(it);
        } else {
            ++it;
        }
    // Passing false for `down` turns the stored press into its release. Errors are dropped because
    // no step is left to report them: a button whose controller has since been unplugged, for
    // instance, is simply refused.
    for (const Release& r : due) {
        std::string ignored;
        Push(*r.action, false, 0, ignored);
    }
    // Polling comes last so that our own devices take the releases just pushed in this same call.
    if (own_) own_->Poll();
}

// A second attach while one is plugged in succeeds and keeps the existing controller with its
// state.
bool SdlFeed::Attach(std::string& error) {
    if (pad_) return true;
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // Push hands SDL's controller axis and button numbers straight to the virtual joystick as
    // indexes, so both counts must cover the whole enumerations.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Virtual game controller";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0)
        return error = std::string("SDL could not attach a virtual controller: ") + SDL_GetError(), false;
    pad_ = SDL_JoystickOpen(index);
    if (!pad_) {
        error = std::string("SDL could not open the virtual controller: ") + SDL_GetError();
        // The device exists although it could not be opened. Taking it out again leaves pad_ null
        // and no stray device, so a later attach starts afresh.
        SDL_JoystickDetachVirtual(index);
        return false;
    }
    // Read while the handle is open, because Detach closes the handle before it searches for the
    // device.
    padInstance_ = SDL_JoystickInstanceID(pad_);
    // A trigger at rest is the bottom of its axis.
    SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MIN);
    // Left at 0, the middle of the raw range, a trigger would count as half pulled.
    SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MIN);
    return true;
}

// Does nothing without a controller, so both the destructor and a repeated "nocontroller" step may
// call it.
void SdlFeed::Detach() {
    if (!pad_) return;
    SDL_JoystickClose(pad_);
    pad_ = nullptr;
    // Device indexes move as devices come and go: find ours by its instance.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickIsVirtual(i) && SDL_JoystickGetDeviceInstanceID(i) == padInstance_) {
            SDL_JoystickDetachVirtual(i);
            break;
        }
    padInstance_ = -1;
}

// Keys and app events fill `e` and reach the queue at the end. Controller kinds return earlier:
// they change the virtual device, and SDL makes the events from that change. `down` matters only
// for keys and buttons, `value` only for an axis.
bool SdlFeed::Push(const SdlAction& a, bool down, double value, std::string& error) {
    using Kind = SdlAction::Kind;
    SDL_Event e;
    SDL_zero(e);
    switch (a.kind) {
        case Kind::App: {
            const auto event = static_cast<eng::AppEvent>(a.appEvent);
            // SDL reports focus as a window event with a subtype, while the other app events each
            // have a type of their own.
            if (event == eng::AppEvent::FocusLost || event == eng::AppEvent::FocusGained) {
                e.type = SDL_WINDOWEVENT;
                e.window.event = event == eng::AppEvent::FocusLost ? SDL_WINDOWEVENT_FOCUS_LOST
                                                                   : SDL_WINDOWEVENT_FOCUS_GAINED;
            } else {
                static constexpr std::pair<eng::AppEvent, Uint32> kTypes[] = {
                    {eng::AppEvent::WillEnterBackground, SDL_APP_WILLENTERBACKGROUND},
                    {eng::AppEvent::DidEnterBackground, SDL_APP_DIDENTERBACKGROUND},
                    {eng::AppEvent::WillEnterForeground, SDL_APP_WILLENTERFOREGROUND},
                    {eng::AppEvent::DidEnterForeground, SDL_APP_DIDENTERFOREGROUND},
                    {eng::AppEvent::LowMemory, SDL_APP_LOWMEMORY},
                    {eng::AppEvent::Terminating, SDL_APP_TERMINATING}};
                for (const auto& [ours, type] : kTypes)
                    if (ours == event) e.type = type;
            }
            break;
        }
        case Kind::Key:
        case Kind::KeyDown:
        case Kind::KeyUp:
            // The direction comes from `down`, not from the kind, so that a Key action can be
            // pushed once as a press and later as its own release.
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = a.code;
            e.key.keysym.scancode = SDL_GetScancodeFromKey(a.code);
            break;
        case Kind::Attach:
            return Attach(error);
        case Kind::Detach:
            Detach();
            return true;
        case Kind::Button:
        case Kind::ButtonDown:
        case Kind::ButtonUp:
            if (!pad_)
                return error = "no controller is plugged in: attach one first with {\"sdl\": \"controller\"}",
                       false;
            if (SDL_JoystickSetVirtualButton(pad_, a.code, down ? SDL_PRESSED : SDL_RELEASED) != 0)
                return error = std::string("SDL refused the button: ") + SDL_GetError(), false;
            SDL_JoystickUpdate();  // into the queue now, before another change could hide this one
            return true;
        case Kind::Axis: {
            if (!pad_)
                return error = "no controller is plugged in: attach one first with {\"sdl\": \"controller\"}",
                       false;
            const bool trigger =
                a.code == SDL_CONTROLLER_AXIS_TRIGGERLEFT || a.code == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
            // A stick's rest is the middle of its axis, a trigger's the bottom.
            const double raw =
                trigger ? SDL_JOYSTICK_AXIS_MIN + value * (SDL_JOYSTICK_AXIS_MAX - SDL_JOYSTICK_AXIS_MIN)
                        : value * SDL_JOYSTICK_AXIS_MAX;
            // With value 0.5 a trigger gets -32768 + 0.5 * 65535 = -0.5, rounded to -1, and a
            // stick gets 16383.5, rounded to 16384. Value 0 puts either at rest, which is how a
            // timed axis lets go.
            if (SDL_JoystickSetVirtualAxis(pad_, a.code, static_cast<Sint16>(std::lround(raw))) != 0)
                return error = std::string("SDL refused the axis: ") + SDL_GetError(), false;
            SDL_JoystickUpdate();
            return true;
        }
    }
    // SDL returns 0 when an event filter drops the event; that passes as success here, and only a
    // negative result is an error.
    if (SDL_PushEvent(&e) < 0) return error = std::string("SDL refused the event: ") + SDL_GetError(), false;
    return true;
}

// ---- the runner's step --------------------------------------------------------------------------------

bool AutomationRunner::Sdl(const Step& step) {
    using Kind = SdlAction::Kind;
    // The feed is made by the first sdl step and kept, so a controller plugged in by one step is
    // still there for the next ones.
    if (!sdl_) sdl_ = std::make_unique<SdlFeed>(engine_);
    const SdlAction& a = step.sdl;
    std::string error;
    const bool down = a.kind != Kind::KeyUp && a.kind != Kind::ButtonUp;
    if (!sdl_->Push(a, down, a.value, error)) return Fail(step, error);
    sdl_->Deliver(false);  // at once, so that the next steps see what it did
    SdlFeed* feed = sdl_.get();
    const double now = engine_.time().unscaledTimeExact();
    // A press: down in the first frame, up in the second.
    if (a.kind == Kind::Key || a.kind == Kind::Button) {
        feed->ReleaseLater(a);
        pending_ = Pending{2, 0, {}, nullptr};
    }
    // Without "for" the axis keeps its value until something else moves it. With it, 0.5 seconds
    // from time 10 end at 10.499999. The callback holds a plain pointer to the feed, so sdl_ must
    // outlive pending_.
    if (a.kind == Kind::Axis && step.hasFor)
        pending_ = Pending{0, now + step.seconds - 1e-6,
                           [feed, a] {
                               std::string ignored;
                               feed->Push(a, false, 0, ignored);
                           },
                           nullptr};
    return true;
}

}  // namespace app
