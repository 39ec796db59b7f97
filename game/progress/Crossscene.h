#pragma once
// What one scene hands to the next, kept for the whole run and never saved: the level and the vehicle
// that the menus chose, for the gameplay scene, and how the player left a level, for the menu. The menus
// own these values and register them under their own names (Levelselection.Currentlevel,
// Upgradepage.playingCarNum, Menupage.Isfromlevelcomplete …), where scripts and the state hash reach them;
// they live here so that the level reads and writes them without knowing the menus.
#include <string>

namespace progress {

// The level chosen in the level selection, counted from 1, and the reward its complete screen pays.
inline int Currentlevel = 0;
inline int Levelreward = 0;

// The vehicle chosen in the garage: its template, "Vehicles/" + name (a name with "Bike" in it is a
// motorbike), and its garage index, which the garage opens on next time.
inline std::string Selectedvehiclename = "Car1";
inline int playingCarNum = 0;

// Set by the level's result screens (Next on the complete screen, or the fail screen); the main menu
// then opens the garage on the vehicle last played, and clears both when it starts.
inline bool Isfromlevelcomplete = false;
inline bool Isfromelevelfail = false;

}  // namespace progress
