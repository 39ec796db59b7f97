/*
 * Keeps the level roots within reach of the HUD through mee and switches on the shared content
 * when it starts. Choosing and enabling a root is left to the HUD.
 */
#include "game/level/LevelContainer.h"

#include <algorithm>

#include "game/level/EnableContent.h"

eng::Ref<LevelContainer> LevelContainer::mee;

void LevelContainer::OnEnable() {
    Invoke("Dealy", 0.5f);
}

void LevelContainer::Start() {
    log().Info("Instart");
    mee = this;
    // EnableContent sits before this object in the scene, so it has registered by now.
    if (EnableContent::mee) EnableContent::mee->EnableThings();
}

void LevelContainer::Dealy() {
    log().Info("InDelay");
}

void LevelContainer::Disablelevels() {
    // With 25 roots only indexes 0 to 19 are switched off; empty entries are skipped.
    const int n = std::min(levelCount(), kMaxLevels);
    for (int i = 0; i < n; ++i)
        if (eng::Object* root = AllLevels[static_cast<std::size_t>(i)].get()) root->SetActive(false);
}

eng::Object* LevelContainer::LevelRoot(int level) const {
    // Level 1 maps to index 0. Level 0 and levelCount() + 1 both give null, as does an empty
    // entry.
    if (level < 1 || level > levelCount()) return nullptr;
    return AllLevels[static_cast<std::size_t>(level - 1)].get();
}

SD_REGISTRATION(RegisterLevelContainer) {
    eng::Register<LevelContainer>("LevelContainer")
        .StaticField("mee", &LevelContainer::mee)
        .Field("AllLevels", &LevelContainer::AllLevels)
        .Op("Dealy", &LevelContainer::Dealy)
        .Op("Disablelevels", &LevelContainer::Disablelevels);
}
