#pragma once
#include <string>
#include <vector>

#include "engine/core/Engine.h"

// The watch-video popup: offers one of the first five locked vehicles, picked at random, and unlocks
// it when the rewarded video has been watched (WatchVideoToUnlock, bound to the video's reward).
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
