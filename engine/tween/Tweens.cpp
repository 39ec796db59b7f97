/*
 * Animates object transforms: each started tween is a record in tweens_, and Update turns its
 * elapsed time into progress, then an eased fraction, then a written position, rotation or scale.
 * Records are appended with rising ids, so the list stays sorted and handles can find theirs by
 * binary search. Stopping or finishing only marks a record done; Update erases marked records
 * after its loop. Start values are read when the delay is over, except for "from" tweens, which
 * fix both ends at once.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace eng {

namespace {
// In seconds. Summed float frame times can land just short of a delay or duration, which would
// otherwise cost one more frame.
constexpr double kSlack = 1e-6;

// Bit 0 stands for component 0, and so on: a mask of 5 selects components 0 and 2, and 7 selects
// all three.
bool Has(std::uint8_t axes, int axis) {
    return (axes >> axis) & 1;
}

// Replaces the named axes of base with those of v.
Vec3 Masked(Vec3 base, Vec3 v, std::uint8_t axes) {
    // Base (1, 2, 3) with v (9, 9, 9) and mask 5 gives (9, 2, 9).
    for (int i = 0; i < 3; ++i)
        if (Has(axes, i)) base[i] = v[i];
    return base;
}
}  // namespace

// ---- handle ----------------------------------------------------------------------------------------------

TweenHandle& TweenHandle::SetDelay(float seconds) {
    // Like the other setters, this looks the record up on each call and does nothing once the
    // tween is done or its target is gone. A delay set on a running tween pauses it, because
    // Advance waits out the delay first.
    if (auto* t = owner_ ? owner_->Find(id_) : nullptr) t->delay = std::max(0.0f, seconds);
    return *this;
}
TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (auto* t = owner_ ? owner_->Find(id_) : nullptr) t->ease = ease;
    return *this;
}
TweenHandle& TweenHandle::SetLoop(Loop loop) {
    // With a positive duration, Loop and PingPong never finish, so the completion callback does
    // not run for them.
    if (auto* t = owner_ ? owner_->Find(id_) : nullptr) t->loop = loop;
    return *this;
}
TweenHandle& TweenHandle::OnComplete(std::function<void()> done) {
    // Replaces any earlier callback. It runs only when the tween reaches its end, not after Stop
    // or when the object is destroyed.
    if (auto* t = owner_ ? owner_->Find(id_) : nullptr) t->onComplete = std::move(done);
    return *this;
}
bool TweenHandle::IsRunning() const {
    return owner_ && owner_->Find(id_);
}
void TweenHandle::Stop() {
    // The object keeps the last value written; nothing is restored or completed.
    if (auto* t = owner_ ? owner_->Find(id_) : nullptr) t->done = true;
}

// ---- service ---------------------------------------------------------------------------------------------

Tweens::Tweens(Engine& engine) : engine_(engine) {}
Tweens::~Tweens() {
    engine_.RemoveSystem(this);
}

Tweens& Tweens::Install(Engine& engine) {
    // Repeated calls return the service already registered, with its running tweens.
    if (auto* t = engine.Get<Tweens>()) return *t;
    RegisterEaseNames();
    auto& t = engine.Set(std::make_shared<Tweens>(engine));
    engine.AddSystem(&t);
    return t;
}

// The binary search relies on ids rising in list order, which appending in Start and erasing in
// Update both preserve. Done records count as absent even before they are erased.
Tweens::Tween* Tweens::Find(std::uint64_t id) {
    auto it = std::lower_bound(tweens_.begin(), tweens_.end(), id,
                               [](const Tween& t, std::uint64_t v) { return t.id < v; });
    if (it == tweens_.end() || it->id != id || it->done || !it->target) return nullptr;
    return &*it;
}

Vec3 Tweens::Read(const Transform& tr, Kind kind, Space space) {
    switch (kind) {
        case Kind::Move:
            return space == Space::World ? tr.position() : tr.localPosition();
        case Kind::Rotate:
            return space == Space::World ? tr.eulerAngles() : tr.localEulerAngles();
        default:
            return tr.localScale();
    }
}

// For position and scale, unnamed axes are read back at each write, so other code can move them
// while the tween runs. A mask of 7 needs no read.
void Tweens::Write(Transform& tr, Kind kind, Space space, std::uint8_t axes, Vec3 value) {
    switch (kind) {
        case Kind::Move:
            if (space == Space::World)
                tr.SetPosition(axes == 7 ? value : Masked(tr.position(), value, axes));
            else
                tr.SetLocalPosition(axes == 7 ? value : Masked(tr.localPosition(), value, axes));
            break;
        case Kind::Rotate:
            // The angles not named were fixed when the tween began: reading Euler angles back may give
            // another triple for the same rotation.
            if (space == Space::World)
                tr.SetEulerAngles(value);
            else
                tr.SetLocalEulerAngles(value);
            break;
        default:
            tr.SetLocalScale(axes == 7 ? value : Masked(tr.localScale(), value, axes));
            break;
    }
}

TweenHandle Tweens::Start(Object& object, Kind kind, Space space, Axes axesSet, Vec3 from, Vec3 to,
                          bool fromKnown, float seconds) {
    auto axes = static_cast<std::uint8_t>(axesSet);
    Tween t;
    t.id = nextId_++;
    t.target = &object;
    t.kind = kind;
    // Scale kinds always use local scale, so the space is normalised for them.
    t.space = (kind == Kind::Move || kind == Kind::Rotate) ? space : Space::Self;
    t.axes = axes;
    t.fromKnown = fromKnown;
    t.from = from;
    t.to = to;
    t.seconds = seconds;
    // Update skips a tween in its birth frame, so its first time step is that of a later frame.
    t.bornFrame = engine_.time().frameCount();
    // An object at x = 5 with MoveFrom x = 0 is put at 0 now and travels back to 5.
    if (fromKnown) {
        // A "from" tween: the end is where the object is now; it jumps to the start at once.
        Vec3 now = Read(object.transform(), kind, t.space);
        t.to = now;
        t.from = Masked(now, from, axes);
        Write(object.transform(), kind, t.space, axes, t.from);
    }
    tweens_.push_back(std::move(t));
    return TweenHandle(this, tweens_.back().id);
}

TweenHandle Tweens::MoveTo(Object& object, Vec3 to, float seconds, Space space, Axes axes) {
    return Start(object, Kind::Move, space, axes, {}, to, false, seconds);
}
TweenHandle Tweens::MoveFrom(Object& object, Vec3 from, float seconds, Space space, Axes axes) {
    return Start(object, Kind::Move, space, axes, from, {}, true, seconds);
}
TweenHandle Tweens::ScaleTo(Object& object, Vec3 to, float seconds, Axes axes) {
    return Start(object, Kind::Scale, Space::Self, axes, {}, to, false, seconds);
}
TweenHandle Tweens::ScaleFrom(Object& object, Vec3 from, float seconds, Axes axes) {
    return Start(object, Kind::Scale, Space::Self, axes, from, {}, true, seconds);
}
TweenHandle Tweens::ScaleBy(Object& object, Vec3 factors, float seconds, Axes axes) {
    // The factors travel in `to` until Begin multiplies them by the scale found then: scale 2 with
    // factor 1.5 ends at 3.
    return Start(object, Kind::ScaleBy, Space::Self, axes, {}, factors, false, seconds);
}
TweenHandle Tweens::RotateTo(Object& object, Vec3 eulerDegrees, float seconds, Space space, Axes axes) {
    return Start(object, Kind::Rotate, space, axes, {}, eulerDegrees, false, seconds);
}
TweenHandle Tweens::PunchScale(Object& object, Vec3 amount, float seconds) {
    return Start(object, Kind::Punch, Space::Self, Axes::All, {}, amount, false, seconds);
}

// Marks without erasing, so a completion callback may call this while Update is walking the list.
void Tweens::Stop(const Object& object) {
    for (auto& t : tweens_)
        if (t.target.get() == &object) t.done = true;
}
void Tweens::StopAll() {
    for (auto& t : tweens_)
        t.done = true;
}
int Tweens::CountOn(const Object& object) const {
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [&](const Tween& t) {
        return !t.done && t.target.get() == &object;
    }));
}
int Tweens::count() const {
    return static_cast<int>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return !t.done && t.target; }));
}

// Runs once, after the delay, so a tween waiting behind another starts from where that one left
// the object. Unnamed axes get equal ends and do not change.
void Tweens::Begin(Tween& t) {
    t.begun = true;
    if (t.fromKnown) return;
    Transform& tr = t.target->transform();
    Vec3 now = Read(tr, t.kind, t.space);
    Vec3 goal = t.to;
    t.from = now;
    switch (t.kind) {
        case Kind::Move:
        case Kind::Scale:
            t.to = Masked(now, goal, t.axes);
            break;
        case Kind::ScaleBy:
            t.to = Masked(now, Scale(now, goal), t.axes);
            break;
        case Kind::Rotate:
            t.to = now;
            // The goal becomes the current angle plus DeltaAngle, so the turn covers that
            // difference instead of goal minus current. From 350 to 10 with a difference of 20,
            // the end is 370.
            for (int i = 0; i < 3; ++i)
                if (Has(t.axes, i)) t.to[i] = now[i] + DeltaAngle(now[i], goal[i]);
            break;
        case Kind::Punch:
            t.to = goal;
            break;  // the amount
    }
}

bool Tweens::Advance(Tween& t, double dt) {
    Object* obj = t.target.get();
    // The delay is waited first; what is left of the frame goes into the tween. Frame times are floats:
    // within a microsecond counts as reached.
    if (t.delay > 0) {
        // With a delay of 0.5 and frames of 0.2, two frames only wait; the third uses 0.1 for the
        // rest of the delay and passes 0.1 on.
        if (dt + kSlack < t.delay) {
            t.delay -= dt;
            return false;
        }
        dt = std::max(0.0, dt - t.delay);
        t.delay = 0;
    }
    if (!t.begun) Begin(t);

    bool finished = false;
    float p;
    // Avoids dividing by zero: the tween jumps to its end and finishes, whatever its loop type.
    if (t.seconds <= 0) {
        p = 1;
        finished = true;
    } else {
        t.elapsed += dt;
        double pass = (t.elapsed + kSlack) / t.seconds;
        switch (t.loop) {
            case Loop::Loop:
                p = static_cast<float>(pass - std::floor(pass));
                break;
            case Loop::PingPong: {
                // Odd legs run backwards. With a duration of 1 and 1.25 elapsed, leg is 1 and the
                // remainder 0.25, so p is 0.75.
                double leg = std::floor(pass);
                p = static_cast<float>(pass - leg);
                if (static_cast<std::int64_t>(leg) % 2 == 1) p = 1 - p;
                break;
            }
            default:
                finished = pass >= 1.0;
                // The last step uses exactly 1, so an overlong frame cannot carry progress past
                // the end.
                p = finished ? 1.0f : static_cast<float>(t.elapsed / t.seconds);
        }
    }

    Transform& tr = obj->transform();
    // Here t.to is an amount, not an end, and the ease setting is ignored. PunchFraction(1) is 0,
    // so the last write restores the starting scale.
    if (t.kind == Kind::Punch) {
        float f = PunchFraction(p);
        Write(tr, t.kind, t.space, t.axes, t.from + t.to * f);
    } else {
        float f = EaseFraction(t.ease, p);
        Write(tr, t.kind, t.space, t.axes, t.from + (t.to - t.from) * f);
    }
    return finished;
}

void Tweens::Update() {
    const float dt = engine_.time().deltaTime();
    const std::uint64_t frame = engine_.time().frameCount();
    bool anyDone = false;
    // By index: completion callbacks may start new tweens (they wait for the next frame).
    const std::size_t n = tweens_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Tween& t = tweens_[i];
        if (t.done) {
            anyDone = true;
            continue;
        }
        Object* obj = t.target.get();
        if (!obj || obj->destroyRequested()) {
            t.done = anyDone = true;
            continue;
        }
        // An inactive object's tween is frozen, delay included, and resumes where it stopped.
        if (t.bornFrame == frame || !obj->activeInHierarchy()) continue;
        if (Advance(t, dt)) {
            // Marked before the callback, so inside it the handle no longer reports running. The
            // callback is moved out first, so it does not depend on the record while it appends to
            // or marks entries in tweens_.
            t.done = anyDone = true;
            if (t.onComplete) {
                auto done = std::move(t.onComplete);
                done();
            }
        }
    }
    // Erasing waits until the loop is over, since removing records inside it would shift the
    // indexes.
    if (anyDone) std::erase_if(tweens_, [](const Tween& t) { return t.done; });
}

}  // namespace eng
