#pragma once
// The log file in the data folder: begun anew each run with its header, one whole line per log line.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/DataFile.h"
#include "engine/platform/LineFile.h"

namespace eng {

class FileSink : public LogSink {
  public:
    // `report` hears the sink's own trouble (standard error by default): the log cannot be told, since
    // the line about it would come back here.
    FileSink(const DataPath& path, const std::vector<std::string>& header,
             std::shared_ptr<FileOps> ops = nullptr, std::function<void(const std::string&)> report = {});
    // False when the file could not be opened or its header not written; error() says why.
    bool ok() const { return ok_; }
    const std::string& error() const { return file_.error(); }
    void Write(const LogLine& line) override;

  private:
    LineFile file_;
    std::function<void(const std::string&)> report_;
    FailureNote note_;
    std::size_t lost_ = 0;  // lines missing from the file since its trouble began
    std::string lostReason_;
    bool ok_ = true;
};

}  // namespace eng
