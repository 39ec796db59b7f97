#pragma once
// The advertising SDK as the game sees it: one front object that survives scene changes and shows
// interstitial, app-open and rewarded-video adverts as a full-screen overlay with a close control. An
// advert runs for `advertSeconds` of real time and then closes by itself (0: it closes in the next
// frame); the close control ends it earlier. A rewarded video that ran to its end calls its completion;
// one closed early calls its skip instead. Every request is recorded.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace eng {

class Engine;
class Object;

struct AdsSettings {
    float advertSeconds = 3.0f;
};

enum class AdKind { Interstitial, AppOpen, Rewarded };
const char* AdKindName(AdKind kind);

struct AdRequest {
    AdKind kind;
    float realTime;       // when it was asked for
    bool shown;           // false: another advert was on screen
    std::string outcome;  // "completed", "closed", "skipped", "" while it runs or when not shown
};

class AdsSdk;

// The component on the front object: times the advert in real time and owns the overlay.
class AdsFront : public Component {
  public:
    void Update() override;
    AdsSdk* sdk = nullptr;
};

class AdsSdk {
  public:
    AdsSdk(Engine& engine, AdsSettings settings);
    ~AdsSdk();
    AdsSdk(const AdsSdk&) = delete;
    AdsSdk& operator=(const AdsSdk&) = delete;

    void ShowInterstitial();
    void ShowAppOpen();
    // `completed` runs on the main thread when the video played to its end, `skipped` when it was closed
    // early. Neither runs when another advert was on screen.
    void ShowRewarded(std::function<void()> completed, std::function<void()> skipped = {});

    bool showing() const { return showing_; }
    AdKind showingKind() const { return kind_; }
    // The close control.
    void Close();
    const std::vector<AdRequest>& requests() const { return requests_; }
    std::vector<std::string> RequestNames() const;
    // The front object ("AdsSdk"), created at start; it survives scene changes.
    Object* front() const { return front_.get(); }
    Object* overlay() const { return overlay_.get(); }
    AdsSettings& settings() { return settings_; }

    // Called by the front every frame.
    void Tick();

  private:
    bool Begin(AdKind kind);
    void End(const char* outcome);
    void BuildOverlay();
    void UpdateLabels();

    Engine& engine_;
    AdsSettings settings_;
    Ref<Object> front_, overlay_, titleLabel_, timeLabel_, closeButton_;
    std::vector<AdRequest> requests_;
    bool showing_ = false;
    AdKind kind_ = AdKind::Interstitial;
    double startedReal_ = 0;
    std::uint64_t startedFrame_ = 0;
    std::function<void()> completed_, skipped_;
};

}  // namespace eng
