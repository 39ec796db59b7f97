#pragma once
// What the autopilot tells the program that runs it (--autoplay), as one plain record. The program puts
// one into the engine, which is what switches the autopilot on:
//   engine.Set(std::make_shared<AutopilotReport>());
//   ... const AutopilotReport& r = *engine.Get<AutopilotReport>(); if (r.vehicle && r.Resultshown) ...
// and the autopilot of the level in play fills it every physics step. The record is all the program needs
// of the game, so the program's core reads it typed without linking the game's code.
#include <string>

#include "engine/core/Object.h"

struct AutopilotReport {
    // ---- the level in play; outside a level (no vehicle yet, another scene) every field below is as here
    eng::Ref<eng::Object> vehicle;  // the root of the player's vehicle once it spawned
    bool bike = false;              // that vehicle is a motorbike, which keeps no health
    std::string levelName;          // the route's name of the level
    int stars = 0;                  // the stars along the route

    // ---- the autopilot's own figures (its fields of the same names)
    float Leveltime = 0;
    float Progress = 0;
    int Respawns = 0;
    bool Giveup = false;
    std::string Giveupreason;
    std::string Doing;

    // ---- the HUD's
    int CollectedStars = 0;
    float CarHealth = 1;
    bool Resultshown = false;       // a result screen is up
    bool Levelcomplete = false;     // and it is the complete screen
    eng::Ref<eng::Object> HomeBtn;  // that screen's HOME button
};
