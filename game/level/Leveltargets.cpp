/*
 * Overwrites the HUD's target count whenever the level comes on; without a HUD nothing happens.
 */
#include "game/level/Leveltargets.h"

#include "engine/core/Registry.h"
#include "game/level/UIcontrols.h"

void Leveltargets::OnEnable() {
    if (UIcontrols* hud = UIcontrols::Obj.get()) hud->Targetcount = Targetcount;
}

SD_REGISTRATION(RegisterLeveltargets) {
    eng::Register<Leveltargets>("Leveltargets").Field("Targetcount", &Leveltargets::Targetcount);
}
