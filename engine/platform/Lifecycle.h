#pragma once
// The application's life as the platform reports it, turned into what the game and the services react to.
//
//   auto& life = engine.app().lifecycle();
//   life.Listen(self, AppLifecycle::kGame, [](AppChange c) { if (c == AppChange::Away) Pause(); });
//   life.Report(AppEvent::WillEnterBackground);   // the devices, from SDL's app and window events
//
// A phone or TV sends its app to the background (will-enter, then did-enter) and brings it back
// (will-enter-foreground, did-enter-foreground); a desktop window loses and regains the keyboard focus.
// The app is away while either holds: the first event of a going away is told to the listeners as Away,
// the last event of a coming back as Back, and the rest of each pair changes nothing. Low memory is told
// every time. Everything runs on the main thread, between frames.
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace eng {

class Log;

enum class AppEvent {
    WillEnterBackground,
    DidEnterBackground,
    WillEnterForeground,
    DidEnterForeground,
    FocusLost,
    FocusGained,
    LowMemory,
    Terminating,  // the system ends the app: counts as going away, for good
};

// What the listeners hear.
enum class AppChange { Away, Back, LowMemory };

// The names scripts and the log use: "willenterbackground", "focuslost", "lowmemory" …
std::string_view AppEventName(AppEvent event);
std::optional<AppEvent> AppEventFromName(std::string_view name);
std::string_view AppChangeName(AppChange change);

class AppLifecycle {
  public:
    using Listener = std::function<void(AppChange)>;
    // Listeners hear a change in this order: the game first (it may still change what is saved), then
    // the services that stop things, then those that save.
    static constexpr int kGame = 0, kServices = 10, kSaving = 20;

    // The listener lives as long as `owner` does; it is dropped once the owner has gone.
    void Listen(std::weak_ptr<const void> owner, int order, Listener listener);
    // Takes one platform event; returns the change told to the listeners, if any.
    std::optional<AppChange> Report(AppEvent event);

    // Away: in the background, or (where it counts) without the window's focus.
    bool away() const { return background_ || (unfocused_ && focusCounts); }
    bool inBackground() const { return background_; }
    // Losing the window's focus counts as going away (a desktop's way of leaving the game).
    bool focusCounts = true;
    // Hears a line per event and what it did.
    Log* log = nullptr;

  private:
    struct Entry {
        std::weak_ptr<const void> owner;
        int order;
        Listener listener;
    };
    void Tell(AppChange change);

    std::vector<Entry> listeners_;
    bool background_ = false, unfocused_ = false, terminating_ = false;
};

}  // namespace eng
