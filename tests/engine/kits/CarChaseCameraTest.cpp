// The car's chase camera: behind and above its car, swinging round with it, kept in front of walls.
#include "engine/kits/CarChaseCamera.h"
#include "engine/render/Camera.h"
#include "tests/engine/kits/CarTestCar.h"

namespace eng::test {
namespace {

class CarChaseCameraTest : public CarTest {
  protected:
    void SetUp() override {
        CarTest::SetUp();
        Object* o = engine.CreateObject("CarCamera");
        o->AddComponent<Camera>();
        cam = o->AddComponent<CarChaseCamera>();
    }
    // Where the camera should settle for the car's heading.
    Vec3 Behind(const CarController& car, float headingDeg) const {
        return car.transform().position() +
               Quat::Euler(0, headingDeg, 0) * Vec3{0, cam->height, -cam->distance};
    }
    CarChaseCamera* cam = nullptr;
};

TEST_F(CarChaseCameraTest, TakesTheCarFollowsItRoundAndStaysInFrontOfWalls) {
    Ground();
    CarController* car = MakeCar(kTunings[1], {0, 0, 0}, 30);
    Frames(1);
    Object* scenery = engine.CreateObject("Scenery");  // no car on it: not a target
    cam->SetCar(scenery);
    EXPECT_FALSE(cam->target);
    cam->SetCar(&car->object());
    ASSERT_EQ(cam->target.get(), car);
    EXPECT_LT(Distance(cam->transform().position(), Behind(*car, 30)), 1e-3f);  // there at once
    const Vec3 look = car->transform().position() + Vec3{0, cam->lookHeight, 0} - cam->transform().position();
    EXPECT_GT(Dot(cam->transform().forward(), look.Normalized()), 0.999f);

    // The car turns round; the camera swings round behind it.
    car->transform().SetEulerAngles({0, 120, 0});
    RunSeconds(3);
    EXPECT_LT(Distance(cam->transform().position(), Behind(*car, 120)), 0.3f);

    // A wall between the car and where the camera would be: the camera stays on the car's side.
    const Vec3 wallAt = car->transform().position() + Quat::Euler(0, 120, 0) * Vec3{0, 1, -3};
    Box("Wall", wallAt, {20, 6, 0.3f}, {0, 120, 0});
    RunSeconds(1);
    const Vec3 toCam = cam->transform().position() - car->transform().position();
    EXPECT_LT(Dot(toCam, Quat::Euler(0, 120, 0) * Vec3{0, 0, -1}), 3.0f - 0.15f);

    // Faster, a wider view.
    auto* lens = cam->GetComponent<Camera>();
    const float atRest = lens->fieldOfView;
    car->driverInput = {.throttle = 1};  // away from the wall
    RunSeconds(4);
    EXPECT_GT(lens->fieldOfView, atRest + 2);
}

}  // namespace
}  // namespace eng::test
