#pragma once
#include "engine/core/Engine.h"
#include "engine/ui/Slider.h"

// The splash fill bar. It survives scene changes, fills once per enable over fillingTime seconds of scaled
// time, then hides itself and asks for the app-open advert. The first bar of the run is the only one: a
// copy that a later splash brings destroys its own object.
class ImageFillController : public eng::Component {
  public:
    eng::Ref<eng::Slider> fillSlider;
    float targetFillValue = 1;
    float fillingTime = 2;
    float initialFillValue = 0;
    float fillStartTime = 0;
    bool isFilling = false;

    static eng::Ref<ImageFillController> instance;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
};
