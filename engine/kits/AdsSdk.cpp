/*
 * Runs one simulated advert at a time over the game, timed in real seconds. The show calls all go
 * through Begin, which records the request and either refuses it or raises the overlay. After that
 * the front object's Update drives Tick each frame, and the advert finishes in End, reached from
 * Tick when the time is up or from Close when the player ends it early. The overlay hangs below
 * the front object and is built once, then switched on and off. No advert is queued: a request
 * made while another runs is recorded as not shown and dropped.
 */
#include "engine/kits/AdsSdk.h"

#include <cmath>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/Modal.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace eng {

const char* AdKindName(AdKind kind) {
    switch (kind) {
        case AdKind::Interstitial:
            return "interstitial";
        case AdKind::AppOpen:
            return "app-open";
        case AdKind::Rewarded:
            return "rewarded";
    }
    // Reached only by a value outside the enumerators, such as one cast from a bad integer.
    return "?";
}

void AdsFront::Update() {
    if (sdk) sdk->Tick();
}

// The front object must exist, with its AdsFront attached, before BuildOverlay runs, which parents
// the overlay to it and fetches that component for the close button.
AdsSdk::AdsSdk(Engine& engine, AdsSettings settings) : engine_(engine), settings_(settings) {
    Object* front = engine_.CreateObject("AdsSdk");
    engine_.DontDestroyOnLoad(front);
    front->AddComponent<AdsFront>()->sdk = this;
    front_ = front;
    BuildOverlay();
}

AdsSdk::~AdsSdk() {
    // The engine destroys its objects before its services; this only matters for an SDK dropped early.
    if (Object* f = front_.get())
        if (auto* c = f->GetComponent<AdsFront>()) c->sdk = nullptr;
}

std::vector<std::string> AdsSdk::RequestNames() const {
    std::vector<std::string> out;
    for (const auto& r : requests_)
        out.emplace_back(AdKindName(r.kind));
    return out;
}

// Returns whether the advert got the screen. A refused request is still recorded, so the history
// also holds what the game asked for in vain.
bool AdsSdk::Begin(AdKind kind) {
    bool free = !showing_;
    requests_.push_back({kind, engine_.time().unscaledTime(), free, ""});
    if (!free) return false;
    showing_ = true;
    kind_ = kind;
    startedReal_ = engine_.time().unscaledTimeExact();
    startedFrame_ = engine_.time().frameCount();
    // Needs kind_ and startedReal_ set above, and comes before the overlay is switched on so that
    // it never appears with the previous advert's text.
    UpdateLabels();
    if (Object* o = overlay_.get()) o->SetActive(true);
    return true;
}

void AdsSdk::ShowInterstitial() {
    Begin(AdKind::Interstitial);
}
void AdsSdk::ShowAppOpen() {
    Begin(AdKind::AppOpen);
}

void AdsSdk::ShowRewarded(std::function<void()> completed, std::function<void()> skipped) {
    // A refused request leaves the stored callbacks alone, since they belong to the rewarded video
    // that may be running.
    if (!Begin(AdKind::Rewarded)) return;
    completed_ = std::move(completed);
    skipped_ = std::move(skipped);
}

void AdsSdk::Close() {
    if (showing_) End(kind_ == AdKind::Rewarded ? "skipped" : "closed");
}

// Both ways out of an advert meet here; the outcome text decides which callback runs.
void AdsSdk::End(const char* outcome) {
    showing_ = false;
    // The running advert need not be the last entry, because refused requests may have been added
    // after it. The search goes backwards to the newest one that was shown and has no outcome yet.
    for (auto it = requests_.rbegin(); it != requests_.rend(); ++it)
        if (it->shown && it->outcome.empty()) {
            it->outcome = outcome;
            break;
        }
    if (Object* o = overlay_.get()) o->SetActive(false);
    // The callbacks are taken out of the members before either runs, and showing_ is already
    // false, so a callback may itself ask for the next rewarded video without its new callbacks
    // being wiped.
    auto completed = std::move(completed_);
    auto skipped = std::move(skipped_);
    completed_ = nullptr;
    skipped_ = nullptr;
    // Compared as text, since == on two char pointers would compare addresses. Interstitial and
    // app-open adverts store no callbacks, so "closed" calls nothing for them.
    if (std::string_view(outcome) == "completed") {
        if (completed) completed();
    } else if (skipped) {
        skipped();
    }
}

void AdsSdk::Tick() {
    if (!showing_) return;
    // The settings are read afresh each frame, so changing advertSeconds affects an advert already
    // running.
    double elapsed = engine_.time().unscaledTimeExact() - startedReal_;
    // Shown for at least the frame after the request, so the overlay is on screen once.
    if (engine_.time().frameCount() > startedFrame_ && elapsed >= settings_.advertSeconds) {
        End(kind_ == AdKind::Rewarded ? "completed" : "closed");
        return;
    }
    UpdateLabels();
}

