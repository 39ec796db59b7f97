#pragma once
// The scene's way to offer a rewarded video: on a button, a press asks the advertising SDK for the video;
// when it played to its end `onCompleted` is raised (scene-bound listeners grant the reward), when it was
// closed early `onSkipped`. A scene that is gone by then hears nothing.
//   { "type": "RewardedVideoButton", "fields": { "onCompleted": [
//       { "target": "Canvas/WatchVideoPopup", "type": "WatchVehicle", "op": "WatchVideoToUnlock" } ] } }
#include "engine/core/Component.h"
#include "engine/ui/UiEvent.h"

namespace eng {

class RewardedVideoButton : public Component {
  public:
    Event onCompleted;
    Event onSkipped;

    void Awake() override;
    void Show();
};

// The kits' component types and their fields for scene files.
void RegisterKitTypes();

}  // namespace eng
