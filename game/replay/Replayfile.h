#pragma once
// A recorded level run and its file. A run is what the devices fed the game frame by frame (with each
// frame's length) from the gameplay scene's load on, where it began (the random source, the values that
// cross scenes, the stored progress, what was held), and the vehicle's pose after every physics step
// (for the ghost). Played again from the same start, the same feed gives the same run.
//
// The file, little-endian: "SDRP", the format (one byte), three zero bytes, the payload's length before
// and after compression (4 bytes each), the CRC-32 of the compressed payload, then the payload, deflated.
// Inside: varints and 32-bit floats; runs of equal frames with nothing fed are stored once; poses as
// differences of fixed-point values. docs/replays.md has the layout.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Quat.h"
#include "engine/math/Vec.h"
#include "game/replay/Inputtape.h"

struct Replaypose {
    eng::Vec3 position;
    eng::Quat rotation;
};

struct Replay {
    enum class Outcome : std::uint8_t { Unfinished = 0, Finished = 1, Failed = 2 };

    // Who and where.
    std::string gameVersion;
    int level = 0;
    std::string vehicle;
    // Of the level's course file and the vehicle's template when recorded: a ghost of other data is
    // not drawn.
    std::uint64_t levelDigest = 0, vehicleDigest = 0;

    // How it went: the time from the start of play to the finish line (when finished).
    Outcome outcome = Outcome::Unfinished;
    float runSeconds = 0;

    // Where it began.
    std::array<std::uint8_t, 16> randomState{};
    float stepPhase = 0;            // how far the physics clock was into a step, 0 … 1
    bool fromProcessStart = false;  // the scene was the first of the process (its clocks at zero)
    int screenWidth = 1280, screenHeight = 720;
    float timeScale = 1;
    std::string classWide;  // JSON: every class-wide value that is not a reference
    std::string prefs;      // JSON: the stored progress and settings, as eng::Preferences writes them
    std::vector<Tapeevent> held;

    std::vector<Tapeframe> frames;
    // The player's vehicle after each physics step, from the step it appeared in.
    std::vector<Replaypose> poses;

    bool finished() const { return outcome == Outcome::Finished; }
};

namespace Replayfile {

constexpr std::uint8_t kFormat = 1;
// Bounds on what a file may make us read or build; a file past them is refused.
constexpr std::size_t kMaxFileBytes = 4u << 20;
constexpr std::size_t kMaxPayloadBytes = 32u << 20;
constexpr std::size_t kMaxText = 256u << 10;  // a string inside (the values, the progress)
constexpr std::size_t kMaxEventsPerFrame = Inputtape::kMaxPending;
constexpr std::size_t kMaxPoses = Inputtape::kMaxFrames;
// Fixed-point steps of the stored poses: 1/1024 m, and quaternion parts of 1/16384.
constexpr float kPositionUnit = 1.0f / 1024.0f;
constexpr float kRotationUnit = 1.0f / 16384.0f;
// The program rounds a window's frame lengths to these, which the file stores in a byte or less a frame.
constexpr double kTickSeconds = 1e-4;

std::string Encode(const Replay& replay);
// False with `error` saying what is wrong (without the file's name) for anything but a whole file of
// this format.
bool Decode(std::string_view bytes, Replay& out, std::string& error);
// The content of a file as it is before compression (what Decode reads once the container holds).
bool DecodePayload(std::string_view payload, Replay& out, std::string& error);
std::string EncodePayload(const Replay& replay);
// The format of a file's first bytes, or -1 when they are not a replay's.
int FormatOf(std::string_view bytes);

// A pose as the file keeps it (what a round trip gives).
Replaypose Quantized(const Replaypose& pose);

}  // namespace Replayfile
