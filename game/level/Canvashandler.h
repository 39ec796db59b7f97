#pragma once
#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"

// Keeps a canvas drawn and answering touches exactly while this handler is enabled, so a panel can be
// switched off without deactivating the objects under it.
class Canvashandler : public eng::Component {
  public:
    eng::Ref<eng::Canvas> Thiscanvas;
    eng::Ref<eng::CanvasScaler> Thiscanvasscaler;
    eng::Ref<eng::GraphicRaycaster> Thisgraphicraycaster;

    void OnEnable() override;
    void OnDisable() override;
    void Setstatus(bool status);
};