namespace {
// Anchors at opposite corners with no extra size make the rectangle fill its parent at any screen
// size.
RectTransform* Stretch(Object* o) {
    auto* r = o->AddComponent<RectTransform>();
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 1};
    r->sizeDelta = {0, 0};
    return r;
}
Text* Label(Object* o, float size, TextAnchor alignment, std::string text = {}) {
    auto* t = o->AddComponent<Text>();
    t->text = std::move(text);
    t->fontSize = size;
    t->alignment = alignment;
    t->color = Color::White();
    t->raycastTarget = false;
    return t;
}
}  // namespace

// A full-screen canvas over everything: a dark backdrop that swallows presses, the advert's title, its
// countdown and a close control in the top-right corner (inside the TV-safe margin).
void AdsSdk::BuildOverlay() {
    Object* overlay = engine_.CreateObject("AdOverlay", front_.get());
    // Switched off before its parts are added, so nothing shows until Begin.
    overlay->SetActive(false);
    Stretch(overlay);
    auto* canvas = overlay->AddComponent<Canvas>();
    canvas->sortingOrder = 32000;
    overlay->AddComponent<CanvasScaler>();
    overlay->AddComponent<GraphicRaycaster>();
    overlay_ = overlay;

    Object* backdrop = engine_.CreateObject("Backdrop", overlay);
    Stretch(backdrop);
    backdrop->AddComponent<Image>()->color = {0.05f, 0.05f, 0.08f, 0.96f};

    Object* title = engine_.CreateObject("Title", overlay);
    Stretch(title);
    Label(title, 48, TextAnchor::MiddleCenter, "Advertisement");
    titleLabel_ = title;

    Object* time = engine_.CreateObject("Countdown", overlay);
    auto* tr = time->AddComponent<RectTransform>();
    tr->anchorMin = {0.5f, 0.5f};
    tr->anchorMax = {0.5f, 0.5f};
    tr->sizeDelta = {600, 40};
    tr->SetAnchoredPosition({0, -70});
    Label(time, 24, TextAnchor::MiddleCenter);
    timeLabel_ = time;

    Object* close = engine_.CreateObject("Close", overlay);
    auto* cr = close->AddComponent<RectTransform>();
    cr->anchorMin = {1, 1};
    cr->anchorMax = {1, 1};
    // With anchor and pivot both in the top-right corner, the offset below is the gap between the
    // two corners: 64 units in from the right and 36 down.
    cr->pivot = {1, 1};
    cr->sizeDelta = {72, 72};
    cr->SetAnchoredPosition({-64, -36});
    close->AddComponent<Image>()->color = {0.85f, 0.85f, 0.85f, 1};
    auto* button = close->AddComponent<Button>();
    // The button reaches the SDK through the front component instead of holding a pointer to it.
    // Once the destructor has cleared `sdk`, or the front is gone, a press does nothing.
    Ref<AdsFront> frontRef(front_->GetComponent<AdsFront>());
    button->onClick.AddListener([frontRef] {
        if (auto* f = frontRef.get(); f && f->sdk) f->sdk->Close();
    });
    Object* x = engine_.CreateObject("Label", close);
    Stretch(x);
    Label(x, 40, TextAnchor::MiddleCenter, "X");
    x->GetComponent<Text>()->color = {0.1f, 0.1f, 0.1f, 1};
    closeButton_ = close;
    // While an advert runs, the game below gets no keys or presses; Back closes it like its X.
    overlay->AddComponent<Modal>()->backButton = button;
}

void AdsSdk::UpdateLabels() {
    if (auto* t = titleLabel_.get())
        if (auto* label = t->GetComponent<Text>())
            label->text = kind_ == AdKind::Rewarded
                              ? "Rewarded video"
                              : (kind_ == AdKind::AppOpen ? "Advertisement (app open)" : "Advertisement");
    if (auto* t = timeLabel_.get())
        if (auto* label = t->GetComponent<Text>()) {
            double left = settings_.advertSeconds - (engine_.time().unscaledTimeExact() - startedReal_);
            // Rounded up, so the count never shows 0 while time remains: with 3 s to run, 1.2 s in
            // leaves 1.8 and shows 2. The lower bound of 0 covers a frame that lands past the end.
            int seconds = static_cast<int>(std::ceil(std::max(0.0, left)));
            label->text = kind_ == AdKind::Rewarded ? "Reward in " + std::to_string(seconds) + " s"
                                                    : "Closes in " + std::to_string(seconds) + " s";
        }
}

}  // namespace eng
