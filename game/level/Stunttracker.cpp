/*
 * Feeds the stunt detector from the live scene and keeps the level's stunt total. Each physics
 * step finds the vehicle the player rides, samples its body and wheels for a flight, then measures
 * its gap to the level's moving hazards. Whatever either test returns goes through Award, which
 * adds the score and shows the call-out that Update later hides. Contacts come in separately
 * through Touched, which leaves a mark on the hazard for the next step to pick up.
 */
#include "game/level/Stunttracker.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Registry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/ui/Text.h"
#include "game/level/CheckVehilcestatusnow.h"
#include "game/level/LevelContainer.h"
#include "game/level/Playerside.h"
#include "game/level/UIcontrols.h"
#include "game/props/MoveObject.h"
#include "game/props/MovingSphere.h"
#include "game/props/ObjectRotateTo.h"
#include "game/props/RotateObject.h"
#include "game/props/RotatePendulumObject.h"

eng::Ref<Stunttracker> Stunttracker::Obj;

namespace {

constexpr float kFar = 40;  // metres: a hazard part further off than this is not looked at closely
// Metres off where its last velocity would have taken it in a step: the vehicle was put back (a step's
// hardest crash changes it by a few tenths).
constexpr float kPutBack = 0.75f;

// The car's controller is taken first and the motorbike's otherwise; the result is null when the
// record has neither, which Watch checks.
eng::Component* Controller(const CheckVehilcestatusnow& record) {
    if (eng::Component* car = record._CarController.get()) return car;
    return record._Bikecontrolref.get();
}

// The closest point of a box collider to a world point, in world space.
eng::Vec3 ClosestOnBox(const eng::BoxCollider& box, eng::Vec3 p) {
    // In the box's own space its sides line up with the axes, so clamping each coordinate is
    // enough, however the box is turned. A point inside is left as it is, which makes its distance
    // 0.
    const eng::Transform& t = box.transform();
    const eng::Vec3 local = t.InverseTransformPoint(p);
    const eng::Vec3 half = box.size * 0.5f;
    const eng::Vec3 c = box.center;
    const eng::Vec3 inside{std::clamp(local.x, c.x - half.x, c.x + half.x),
                           std::clamp(local.y, c.y - half.y, c.y + half.y),
                           std::clamp(local.z, c.z - half.z, c.z + half.z)};
    return t.TransformPoint(inside);
}

// The corners, face middles and middle of a box collider, in world space.
std::vector<eng::Vec3> BoxPoints(const eng::BoxCollider& box) {
    std::vector<eng::Vec3> out;
    const eng::Vec3 h = box.size * 0.5f;
    // Counts through a 3 x 3 x 3 grid of -1, 0 and 1. For example i = 5 gives (1, 0, -1), an edge
    // middle, which is skipped; 8 corners, 6 face middles and the centre remain, 15 points.
    for (int i = 0; i < 27; ++i) {
        const eng::Vec3 f{static_cast<float>(i % 3 - 1), static_cast<float>(i / 3 % 3 - 1),
                          static_cast<float>(i / 9 - 1)};
        // Corners (no zero), face middles (two zeros) and the middle; not the edge middles.
        const int zeros = (f.x == 0) + (f.y == 0) + (f.z == 0);
        if (zeros == 1) continue;
        out.push_back(
            box.transform().TransformPoint(box.center + eng::Vec3{f.x * h.x, f.y * h.y, f.z * h.z}));
    }
    return out;
}

float DistanceToBox(const eng::BoxCollider& box, eng::Vec3 p) {
    return eng::Distance(p, ClosestOnBox(box, p));
}

// The gap between the vehicle's body and a hazard's collider, near enough for a near miss: the least
// distance from either shape's corners and faces to the other.
float Gap(const eng::BoxCollider& body, const std::vector<eng::Vec3>& bodyPoints,
          const eng::Collider& hazard) {
    // A collider of another shape leaves the gap infinite, so it can never begin a pass.
    float gap = std::numeric_limits<float>::infinity();
    if (const auto* sphere = dynamic_cast<const eng::SphereCollider*>(&hazard)) {
        const eng::Vec3 s = sphere->transform().lossyScale();
        // A sphere stays round under uneven scale and takes the largest axis: radius 0.5 at scale
        // (2, 2, 3) gives 1.5.
        const float r = sphere->radius * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
        const eng::Vec3 centre = sphere->transform().TransformPoint(sphere->center);
        gap = DistanceToBox(body, centre) - r;
    } else if (const auto* box = dynamic_cast<const eng::BoxCollider*>(&hazard)) {
        // Both directions are needed: a small hazard beside a long body may be far from the body's
        // own points, and the other way round.
        for (const eng::Vec3& p : bodyPoints)
            gap = std::min(gap, DistanceToBox(*box, p));
        for (const eng::Vec3& q : BoxPoints(*box))
            gap = std::min(gap, DistanceToBox(body, q));
    }
    // A sphere that overlaps the body gives a negative value; as 0 it falls within touchMetres and
    // counts as a touch.
    return std::max(0.0f, gap);
}

// MovingSphere is not in this list because the ball it moves is a separate object, which
// Findhazards looks up itself.
bool Moves(const eng::Object& o) {
    return o.GetComponent<RotatePendulumObject>() || o.GetComponent<RotateObject>() ||
           o.GetComponent<ObjectRotateTo>() || o.GetComponent<MoveObject>();
}

// Keeps just the two shapes Gap can measure. Triggers are left out, since nothing solid is there
// to miss.
void Solidcolliders(eng::Object& o, std::vector<eng::Collider*>& out) {
    for (auto* c : o.GetComponentsInChildren<eng::Collider>(true))
        if (!c->isTrigger && (dynamic_cast<eng::BoxCollider*>(c) || dynamic_cast<eng::SphereCollider*>(c)))
            out.push_back(c);
}

}  // namespace

