#include "app/AutomationRunner.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <ostream>

#include "app/AutomationTargets.h"
#include "engine/audio/Audio.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"

namespace app {

using eng::Json;

AutomationRunner::AutomationRunner(eng::Engine& engine, Script script, std::ostream& out, std::ostream& err)
    : engine_(engine),
      script_(std::move(script)),
      out_(out),
      err_(err),
      log_(std::make_shared<eng::CaptureSink>()) {
    engine_.log().AddSink(log_);
}

AutomationRunner::~AutomationRunner() {
    engine_.log().RemoveSink(log_);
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

bool AutomationRunner::WaitDone() const {
    return pending_->framesLeft <= 0 && engine_.time().unscaledTimeExact() >= pending_->untilUnscaled;
}

AutomationRunner::State AutomationRunner::BeforeFrame() {
    if (state_ != State::Running) return state_;
    if (pending_) {
        if (!WaitDone()) return state_;
        if (pending_->finish) pending_->finish();
        pending_.reset();
    }
    while (next_ < script_.steps.size()) {
        const Step& step = script_.steps[next_++];
        bool ok = false;
        try {
            ok = Run(step);
        } catch (const std::exception& e) {
            ok = Fail(step, std::string("the game threw: ") + e.what());
        }
        if (!ok) return state_ = State::Failed;
        if (pending_) {
            pendingStep_ = step.index;
            if (!WaitDone()) return state_;
            if (pending_->finish) pending_->finish();
            pending_.reset();
        }
    }
    return state_ = State::Passed;
}

void AutomationRunner::AfterFrame() {
    if (pending_) --pending_->framesLeft;
}

AutomationRunner::State AutomationRunner::Stop(const std::string& why) {
    if (state_ != State::Running) return state_;
    // What is left only waits: the run passes. A wait in progress counts as done.
    std::size_t first = next_;
    while (first < script_.steps.size() &&
           (script_.steps[first].kind == StepKind::Wait || script_.steps[first].kind == StepKind::Frames))
        ++first;
    bool pendingBusy = pending_ && script_.steps[pendingStep_].kind != StepKind::Wait &&
                       script_.steps[pendingStep_].kind != StepKind::Frames && !WaitDone();
    if (first == script_.steps.size() && !pendingBusy) {
        if (pending_ && pending_->finish) pending_->finish();
        pending_.reset();
        next_ = script_.steps.size();
        return state_ = State::Passed;
    }
    const Step& step = pendingBusy ? script_.steps[pendingStep_] : script_.steps[first];
    Fail(step, why + (pendingBusy ? " before this step finished" : " before this step ran"));
    return state_ = State::Failed;
}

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
            if (step.seconds > 0) pending_ = Pending{0, now + step.seconds - 1e-6, {}};
            return true;
        case StepKind::Frames:
            if (step.frames > 0) pending_ = Pending{step.frames, 0, {}};
            return true;
        case StepKind::Key:
            // Pressed in the first frame, released in the second (the input keeps one change a frame).
            input.KeyDown(step.target);
            input.KeyUp(step.target);
            pending_ = Pending{2, 0, {}};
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
            if (step.hasFor)
                pending_ = Pending{0, now + step.seconds - 1e-6,
                                   [&input, axis = step.target] { input.SetAxis(axis, 0.0f); }};
            return true;
        }
        case StepKind::Touch: {
            // A tap: down in the first frame, up in the second. Each tap is a new finger, so taps in a
            // row never merge.
            int finger = touchFinger_++ % 10;
            input.TouchDown(finger, {step.x, step.y});
            input.TouchUp(finger, {step.x, step.y});
            pending_ = Pending{2, 0, {}};
            return true;
        }
        case StepKind::Click:
            return Click(step);
        case StepKind::Call:
            return Call(step);
        case StepKind::Set:
            return Set(step);
        case StepKind::SetPref:
            return SetPref(step);
        case StepKind::Expect:
            return Expect(step);
        case StepKind::Print: {
            Json value;
            std::string error;
            if (!Observe(step, step.print, value, error)) return Fail(step, error);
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
    eng::Object* object = ResolveObject(engine_, step.target, error);
    if (!object) return Fail(step, error);
    if (!object->activeInHierarchy())
        return Fail(step, "\"" + object->Path() + "\" is not active, so it cannot be clicked");
    if (auto* button = object->GetComponent<eng::Button>()) {
        if (!button->IsInteractable())
            return Fail(step, "the button \"" + object->Path() + "\" is not interactable or not enabled");
        button->Press();
        return true;
    }
    return Fail(step, "\"" + object->Path() + "\" has no Button");
}

namespace {
eng::OpArg ToOpArg(const Json& j) {
    if (j.is_boolean()) return j.get<bool>();
    if (j.is_number_integer()) return j.get<int>();
    if (j.is_number()) return j.get<float>();
    if (j.is_string()) return j.get<std::string>();
    return std::monostate{};
}
}  // namespace

bool AutomationRunner::Call(const Step& step) {
    MemberTarget target;
    std::string error;
    if (!ResolveOp(engine_, step.target, step.component, step.member, target, error))
        return Fail(step, error);
    eng::OpArg arg = ToOpArg(step.value);
    if (!target.component->CallOp(step.member, arg))
        return Fail(step, target.type->name + "." + step.member +
                              (step.value.is_null() ? " needs an argument"
                                                    : " does not take the argument " + step.value.dump()));
    return true;
}

bool AutomationRunner::Set(const Step& step) {
    MemberTarget target;
    std::string error;
    if (!ResolveField(engine_, step.target, step.component, step.member, target, error))
        return Fail(step, error);
    std::string where = "$.steps[" + std::to_string(step.index) + "].value";
    if (!WriteField(engine_, target, step.value, where, error)) return Fail(step, error);
    return true;
}

bool AutomationRunner::SetPref(const Step& step) {
    auto* prefs = engine_.Get<eng::Preferences>();
    if (!prefs) return Fail(step, "no preferences store is installed in this run");
    for (const auto& [key, value] : step.prefs) {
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

// ---- observing the game --------------------------------------------------------------------------------

bool AutomationRunner::Observe(const Step& step, const Query& q, Json& value, std::string& error) {
    switch (q.kind) {
        case QueryKind::Log:
            error = "the log is checked with expect";
            return false;
        case QueryKind::Pref: {
            auto* prefs = engine_.Get<eng::Preferences>();
            if (!prefs) {
                error = "no preferences store is installed in this run";
                return false;
            }
            auto it = prefs->entries().find(q.target);
            if (it == prefs->entries().end()) {
                value = nullptr;  // no such key
                return true;
            }
            std::visit([&](const auto& v) { value = v; }, it->second);
            return true;
        }
        case QueryKind::Active: {
            eng::Object* o = ResolveObject(engine_, q.target, error);
            if (!o) return false;
            value = o->activeInHierarchy();
            return true;
        }
        case QueryKind::Field: {
            MemberTarget target;
            if (q.name.empty()) {
                if (!ResolveComponent(engine_, q.target, q.component, target, error)) return false;
                value = ReadAllFields(engine_, target);
                return true;
            }
            if (!ResolveField(engine_, q.target, q.component, q.name, target, error)) return false;
            return ReadField(engine_, target, value, error);
        }
        case QueryKind::Text: {
            eng::Object* o = ResolveObject(engine_, q.target, error);
            if (!o) return false;
            if (auto* text = o->GetComponent<eng::Text>()) {
                value = text->text;
                return true;
            }
            // Any component with a registered string field "text" (input fields, 3D text…).
            for (const auto& c : o->components())
                if (const eng::FieldInfo* f = eng::FindField(c->type(), "text"); f && f->kind == "string") {
                    eng::FieldIO io;
                    value = f->get(c.get(), io);
                    return true;
                }
            error = "\"" + o->Path() + "\" has no text component";
            return false;
        }
        case QueryKind::Scene: {
            if (auto* scenes = engine_.Get<eng::SceneManager>()) {
                value = scenes->activeSceneName();
                return true;
            }
            error = "no scene manager is installed in this run";
            return false;
        }
        case QueryKind::TimeScale:
            value = engine_.time().timeScale;
            return true;
        case QueryKind::ListenerVolume:
            if (auto* audio = engine_.Get<eng::Audio>()) {
                value = audio->listenerVolume();
                return true;
            }
            error = "no audio service is installed in this run";
            return false;
        case QueryKind::Selected: {
            if (auto* ui = engine_.Get<eng::EventSystem>()) {
                eng::Object* o = ui->currentSelectedGameObject();
                value = o ? Json(o->Path()) : Json();
                return true;
            }
            error = "no UI event system is installed in this run";
            return false;
        }
    }
    (void)step;
    error = "unknown check";
    return false;
}

bool AutomationRunner::ExpectLog(const Step& step) {
    const Expectation& x = step.expect;
    auto lines = log_->Lines();
    auto matches = [&](const eng::LogLine& line) {
        if (line.text.find(x.query.target) == std::string::npos) return false;
        if (!x.level) return true;
        std::string level = eng::LogLevelName(line.level);
        for (char& c : level)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return level == *x.level;
    };
    auto hit = std::find_if(lines.begin(), lines.end(), matches);
    std::string what = "\"" + x.query.target + "\"" + (x.level ? " at level " + *x.level : std::string());
    if (x.seen && hit == lines.end()) {
        std::string recent;
        std::size_t from = lines.size() > 5 ? lines.size() - 5 : 0;
        for (std::size_t i = from; i < lines.size(); ++i)
            recent += "\n    " + lines[i].text;
        return Fail(step, "no log line with " + what + " since the script began; the last lines were:" +
                              (recent.empty() ? std::string(" (none)") : recent));
    }
    if (!x.seen && hit != lines.end())
        return Fail(step, "a log line with " + what + " was seen: \"" + hit->text + "\"");
    return true;
}

bool AutomationRunner::Expect(const Step& step) {
    const Expectation& x = step.expect;
    if (x.query.kind == QueryKind::Log) return ExpectLog(step);
    Json seen;
    std::string error;
    if (!Observe(step, x.query, seen, error)) return Fail(step, error);
    if (x.query.kind == QueryKind::Selected && !x.query.targetIsNull && seen.is_string()) {
        // A name or a path: the selected object's name is the last part of its path.
        const std::string& path = seen.get_ref<const std::string&>();
        auto slash = path.rfind('/');
        std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        if (path == x.query.target || name == x.query.target) return true;
        return Fail(step, "saw " + seen.dump() + " selected");
    }
    if (x.query.kind == QueryKind::Pref && seen.is_null())
        return Fail(step, "there is no preference \"" + x.query.target + "\"");
    if (x.equals && !JsonMatches(seen, *x.equals, x.tolerance ? *x.tolerance : -1.0))
        return Fail(step, "saw " + Shorten(seen, 400));
    if (x.min || x.max) {
        if (!seen.is_number()) return Fail(step, "saw " + Shorten(seen, 400) + ", not a number");
        double v = seen.get<double>();
        if (x.min && v < *x.min) return Fail(step, "saw " + seen.dump() + ", below the minimum");
        if (x.max && v > *x.max) return Fail(step, "saw " + seen.dump() + ", above the maximum");
    }
    return true;
}

}  // namespace app
