#pragma once
#include "engine/core/Engine.h"

// Picks the quality level by the device's memory: 2048 MB or less is level 0, more is level 2. A device
// that draws on the CPU (a software renderer) starts at level 0 whatever its memory; the renderer then
// adapts the picture to the frame rate at run time, below the level chosen.
class QualitySettingsInGame : public eng::Component {
  public:
    void Start() override;
    static int LevelForMemory(int memoryMB) { return memoryMB <= 2048 ? 0 : 2; }
    static int LevelFor(int memoryMB, bool softwareGraphics) {
        return softwareGraphics ? 0 : LevelForMemory(memoryMB);
    }
};
