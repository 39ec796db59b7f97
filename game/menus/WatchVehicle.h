#pragma once
#include <string>
#include <vector>

#include "engine/core/Engine.h"

// The free-vehicle popup. The unlock is bound to the video's reward, not to the button, so a video
// skipped half way gives nothing.
class WatchVehicle : public eng::Component {
  public:
    static eng::Ref<WatchVehicle> mee;

    std::vector<eng::Ref<eng::Object>> UnlockWatcObj;  // the popup's visible parts
    eng::Ref<eng::Object> CloseBtn;
    std::vector<int> StoredIndex;
    std::string Dataa;
    int MVal = -1;  // the offered vehicle; -1 while nothing is offered

    void Awake() override;

    void Open();
    void enableClose();
    void PickRandomPos(std::string Val);
    void WatchVideoToUnlock();
    void Close();

  private:
    void HideParts();
    void ShowGarageArrows(bool show);
};
