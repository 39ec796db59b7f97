#include "engine/kits/JsonLines.h"

#include "engine/core/Log.h"

namespace eng {

JsonLinesFile::JsonLinesFile(DataPath file, std::string owner, std::string meanwhile, Log* log,
                             std::shared_ptr<FileOps> ops, std::uintmax_t rollOverBytes)
    : file_(std::move(file), LineFileOptions{.rollOverBytes = rollOverBytes, .startEmpty = false},
            std::move(ops)),
      owner_(std::move(owner)),
      meanwhile_(std::move(meanwhile)),
      log_(log) {}

bool JsonLinesFile::Append(std::string_view line) {
    bool ok = file_.Append(line);
    if (ok && file_.cutBytes() && !opened_ && log_)
        log_->Warning(owner_ + ": " + file_.path().string() + " ended in a torn line (" +
                      std::to_string(file_.cutBytes()) +
                      " bytes, from a run that stopped mid-write); it was cut off");
    if (!file_.setAside().empty() && !asideTold_ && log_) {
        asideTold_ = true;
        log_->Warning(owner_ + ": " + file_.path().string() +
                      " had other names (hard links), so its contents are someone else's too; it was set "
                      "aside as " +
                      file_.setAside().string() + " and a new one begun");
    }
    opened_ = opened_ || ok;
    if (!log_) return ok;
    if (ok && note_.Succeeded())
        log_->Info(owner_ + ": appending to " + file_.path().string() + " works again");
    if (!ok && note_.Failed(file_.error())) log_->Error(owner_ + ": " + file_.error() + "; " + meanwhile_);
    return ok;
}

}  // namespace eng
