#pragma once
// The command line of the stuntdrive program.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    bool fullscreen = false;  // --fullscreen / --windowed, the last one given wins
    int screenWidth = 1280;
    int screenHeight = 720;
    std::filesystem::path script;   // empty: no automation script
    std::filesystem::path dataDir;  // empty: the platform's user data folder
    std::filesystem::path assetsDir;
    std::uint64_t seed = 1;
    std::string scene;  // empty: build index 0, like the real game
    // Length of a run; with a script, a cap on it. Neither: until the game quits.
    std::optional<double> seconds;
    std::optional<long long> frames;
    bool printStateHash = false;
    bool diagnostics = false;  // the diagnostics overlay shown from the start
    // --autoplay: the autopilot plays these levels with this vehicle, pictures into shotsDir if given.
    bool autoplay = false;
    std::vector<int> autoplayLevels;
    std::string autoplayVehicle = "Car1";
    // --driver keys: the autopilot drives by the keyboard's keys alone, with a person's limits.
    bool autoplayKeys = false;
    std::filesystem::path shotsDir;
    double shotSeconds = 5;
    double repeatSeconds = 0;  // --repeat-for: laps of the levels until this much real time has passed
};

// The levels the game has (the level selection's tiles, the gameplay scene's level roots).
constexpr int kLevelCount = 15;
// The log of a run, in the data folder.
constexpr const char* kLogFileName = "stuntdrive.log";

// Parses the command line. Returns the exit code when the program should stop here: 0 after --help or
// --version (written to `out`), 2 after an unknown option or a bad value (the error and the usage written
// to `err`). Empty when the program should run with `options`.
std::optional<int> ParseCommandLine(int argc, const char* const* argv, Options& options, std::ostream& out,
                                    std::ostream& err);

// The assets folder: beside the executable, where the installed program's are (../share/stuntdrive/assets
// from its folder), or the one the build it came from put together.
std::filesystem::path DefaultAssetsDir(const char* argv0);

// --level: "7" → {7}, "all" → 1 … kLevelCount. False with `error` for anything else.
bool ParseLevels(const std::string& text, std::vector<int>& out, std::string& error);

// "1280x720" → 1280, 720; false for anything else (sizes 1 … 16384).
bool ParseScreenSize(const std::string& text, int& width, int& height);

const char* Version();

}  // namespace app
