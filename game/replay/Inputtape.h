#pragma once
// The one way in for what the player's devices feed the game: the SDL devices, automation scripts and
// the autopilots feed the engine's input through the tape instead of directly. It keeps what is held (so
// a recording knows what was down when a run began), tapes what is fed frame by frame while a run is
// recorded, and while a recorded run plays it feeds the recording instead and keeps what the devices
// say for the one watching (fast-forward, back). Header-only: the program's core uses it without the game.
//
//   Inputtape::Of(engine).KeyDown("Up");     // instead of engine.input().KeyDown("Up")
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

// One thing fed to the input.
struct Tapeevent {
    enum Kind : std::uint8_t {
        KeyDown,
        KeyUp,
        Axis,         // name, x: value
        Button,       // name, id: held
        TouchDown,    // id: finger, x, y
        TouchMove,    // id, x, y
        TouchUp,      // id, x, y
        MouseMove,    // x, y
        MouseButton,  // id: button, y: 1 down, 0 up
        Scroll,       // x: amount
        Text,         // name: the text
        ReleaseAll,
        Device,  // id: the eng::InputDevice the player used last
        KindCount
    };
    Kind kind = KeyDown;
    std::string name;
    int id = 0;
    float x = 0, y = 0;
    bool operator==(const Tapeevent&) const = default;

    static Tapeevent Of(Kind kind, std::string name = {}, int id = 0, float x = 0, float y = 0) {
        Tapeevent e;
        e.kind = kind;
        e.name = std::move(name);
        e.id = id;
        e.x = x;
        e.y = y;
        return e;
    }

    void ApplyTo(eng::Input& in) const {
        switch (kind) {
            case KeyDown:
                in.KeyDown(name);
                break;
            case KeyUp:
                in.KeyUp(name);
                break;
            case Axis:
                in.SetAxis(name, x);
                break;
            case Button:
                in.SetButton(name, id != 0);
                break;
            case TouchDown:
                in.TouchDown(id, {x, y});
                break;
            case TouchMove:
                in.TouchMove(id, {x, y});
                break;
            case TouchUp:
                in.TouchUp(id, {x, y});
                break;
            case MouseMove:
                in.MouseMove({x, y});
                break;
            case MouseButton:
                in.MouseButton(id, y != 0);
                break;
            case Scroll:
                in.Scroll(x);
                break;
            case Text:
                in.TypeText(name);
                break;
            case ReleaseAll:
                in.ReleaseAll();
                break;
            case Device:
                in.lastDevice = static_cast<eng::InputDevice>(id);
                break;
            case KindCount:
                break;
        }
    }
};

// One frame of a recording: its real length and what was fed before it.
struct Tapeframe {
    float seconds = 0;
    std::vector<Tapeevent> events;
    bool operator==(const Tapeframe&) const = default;
};

class Inputtape : public eng::System {
  public:
    // Most frames a recording keeps (an hour at 60 frames a second); a longer run stops being taped.
    static constexpr std::size_t kMaxFrames = 60u * 60u * 60u;
    // What the devices may say while a recording plays, until the one watching reads it.
    static constexpr std::size_t kMaxWatcherEvents = 256;
    // What one frame may take in (a stuck device cannot fill the memory).
    static constexpr std::size_t kMaxPending = 4096;

    explicit Inputtape(eng::Engine& engine) : engine_(engine) {}

    // The engine's tape, made (and joined to the frame loop) on first use.
    static Inputtape& Of(eng::Engine& engine) {
        if (auto* tape = engine.Get<Inputtape>()) return *tape;
        auto tape = std::make_shared<Inputtape>(engine);
        engine.AddSystem(tape.get());
        return engine.Set<Inputtape>(std::move(tape));
    }

