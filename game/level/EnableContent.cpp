/*
 * Start publishes the instance in mee and shows LObj at once, while MObj waits until EnableThings
 * is called, which LevelContainer does through mee.
 */
#include "game/level/EnableContent.h"

eng::Ref<EnableContent> EnableContent::mee;

void EnableContent::Start() {
    mee = this;
    if (LObj) LObj->SetActive(true);
}

void EnableContent::EnableThings() {
    if (MObj) MObj->SetActive(true);
}

SD_REGISTRATION(RegisterEnableContent) {
    eng::Register<EnableContent>("EnableContent")
        .StaticField("mee", &EnableContent::mee)
        .Field("MObj", &EnableContent::MObj)
        .Field("LObj", &EnableContent::LObj)
        .Op("EnableThings", &EnableContent::EnableThings);
}
