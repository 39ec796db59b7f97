// What expect, waitUntil and print steps see of the running game, and whether an expectation holds.
#include <cctype>
#include <cmath>

#include "app/AutomationRunner.h"
#include "app/AutomationTargets.h"
#include "engine/audio/Audio.h"
#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"

namespace app {

using eng::Json;

namespace {

// ParseExpect stores levels in lower case, so the engine's level names are lowered too before they
// are compared.
std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// An element of an array value, for "index".
bool Element(Json& value, std::size_t index, const std::string& shown, std::string& error) {
    if (!value.is_array()) {
        error = shown + " is not an array, so it has no element [" + std::to_string(index) + "]; it is " +
                Shorten(value);
        return false;
    }
    if (index >= value.size()) {
        error = shown + " has " + std::to_string(value.size()) + " elements, so no element [" +
                std::to_string(index) + "]";
        return false;
    }
    // Copied out first, because value owns the element and is about to be overwritten.
    Json element = value[index];
    value = std::move(element);
    return true;
}

}  // namespace

// Reads one value from the game as it is now. False means that it could not be read, with the
// reason in error; a null value with true is a proper reading, such as a missing preference or no
// selection. Print steps show the value, while Holds and HoldsForSelection compare it.
bool AutomationRunner::Observe(const Query& q, Json& value, std::string& error) {
    switch (q.kind) {
        case QueryKind::Log:
        // These two are counted over many lines and have no single value. Holds sends them to
        // HoldsForLines before it gets here, and ParsePrint refuses them.
        case QueryKind::OpenedUrl:
            error = "this is checked with expect";
            return false;
        case QueryKind::OpenedUrls: {
            value = Json::array();
            if (engine_.hasApp()) {
                const auto& urls = engine_.app().openedUrls();
                // Starts at the count taken when the runner was made, so addresses opened earlier
                // are not listed.
                for (std::size_t i = urlsAtStart_; i < urls.size(); ++i)
                    value.push_back(urls[i]);
            }
            return true;
        }
        case QueryKind::Pref: {
            auto* prefs = engine_.Get<eng::Preferences>();
            if (!prefs) {
                error = "no preferences store is installed in this run";
                return false;
            }
            auto it = prefs->entries().find(q.target);
            // A missing key is no error here. Holds relies on the null to check "absent", and a
            // print shows null.
            if (it == prefs->entries().end()) {
                value = nullptr;  // no such key
                return true;
            }
            // An entry holds one of several types; the visitor assigns whichever it is, so the
            // Json value takes on the matching kind.
            std::visit([&](const auto& v) { value = v; }, it->second);
            return true;
        }
        case QueryKind::Active: {
            eng::Object* o = ResolveObject(engine_, q.object, error);
            if (!o) return false;
            value = o->activeInHierarchy();
            return true;
        }
        case QueryKind::Field: {
            MemberTarget target;
            // A print without a field name gets the component's fields together. An expect does
            // not come this way, because ParseExpect requires the name.
            if (q.name.empty()) {
                if (!ResolveComponent(engine_, q.object, q.component, target, error)) return false;
                value = ReadAllFields(engine_, target);
                return true;
            }
            if (!ResolveField(engine_, q.object, q.component, q.name, target, error)) return false;
            if (!ReadField(engine_, target, value, error)) return false;
            // Without an index the value read is the answer; with one, Element cuts it down or
            // sets the error.
            return !q.index || Element(value, *q.index, "the field " + q.name, error);
        }
        case QueryKind::Text: {
            eng::Object* o = ResolveObject(engine_, q.object, error);
            if (!o) return false;
            // The engine's own Text component wins when an object also has another component with
            // a "text" field.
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
                // With nothing selected the value is null, which HoldsForSelection tests when the
                // script expects null.
                value = o ? Json(o->Path()) : Json();
                return true;
            }
            error = "no UI event system is installed in this run";
            return false;
        }
    }
    error = "unknown check";
    return false;
}

