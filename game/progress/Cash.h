#pragma once
// The three stored keys that the menus own (levels unlocked, vehicles unlocked, cash) and the cash
// operations on them. They touch no page, so the gameplay scene pays its rewards through them too; the
// main menu's Deductcash adds the refresh of its cash text.
#include <string>

namespace eng {
class Engine;
}

namespace progress {

// Key names; every use of these three keys goes through them.
inline std::string Levelsunlocked = "Levelsunlocked";
inline std::string Vehiclesunlocked = "Vehiclesunlocked";
inline std::string Totalcash = "Totalcash";
inline int TotalLevels = 15;
inline int TotalUpgrades = 35;  // also the length of the unlocked-vehicles string

// Creates each of the three keys that is missing (level 1 open, vehicle 0 unlocked, no cash); a stored
// value is never changed.
void Initialzedata(eng::Engine& engine);
// Initialzedata, then the amount added to the stored cash.
void Addcash(eng::Engine& engine, int cashtobeadded);
// The amount taken from the stored cash, unchecked: the caller asks GetAvailablecash first.
void Deductcash(eng::Engine& engine, int cashtobeadded);
int Getcash(eng::Engine& engine);
bool GetAvailablecash(eng::Engine& engine, int Checkcash);

}  // namespace progress
