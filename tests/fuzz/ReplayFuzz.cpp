// Replay files from anywhere: reading gives one whole run or a reason (and nothing of the run), never a
// crash, a hang or an allocation past the file's bounds; a run read and written again reads the same.
// An input whose first byte is 'P' is a file's content before compression (past the checksum, which the
// fuzzer could not get right by mutation): the seeds hold both kinds.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "game/replay/Replayfile.h"

namespace {

bool Same(const Replay& a, const Replay& b) {
    if (a.gameVersion != b.gameVersion || a.level != b.level || a.vehicle != b.vehicle ||
        a.levelDigest != b.levelDigest || a.vehicleDigest != b.vehicleDigest || a.outcome != b.outcome ||
        std::memcmp(&a.runSeconds, &b.runSeconds, 4) != 0 || a.randomState != b.randomState ||
        a.screenWidth != b.screenWidth || a.screenHeight != b.screenHeight || a.classWide != b.classWide ||
        a.prefs != b.prefs || a.held != b.held || a.frames.size() != b.frames.size() ||
        a.poses.size() != b.poses.size())
        return false;
    for (std::size_t i = 0; i < a.frames.size(); ++i)
        if (std::memcmp(&a.frames[i].seconds, &b.frames[i].seconds, 4) != 0 ||
            a.frames[i].events != b.frames[i].events)
            return false;
    for (std::size_t i = 0; i < a.poses.size(); ++i)
        if (eng::Distance(a.poses[i].position, b.poses[i].position) > 0.01f) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const bool payload = !bytes.empty() && bytes[0] == 'P';
    Replay run;
    std::string error;
    if (!(payload ? Replayfile::DecodePayload(bytes.substr(1), run, error)
                  : Replayfile::Decode(bytes, run, error))) {
        if (error.empty() || !run.frames.empty() || !run.poses.empty()) __builtin_trap();
        return 0;
    }
    Replay again;
    if (!Replayfile::Decode(Replayfile::Encode(run), again, error)) __builtin_trap();
    if (!Same(run, again)) __builtin_trap();
    return 0;
}
