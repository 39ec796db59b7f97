#include "game/level/CheckBike.h"

#include "engine/core/Registry.h"

void CheckBike::FixedUpdate() {
    if (eng::Object* bike = Mainobj.get()) {
        Angles = bike->transform().eulerAngles();
        // Past a vertical pitch (a loop, a backflip) the angles read as rolled by 180: keep that, or squaring
        // it to 0 would turn the bike half a turn about its length in mid-air. AIControl holds the same.
        Angles.z = Angles.z > 90 && Angles.z < 270 ? 180.0f : 0.0f;
        bike->transform().SetEulerAngles(Angles);
    }
    if (eng::Rigidbody* rb = Rigidbodyobj.get()) rb->constraints = eng::FreezeRotationZ;
}

SD_REGISTRATION(RegisterCheckBike) {
    eng::Register<CheckBike>("CheckBike")
        .Field("Mainobj", &CheckBike::Mainobj)
        .Field("Rigidbodyobj", &CheckBike::Rigidbodyobj)
        .Field("Angles", &CheckBike::Angles);
}