// Counts the lines that contain the text, from the start of the run or from a mark, then tests the
// count against what was asked. The search is case-sensitive and finds the text anywhere in a
// line, so "load" matches "reloaded" but not "Loaded".
bool AutomationRunner::HoldsForLines(const Expectation& x, std::string& why) {
    const bool log = x.query.kind == QueryKind::Log;
    // Index 0 is the run's first log line, as the sink was added then, but the address list
    // belongs to the application and may hold older entries.
    std::size_t from = log ? 0 : urlsAtStart_;
    if (!x.since.empty()) {
        auto mark = marks_.find(x.since);
        if (mark == marks_.end()) {
            why = "the mark \"" + x.since + "\" was not passed";
            return false;
        }
        // A mark stores both positions, so the same mark can serve a log check and an address
        // check.
        from = log ? mark->second.logLines : mark->second.urls;
    }
    const std::string& text = x.query.target;
    long long count = 0;
    std::string firstHit;
    std::vector<std::string> seen;  // log: the last lines; addresses: all of them
    // The count goes up just for lines that match, so firstHit is set once, by the first of them.
    // Lines that do not match are also put in seen, because a failure message should show what
    // came instead. For the log the oldest is dropped beyond five, which keeps the message short
    // after a long run.
    auto look = [&](const std::string& line, bool levelOk) {
        if (levelOk && line.find(text) != std::string::npos && count++ == 0) firstHit = line;
        seen.push_back(line);
        if (log && seen.size() > 5) seen.erase(seen.begin());
    };
    if (log) {
        // Each holds the sink's mutex during these calls. Nothing in here may write to the
        // engine's log, or Write would wait on the same mutex.
        log_->Each(from, [&](const eng::LogLine& line) {
            look(line.text, !x.level || Lower(eng::LogLevelName(line.level)) == *x.level);
        });
    } else if (engine_.hasApp()) {
        const auto& urls = engine_.app().openedUrls();
        for (std::size_t i = from; i < urls.size(); ++i)
            look(urls[i], true);
    }
    const std::string what = (log ? "log line" : "opened address") + std::string(" with \"") + text + "\"" +
                             (x.level ? " at level " + *x.level : std::string());
    const std::string where =
        x.since.empty() ? "since the script began" : "since the mark \"" + x.since + "\"";
    auto listed = [&] {
        std::string out;
        for (const auto& l : seen)
            out += "\n    " + l;
        return out.empty() ? std::string(" (none)") : out;
    };
    // The start shared by the three count messages, such as: saw 2 log line with "saved" since the
    // script began.
    const std::string counted = "saw " + std::to_string(count) + " " + what + " " + where;
    if (x.count && count != *x.count) {
        why = counted + ", expected " + std::to_string(*x.count);
        return false;
    }
    if (x.min && static_cast<double>(count) < *x.min) {
        why = counted + ", fewer than the minimum " + std::to_string(static_cast<long long>(*x.min));
        return false;
    }
    // The maximum is 0 or more, so a count above it means at least one hit, and firstHit is
    // filled. Both bounds are inclusive: a maximum of 2 accepts 2 and fails on 3.
    if (x.max && static_cast<double>(count) > *x.max) {
        why = counted + ", more than the maximum " + std::to_string(static_cast<long long>(*x.max)) +
              "; the first: \"" + firstHit + "\"";
        return false;
    }
    // With a count or bound given, seen is not looked at; it would hold its default and could
    // wrongly fail "count": 0.
    if (x.count || x.min || x.max) return true;
    if (x.seen && count == 0) {
        why = "no " + what + " " + where + (log ? "; the last lines were:" : "; opened:") + listed();
        return false;
    }
    if (!x.seen && count > 0) {
        why = std::string(log ? "a " : "an ") + what + " was seen" +
              (x.since.empty() ? std::string() : " " + where) + ": \"" + firstHit + "\"";
        return false;
    }
    return true;
}

