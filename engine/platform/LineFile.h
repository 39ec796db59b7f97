#pragma once
// A file of whole lines that only grows: the log, the analytics events, the partner library's calls.
// Each line goes down in one write; one that fails part-way (a full disk) is cut off again, and a torn
// line that a killed run left at the end is cut before the next one is appended. The file is the user's
// alone (0600); a link or FIFO at its name, or a link in place of one of its folders, is refused, and a
// file with other names (hard links) is set aside: nothing is written through.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/DataFile.h"

namespace eng {

class FileOps;

struct LineFileOptions {
    // Past this size the file is moved to `<name>.1` (replacing the older one) and a new one begun;
    // 0: never.
    std::uintmax_t rollOverBytes = 0;
    // The file is emptied when this object first opens it (the log: one file a run).
    bool startEmpty = false;
};

class LineFile {
  public:
    LineFile(DataPath file, LineFileOptions options = {}, std::shared_ptr<FileOps> ops = nullptr);
    ~LineFile();
    LineFile(const LineFile&) = delete;
    LineFile& operator=(const LineFile&) = delete;

    // Appends `line` and a line feed. False with error() set when it failed; the file then still ends
    // with a whole line, and the next append opens it again.
    bool Append(std::string_view line);
    const std::string& error() const { return error_; }
    // Bytes of a torn last line that opening the file cut off (0: it ended with a whole line).
    std::uintmax_t cutBytes() const { return cutBytes_; }
    // Where a file with other names was moved when this object opened it (empty: none was).
    const std::filesystem::path& setAside() const { return setAside_; }
    const std::filesystem::path& path() const { return full_; }

  private:
    bool Open();
    void Close();
    bool CutTornTail(std::uintmax_t size);
    bool Fail(const std::string& step, int err);

    DataPath file_;
    std::filesystem::path full_, setAside_;
    LineFileOptions options_;
    std::shared_ptr<FileOps> ops_;
    UniqueFd folder_;
    int fd_ = -1;
    bool emptied_ = false;
    std::uintmax_t cutBytes_ = 0;
    std::string error_;
};

}  // namespace eng
