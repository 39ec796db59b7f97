#pragma once
#include "engine/core/Component.h"

// Shows the renderer's frame statistics in the label on its object: frames drawn, median and p99 frame
// time, the quality level chosen and the picture the frames are drawn at now. Refreshed every
// updateInterval seconds of real time, so a paused game still shows them.
class FrameStatsHUD : public eng::Component {
  public:
    float updateInterval = 0.5f;
    float timeleft = 0;

    void Update() override;
};
