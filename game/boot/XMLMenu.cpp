/*
 * Starts a coroutine that waits 3 seconds and then loads scene 1, if a scene manager is present.
 */
#include "game/boot/XMLMenu.h"

#include "engine/scene/SceneManager.h"

void XMLMenu::Start() {
    StartCoroutine(CloseSplashscreen(), "CloseSplashscreen");
}

eng::Routine XMLMenu::CloseSplashscreen() {
    co_await eng::WaitForSeconds{3.0f};
    if (auto* scenes = engine().Get<eng::SceneManager>()) scenes->LoadScene(1);
}

SD_REGISTRATION(RegisterXMLMenu) {
    eng::Register<XMLMenu>("XMLMenu");
}