void Stunttracker::Awake() {
    Obj = this;
    // The detector works on its own copy taken here, so a change to the settings field after Awake
    // does not reach it.
    detector_.settings = settings;
    if (Callout) Callout->SetActive(false);
}

// Stunts count only while the level timer runs with no finish, result or resume page up and time
// is moving.
bool Stunttracker::Inplay() const {
    const UIcontrols* hud = UIcontrols::Obj.get();
    return hud && hud->Timerrunning && !hud->Finishreached && !hud->Resultshown && !hud->Showingresumepage &&
           time().timeScale > 0;
}

void Stunttracker::FixedUpdate() {
    CheckVehilcestatusnow* riding = Playerside::Obj && Inplay() ? Playerside::Obj->Ridingvehicle() : nullptr;
    if (!riding) {
        // Clearing vehicle_ makes Watch treat the next ride as a new one, even in the same
        // vehicle: a flight cut short here is never carried on, and the wheels must touch before
        // another counts.
        if (vehicle_) detector_.Reset();
        vehicle_ = nullptr;
        havePosition_ = false;
        return;
    }
    Watch(*riding);
}

void Stunttracker::Watch(CheckVehilcestatusnow& riding) {
    eng::Component* controller = Controller(riding);
    auto* body = controller ? controller->GetComponent<eng::Rigidbody>() : nullptr;
    // A kinematic body is moved by something other than the physics, so its motion is no stunt.
    if (!body || body->isKinematic) {
        havePosition_ = false;
        detector_.Reset();
        return;
    }
    // The wheel list is gathered once per vehicle rather than on each step; entries that have
    // since gone are skipped below.
    if (vehicle_.get() != &riding) {
        vehicle_ = &riding;
        detector_.Reset();
        havePosition_ = false;
        wheels_.clear();
        for (auto* w : riding.object().GetComponentsInChildren<eng::WheelCollider>(true))
            wheels_.emplace_back(w);
    }
    Stuntsample s;
    s.dt = time().fixedDeltaTime();
    s.position = body->position();
    s.rotation = body->rotation();
    s.velocity = body->velocity;
    s.wheels = 0;
    // Counted anew each step, because wheels can be switched off during the ride.
    for (const auto& w : wheels_)
        if (w && w->enabled() && w->object().activeInHierarchy()) {
            ++s.wheels;
            s.wheelsDown += w->isGrounded() ? 1 : 0;
        }
    // Put back at a save point (or by the course's edges): no flight, no pass goes on across that.
    if (havePosition_ && eng::Distance(s.position, lastPosition_ + lastVelocity_ * s.dt) > kPutBack)
        detector_.Reset();
    // Kept for the check above in the next step: at 20 m/s a 0.02 s step predicts 0.4 m of travel,
    // and a position more than 0.75 m off that prediction counts as a jump elsewhere.
    lastPosition_ = s.position;
    lastVelocity_ = s.velocity;
    havePosition_ = true;
    // With 0 wheels, the detector's test for half the wheels down would hold with none touching,
    // and the landing could pass as clean.
    if (s.wheels == 0) s.wheels = 1;  // a crashed motorbike's wheels are off: it is on none of them

    if (auto landing = detector_.Step(s)) {
        std::string what;
        // The call-out joins the parts in the order they were judged, such as "FLIP + AIR 1.4 s +
        // CLEAN LANDING".
        for (const Stunt& part : landing->parts)
            what += (what.empty() ? "" : " + ") + part.name;
        Award(what, landing->score);
    }
    // Near misses need a box collider on the controller's own object; without one only flights are
    // judged. The speed passed on includes vertical motion.
    if (const auto* box = controller->GetComponent<eng::BoxCollider>()) Nearmisses(*box, s.velocity.Length());
}

