#pragma once
// Object tweens: position, rotation and scale moved over seconds of scaled time.
//
//   auto& tweens = eng::Tweens::Install(engine);
//   tweens.MoveLocalX(panel, 0, 0.4f).SetDelay(0.15f).SetEase(eng::Ease::Spring);
//   tweens.MoveTo(obj, {3, 0, 0}, 2,
//   eng::Space::Self).SetEase(eng::Ease::InOutSine).SetLoop(eng::Loop::PingPong); tweens.ScaleFrom(button,
//   {1.1f, 1.1f, 0}, 0.5f, eng::Axes::XY).SetEase(eng::Ease::Linear); tweens.Stop(button);
//
// Rules:
// - A tween only touches the axes it names: a tween of local x leaves y and z free for others.
// - Its start value is read when its delay has passed ("to" and "by" tweens); "from" tweens jump to their
//   start value at once, before the delay, and return to the value the object had when they were made.
// - The delay is waited once; loops then repeat the pass (Loop) or go back and forth (PingPong) forever.
// - Without SetEase the curve is ease-out exponential; without SetLoop there is no loop.
// - Tweens advance in the frame-update phase, after the components' updates, by the scaled frame time;
//   one made during a frame starts counting with the next frame. They pause while their object is
//   inactive and die with it. Tweens on one object apply in the order they were made.
// - Space::Self is local, Space::World is world; scale is always local.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/tween/Ease.h"

namespace eng {

enum class Axes : std::uint8_t { X = 1, Y = 2, Z = 4, XY = 3, XZ = 5, YZ = 6, All = 7 };

class Tweens;

// A started tween; set its options right after starting it. It reads as not running once it ended or
// was stopped; its setters then do nothing.
class TweenHandle {
  public:
    TweenHandle() = default;
    TweenHandle& SetDelay(float seconds);
    TweenHandle& SetEase(Ease ease);
    TweenHandle& SetLoop(Loop loop);
    // Called once when a tween without a loop reaches its end (not when it is stopped).
    TweenHandle& OnComplete(std::function<void()> done);
    bool IsRunning() const;
    void Stop();

  private:
    friend class Tweens;
    TweenHandle(Tweens* owner, std::uint64_t id) : owner_(owner), id_(id) {}
    Tweens* owner_ = nullptr;
    std::uint64_t id_ = 0;
};

class Tweens : public System {
  public:
    explicit Tweens(Engine& engine);
    ~Tweens() override;
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    // The engine's tween service, made and joined to the frame loop on first use.
    static Tweens& Install(Engine& engine);

    TweenHandle MoveTo(Object& object, Vec3 to, float seconds, Space space = Space::World,
                       Axes axes = Axes::All);
    TweenHandle MoveFrom(Object& object, Vec3 from, float seconds, Space space = Space::World,
                         Axes axes = Axes::All);
    TweenHandle MoveLocalX(Object& object, float x, float seconds) {
        return MoveTo(object, {x, 0, 0}, seconds, Space::Self, Axes::X);
    }
    TweenHandle ScaleTo(Object& object, Vec3 to, float seconds, Axes axes = Axes::All);
    TweenHandle ScaleFrom(Object& object, Vec3 from, float seconds, Axes axes = Axes::All);
    // Multiplies the scale on the named axes by the factors.
    TweenHandle ScaleBy(Object& object, Vec3 factors, float seconds, Axes axes = Axes::All);
    // Euler angles in degrees; each angle turns the short way round.
    TweenHandle RotateTo(Object& object, Vec3 eulerDegrees, float seconds, Space space = Space::World,
                         Axes axes = Axes::All);
    // Jolts the local scale by amount and wobbles back to where it was; the ease is ignored.
    TweenHandle PunchScale(Object& object, Vec3 amount, float seconds);

    // Stops every tween on the object where it stands.
    void Stop(const Object& object);
    void StopAll();
    int CountOn(const Object& object) const;
    int count() const;

    void Update() override;

  private:
    friend class TweenHandle;
    enum class Kind : std::uint8_t { Move, Scale, ScaleBy, Rotate, Punch };
    struct Tween {
        std::uint64_t id = 0;
        Ref<Object> target;
        Kind kind = Kind::Move;
        Space space = Space::Self;
        std::uint8_t axes = 7;
        Ease ease = Ease::OutExpo;
        Loop loop = Loop::None;
        bool fromKnown = false;  // "from" tweens: the start is given, the end is the value at creation
        bool begun = false;
        bool done = false;
        Vec3 from, to;
        float seconds = 0;
        double delay = 0;
        double elapsed = 0;
        std::uint64_t bornFrame = 0;
        std::function<void()> onComplete;
    };

    TweenHandle Start(Object& object, Kind kind, Space space, Axes axes, Vec3 from, Vec3 to, bool fromKnown,
                      float seconds);
    Tween* Find(std::uint64_t id);
    void Begin(Tween& t);
    // Advances one tween; true when it reached its end this frame.
    bool Advance(Tween& t, double dt);
    static Vec3 Read(const Transform& tr, Kind kind, Space space);
    static void Write(Transform& tr, Kind kind, Space space, std::uint8_t axes, Vec3 value);

    Engine& engine_;
    std::vector<Tween> tweens_;  // in creation order, so ids ascend
    std::uint64_t nextId_ = 1;
};

}  // namespace eng
