#include "game/boot/XMLMenu.h"

#include "engine/scene/SceneManager.h"
#include "game/boot/EnterPlayerName.h"

void XMLMenu::Start() {
    StartCoroutine(CloseSplashscreen(), "CloseSplashscreen");
}

eng::Routine XMLMenu::CloseSplashscreen() {
    co_await eng::WaitForSeconds{3.0f};
    // On a first start the player is still entering a name: the menu waits for it.
    co_await eng::WaitUntil{[] { return !EnterPlayerName::Shown(); }};
    if (auto* scenes = engine().Get<eng::SceneManager>()) scenes->LoadScene(1);
}

SD_REGISTRATION(RegisterXMLMenu) {
    eng::Register<XMLMenu>("XMLMenu");
}