    // ---- feeding, as eng::Input is fed
    void KeyDown(std::string_view key) { Feed(Tapeevent::Of(Tapeevent::KeyDown, std::string(key))); }
    void KeyUp(std::string_view key) { Feed(Tapeevent::Of(Tapeevent::KeyUp, std::string(key))); }
    void SetAxis(std::string_view axis, float value) {
        Feed(Tapeevent::Of(Tapeevent::Axis, std::string(axis), 0, value));
    }
    void SetButton(std::string_view button, bool held) {
        Feed(Tapeevent::Of(Tapeevent::Button, std::string(button), held ? 1 : 0));
    }
    void Scroll(float amount) { Feed(Tapeevent::Of(Tapeevent::Scroll, {}, 0, amount)); }
    void TouchDown(int finger, eng::Vec2 p) {
        Feed(Tapeevent::Of(Tapeevent::TouchDown, {}, finger, p.x, p.y));
    }
    void TouchMove(int finger, eng::Vec2 p) {
        Feed(Tapeevent::Of(Tapeevent::TouchMove, {}, finger, p.x, p.y));
    }
    void TouchUp(int finger, eng::Vec2 p) { Feed(Tapeevent::Of(Tapeevent::TouchUp, {}, finger, p.x, p.y)); }
    void MouseMove(eng::Vec2 p) { Feed(Tapeevent::Of(Tapeevent::MouseMove, {}, 0, p.x, p.y)); }
    void MouseButton(int button, bool down) {
        Feed(Tapeevent::Of(Tapeevent::MouseButton, {}, button, 0, down ? 1.0f : 0.0f));
    }
    void TypeText(std::string_view text) { Feed(Tapeevent::Of(Tapeevent::Text, std::string(text))); }
    void ReleaseAll() { Feed(Tapeevent::Of(Tapeevent::ReleaseAll)); }
    // The device the player used last (what the level's tips name).
    void SetDevice(eng::InputDevice device) {
        Feed(Tapeevent::Of(Tapeevent::Device, {}, static_cast<int>(device)));
    }
    bool padPlays() const { return engine_.input().padPlays; }

    void Feed(Tapeevent e) {
        if (playing_) {
            if (watcher_.size() < kMaxWatcherEvents) watcher_.push_back(std::move(e));
            return;
        }
        e.ApplyTo(engine_.input());
        fed_.Note(e);
        // Kept until the next frame takes it in, so that a recording begun meanwhile tapes it.
        if (pending_.size() < kMaxPending) pending_.push_back(std::move(e));
    }

    // ---- recording
    // From now on every frame is taped. Gives the events that put the input as the last frame left it
    // (what was held); what was fed since goes into the first taped frame.
    std::vector<Tapeevent> StartRecording() {
        recording_ = true;
        frames_.clear();
        overflowed_ = false;
        return consumed_.Events();
    }
    bool recording() const { return recording_; }
    // The frames taped, and the tape back to not recording.
    std::vector<Tapeframe> StopRecording() {
        recording_ = false;
        pending_.clear();
        return std::move(frames_);
    }
    const std::vector<Tapeframe>& frames() const { return frames_; }
    // The recording ran past kMaxFrames.
    bool overflowed() const { return overflowed_; }

    // ---- playing
    // Feeds `held` and the first frame's events at once (after letting go of everything), and each next
    // frame's at the end of the frame before. What the devices say meanwhile goes to the watcher.
    void Play(const std::vector<Tapeevent>& held, std::vector<Tapeframe> frames) {
        engine_.input().ReleaseAll();
        fed_ = consumed_ = Held{};
        for (const Tapeevent& e : held)
            e.ApplyTo(engine_.input());
        play_ = std::move(frames);
        next_ = 0;
        playing_ = !play_.empty();
        finished_ = play_.empty();
        watcher_.clear();
        if (playing_) FeedFrame(0);
    }
    // Ends a playback early; the input lets go of what the recording held.
    void StopPlaying() {
        if (!playing_) return;
        playing_ = false;
        finished_ = true;
        engine_.input().ReleaseAll();
    }
    bool playing() const { return playing_; }
    // The last recorded frame has run.
    bool finished() const { return finished_; }
    std::size_t framesPlayed() const { return next_; }
    std::size_t framesToPlay() const { return play_.size(); }
    // How long the next frame is to be: the recording's while one plays; a one-off length given with
    // SetNextFrameSeconds; else `otherwise` (the wall clock's, or the simulated 1/60 s).
    float NextFrameSeconds(float otherwise) const {
        if (playing_ && next_ < play_.size()) return play_[next_].seconds;
        return nextSeconds_ ? *nextSeconds_ : otherwise;
    }
    void SetNextFrameSeconds(float seconds) { nextSeconds_ = seconds; }
    // Frames run for each one shown while a recording plays (fast-forward); 1 normally.
    int framesPerShown = 1;
    // What the devices said while a recording played, taken by the one watching.
    std::vector<Tapeevent> TakeWatcherEvents() { return std::exchange(watcher_, {}); }

