#pragma once
// A JSON-lines record file of a kit in the data folder (analytics events, partner calls): whole lines
// only, moved to `<name>.1` past a size so that it cannot grow without end, and a failed append told in
// the log once (again when its reason changes, and when appending works again), never line by line.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/DataFile.h"
#include "engine/platform/LineFile.h"

namespace eng {

class FileOps;
class Log;

class JsonLinesFile {
  public:
    static constexpr std::uintmax_t kRollOverBytes = 1u << 20;

    // `owner` starts its log lines ("Analytics"); `meanwhile` says what happens to the records that do
    // not reach the file ("events are kept in memory only").
    JsonLinesFile(DataPath file, std::string owner, std::string meanwhile, Log* log,
                  std::shared_ptr<FileOps> ops = nullptr, std::uintmax_t rollOverBytes = kRollOverBytes);

    bool Append(std::string_view line);
    const std::filesystem::path& path() const { return file_.path(); }

  private:
    LineFile file_;
    std::string owner_, meanwhile_;
    Log* log_;
    FailureNote note_;
    bool opened_ = false;
    bool asideTold_ = false;
};

}  // namespace eng
