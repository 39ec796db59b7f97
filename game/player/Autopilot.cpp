#include "game/player/Autopilot.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Registry.h"
#include "engine/input/Input.h"
#include "engine/kits/CarController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "game/level/CheckVehilcestatusnow.h"
#include "game/level/LevelComplete.h"
#include "game/level/LevelFail.h"
#include "game/level/UIcontrols.h"
#include "game/player/AIControl.h"
#include "game/player/Bikecontrolinputcontrol.h"
#include "game/player/PlayercontrolUI.h"
#include "game/replay/Inputtape.h"

namespace {

// The keys driver: how long its vehicle takes to answer a pedal key beyond its reaction, and how long it
// keeps going once it has set off past an obstacle.
constexpr float kKeysStartSeconds = 0.15f;
constexpr double kKeysCommitSeconds = 3.0;

// The first matching flag wins, so a point marked both as a jump and as a run-up is reported as a
// jump.
const char* StretchName(int flags) {
    if (flags & AutopilotRoute::kAir) return "a jump";
    if (flags & AutopilotRoute::kRide) return "a moving platform";
    if (flags & AutopilotRoute::kHold) return "a jump's run-up";
    if (flags & AutopilotRoute::kCareful) return "a landing";
    return "the road";
}

}  // namespace

// A new scene starts from an empty report, and one that goes leaves none of its level behind.
void Autopilot::Awake() {
    if (auto* report = engine().Get<AutopilotReport>()) report->Clear();
}

void Autopilot::OnDestroy() {
    if (auto* report = engine().Get<AutopilotReport>()) report->Clear();
}

void Autopilot::FixedUpdate() {
    AutopilotReport* report = engine().Get<AutopilotReport>();
    if (!report) return;
    Drive();
    Publish(*report);
}

void Autopilot::Publish(AutopilotReport& r) const {
    r.Clear();
    const CheckVehilcestatusnow* record = record_.get();
    if (!record || record != PlayercontrolUI::_CheckVehilceref.get()) return;
    r.vehicle = &record->object();
    r.bike = record->_Currentvehicle == Vehicletype::Bike;
    if (const AutopilotRoute* route = route_.get()) {
        r.levelName = route->levelName;
        r.stars = route->stars;
    }
    r.Leveltime = Leveltime;
    r.Progress = Progress;
    r.Respawns = Respawns;
    r.Recoveries = Recoveries;
    r.Looks = Looks;
    r.Keypresses = Keypresses;
    r.Sightmetres = Sightmetres;
    r.Giveup = Giveup;
    r.Giveupreason = Giveupreason;
    r.Doing = Doing;
    const UIcontrols* hud = UIcontrols::Obj.get();
    if (!hud) return;
    r.CollectedStars = hud->CollectedStars;
    r.CarHealth = hud->CarHealth;
    r.Resultshown = hud->Resultshown;
    r.Levelcomplete = hud->Levelcompleteobj && hud->Levelcompleteobj->activeInHierarchy();
    if (r.Levelcomplete) {
        if (const LevelComplete* screen = hud->lvlcompleteInstance.get()) r.HomeBtn = screen->HomeBtn;
    } else if (r.Resultshown) {
        if (const LevelFail* screen = hud->lvlFailInstance.get()) r.HomeBtn = screen->HomeBtn;
    }
}

