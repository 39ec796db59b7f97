/*
 * Plays a parsed script against a running engine, one slice before each frame. BeforeFrame runs
 * steps back to back until one leaves `pending_` set, and AfterFrame counts the frame off;
 * SettlePending then decides whether that step is over, still waits or ran out of time. A step
 * acts at once, fills `pending_` with a frame count, a time or a condition, or does both. Failures
 * go through Fail, which keeps and prints the text and ends the run.
 */
#include "app/AutomationRunner.h"

#include <fmt/format.h>

#include <cmath>
#include <exception>
#include <mutex>
#include <ostream>
#include <vector>

#include "app/AutomationSdl.h"
#include "app/AutomationTargets.h"
#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"

namespace app {

using eng::Json;

// Listening starts here, so `log_` holds nothing logged before the runner existed. The engine and
// both streams are kept as references and must outlive the runner.
AutomationRunner::AutomationRunner(eng::Engine& engine, Script script, std::ostream& out, std::ostream& err)
    : engine_(engine),
      script_(std::move(script)),
      out_(out),
      err_(err),
      log_(std::make_shared<ScriptLog>()),
      urlsAtStart_(engine.hasApp() ? engine.app().openedUrls().size() : 0) {
    engine_.log().AddSink(log_);
}

AutomationRunner::~AutomationRunner() {
    engine_.log().RemoveSink(log_);
    // An axis held for a time may still be pending; its closing action sets the axis back to 0, so
    // the input is not left pushed when the runner goes away early.
    if (pending_ && pending_->finish) pending_->finish();
}

int AutomationRunner::exitCode() const {
    switch (state_) {
        case State::Passed:
            return 0;
        case State::Failed:
            return 1;
        case State::Running:
            break;
    }
    return -1;
}

// Without a condition both limits must be met: a frame step has time 0 and so waits on its frames
// alone, a timed step has 0 frames and so waits on the clock alone.
bool AutomationRunner::WaitDone() {
    if (pending_->condition) {
        std::string why;
        return Holds(*pending_->condition, why);
    }
    return pending_->framesLeft <= 0 && engine_.time().unscaledTimeExact() >= pending_->untilUnscaled;
}

// The return value and `done` answer different questions: false means the run failed, true with
// `done` false means keep waiting, true with `done` true means `pending_` is cleared and the next
// step may run.
bool AutomationRunner::SettlePending(bool& done) {
    done = false;
    if (pending_->condition) {
        std::string why;
        // The condition is looked at before the clock, so one that holds on the first check after
        // the deadline still passes.
        if (!Holds(*pending_->condition, why)) {
            if (engine_.time().unscaledTimeExact() < pending_->untilUnscaled) return true;
            const Step& step = script_.steps[pendingStep_];
            Fail(step, "did not hold within " + Shorten(Json(step.seconds)) + " s; at the end " + why);
            return false;
        }
    } else if (!WaitDone()) {
        return true;
    }
    // `finish` lives inside `pending_`, so it has to run before the reset destroys it.
    if (pending_->finish) pending_->finish();
    pending_.reset();
    done = true;
    return true;
}

AutomationRunner::State AutomationRunner::BeforeFrame() {
    const State state = RunDueSteps();
    // What the steps put into SDL's queue reaches the input before this frame, as a device's events do.
    if (state == State::Running && sdl_) sdl_->Deliver();
    return state;
}

// Example: a step of 2 frames sets `framesLeft` to 2 and the call returns Running; two frames
// bring it to 0, and the third call settles it and goes straight on to the steps behind it.
AutomationRunner::State AutomationRunner::RunDueSteps() {
    if (state_ != State::Running) return state_;
    bool done = false;
    if (pending_) {
        if (!SettlePending(done)) return state_ = State::Failed;
        if (!done) return state_;
    }
    while (next_ < script_.steps.size()) {
        // `next_` moves on before the step runs, so while a step waits it already names the one
        // after. Stop relies on that to judge the waiting step and the remaining ones apart.
        const Step& step = script_.steps[next_++];
        bool ok = false;
        // An exception out of game code that a step calls becomes a failure of that step, with its
        // text.
        try {
            ok = Run(step);
        } catch (const std::exception& e) {
            ok = Fail(step, std::string("the game threw: ") + e.what());
        }
        if (!ok) return state_ = State::Failed;
        if (pending_) {
            // Set before SettlePending, which names this step if its time is up. The index is also
            // the place in `script_.steps`, as the parser numbers steps from 0.
            pendingStep_ = step.index;
            // Settled at once, so a waitUntil whose condition already holds costs no frame.
            if (!SettlePending(done)) return state_ = State::Failed;
            if (!done) return state_;
        }
    }
    return state_ = State::Passed;
}

void AutomationRunner::AfterFrame() {
    // Timed steps are counted too and go below 0, which WaitDone treats like 0.
    if (pending_) --pending_->framesLeft;
}

AutomationRunner::State AutomationRunner::Stop(const std::string& why) {
    if (state_ != State::Running) return state_;
    // What is left only waits: the run passes. A wait in progress counts as done.
    std::size_t first = next_;
    // Example: in wait, click, wait, stopped during the first wait, `next_` is 1 and the click
    // there ends the search, so the run fails at step 1. In click, wait, stopped during the wait,
    // nothing is left and the run passes.
    while (first < script_.steps.size() &&
           (script_.steps[first].kind == StepKind::Wait || script_.steps[first].kind == StepKind::Frames))
        ++first;
    // A key press, a touch, a held axis or a waitUntil counts as unfinished until WaitDone agrees;
    // for a waitUntil this checks the condition one last time.
    bool pendingBusy = pending_ && script_.steps[pendingStep_].kind != StepKind::Wait &&
                       script_.steps[pendingStep_].kind != StepKind::Frames && !WaitDone();
    if (first == script_.steps.size() && !pendingBusy) {
        if (pending_ && pending_->finish) pending_->finish();
        pending_.reset();
        next_ = script_.steps.size();
        return state_ = State::Passed;
    }
    // The busy step comes before those not yet run, so it is the one to name.
    const Step& step = pendingBusy ? script_.steps[pendingStep_] : script_.steps[first];
    Fail(step, why + (pendingBusy ? " before this step finished" : " before this step ran"));
    return state_ = State::Failed;
}

// Returns false in every case, so a step can end with `return Fail(...)`.
bool AutomationRunner::Fail(const Step& step, const std::string& what) {
    failure_ = "script step " + std::to_string(step.index) + " ($.steps[" + std::to_string(step.index) +
               "]) failed: " + Shorten(step.source, 400) + "\n  " + what;
    err_ << failure_ << "\n";
    err_.flush();
    state_ = State::Failed;
    return false;
}

bool AutomationRunner::Run(const Step& step) {
    eng::Input& input = engine_.input();
    double now = engine_.time().unscaledTimeExact();
    switch (step.kind) {
        case StepKind::Wait:
            // A wait of 0 leaves nothing pending and the next step runs in the same call. The 1e-6
            // keeps rounding in the clock from costing one more frame: a wait of 1 begun at 5.0
            // ends at 5.999999.
            if (step.seconds > 0) pending_ = Pending{0, now + step.seconds - 1e-6, {}, nullptr};
            return true;
        case StepKind::Frames:
            if (step.frames > 0) pending_ = Pending{step.frames, 0, {}, nullptr};
            return true;
        case StepKind::Key:
            // Pressed in the first frame, released in the second (the input keeps one change a frame).
            input.KeyDown(step.target);
            input.KeyUp(step.target);
            pending_ = Pending{2, 0, {}, nullptr};
            return true;
        case StepKind::KeyDown:
            input.KeyDown(step.target);
            return true;
        case StepKind::KeyUp:
            input.KeyUp(step.target);
            return true;
        case StepKind::Axis: {
            float value = step.value.get<float>();
            input.SetAxis(step.target, value);
            // Without `for` the axis keeps its value until a later step changes it. The closing
            // action holds its own copy of the name.
            if (step.hasFor)
                pending_ = Pending{0, now + step.seconds - 1e-6,
                                   [&input, axis = step.target] { input.SetAxis(axis, 0.0f); }, nullptr};
            return true;
        }
        case StepKind::Touch: {
            // A tap: down in the first frame, up in the second. Each tap is a new finger, so taps in a
            // row never merge.
            int finger = touchFinger_++ % 10;
            // Taps go round fingers 0 to 9, the eleventh using 0 again; the parser keeps held
            // fingers at 10 to 99, so the two cannot collide.
            input.TouchDown(finger, {step.x, step.y});
            input.TouchUp(finger, {step.x, step.y});
            pending_ = Pending{2, 0, {}, nullptr};
            return true;
        }
        // A held finger: down, moved and lifted by steps of their own, with frames run between them.
        case StepKind::TouchDown:
            input.TouchDown(step.finger, {step.x, step.y});
            return true;
        case StepKind::TouchMove:
            input.TouchMove(step.finger, {step.x, step.y});
            return true;
        case StepKind::TouchUp:
            input.TouchUp(step.finger, {step.x, step.y});
            return true;
        case StepKind::Click:
            return Click(step);
        case StepKind::Call:
            return Call(step);
        case StepKind::Set:
            return Set(step);
        case StepKind::SetPref:
            return SetPref(step);
        case StepKind::Expect: {
            std::string why;
            return Holds(step.expect, why) || Fail(step, why);
        }
        // The pending entry points at the expectation inside `script_.steps`, so that list must
        // not change while the step waits.
        case StepKind::WaitUntil:
            // Checked before each frame until it holds or its time is up.
            pending_ = Pending{0, now + step.seconds - 1e-6, {}, &step.expect};
            return true;
        case StepKind::Sdl:
            return Sdl(step);
        case StepKind::Mark:
            // A name used again moves its mark to the later point.
            marks_[step.target] =
                Mark{log_->size(), engine_.hasApp() ? engine_.app().openedUrls().size() : 0};
            return true;
        case StepKind::Print: {
            Json value;
            std::string error;
            if (!Observe(step.print, value, error)) return Fail(step, error);
            // Bytes that are not valid UTF-8 are replaced, as the dump would throw on them
            // otherwise.
            out_ << value.dump(-1, ' ', false, Json::error_handler_t::replace) << "\n";
            out_.flush();
            return true;
        }
        case StepKind::Screenshot:
            return Screenshot(step);
    }
    return Fail(step, "unknown step");
}

// ---- acting on the game -------------------------------------------------------------------------------

bool AutomationRunner::Click(const Step& step) {
    std::string error;
    eng::Object* object = ResolveObject(engine_, step.object, error);
    if (!object) return Fail(step, error);
    if (!object->activeInHierarchy())
        return Fail(step, fmt::format("\"{}\" is not active, so it cannot be clicked", object->Path()));
    // The button is pressed directly, not through a touch at its place on the screen, hence the
    // checks for active and interactable made here first.
    if (auto* button = object->GetComponent<eng::Button>()) {
        if (!button->IsInteractable())
            return Fail(step,
                        fmt::format("the button \"{}\" is not interactable or not enabled", object->Path()));
        button->Press();
        return true;
    }
    return Fail(step, fmt::format("\"{}\" has no Button", object->Path()));
}

namespace {
// The argument as the script wrote it, then as the other number or truth kinds it stands for exactly: 3
// is also 3.0 and (as 0 and 1 are) a truth value, 2.0 is also 2, true is also 1 and 1.0.
std::vector<eng::OpArg> ArgForms(const Json& j) {
    // The order is a preference, since Call stops at the first form the operation accepts: the
    // script's own kind comes first.
    std::vector<eng::OpArg> forms;
    // Built in place: a braced list of variants holding a string trips GCC 12's flow warnings at -O3.
    if (j.is_boolean()) {
        bool b = j.get<bool>();
        forms.emplace_back(b);
        forms.emplace_back(b ? 1 : 0);
        forms.emplace_back(b ? 1.0f : 0.0f);
    } else if (j.is_number_integer()) {
        int i = j.get<int>();
        forms.emplace_back(i);
        forms.emplace_back(static_cast<float>(i));
        if (i == 0 || i == 1) forms.emplace_back(i == 1);
    } else if (j.is_number()) {
        double d = j.get<double>();
        forms.emplace_back(static_cast<float>(d));
        // Only whole numbers in int range get an int form, which also keeps the cast defined: 2.0
        // gives 2, while 2.5 stays a float alone.
        if (d == std::trunc(d) && std::fabs(d) <= 2147483647.0) forms.emplace_back(static_cast<int>(d));
        if (d == 0 || d == 1) forms.emplace_back(d == 1);
    } else if (j.is_string()) {
        forms.emplace_back(j.get<std::string>());
    } else {
        // A null, as when the step has no `arg`, is offered as the empty argument.
        forms.emplace_back(std::monostate{});
    }
    return forms;
}
}  // namespace

bool AutomationRunner::Call(const Step& step) {
    MemberTarget target;
    std::string error;
    if (!ResolveOp(engine_, step.object, step.component, step.member, target, error))
        return Fail(step, error);
    // A false from CallOp means this form was not taken, so the next one is tried.
    for (const eng::OpArg& arg : ArgForms(step.value))
        if (target.component->CallOp(step.member, arg)) return true;
    return Fail(step, target.type->name + "." + step.member +
                          (step.value.is_null() ? " needs an argument"
                                                : " does not take the argument " + step.value.dump()));
}

bool AutomationRunner::Set(const Step& step) {
    MemberTarget target;
    std::string error;
    if (!ResolveField(engine_, step.object, step.component, step.member, target, error))
        return Fail(step, error);
    // Gives WriteField the JSON path of the value for its error text.
    std::string where = "$.steps[" + std::to_string(step.index) + "].value";
    if (!WriteField(engine_, target, step.value, where, error)) return Fail(step, error);
    return true;
}

bool AutomationRunner::SetPref(const Step& step) {
    auto* prefs = engine_.Get<eng::Preferences>();
    if (!prefs) return Fail(step, "no preferences store is installed in this run");
    for (const auto& [key, value] : step.prefs) {
        // Integers must be tested first, because `is_number` is true for them as well. The parser
        // let through only ints in range, floats and strings, so the last branch can rely on a
        // string.
        if (value.is_number_integer())
            prefs->SetInt(key, value.get<int>());
        else if (value.is_number())
            prefs->SetFloat(key, value.get<float>());
        else
            prefs->SetString(key, value.get<std::string>());
    }
    return true;
}

bool AutomationRunner::Screenshot(const Step& step) {
    auto* renderer = engine_.Get<eng::Renderer>();
    if (!renderer)
        return Fail(step, "no renderer is installed in this run, so there is nothing to take a picture of");
    std::string error;
    if (!renderer->Screenshot(step.target, &error))
        return Fail(step,
                    "the screenshot failed: " + (error.empty() ? std::string("no reason given") : error));
    return true;
}

}  // namespace app
