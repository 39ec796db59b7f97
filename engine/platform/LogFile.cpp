/*
 * Writes formatted log lines through a LineFile and keeps count of those that fail. The
 * constructor opens and empties the file by appending the header; Write then records any gap
 * before the next line.
 */
#include "engine/platform/LogFile.h"

#include <cstdio>

namespace eng {

FileSink::FileSink(const DataPath& path, const std::vector<std::string>& header, std::shared_ptr<FileOps> ops,
                   std::function<void(const std::string&)> report)
    : file_(path, LineFileOptions{.rollOverBytes = 0, .startEmpty = true}, std::move(ops)),
      report_(std::move(report)) {
    if (!report_) report_ = [](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); };
    std::string text;
    for (const auto& h : header)
        text += (text.empty() ? "" : "\n") + h;
    ok_ = file_.Append(text);
    if (ok_ && !file_.setAside().empty()) {
        std::string why =
            "the log file " + file_.path().string() +
            " had other names (hard links), so its contents were someone else's too; it was set "
            "aside as " +
            file_.setAside().string() + " and a new one begun";
        report_("stuntdrive: " + why);
        file_.Append("[warning] " + why);
    }
}

void FileSink::Write(const LogLine& line) {
    if (!ok_) return;
    // The gap is marked before anything newer goes in: after 3 failed lines the file first gets "3
    // log lines are missing here". If that append fails too, lost_ stays above 0, the current line
    // is not tried and the count becomes 4.
    if (lost_ > 0 &&
        file_.Append(fmt::format("[warning] {} log lines are missing here: {}", lost_, lostReason_))) {
        lost_ = 0;
        if (note_.Succeeded())
            report_("stuntdrive: the log file " + file_.path().string() + " is written again");
    }
    if (lost_ == 0 && file_.Append(FormatLogLine(line))) return;
    ++lost_;
    lostReason_ = file_.error();
    if (note_.Failed(file_.error()))
        report_("stuntdrive: " + file_.error() + "; log lines are missing from it until it works again");
}

}  // namespace eng
