/*
 * Keeps encoded replays in one folder and reads them back. Keep encodes a run once, writes it as
 * the level's last run and, if it finished and beats the kept time, writes the same bytes as the
 * best of its level and vehicle. BestOfLevel decodes the best files of a level through ReadOwn,
 * which moves a damaged file out of the way and adds a line to notes_, so even these const reads
 * can change the disk and that list.
 */
#include "game/replay/Replaystore.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include "engine/platform/AtomicFile.h"
#include "engine/platform/DataFile.h"

namespace fs = std::filesystem;

namespace {

// Pads to two digits: 7 gives "level07", 123 gives "level123". File names and the search in
// BestOfLevel both use it, so they agree.
std::string Two(int level) {
    char text[16];
    std::snprintf(text, sizeof text, "level%02d", level);
    return text;
}

// A vehicle name as part of a file name: letters, digits, '-' and '_' only (anything else as '_').
std::string FileWord(const std::string& name) {
    // Cut to 48 characters to bound the file name; "Car 1" gives "Car_1". The cast below matters
    // because isalnum is undefined for a negative char.
    std::string out;
    for (char c : name.substr(0, 48))
        out += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
    return out.empty() ? "_" : out;
}

}  // namespace

Replaystore::Replaystore(fs::path dataFolder) : root_(std::move(dataFolder)), folder_(root_ / kFolder) {}

// Below the data folder, every folder on the way opened without following a link.
eng::DataPath Replaystore::Own(const fs::path& file) const {
    // Only the last path component is used, so a full path from BestFile and a bare name lead to
    // the same file.
    return eng::DataPath(root_, fs::path(kFolder) / file.filename());
}

fs::path Replaystore::LastFile(int level) const {
    return folder_ / (Two(level) + "-last" + kExtension);
}

fs::path Replaystore::BestFile(int level, const std::string& vehicle) const {
    return folder_ / (Two(level) + "-best-" + FileWord(vehicle) + kExtension);
}

namespace {
bool DecodeBytes(const std::string& name, const std::string& bytes, Replay& out, std::string& error) {
    std::string why;
    if (Replayfile::Decode(bytes, out, why)) return true;
    error = name + ": " + why;
    return false;
}
}  // namespace

bool Replaystore::Read(const fs::path& file, Replay& out, std::string& error) {
    std::string bytes, why;
    // A file the player names (--replay): wherever a link takes it, but only a regular file, read whole
    // within the bound.
    if (!eng::ReadNamedFile(file, Replayfile::kMaxFileBytes, bytes, why)) {
        error = file.string() + ": " + why;
        return false;
    }
    return DecodeBytes(file.string(), bytes, out, error);
}

bool Replaystore::ReadOwn(const fs::path& name, Replay& out) const {
    const eng::DataPath file = Own(name);
    // A missing file is the normal case before the first run, so it leaves no note.
    if (eng::DataFileMissing(file)) return false;
    std::string bytes, error;
    if (eng::ReadDataFile(file, Replayfile::kMaxFileBytes, bytes, error)) {
        if (DecodeBytes(file.string(), bytes, out, error)) return true;
    } else {
        error = file.string() + ": " + error;
    }
    fs::path aside;
    std::string asideError;
    if (eng::SetAsideFile(file, aside, asideError))
        notes_.push_back(error + "; it was set aside as " + aside.string());
    else
        notes_.push_back(error + "; it could not be set aside either (" + asideError + ")");
    return false;
}

bool Replaystore::Write(const fs::path& name, const std::string& bytes, std::string& error) const {
    const eng::DataPath file = Own(name);
    eng::RemoveTempFiles(file);
    return eng::AtomicReplace(file, bytes, eng::RealFileOps(), error);
}

bool Replaystore::Keep(const Replay& run, std::string& error) {
    const std::string bytes = Replayfile::Encode(run);
    if (!Write(LastFile(run.level), bytes, error)) return false;
    if (!run.finished()) return true;
    const fs::path best = BestFile(run.level, run.vehicle);
    Replay kept;
    // An equal time keeps the older replay. A damaged best was set aside by ReadOwn, so the write
    // below fills its place.
    if (ReadOwn(best, kept) && kept.finished() && kept.runSeconds <= run.runSeconds) return true;
    return Write(best, bytes, error);
}

std::optional<Replay> Replaystore::BestOfLevel(int level, fs::path* file) const {
    std::error_code ec;
    const std::string prefix = Two(level) + "-best-";
    std::optional<Replay> best;
    std::vector<fs::path> files;
    // With the error code, a folder that cannot be opened gives an empty loop and no best, not an
    // exception.
    for (const auto& entry : fs::directory_iterator(folder_, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && entry.path().extension() == kExtension)
            files.push_back(entry.path());
        if (files.size() > 256) break;  // a folder stuffed with files is not walked to its end
    }
    // Directory order is unspecified; sorting makes the first name win a tie in time.
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        Replay r;
        // The level stored in the replay must match too, so a renamed file does not count for
        // another level.
        if (!ReadOwn(f, r) || !r.finished() || r.level != level) continue;
        if (!best || r.runSeconds < best->runSeconds) {
            best = std::move(r);
            if (file) *file = f;
        }
    }
    return best;
}