// Rebuilds the hazard list for a level root. A part's index in the list is its id in the detector,
// so the order must not change while passes are being followed.
void Stunttracker::Findhazards(eng::Object* root) {
    levelRoot_ = root;
    hazards_.clear();
    if (!root) return;
    std::vector<eng::Object*> pending{root};
    while (!pending.empty()) {
        eng::Object* o = pending.back();
        pending.pop_back();
        std::vector<eng::Collider*> parts;
        eng::Rigidbody* released = nullptr;
        if (Moves(*o)) {
            Solidcolliders(*o, parts);
        } else if (auto* sphere = o->GetComponent<MovingSphere>(); sphere && sphere->SphereObstacle) {
            // The ball may sit elsewhere in the tree, so its body is kept with the part:
            // Nearmisses reads from it whether the ball has been let go.
            released = sphere->SphereObstacle.get();
            Solidcolliders(released->object(), parts);
        }
        for (eng::Collider* c : parts)
            hazards_.push_back({eng::Ref<eng::Collider>(c), eng::Ref<eng::Rigidbody>(released), false});
        // A moving object has already given up the colliders of its whole subtree, so going into
        // its children could list a part twice. A ball's colliders come from another object, so
        // the children here still need a look.
        if (parts.empty() || released)
            for (const auto& child : o->children())
                pending.push_back(child.get());
    }
}

void Stunttracker::Nearmisses(const eng::BoxCollider& body, float speed) {
    const UIcontrols* hud = UIcontrols::Obj.get();
    LevelContainer* levels = LevelContainer::mee.get();
    // Numm is used as a 0-based index and checked against the list at both ends; without a valid
    // level the root is null and the hazard list ends up empty.
    eng::Object* root = hud && levels && hud->Numm >= 0 && hud->Numm < levels->levelCount()
                            ? levels->AllLevels[static_cast<std::size_t>(hud->Numm)].get()
                            : nullptr;
    // Walking the whole tree is costly, so it happens only when the level in play has changed.
    if (root != levelRoot_.get()) Findhazards(root);
    const std::vector<eng::Vec3> points = BoxPoints(body);
    const eng::Vec3 at = body.transform().position();
    for (std::size_t i = 0; i < hazards_.size(); ++i) {
        Hazardpart& h = hazards_[i];
        const eng::Collider* c = h.collider.get();
        if (!c || !c->enabled() || !c->object().activeInHierarchy()) continue;
        if (h.released && h.released->isKinematic) continue;  // the ball still waits on its chute
        // A cheap test between the two origins, made before the many point-to-box distances in
        // Gap.
        if (eng::Distance(at, c->transform().position()) > kFar) continue;
        // The mark is used up by one step; from then on the detector remembers the touch until the
        // pass ends.
        const bool touched = h.touched;
        h.touched = false;
        if (auto miss = detector_.Hazard(static_cast<int>(i), Gap(body, points, *c), speed, touched))
            Award(miss->name, miss->score);
    }
}

// Climbs from the object that was hit through its parents, so a contact reported on a child of a
// hazard still marks it. The search does not stop at the first match, as one object can carry
// several listed colliders.
void Stunttracker::Touched(eng::Object& other) {
    for (Hazardpart& h : hazards_) {
        const eng::Collider* c = h.collider.get();
        if (!c) continue;
        for (const eng::Object* o = &other; o; o = o->parent())
            if (o == &c->object()) h.touched = true;
    }
}

