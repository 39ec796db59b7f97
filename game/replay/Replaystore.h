#pragma once
// The replays kept in the data folder's replays/ folder: the last run of each level
// (level07-last.sdreplay) and the best time of each level and vehicle (level07-best-Car1.sdreplay),
// written like the rest of the data folder (an atomic replace, readable by the user alone), read within a
// size bound, and a damaged one set aside with an error naming it (kept as a note for the caller to log:
// a run is kept on a worker thread). The best of a level with any vehicle is picked from the files
// themselves.
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/DataFile.h"
#include "game/replay/Replayfile.h"

class Replaystore {
  public:
    static constexpr const char* kFolder = "replays";
    static constexpr const char* kExtension = ".sdreplay";

    explicit Replaystore(std::filesystem::path dataFolder);

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path LastFile(int level) const;
    std::filesystem::path BestFile(int level, const std::string& vehicle) const;

    // Keeps a run that ended: always as the level's last run; as the best of its level and vehicle when it
    // finished faster than the one kept (or none is). False with `error` when a write failed.
    bool Keep(const Replay& run, std::string& error);

    // The fastest finished run of a level with any vehicle, or none. Damaged files are set aside.
    std::optional<Replay> BestOfLevel(int level, std::filesystem::path* file = nullptr) const;

    // Reads a replay file the player names: false with `error` naming the file and what is wrong with it.
    static bool Read(const std::filesystem::path& file, Replay& out, std::string& error);

    // What went wrong with the files met since the last call (damaged ones set aside), for the log.
    std::vector<std::string> TakeNotes() { return std::exchange(notes_, {}); }

  private:
    bool Write(const std::filesystem::path& file, const std::string& bytes, std::string& error) const;
    // Reads one of our own files; a damaged one is set aside and logged.
    bool ReadOwn(const std::filesystem::path& file, Replay& out) const;

    eng::DataPath Own(const std::filesystem::path& file) const;

    std::filesystem::path root_, folder_;
    mutable std::vector<std::string> notes_;
};