// There are three ways to say what should be selected: null for nothing, a reference to follow, or
// a name or path. The reading comes from Observe, whose error serves as the reason when there is
// no event system.
bool AutomationRunner::HoldsForSelection(const Expectation& x, std::string& why) {
    Json seen;
    if (!Observe(x.query, seen, why)) return false;
    if (x.query.targetIsNull) {
        if (seen.is_null()) return true;
        why = "saw " + seen.dump() + " selected, expected nothing";
        return false;
    }
    // The object the field refers to is looked up anew for each check, since the field may change
    // during a waitUntil. The objects themselves are compared and not their paths, which two
    // objects could share.
    if (x.query.object.viaField()) {
        std::string error;
        eng::Object* wanted = ResolveObject(engine_, x.query.object, error);
        if (!wanted) {
            why = error;
            return false;
        }
        // Observe returned true above, so the event system exists and the pointer can be used
        // without a test.
        eng::Object* selected = engine_.Get<eng::EventSystem>()->currentSelectedGameObject();
        if (selected == wanted) return true;
        why = "saw " + seen.dump() + " selected, not \"" + wanted->Path() + "\" (" +
              x.query.object.Describe() + ")";
        return false;
    }
    // A name or a path: the selected object's name is the last part of its path.
    if (seen.is_string()) {
        // With "Menu/Panel/Play" selected, both the full path and "Play" match, but "Panel/Play"
        // does not. A path without a slash is itself the name. With nothing selected, seen is null
        // and the check fails below.
        const std::string& path = seen.get_ref<const std::string&>();
        auto slash = path.rfind('/');
        std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        if (path == x.query.object.name || name == x.query.object.name) return true;
    }
    why = "saw " + seen.dump() + " selected";
    return false;
}

// Lines and selection have rules of their own and leave first. For the rest, the value is read
// once and each comparison given must pass, so equals, bounds and lengths add up. Nothing is
// changed in the game or written out, which lets a waitUntil repeat the check before each frame.
bool AutomationRunner::Holds(const Expectation& x, std::string& why) {
    if (x.query.kind == QueryKind::Log || x.query.kind == QueryKind::OpenedUrl) return HoldsForLines(x, why);
    if (x.query.kind == QueryKind::Selected) return HoldsForSelection(x, why);
    Json seen;
    if (!Observe(x.query, seen, why)) return false;
    if (x.query.kind == QueryKind::Pref) {
        // An existing key fails "absent": true, and a missing key fails everything else, even
        // notEquals: a value that is not there does not count as different.
        if (x.absent && *x.absent && !seen.is_null()) {
            why = "the preference \"" + x.query.target + "\" exists, with " + Shorten(seen);
            return false;
        }
        if (seen.is_null() && !(x.absent && *x.absent)) {
            why = "there is no preference \"" + x.query.target + "\"";
            return false;
        }
        // The key is missing as wanted, so there is no value for the comparisons below.
        if (x.absent && *x.absent) return true;
    }
    // A negative number stands for "no tolerance given", which a script's own 0 must not be
    // confused with.
    double tolerance = x.tolerance ? *x.tolerance : -1.0;
    if (x.equals && !JsonMatches(seen, *x.equals, tolerance)) {
        why = "saw " + Shorten(seen, 400);
        return false;
    }
    if (x.notEquals && JsonMatches(seen, *x.notEquals, tolerance)) {
        why = "saw " + Shorten(seen, 400) + ", the value it must not be";
        return false;
    }
    // The bounds are inclusive: with min 2 and max 5, both 2 and 5 pass. A value that is not a
    // number fails instead of being converted, so the text "3" does not meet min 2.
    if (x.min || x.max) {
        if (!seen.is_number()) {
            why = "saw " + Shorten(seen, 400) + ", not a number";
            return false;
        }
        double v = seen.get<double>();
        if (x.min && v < *x.min) {
            why = "saw " + seen.dump() + ", below the minimum";
            return false;
        }
        if (x.max && v > *x.max) {
            why = "saw " + seen.dump() + ", above the maximum";
            return false;
        }
    }
    if (x.minLength || x.maxLength) {
        // The value must be a non-empty array of numbers. Once an element is not a number, vector
        // stays false and no later element is read as one. For [3, 4] the sum is 25 and the length
        // 5, which meets a minLength of 5.
        bool vector = seen.is_array() && !seen.empty();
        double sum = 0;
        for (const Json& e : seen) {
            vector = vector && e.is_number();
            if (vector) sum += e.get<double>() * e.get<double>();
        }
        if (!vector) {
            why = "saw " + Shorten(seen, 400) + ", not a vector of numbers";
            return false;
        }
        double length = std::sqrt(sum);
        if (x.minLength && length < *x.minLength) {
            why = "saw " + seen.dump() + " of length " + Shorten(Json(length)) + ", below the minimum length";
            return false;
        }
        if (x.maxLength && length > *x.maxLength) {
            why = "saw " + seen.dump() + " of length " + Shorten(Json(length)) + ", above the maximum length";
            return false;
        }
    }
    return true;
}

}  // namespace app
