/*
 * Turns a press of the Button found beside this component into a rewarded-video request, and
 * raises one of two events with the outcome.
 */
#include "engine/kits/RewardedVideoButton.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/kits/CarController.h"
#include "engine/kits/Kits.h"
#include "engine/ui/Button.h"

namespace eng {

void RewardedVideoButton::Awake() {
    if (auto* b = GetComponent<Button>()) {
        // Each callback holds a Ref and tests it before use, so one that runs after the component
        // is gone does nothing.
        Ref<RewardedVideoButton> self(this);
        b->onClick.AddListener([self] {
            if (self) self->Show();
        });
    }
}

void RewardedVideoButton::Show() {
    Ref<RewardedVideoButton> self(this);
    Kits::Ensure(engine()).ads().ShowRewarded(
        [self] {
            if (self) self->onCompleted.Invoke();
        },
        [self] {
            if (self) self->onSkipped.Invoke();
        });
}

void RegisterKitTypes() {
    Register<RewardedVideoButton>("RewardedVideoButton")
        .Field("onCompleted", &RewardedVideoButton::onCompleted)
        .Field("onSkipped", &RewardedVideoButton::onSkipped)
        .Op("Show", &RewardedVideoButton::Show);
    RegisterCarKit();
}

}  // namespace eng
