/*
 * Keeps its object on a sphere around the target, with x as yaw, y as pitch and distance as
 * radius. Each LateUpdate builds the pose from these and then adds the touch drags to the angles.
 */
#include "game/player/Orbitcam.h"

#include "engine/core/Registry.h"
#include "engine/math/Mathf.h"

using namespace eng;

// Folds by one turn at most before clamping: 370 becomes 10, which limits of -20 and 80 leave as
// it is.
float Orbitcam::ClampAngle(float angle, float min, float max) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return Clamp(angle, min, max);
}

// The pose uses last frame's angles; this frame's drags count from the next.
void Orbitcam::LateUpdate() {
    Object* centre = target.get();
    if (!centre) return;
    rotation = Quat::Euler(y, x, 0);
    distance = Clamp(distance - 5 * input().GetAxis("Mouse ScrollWheel"), distanceMin, distanceMax);
    negDistance = {0, 0, -distance};
    position = rotation * negDistance + centre->transform().position();
    transform().SetRotation(rotation);
    transform().SetPosition(position);
    for (const Touch& t : input().touches()) {
        // Yaw speeds up with distance, pitch does not: at the defaults one unit of drag gives 120
        // * 5 * 0.004 = 2.4 degrees of yaw and 0.72 of pitch.
        x += t.deltaPosition.x * xSpeed * distance * 0.004f;
        y += t.deltaPosition.y * ySpeed * -0.006f;
    }
    // Yaw is left unlimited, so the circling can go on round.
    y = ClampAngle(y, yMinLimit, yMaxLimit);
}

SD_REGISTRATION(RegisterOrbitcam) {
    Register<Orbitcam>("Orbitcam")
        .Field("distance", &Orbitcam::distance)
        .Field("xSpeed", &Orbitcam::xSpeed)
        .Field("ySpeed", &Orbitcam::ySpeed)
        .Field("yMinLimit", &Orbitcam::yMinLimit)
        .Field("yMaxLimit", &Orbitcam::yMaxLimit)
        .Field("distanceMin", &Orbitcam::distanceMin)
        .Field("distanceMax", &Orbitcam::distanceMax)
        .Field("negDistance", &Orbitcam::negDistance)
        .Field("position", &Orbitcam::position)
        .Field("rotation", &Orbitcam::rotation)
        .Field("target", &Orbitcam::target)
        .Field("x", &Orbitcam::x)
        .Field("y", &Orbitcam::y);
}