void Autopilot::Drive() {
    // R is held a few steps, like a key press, so the step that checks it sees it go down.
    if (keyRelease_ > 0 && --keyRelease_ == 0) Inputtape::Of(engine()).KeyUp("R");
    keysDriving_ = false;
    Driven v;
    if (!FindVehicle(v)) return;
    AutopilotRoute& route = *route_;
    const float dt = time().deltaTime();
    UIcontrols* hud = UIcontrols::Obj.get();
    if (hud && hud->Finishreached) Finished = true;
    const bool ended = Finished || (hud && hud->Resultshown);
    if (ended || Giveup) {
        Release(v);
        Doing = Finished ? "finished" : Giveup ? "gave up" : "level over";
        return;
    }
    if (hud && hud->Showingresumepage) {
        // A crash offers the continue page: a player would spend a spare life and drive on.
        Release(v);
        Doing = "continuing";
        if (eng::Button* life = hud->Uselifebtn.get(); life && life->interactable) {
            ++Respawns;
            log().Info(fmt::format("Autopilot: respawn {} (a life spent after a crash at {:.0f} m)", Respawns,
                                   Distance));
            life->Press();
            cooldown_ = 0.8f;
        }
        return;
    }
    Leveltime += dt;
    const bool keys = KeysOnly();
    // The keys driver keeps track of what moves only while it is in sight, at its looks.
    if (!keys) WatchHazards();

    const eng::Vec3 pos = v.controller->transform().position();
    if (!located_) {
        Distance = route.Locate(pos, 0, -1);
        bestDistance_ = Distance;
        located_ = true;
    } else {
        Distance = route.Locate(pos, Distance, 30);
    }
    WatchRecoveries(v);
    Progress = route.length() > 0 ? std::clamp(Distance / route.length(), 0.0f, 1.0f) : 0.0f;

    if (cooldown_ > 0) {
        // Just respawned: hands off until the vehicle stands at its save point, then find it again.
        cooldown_ -= dt;
        Release(v);
        if (cooldown_ <= 0) {
            Distance = route.Locate(pos, 0, -1);
            bestDistance_ = Distance;
            noProgressTimer_ = 0;
        }
        return;
    }
    if (CheckTrouble(v, dt)) return;
    if (keys) {
        // The keys come from its looks (Update); here it keeps up with the platforms and obstacles ahead.
        bool holdStill = false;
        const float speed = std::max(0.0f, eng::Dot(v.body->velocity, v.controller->transform().forward()));
        hazardLag_ = reactionSeconds * time().timeScale + kKeysStartSeconds;
        const bool waiting = keysHold_;
        keysCap_ = WaitCap(v, speed, holdStill);
        // Once it sets off past an obstacle it has timed, it goes through with it: a person does not stop
        // again half a second later because the gap looks a little tighter.
        if (waiting && !holdStill && Doing == "timing an obstacle" && keysCap_ >= 3)
            goUntil_ = time().timeExact() + kKeysCommitSeconds;
        keysHold_ = holding_ = holdStill;
        keysDriving_ = true;
        if (!holdStill) Doing = Doing == "timing an obstacle" ? Doing : "driving";
        return;
    }
    Steer(v, dt);
}

bool Autopilot::FindVehicle(Driven& v) {
    CheckVehilcestatusnow* record = PlayercontrolUI::_CheckVehilceref.get();
    if (!record) return false;
    if (record != record_.get()) {
        // A new level (or a new vehicle): start afresh.
        record_ = record;
        route_ = nullptr;
        own_.clear();
        located_ = false;
        Respawns = 0;
        Giveup = Finished = false;
        Giveupreason.clear();
        Leveltime = 0;
        tracks_.clear();
        platformIndex_ = -1;
        cooldown_ = 0;
        slowTimer_ = upsideTimer_ = offTimer_ = noProgressTimer_ = 0;
        Recoveries = Looks = Keypresses = 0;
        Sightmetres = 0;
        horizon_ = 0;
        lastLookAt_ = 0;
        speedTrend_ = steerOwed_ = 0;
        hadLastAt_ = false;
        LetGoOfKeys();
    }
    if (!route_) {
        route_ = engine().FindObjectOfType<AutopilotRoute>();
        if (!route_) {
            Doing = "no route in this level";
            return false;
        }
        tracks_.assign(route_->hazards.size(), {});
        log().Info("Autopilot: driving \"" + route_->levelName + "\"");
    }
    v.car = record->_CarController.get();
    v.bike = v.car ? nullptr : AIControl::Of(*record);
    v.controller = v.car ? static_cast<eng::Component*>(v.car) : static_cast<eng::Component*>(v.bike);
    if (!v.controller) return false;
    v.body = v.controller->GetComponent<eng::Rigidbody>();
    if (!v.body) return false;
    if (own_.size() != route_->points.size()) PlanOwnSpeeds(v);
    TakeOver(v);
    return true;
}

void Autopilot::TakeOver(const Driven& v) {
    // The keys must not fight the autopilot over the car's pedals; the keys driver drives by them.
    if (v.car) v.car->listenToDevices = KeysOnly();
}

void Autopilot::Apply(const Driven& v, const eng::VehicleInput& raw) {
    const eng::VehicleInput in = eng::Clamped(raw);
    if (v.car) {
        v.car->driverInput = in;
        return;
    }
    // The motorbike takes what its on-screen panel would send; braking is the back pedal's negative.
    if (Bikecontrolinputcontrol* panel = Bikecontrolinputcontrol::Obj.get(); panel && panel->bikeScript) {
        panel->BikeAccelForward(in.throttle);
        panel->BikeAccelBack(-in.brake);
        panel->BikeSteer(in.steer);
        panel->BikeHandBrake(in.handBrake);
        panel->BikeShift(in.boost);
    } else if (v.bike) {
        // Without a panel the bike gets the whole input at once, with brake still positive.
        v.bike->SetInput(in);
    }
}

void Autopilot::Release(const Driven& v) {
    if (KeysOnly()) {
        LetGoOfKeys();
        return;
    }
    eng::VehicleInput hold;
    const float speed = v.body->velocity.Length();
    hold.brake = speed > 0.5f ? 1.0f : 0.0f;
    hold.handBrake = true;
    Apply(v, hold);
}

