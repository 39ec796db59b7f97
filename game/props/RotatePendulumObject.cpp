/*
 * r_type picks one of two paths: the pendulum is set up once in Start and left to a looping tween,
 * while rotation is stepped in Update. Both do nothing when the axis value names no axis.
 */
#include "game/props/RotatePendulumObject.h"

#include "engine/tween/Tweens.h"

namespace {
// The axis as an index, or -1 for a value a scene may hold but that names no axis.
int AxisIndex(RotatePendulumObject::RotationAxis axis) {
    const int i = static_cast<int>(axis);
    return i >= 0 && i <= 2 ? i : -1;
}
}  // namespace

void RotatePendulumObject::Start() {
    if (r_type != Typee::Pendulum) return;
    const int i = AxisIndex(axis);
    if (i < 0) return;
    eng::Vec3 angles = transform().localEulerAngles();
    // Moves to one end first so that the swing covers both sides: resting at 10 with pendulum_dist
    // 30, it runs from -20 to 40 and back.
    angles[i] -= pendulum_dist;
    transform().SetLocalEulerAngles(angles);
    eng::Vec3 goal = angles;
    goal[i] += 2 * pendulum_dist;
    // Indexed by the axis number, so the order must match RotationAxis.
    const eng::Axes only[] = {eng::Axes::X, eng::Axes::Y, eng::Axes::Z};
    eng::Tweens::Install(engine())
        .RotateTo(object(), goal, pendumum_time, eng::Space::Self, only[i])
        .SetEase(eng::Ease::InOutSine)
        .SetLoop(eng::Loop::PingPong);
}

void RotatePendulumObject::Update() {
    if (r_type != Typee::Rotation || speed == 0) return;
    const int i = AxisIndex(axis);
    if (i < 0) return;
    eng::Vec3 step{};
    // Speed 2 gives 120 degrees a second at 60 frames a second, but 60 at 30.
    step[i] = speed;
    transform().Rotate(step, eng::Space::Self);
}

SD_REGISTRATION(RegisterRotatePendulumObject) {
    using R = RotatePendulumObject;
    eng::RegisterEnum<R::Typee>({{"Rotation", R::Typee::Rotation}, {"Pendulum", R::Typee::Pendulum}});
    eng::RegisterEnum<R::RotationAxis>(
        {{"X", R::RotationAxis::X}, {"Y", R::RotationAxis::Y}, {"Z", R::RotationAxis::Z}});
    eng::Register<R>("RotatePendulumObject")
        .Field("r_type", &R::r_type)
        .Field("axis", &R::axis)
        .Field("pendulum_dist", &R::pendulum_dist)
        .Field("pendumum_time", &R::pendumum_time)
        .Field("speed", &R::speed);
}