void Stunttracker::Award(const std::string& what, int score) {
    Stuntscore += score;
    // A crash landing scores 0: it is called out by name, but it raises no count and its score
    // line stays empty.
    if (score > 0) ++Stuntcount;
    log().Info(fmt::format("Stunts: {} +{} ({} in the level)", what, score, Stuntscore));
    Showcallout(what, score > 0 ? fmt::format("+{}   STUNTS {}", score, Stuntscore) : std::string());
}

void Stunttracker::Showcallout(const std::string& title, const std::string& score) {
    if (Callouttext) Callouttext->text = title;
    if (Calloutscore) Calloutscore->text = score;
    if (eng::Object* callout = Callout.get()) {
        callout->SetActive(false);  // shown afresh
        callout->SetActive(true);
    }
    // The countdown starts again in full, so a newer call-out replaces the one on show instead of
    // inheriting its remaining time.
    calloutLeft_ = Calloutseconds;
}

void Stunttracker::Update() {
    if (calloutLeft_ <= 0) return;
    // Unscaled time lets the call-out run out at its normal pace even when the game is slowed or
    // paused.
    calloutLeft_ -= time().unscaledDeltaTime();
    if (calloutLeft_ <= 0 && Callout) Callout->SetActive(false);
}

// Clears what belongs to the run but keeps the hazard list, as the level root can stay the same
// over a restart. With vehicle_ null, the next step in play gathers the wheels afresh.
void Stunttracker::Startover() {
    detector_.Reset();
    vehicle_ = nullptr;
    havePosition_ = false;
    Stuntscore = 0;
    Stuntcount = 0;
    calloutLeft_ = 0;
    if (Callout) Callout->SetActive(false);
    // A touch left over from the old run would otherwise spoil the first pass of the new one.
    for (Hazardpart& h : hazards_)
        h.touched = false;
}

SD_REGISTRATION(RegisterStunttracker) {
    // Registered as a record of its own because the tracker's settings field, listed further down,
    // has this type.
    eng::RegisterRecord<Stuntsettings>("Stuntsettings")
        .Field("minAirSeconds", &Stuntsettings::minAirSeconds)
        .Field("airPointsPerSecond", &Stuntsettings::airPointsPerSecond)
        .Field("longJumpMetres", &Stuntsettings::longJumpMetres)
        .Field("longJumpPointsPerMetre", &Stuntsettings::longJumpPointsPerMetre)
        .Field("flipPoints", &Stuntsettings::flipPoints)
        .Field("rollPoints", &Stuntsettings::rollPoints)
        .Field("cleanLandingPoints", &Stuntsettings::cleanLandingPoints)
        .Field("cleanTiltDegrees", &Stuntsettings::cleanTiltDegrees)
        .Field("wipeoutTiltDegrees", &Stuntsettings::wipeoutTiltDegrees)
        .Field("settleSeconds", &Stuntsettings::settleSeconds)
        .Field("restSpeed", &Stuntsettings::restSpeed)
        .Field("restSeconds", &Stuntsettings::restSeconds)
        .Field("nearMissMetres", &Stuntsettings::nearMissMetres)
        .Field("watchMetres", &Stuntsettings::watchMetres)
        .Field("nearMissSpeed", &Stuntsettings::nearMissSpeed)
        .Field("touchMetres", &Stuntsettings::touchMetres)
        .Field("nearMissPoints", &Stuntsettings::nearMissPoints);
    eng::Register<Stunttracker>("Stunttracker")
        .Field("Callout", &Stunttracker::Callout)
        .Field("Callouttext", &Stunttracker::Callouttext)
        .Field("Calloutscore", &Stunttracker::Calloutscore)
        .Field("Calloutseconds", &Stunttracker::Calloutseconds)
        .Field("settings", &Stunttracker::settings)
        .Field("Stuntscore", &Stunttracker::Stuntscore)
        .Field("Stuntcount", &Stunttracker::Stuntcount)
        .StaticField("Obj", &Stunttracker::Obj)
        .Op("Startover", &Stunttracker::Startover);
}
