/*
 * Each enabling queues one call that switches the object off after timetodisable seconds; the
 * queued name matches the registered Op.
 */
#include "game/level/Disableit.h"

void Disableit::OnEnable() {
    Invoke("Disableobjectnow", timetodisable);
}

void Disableit::Disableobjectnow() {
    object().SetActive(false);
}

SD_REGISTRATION(RegisterDisableit) {
    eng::Register<Disableit>("Disableit")
        .Field("timetodisable", &Disableit::timetodisable)
        .Op("Disableobjectnow", &Disableit::Disableobjectnow);
}
