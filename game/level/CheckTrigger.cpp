/*
 * Turns the trigger and collision callbacks of a vehicle's controller object into course events.
 * Entering a trigger is counted per trigger, and the first contact of a pass goes to CourseRules,
 * which compares tags and names and hands the longer cases to ViewRules, Finish, Crash, Star and
 * Speedstrip. These act on the shared Playerside, UIcontrols and Stunttracker objects, each tested
 * for null because a level may run without it. The level's result and the end of slow motion come
 * later through Invoke, which finds them by the names registered at the end.
 */
#include "game/level/CheckTrigger.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Canvas.h"
#include "game/level/PlayEffects.h"
#include "game/level/Playerside.h"
#include "game/level/Stunttracker.h"
#include "game/level/UIcontrols.h"
#include "game/level/Wallsetup.h"
#include "game/props/Boostpad.h"
#include "game/props/MovingSphere.h"
#include "game/props/RotateAngle.h"
#include "game/props/moveObject2.h"

namespace {

// An object without a parent gives an empty string, so the log lines can use the result unchecked.
std::string ParentName(const eng::Object& o) {
    eng::Object* parent = o.parent();
    return parent ? parent->name : "";
}

void Hidecontrols() {
    if (Playerside::Obj) Playerside::Obj->Hidecontrols();
}

}  // namespace

// The starting pose is the first save point, so a respawn before any "Savepoint" trigger has
// somewhere to go.
void CheckTrigger::Start() {
    Savepos = transform().position();
    Saverot = transform().eulerAngles();
}

void CheckTrigger::SaveVehicleposition(eng::Transform& point) {
    Savepos = point.position();
    Saverot = point.eulerAngles();
}

// CancelInvoke covers both delayed calls made here, CheckLevelstatus and setMaxTimeScale. The
// parent is cleared because ViewRules may have hung the vehicle on a moving platform.
void CheckTrigger::Startover(eng::Transform& start) {
    CancelInvoke();
    transform().SetParent(nullptr, true);
    SaveVehicleposition(start);
}

void CheckTrigger::OnTriggerEnter(eng::Collider& other) {
    // A volume switched off earlier in this step (a star taken as another of the vehicle's colliders
    // touched it) acts no more.
    if (!other.object().activeInHierarchy()) return;
    // An entry whose reference has become empty can match no collider again, so it goes before the
    // search.
    std::erase_if(inside_, [](const Inside& i) { return !i.trigger; });
    auto it =
        std::find_if(inside_.begin(), inside_.end(), [&](const Inside& i) { return i.trigger == &other; });
    if (it == inside_.end()) it = inside_.insert(inside_.end(), {eng::Ref<eng::Collider>(&other), 0});
    // The count before this contact decides. With two vehicle colliders the first finds 0 and runs
    // the rules, the second finds 1 and stops here, leaving the count at 2.
    if (it->count++ > 0) return;
    CourseRules(other);
}

void CheckTrigger::OnTriggerExit(eng::Collider& other) {
    auto it =
        std::find_if(inside_.begin(), inside_.end(), [&](const Inside& i) { return i.trigger == &other; });
    // Two exits take a count of 2 to 1 and then 0, where the entry goes and the next contact is a
    // new pass. An exit from a trigger not in the list is ignored.
    if (it != inside_.end() && --it->count <= 0) inside_.erase(it);
}