    // ---- the frame loop
    void BeginFrame() override {
        consumed_ = fed_;
        nextSeconds_.reset();
        if (playing_ || !recording_) {
            pending_.clear();
            return;
        }
        if (frames_.size() >= kMaxFrames) {
            overflowed_ = true;
            pending_.clear();
            return;
        }
        frames_.push_back({engine_.time().unscaledDeltaTime(), std::move(pending_)});
        pending_.clear();
    }
    void EndOfFrame() override {
        if (!playing_) return;
        ++next_;
        if (next_ < play_.size()) {
            FeedFrame(next_);
            return;
        }
        playing_ = false;
        finished_ = true;
        // The devices take over from a clean slate: nothing the recording held stays down.
        engine_.input().ReleaseAll();
    }

  private:
    // What is held, kept from the events.
    struct Held {
        std::set<std::string> keys, buttons;
        std::map<std::string, float> axes;
        std::map<int, eng::Vec2> touches;
        std::optional<eng::Vec2> mouse;
        bool mouseButtons[3] = {};
        int device = 0;

        void Note(const Tapeevent& e) {
            switch (e.kind) {
                case Tapeevent::KeyDown:
                    keys.insert(e.name);
                    break;
                case Tapeevent::KeyUp:
                    keys.erase(e.name);
                    break;
                case Tapeevent::Axis:
                    if (e.x == 0)
                        axes.erase(e.name);
                    else
                        axes[e.name] = e.x;
                    break;
                case Tapeevent::Button:
                    if (e.id)
                        buttons.insert(e.name);
                    else
                        buttons.erase(e.name);
                    break;
                case Tapeevent::TouchDown:
                case Tapeevent::TouchMove:
                    touches[e.id] = {e.x, e.y};
                    break;
                case Tapeevent::TouchUp:
                    touches.erase(e.id);
                    break;
                case Tapeevent::MouseMove:
                    mouse = eng::Vec2{e.x, e.y};
                    break;
                case Tapeevent::MouseButton:
                    if (e.id >= 0 && e.id < 3) mouseButtons[e.id] = e.y != 0;
                    break;
                case Tapeevent::ReleaseAll: {
                    const std::optional<eng::Vec2> keep = mouse;
                    const int used = device;
                    *this = Held();
                    mouse = keep;
                    device = used;
                    break;
                }
                case Tapeevent::Device:
                    device = e.id;
                    break;
                default:
                    break;
            }
        }
        std::vector<Tapeevent> Events() const {
            std::vector<Tapeevent> out;
            if (device) out.push_back(Tapeevent::Of(Tapeevent::Device, {}, device));
            for (const auto& k : keys)
                out.push_back(Tapeevent::Of(Tapeevent::KeyDown, k));
            for (const auto& b : buttons)
                out.push_back(Tapeevent::Of(Tapeevent::Button, b, 1));
            for (const auto& [name, v] : axes)
                out.push_back(Tapeevent::Of(Tapeevent::Axis, name, 0, v));
            if (mouse) out.push_back(Tapeevent::Of(Tapeevent::MouseMove, {}, 0, mouse->x, mouse->y));
            for (int b = 0; b < 3; ++b)
                if (mouseButtons[b]) out.push_back(Tapeevent::Of(Tapeevent::MouseButton, {}, b, 0, 1));
            for (const auto& [id, p] : touches)
                out.push_back(Tapeevent::Of(Tapeevent::TouchDown, {}, id, p.x, p.y));
            return out;
        }
    };

    void FeedFrame(std::size_t i) {
        for (const Tapeevent& e : play_[i].events)
            e.ApplyTo(engine_.input());
    }

    eng::Engine& engine_;
    Held fed_, consumed_;
    bool recording_ = false, overflowed_ = false;
    std::vector<Tapeevent> pending_;
    std::vector<Tapeframe> frames_;
    bool playing_ = false, finished_ = false;
    std::vector<Tapeframe> play_;
    std::size_t next_ = 0;
    std::vector<Tapeevent> watcher_;
    std::optional<float> nextSeconds_;
};
