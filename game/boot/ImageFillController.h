#pragma once
#include <vector>
#include "engine/core/Engine.h"

#include "engine/ui/Slider.h"

// The splash fill bar. It survives scene changes, fills once per enable over fillingTime seconds of scaled
// time, then hides itself and asks for the app-open advert. The first bar of the run is the only one: a
// copy that a later splash brings destroys its own object.
//
// The advert waits while a window of the first start is up (the name entry, and the objects listed in
// holdAdvertWhile: the partner's consent form), so that it never covers what the player must answer.
class ImageFillController : public eng::Component {
  public:
    eng::Ref<eng::Slider> fillSlider;
    float targetFillValue = 1;
    float fillingTime = 2;
    float initialFillValue = 0;
    float fillStartTime = 0;
    bool isFilling = false;
    std::vector<eng::Ref<eng::Object>> holdAdvertWhile;

    static eng::Ref<ImageFillController> instance;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void ShowOpenAdvert();

  private:
    bool held_ = false;
};
