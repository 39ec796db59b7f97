/*
 * Appends lines through a descriptor that Append opens on first use and keeps between calls. Open
 * gets it from OpenDataFile, then empties the file or has CutTornTail trim it, so writing starts
 * at zero or right after a line feed. Fail records the message and closes the descriptor, which
 * sends the next Append through Open and its tail check again.
 */
#include "engine/platform/LineFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "engine/platform/AtomicFile.h"

namespace eng {

LineFile::LineFile(DataPath file, LineFileOptions options, std::shared_ptr<FileOps> ops)
    : file_(std::move(file)), full_(file_.full()), options_(options), ops_(std::move(ops)) {
    if (!ops_) ops_ = std::shared_ptr<FileOps>(&RealFileOps(), [](FileOps*) {});
}

LineFile::~LineFile() {
    Close();
}

void LineFile::Close() {
    if (fd_ >= 0) ops_->Close(fd_);
    fd_ = -1;
    folder_.Reset();
}

bool LineFile::Fail(const std::string& step, int err) {
    error_ = step + " " + full_.string() + ": " + std::generic_category().message(err);
    Close();
    return false;
}

bool LineFile::Open() {
    std::string why;
    // Read and write: the end of the file is looked at for a torn line.
    std::filesystem::path aside;
    fd_ = OpenDataFile(file_, O_RDWR | O_APPEND | O_CREAT, 0600, *ops_, why, &folder_, &aside);
    if (!aside.empty()) setAside_ = aside;
    if (fd_ < 0) return error_ = "cannot open " + full_.string() + ": " + why, false;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return Fail("cannot open", errno);
    // The mode given to the open counts only for a file it creates; an existing 0644 file has 0644
    // & 077 = 044 and is narrowed here.
    if (st.st_mode & 077) ::fchmod(fd_, 0600);
    // emptied_ is set only after a truncate that worked, so a reopen after a failed append keeps
    // the lines written since.
    if (options_.startEmpty && !emptied_) {
        if (::ftruncate(fd_, 0) != 0) return Fail("cannot empty", errno);
        emptied_ = true;
        return true;
    }
    return CutTornTail(static_cast<std::uintmax_t>(st.st_size));
}

// Example: 10000 bytes with the last line feed at offset 9989. The first read covers 5904 to 9999,
// end becomes 9990 and 10 bytes are cut. With no line feed at all, end reaches 0 and the file is
// emptied.
bool LineFile::CutTornTail(std::uintmax_t size) {
    cutBytes_ = 0;
    char buffer[4096];
    std::uintmax_t end = size;
    // Back from the end to the last line feed; the bytes after it are a line that was never finished.
    while (end > 0) {
        std::uintmax_t start = end > sizeof buffer ? end - sizeof buffer : 0;
        auto length = static_cast<std::size_t>(end - start);
        ssize_t n = ::pread(fd_, buffer, length, static_cast<off_t>(start));
        if (n < 0 && errno == EINTR) continue;
        if (n != static_cast<ssize_t>(length)) return Fail("cannot read", n < 0 ? errno : EIO);
        std::size_t i = length;
        while (i > 0 && buffer[i - 1] != '\n')
            --i;
        if (i > 0) {
            end = start + i;
            break;
        }
        end = start;
    }
    if (end == size) return true;
    if (::ftruncate(fd_, static_cast<off_t>(end)) != 0) return Fail("cannot cut the torn line of", errno);
    cutBytes_ = size - end;
    return true;
}

bool LineFile::Append(std::string_view line) {
    if (fd_ < 0 && !Open()) return false;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return Fail("cannot append to", errno);
    // The size is tested before the line is added: with a limit of 100, a file of 100 bytes still
    // takes the line and one of 101 is moved first.
    if (options_.rollOverBytes && static_cast<std::uintmax_t>(st.st_size) > options_.rollOverBytes) {
        const std::string name = file_.name(), older = name + ".1";
        // Close() has to wait until the rename is done, because it resets folder_, and until errno
        // is saved, because closing may change it.
        const int renamed = ops_->RenameAt(folder_.get(), name.c_str(), older.c_str());
        const int err = errno;
        Close();
        if (renamed != 0) {
            error_ = "cannot move " + full_.string() + " to " + full_.string() +
                     ".1: " + std::generic_category().message(err);
            return false;
        }
        if (!Open()) return false;
        // st still holds the moved file's size; the rollback below would otherwise stretch the new
        // file to that length.
        st.st_size = 0;
    }
    std::string text;
    text.reserve(line.size() + 1);
    text.append(line).push_back('\n');
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ops_->Write(fd_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            int err = n < 0 ? errno : ENOSPC;
            // What went down of this line is cut off again; if even that fails, the next open does it.
            if (done > 0) (void)::ftruncate(fd_, st.st_size);
            return Fail("cannot append to", err);
        }
        done += static_cast<std::size_t>(n);
    }
    error_.clear();
    return true;
}

}  // namespace eng
