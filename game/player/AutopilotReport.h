#pragma once
// What the autopilot tells the program that runs it (--autoplay), as one plain record. The program puts
// one into the engine, which is what switches the autopilot on:
//   engine.Set(std::make_shared<AutopilotReport>()).driver = Autopilotdriver::Keys;  // or Full
//   ... const AutopilotReport& r = *engine.Get<AutopilotReport>(); if (r.vehicle && r.Resultshown) ...
// and the autopilot of the level in play fills it every physics step. The record is all the program needs
// of the game, so the program's core reads it typed without linking the game's code.
#include <string>

#include "engine/core/Object.h"

// How the autopilot drives.
enum class Autopilotdriver {
    // The driver's record and the bike canvas's values, worked out every physics step from the whole route.
    Full,
    // The keyboard's keys only, pressed and let go with a person's limits: it looks at most ten times a
    // second, its keys change 0.2 s after the look they come from, and it knows of the course only what the
    // camera shows.
    Keys,
};

struct AutopilotReport {
    // ---- what the program asks; the autopilot reads it and keeps it through every reset of the rest
    Autopilotdriver driver = Autopilotdriver::Full;

    // ---- the level in play; outside a level (no vehicle yet, another scene) every field below is as here
    eng::Ref<eng::Object> vehicle;  // the root of the player's vehicle once it spawned
    bool bike = false;              // that vehicle is a motorbike, which keeps no health
    std::string levelName;          // the route's name of the level
    int stars = 0;                  // the stars along the route

    // ---- the autopilot's own figures (its fields of the same names)
    float Leveltime = 0;
    float Progress = 0;
    int Respawns = 0;    // times it pressed R
    int Recoveries = 0;  // times the level put the vehicle back by itself (off the course, on its roof)
    bool Giveup = false;
    std::string Giveupreason;
    std::string Doing;
    // The keys driver's: its looks, the key presses they led to, and how far ahead it saw at the last look.
    int Looks = 0;
    int Keypresses = 0;
    float Sightmetres = 0;

    // ---- the HUD's
    int CollectedStars = 0;
    float CarHealth = 1;
    bool Resultshown = false;       // a result screen is up
    bool Levelcomplete = false;     // and it is the complete screen
    eng::Ref<eng::Object> HomeBtn;  // that screen's HOME button

    // Every figure back to its start, the program's ask kept.
    void Clear() {
        const Autopilotdriver asked = driver;
        *this = AutopilotReport();
        driver = asked;
    }
};
