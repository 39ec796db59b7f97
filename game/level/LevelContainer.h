#pragma once
#include <vector>

#include "engine/core/Engine.h"

// Holds the root of every level of the gameplay scene (level n at index n - 1), all inactive until the
// HUD switches the chosen one on.
class LevelContainer : public eng::Component {
  public:
    static eng::Ref<LevelContainer> mee;
    // Disablelevels never looks past this many roots.
    static constexpr int kMaxLevels = 20;

    std::vector<eng::Ref<eng::Object>> AllLevels;

    void OnEnable() override;
    void Start() override;

    void Dealy();
    void Disablelevels();
    // The root of level number `level` (1-based), or null when there is none.
    eng::Object* LevelRoot(int level) const;
    int levelCount() const { return static_cast<int>(AllLevels.size()); }
};