// The tests are separate ifs, not a chain, so one trigger can set off several rules if its name
// and tag match more than one.
void CheckTrigger::CourseRules(eng::Collider& other) {
    Playerside* player = Playerside::Obj.get();
    // Riders alone are subject to the rules. Without a Playerside the rules still run, so the uses
    // of player below test it again.
    if (player && player->PlayerOnFoot()) return;
    eng::Object& o = other.object();
    UIcontrols* hud = UIcontrols::Obj.get();

    if (o.CompareTag("Camerachange") && player) player->Changecameranow();
    if (o.CompareTag("Finishcam")) Finish(o);
    ViewRules(o);
    if (o.CompareTag("MovingSphere")) {
        log().Info("MovingSphere name=" + o.name);
        if (auto* sphere = o.GetComponent<MovingSphere>()) sphere->EnableMovement();
    }
    if (o.CompareTag("Ring")) {
        log().Info("Ring name=" + o.name);
        if (eng::Object* ring = o.parent())
            if (auto* turn = ring->GetComponent<RotateAngle>()) turn->RotateObj();
    }
    // Walls are found by part of the object's name, so "Walltrigger 2" matches as well.
    if (o.name.find("Walltrigger") != std::string::npos) {
        if (auto* wall = o.GetComponent<Wallsetup>()) wall->Enableallbricks();
        if (o.tag.find("Walltrigger") != std::string::npos)
            if (auto* wall = o.GetComponent<Wallsetup>()) wall->Enableallbricks();
    }
    // Dontfollownow suppresses the crash; with no player there is nothing to suppress it and the
    // crash counts.
    if (o.CompareTag("Crash") && !(player && player->Dontfollownow())) Crash();
    if (o.CompareTag("Star")) Star(o);
    if (o.CompareTag("Savepoint")) {
        // The pose saved is the trigger's own, not the vehicle's, so a respawn faces the way the
        // save point does. It is saved even without a HUD.
        SaveVehicleposition(o.transform());
        if (hud) hud->Savepointreached(o);
    }
    if (o.CompareTag("Dangerahead") && hud) hud->Dangerahead();
    if (o.CompareTag("woodenbox"))
        if (auto* box = o.GetComponent<PlayEffects>()) box->playwoodeneffect();
    if (o.CompareTag("Speedstrip")) Speedstrip(o);
}

// A speed strip pushes the vehicle on along the strip, up to the strip's cap, and says by how much.
void CheckTrigger::Speedstrip(eng::Object& strip) {
    auto* pad = strip.GetComponent<Boostpad>();
    auto* body = GetComponent<eng::Rigidbody>();
    if (!pad || !body) return;
    const float added = pad->Push(*body);
    log().Info(
        fmt::format("CheckTrigger: speed strip {} added {:.1f} m/s along it", ParentName(strip), added));
    if (added <= 0) return;  // already at the strip's cap, or not running onto it
    // The HUD takes the gain in m/s, while the callout converts it: 5 m/s times 3.6 shows as "+18
    // km/h", rounded to the nearest whole number.
    if (UIcontrols* hud = UIcontrols::Obj.get()) hud->Boosted(added);
    if (Stunttracker* stunts = Stunttracker::Obj.get())
        stunts->Showcallout("SPEED BOOST!", fmt::format("+{} km/h", std::lround(added * 3.6f)));
}

// Long, top and normal views, and riding a moving platform: only the first that matches counts.
void CheckTrigger::ViewRules(eng::Object& o) {
    Playerside* player = Playerside::Obj.get();
    if (o.CompareTag("Longview2")) {
        log().Info("LongView");
        // Time slows only if SetCamview reports success; otherwise neither the scale nor the
        // delayed reset is touched.
        if (!player || !player->SetCamview(1)) return;
        time().timeScale = kLongviewScale;
        Invoke("setMaxTimeScale", kLongviewSeconds);
    } else if (o.CompareTag("Longview") || o.CompareTag("TopView")) {
        log().Info("LongView");
        if (player) player->SetCamview(3);
    } else if (o.CompareTag("NormalView")) {
        log().Info("LongView");
        if (!player || !player->SetCamview(-1)) return;
        // Normal speed returns at once here. A setMaxTimeScale still waiting from the long view
        // then merely sets 1 again.
        time().timeScale = 1;
    } else if (o.CompareTag("MovingObj")) {
        log().Info("MovingObj name=" + o.name + ":::" + ParentName(o));
        eng::Object* platform = o.parent();
        // As the platform's child the vehicle is carried along with it until a "MoveExit" trigger
        // or Startover detaches it. A trigger without a parent leaves the vehicle without one too.
        transform().SetParent(platform ? &platform->transform() : nullptr, true);
        if (platform)
            if (auto* mover = platform->GetComponent<moveObject2>()) mover->move1();
    } else if (o.CompareTag("MoveExit")) {
        log().Info("MoveExit name=" + o.name + ":::" + ParentName(o));
        transform().SetParent(nullptr, true);
    }
}

