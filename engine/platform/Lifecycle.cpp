/*
 * Folds the platform's events into three flags and tells listeners only when the combined answer,
 * away(), flips. Report sets the flags, compares away() before and after, and hands a difference
 * to Tell, which drops entries whose owner has gone and calls the rest in ascending order. Low
 * memory leaves the flags alone and goes straight to Tell. The name functions hold no state.
 */
#include "engine/platform/Lifecycle.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "engine/core/Log.h"

namespace eng {

namespace {
struct Named {
    AppEvent event;
    std::string_view name;
};
// The count has to match the rows: more than 8 rows do not compile, while a larger count would add
// blank entries that both lookups also walk through.
constexpr std::array<Named, 8> kEvents{{
    {AppEvent::WillEnterBackground, "willenterbackground"},
    {AppEvent::DidEnterBackground, "didenterbackground"},
    {AppEvent::WillEnterForeground, "willenterforeground"},
    {AppEvent::DidEnterForeground, "didenterforeground"},
    {AppEvent::FocusLost, "focuslost"},
    {AppEvent::FocusGained, "focusgained"},
    {AppEvent::LowMemory, "lowmemory"},
    {AppEvent::Terminating, "terminating"},
}};
}  // namespace

std::string_view AppEventName(AppEvent event) {
    for (const Named& n : kEvents)
        if (n.event == event) return n.name;
    return "?";
}

std::optional<AppEvent> AppEventFromName(std::string_view name) {
    for (const Named& n : kEvents)
        if (n.name == name) return n.event;
    return std::nullopt;
}

std::string_view AppChangeName(AppChange change) {
    switch (change) {
        case AppChange::Away:
            return "away";
        case AppChange::Back:
            return "back";
        case AppChange::LowMemory:
            return "low memory";
    }
    return "?";
}

void AppLifecycle::Listen(std::weak_ptr<const void> owner, int order, Listener listener) {
    // Kept in order; equal orders in the order they came.
    auto at = std::upper_bound(listeners_.begin(), listeners_.end(), order,
                               [](int o, const Entry& e) { return o < e.order; });
    listeners_.insert(at, Entry{std::move(owner), order, std::move(listener)});
}

std::optional<AppChange> AppLifecycle::Report(AppEvent event) {
    // Taken before the flags move: a DidEnterBackground right after WillEnterBackground finds true
    // on both sides and so tells nothing.
    const bool wasAway = away();
    switch (event) {
        case AppEvent::WillEnterBackground:
        case AppEvent::DidEnterBackground:
            background_ = true;
            break;
        case AppEvent::Terminating:
            background_ = terminating_ = true;
            break;
        case AppEvent::WillEnterForeground:
        case AppEvent::DidEnterForeground:
            // Once Terminating was reported, foreground events no longer clear background_, so
            // away() stays true and no Back can follow.
            if (!terminating_) background_ = false;
            break;
        case AppEvent::FocusLost:
            unfocused_ = true;
            break;
        case AppEvent::FocusGained:
            unfocused_ = false;
            break;
        case AppEvent::LowMemory:
            if (log) log->Warning("App: the system is low on memory; caches that can be rebuilt are dropped");
            Tell(AppChange::LowMemory);
            return AppChange::LowMemory;
    }
    const bool isAway = away();
    std::optional<AppChange> change;
    if (!wasAway && isAway) change = AppChange::Away;
    if (wasAway && !isAway) change = AppChange::Back;
    if (log) {
        // An empty optional equals no AppChange, so when nothing flipped both comparisons fail and
        // isAway picks the wording.
        std::string what = change == AppChange::Away   ? "the app goes away"
                           : change == AppChange::Back ? "the app is back"
                           : isAway                    ? "the app stays away"
                                                       : "the app is here already";
        log->Info("App: " + std::string(AppEventName(event)) + ": " + what);
    }
    if (change) Tell(*change);
    return change;
}

void AppLifecycle::Tell(AppChange change) {
    std::erase_if(listeners_, [](const Entry& e) { return e.owner.expired(); });
    // A copy: a listener may listen anew, or its owner go, while the others are told.
    const std::vector<Entry> now = listeners_;
    // lock() keeps the owner alive for the length of its call and skips one that went during this
    // round. An entry added meanwhile is only in listeners_, so it is not called from this copy.
    for (const Entry& e : now)
        if (auto alive = e.owner.lock()) e.listener(change);
}

}  // namespace eng
