#pragma once
#include "engine/core/Engine.h"

// Picks the quality level by the device's memory: 2048 MB or less is level 0, more is level 2.
class QualitySettingsInGame : public eng::Component {
  public:
    void Start() override;
    static int LevelForMemory(int memoryMB) { return memoryMB <= 2048 ? 0 : 2; }
};
