/*
 * Builds the wall in one pass, inside the frame update that finds the flag set. Createnow can also
 * be called directly, and then leaves the flag alone.
 */
#include "game/level/CreateWall.h"

void CreateWall::Update() {
    // The flag is cleared before building, so one setting gives one attempt, even when the brick
    // template is missing.
    if (!Createwallnow) return;
    Createwallnow = false;
    Createnow();
}

void CreateWall::Createnow() {
    const eng::Object* brick = Wallobj.get();
    if (!brick) {
        log().Error("CreateWall on " + object().Path() + ": no brick template (Wallobj), no wall built");
        return;
    }
    Wallsetup* setup = _wallsetupref.get();
    if (!setup)
        log().Warning("CreateWall on " + object().Path() +
                      ": no wall setup (_wallsetupref), the bricks will stand for good");

    eng::Object* wall = engine().CreateObject("Wall");
    wall->transform().SetPosition({0, 0, 0});
    // The list is emptied first, so the setup knows only the newest wall's bodies; an earlier
    // "Wall" object stays in the scene.
    if (setup) setup->Allbricks.clear();

    const eng::Vec3 size = brick->transform().localScale();
    const eng::Quat turn = brick->transform().rotation();
    for (int r = 0; r < Rows; ++r) {
        for (int c = 0; c < Columns; ++c) {
            // With a brick scale of (2, 1, 1), the brick at r = 3, c = 4 stands at (6, 4, 0).
            const eng::Vec3 at{size.x * static_cast<float>(r), size.y * static_cast<float>(c), 0};
            eng::Object* copy = engine().Instantiate(*brick, at, turn);
            // The template may be kept hidden in the scene; the bricks made from it are meant to be seen.
            copy->SetActive(true);
            copy->transform().SetParent(&wall->transform(), true);
            if (setup)
                if (auto* body = copy->GetComponent<eng::Rigidbody>()) setup->Allbricks.push_back(body);
        }
    }
}

SD_REGISTRATION(RegisterCreateWall) {
    eng::Register<CreateWall>("CreateWall")
        .Field("Createwallnow", &CreateWall::Createwallnow)
        .Field("Rows", &CreateWall::Rows)
        .Field("Columns", &CreateWall::Columns)
        .Field("Wallobj", &CreateWall::Wallobj)
        .Field("_wallsetupref", &CreateWall::_wallsetupref)
        .Op("Createnow", &CreateWall::Createnow);
}