void CheckTrigger::Finish(eng::Object& trigger) {
    if (Playerside* player = Playerside::Obj.get()) player->FinishCam(object());
    if (UIcontrols* hud = UIcontrols::Obj.get()) {
        if (hud->CarCanvas) hud->CarCanvas->SetEnabled(false);
        if (hud->BikercontrolCanvas) hud->BikercontrolCanvas->SetEnabled(false);
        hud->Finishline();
    }
    Hidecontrols();
    // The result waits three seconds so the finish camera is seen first; Startover cancels it if
    // the level begins again meanwhile.
    Invoke("CheckLevelstatus", kResultDelaySeconds);
    trigger.SetActive(false);  // a finish is crossed once
}

void CheckTrigger::Crash() {
    UIcontrols* hud = UIcontrols::Obj.get();
    // Once the finish is reached, a crash during the wait for the result must not freeze the
    // vehicle or open the resume page.
    if (hud && hud->Finishreached) {
        log().Info("CheckTrigger: a crash after the finish; the finish decides the result");
        return;
    }
    if (auto* body = GetComponent<eng::Rigidbody>()) body->isKinematic = true;
    Hidecontrols();
    if (hud) hud->ShowResumepage();
}

void CheckTrigger::Star(eng::Object& star) {
    // Switching the star off first lets the active check in OnTriggerEnter turn away the vehicle's
    // other colliders, so one star counts once.
    star.SetActive(false);
    UIcontrols* hud = UIcontrols::Obj.get();
    if (!hud) return;
    if (eng::Object* burst = hud->Starparticle.get()) {
        burst->transform().SetPosition(star.transform().position());
        burst->SetActive(false);  // a second star in quick succession plays the burst again
        burst->SetActive(true);
    }
    // The count goes up before the call, so the first star passes 1.
    ++hud->CollectedStars;
    hud->EnableStars(hud->CollectedStars);
}

void CheckTrigger::OnCollisionEnter(const eng::Collision& collision) {
    eng::Object* other = collision.gameObject;
    if (!other) return;
    // Every object hit is reported to the stunt tracker, before the tag test narrows the rest to
    // targets.
    if (Stunttracker* stunts = Stunttracker::Obj.get()) stunts->Touched(*other);
    if (!other->CompareTag("MakeKinematicfalse")) return;
    if (auto* body = other->GetComponent<eng::Rigidbody>()) body->drag = 0;
    if (UIcontrols* hud = UIcontrols::Obj.get()) ++hud->Targetcount;
}

void CheckTrigger::CheckLevelstatus() {
    UIcontrols* hud = UIcontrols::Obj.get();
    if (!hud) return;
    // Zero already passes. From a Targetcount of -2, one hit gives -1 and the level fails; two
    // give 0 and it is complete.
    if (hud->Targetcount < 0)
        hud->ShowLevelfail();
    else
        hud->Showlevelcomplte();
}

void CheckTrigger::setMaxTimeScale() {
    time().timeScale = 1;
}

SD_REGISTRATION(RegisterCheckTrigger) {
    eng::Register<CheckTrigger>("CheckTrigger")
        .Field("Savepos", &CheckTrigger::Savepos)
        .Field("Saverot", &CheckTrigger::Saverot)
        .Op("CheckLevelstatus", &CheckTrigger::CheckLevelstatus)
        .Op("setMaxTimeScale", &CheckTrigger::setMaxTimeScale);
}