// Runs four clocks and returns true once one of them has run out and Respawn was called. Three
// restart as soon as their condition clears, so a brief bump or slide costs nothing.
bool Autopilot::CheckTrouble(const Driven& v, float dt) {
    const AutopilotRoute& route = *route_;
    const Routepoint here = route.At(Distance);
    const eng::Transform& t = v.controller->transform();
    const bool air = (here.flags & AutopilotRoute::kAir) != 0;

    // The dot product of the two up directions falls below 0.3 at a tilt of about 73 degrees from
    // the road. Flight is exempt, as a vehicle may turn over in a jump.
    const float upness = eng::Dot(t.up(), here.up);
    upsideTimer_ = upness < 0.3f && !air ? upsideTimer_ + dt : 0.0f;

    const eng::Vec3 away = t.position() - here.position;
    const float above = eng::Dot(away, here.up);
    const float off = away.Length();
    // In a jump's flight the vehicle is meant to be above the line; below it, it fell short.
    const bool offCourse = air ? (above < -4.0f || off > offCourseMetres + 12) : off > offCourseMetres;
    offTimer_ = offCourse ? offTimer_ + dt : 0.0f;

    const float speed = v.body->velocity.Length();
    // Standing still counts as stuck only where the route asks for more than 1.5 and the autopilot
    // is not waiting on purpose.
    const bool meansToGo = here.speed > 1.5f && !holding_;
    slowTimer_ = speed < 0.7f && meansToGo ? slowTimer_ + dt : 0.0f;

    // Gains count in steps of over 3: with a best of 100, reaching 102 leaves the clock running
    // and 103.5 resets it. Waiting pauses the clock without clearing it.
    if (Distance > bestDistance_ + 3) {
        bestDistance_ = Distance;
        noProgressTimer_ = 0;
    } else if (!holding_) {
        noProgressTimer_ += dt;
    }

    // When several clocks have run out, the first in this order names the reason.
    const char* why = nullptr;
    if (upsideTimer_ > upsideSeconds)
        why = "upside down";
    else if (offTimer_ > 1.0f)
        why = "off the course";
    else if (slowTimer_ > stuckSeconds)
        why = "stuck";
    else if (noProgressTimer_ > 20)
        why = "getting nowhere";
    if (!why) return false;
    Respawn(fmt::format("{} on {} at {:.0f} m", why, StretchName(here.flags), Distance));
    return true;
}

void Autopilot::Respawn(const std::string& why) {
    slowTimer_ = upsideTimer_ = offTimer_ = noProgressTimer_ = 0;
    integral_ = 0;
    lastTrouble_ = why;
    if (Respawns >= maxRespawns) {
        Giveup = true;
        Giveupreason = fmt::format("gave up after {} respawns: {}", Respawns, why);
        log().Error("Autopilot: " + Giveupreason);
        return;
    }
    ++Respawns;
    log().Info(fmt::format("Autopilot: respawn {} ({})", Respawns, why));
    if (KeysOnly()) LetGoOfKeys();
    // Through the tape, as a player's key is, so that a recorded run has it.
    Inputtape::Of(engine()).KeyDown("R");
    keyRelease_ = 3;
    cooldown_ = 0.8f;
}

SD_REGISTRATION(RegisterAutopilot) {
    eng::Register<Autopilot>("Autopilot")
        .Field("maxRespawns", &Autopilot::maxRespawns)
        .Field("stuckSeconds", &Autopilot::stuckSeconds)
        .Field("upsideSeconds", &Autopilot::upsideSeconds)
        .Field("offCourseMetres", &Autopilot::offCourseMetres)
        .Field("lookAheadMetres", &Autopilot::lookAheadMetres)
        .Field("lookAheadPerSpeed", &Autopilot::lookAheadPerSpeed)
        .Field("Distance", &Autopilot::Distance)
        .Field("Progress", &Autopilot::Progress)
        .Field("Respawns", &Autopilot::Respawns)
        .Field("Giveup", &Autopilot::Giveup)
        .Field("Giveupreason", &Autopilot::Giveupreason)
        .Field("Doing", &Autopilot::Doing)
        .Field("Leveltime", &Autopilot::Leveltime)
        .Field("Finished", &Autopilot::Finished)
        .Field("lookHz", &Autopilot::lookHz)
        .Field("reactionSeconds", &Autopilot::reactionSeconds)
        .Field("sightMetres", &Autopilot::sightMetres)
        .Field("Recoveries", &Autopilot::Recoveries)
        .Field("Looks", &Autopilot::Looks)
        .Field("Keypresses", &Autopilot::Keypresses)
        .Field("Sightmetres", &Autopilot::Sightmetres);
}
