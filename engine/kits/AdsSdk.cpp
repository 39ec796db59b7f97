#include "engine/kits/AdsSdk.h"

#include "engine/core/Engine.h"

namespace eng {

const char* AdKindName(AdKind kind) {
    switch (kind) {
        case AdKind::Interstitial: return "interstitial";
        case AdKind::AppOpen: return "app-open";
        case AdKind::Rewarded: return "rewarded";
    }
    return "?";
}

void AdsFront::Update() {
    if (sdk) sdk->Tick();
}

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
    for (const auto& r : requests_) out.emplace_back(AdKindName(r.kind));
    return out;
}

bool AdsSdk::Begin(AdKind kind) {
    bool free = !showing_;
    requests_.push_back({kind, engine_.time().unscaledTime(), free, ""});
    if (!free) return false;
    showing_ = true;
    kind_ = kind;
    startedReal_ = engine_.time().unscaledTimeExact();
    startedFrame_ = engine_.time().frameCount();
    if (Object* o = overlay_.get()) o->SetActive(true);
    return true;
}

void AdsSdk::ShowInterstitial() { Begin(AdKind::Interstitial); }
void AdsSdk::ShowAppOpen() { Begin(AdKind::AppOpen); }

void AdsSdk::ShowRewarded(std::function<void()> completed, std::function<void()> skipped) {
    if (!Begin(AdKind::Rewarded)) return;
    completed_ = std::move(completed);
    skipped_ = std::move(skipped);
}

void AdsSdk::Close() {
    if (showing_) End(kind_ == AdKind::Rewarded ? "skipped" : "closed");
}

void AdsSdk::End(const char* outcome) {
    showing_ = false;
    for (auto it = requests_.rbegin(); it != requests_.rend(); ++it)
        if (it->shown && it->outcome.empty()) {
            it->outcome = outcome;
            break;
        }
    if (Object* o = overlay_.get()) o->SetActive(false);
    auto completed = std::move(completed_);
    auto skipped = std::move(skipped_);
    completed_ = nullptr;
    skipped_ = nullptr;
    if (std::string_view(outcome) == "completed") {
        if (completed) completed();
    } else if (skipped) {
        skipped();
    }
}

void AdsSdk::Tick() {
    if (!showing_) return;
    double elapsed = engine_.time().unscaledTimeExact() - startedReal_;
    // Shown for at least the frame after the request, so the overlay is on screen once.
    if (engine_.time().frameCount() > startedFrame_ && elapsed >= settings_.advertSeconds) {
        End(kind_ == AdKind::Rewarded ? "completed" : "closed");
        return;
    }
}

void AdsSdk::BuildOverlay() {}

}  // namespace eng
