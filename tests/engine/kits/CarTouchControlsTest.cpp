// The car's on-screen controls: hold buttons under fingers, read by a listening car.
#include "engine/kits/CarTouchControls.h"
#include "engine/ui/PressEvents.h"
#include "tests/engine/kits/CarTestCar.h"
#include "tests/engine/ui/UiFixture.h"

namespace eng::test {
namespace {

// Fingers go through the EventSystem at screen positions and land on PressEvents buttons, and
// CarTouchControls turns what is held into input that a listening car takes into its driverInput.
class CarTouchControlsTest : public CarTest {
  protected:
    void SetUp() override {
        // The base sets up the physics world and the car kit's registration, which have to be
        // there before the controls and cars are made.
        CarTest::SetUp();
        ui = &EventSystem::Install(engine);
        canvas = engine.CreateObject("CarCanvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<CanvasScaler>();
        canvas->AddComponent<GraphicRaycaster>();
        controls = canvas->AddComponent<CarTouchControls>();
        controls->steerLeft = Hold("Left", {-500, -250});
        controls->steerRight = Hold("Right", {-300, -250});
        controls->throttle = Hold("Gas", {500, -250});
        controls->brake = Hold("Brake", {300, -250});
        controls->handBrake = Hold("HandBrake", {500, -50});
    }
    PressEvents* Hold(const char* name, Vec2 at) {
        Object* o = engine.CreateObject(name, canvas);
        auto* rt = o->AddComponent<RectTransform>();
        rt->sizeDelta = {150, 150};
        rt->SetAnchoredPosition(at);
        o->AddComponent<Image>();
        return o->AddComponent<PressEvents>();
    }
    static Vec2 Screen(const PressEvents* b) {
        // Offsets are from the middle of a 1280 by 720 screen, at one unit per pixel: Gas at (500,
        // -250) is touched at (1140, 110).
        Vec2 p = b->GetComponent<RectTransform>()->anchoredPosition();
        return {640 + p.x, 360 + p.y};
    }
    void Down(const Ref<PressEvents>& b, int finger) { ui->PointerDown(finger, Screen(b.get())); }
    void Up(const Ref<PressEvents>& b, int finger) { ui->PointerUp(finger, Screen(b.get())); }

    EventSystem* ui = nullptr;
    Object* canvas = nullptr;
    CarTouchControls* controls = nullptr;
};

// The buttons are on or off, like keys: they go through the same ramps (a pedal is down within a tenth of
// a second, the steering leans in over 0.4 s and lets go faster).
TEST_F(CarTouchControlsTest, HeldButtonsDriveAListeningCar) {
    Ground();
    CarController* car = MakeCar(kTunings[1]);
    car->listenToDevices = true;
    int presses = 0, releases = 0;
    controls->throttle->onPress.AddListener([&] { ++presses; });
    controls->throttle->onRelease.AddListener([&] { ++releases; });
    Frames(2);

    Down(controls->throttle, 1);
    Down(controls->steerLeft, 2);
    Frames(5);
    EXPECT_EQ(car->driverInput.throttle, 1);
    EXPECT_LT(car->driverInput.steer, 0);
    Frames(20);
    EXPECT_EQ(car->driverInput, (VehicleInput{.throttle = 1, .steer = -1}));
    // A second finger on the pedal; lifting one of the two keeps it held.
    Down(controls->throttle, 3);
    Up(controls->throttle, 1);
    Frames(1);
    EXPECT_EQ(car->driverInput.throttle, 1);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(releases, 0);
    Up(controls->throttle, 3);
    Up(controls->steerLeft, 2);
    Down(controls->handBrake, 4);
    Down(controls->brake, 5);
    Frames(10);
    EXPECT_EQ(car->driverInput, (VehicleInput{.brake = 1, .handBrake = true}));
    EXPECT_EQ(releases, 1);

    // Hiding the canvas lets go of what was held: the car is not left braking.
    canvas->SetActive(false);
    Frames(10);
    EXPECT_FALSE(controls->handBrake->isHeld());
    EXPECT_EQ(car->driverInput, VehicleInput{});
    canvas->SetActive(true);
    Frames(1);
    EXPECT_EQ(car->driverInput, VehicleInput{});
    Up(controls->handBrake, 4);  // the finger lifting later changes nothing
    Up(controls->brake, 5);
    EXPECT_EQ(releases, 1);
}

}  // namespace
}  // namespace eng::test
