/*
 * Appends whole lines to a file through a descriptor that is opened on the first Append and kept
 * between calls. Append opens the file if needed, moves it aside when it has grown past the limit,
 * then writes the line. Open prepares the file by emptying it once or by cutting an unfinished
 * last line. An I/O failure on the open descriptor goes through Fail, which closes it, so the next
 * Append passes through Open and its tail check again.
 */
#include "engine/platform/LineFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "engine/platform/AtomicFile.h"
#include "engine/platform/DataFile.h"
#include "engine/platform/DataFolder.h"

namespace eng {

LineFile::LineFile(std::filesystem::path file, LineFileOptions options, std::shared_ptr<FileOps> ops)
    : file_(std::move(file)), options_(options), ops_(std::move(ops)) {
    // RealFileOps() gives a reference that this object doesn't own, so the deleter does nothing.
    if (!ops_) ops_ = std::shared_ptr<FileOps>(&RealFileOps(), [](FileOps*) {});
}

LineFile::~LineFile() {
    Close();
}

void LineFile::Close() {
    if (fd_ >= 0) ops_->Close(fd_);
    fd_ = -1;
}

// The error code comes in as a value because Close could change errno. The result is false so that
// callers can return it directly.
bool LineFile::Fail(const std::string& step, int err) {
    error_ = step + " " + file_.string() + ": " + std::generic_category().message(err);
    Close();
    return false;
}

bool LineFile::Open() {
    std::string why;
    if (!file_.parent_path().empty() && !EnsureDataFolder(file_.parent_path(), why, *ops_))
        return error_ = why, false;
    // Read and write: the end of the file is looked at for a torn line.
    fd_ = OpenDataFile(file_, O_RDWR | O_APPEND | O_CREAT, 0600, *ops_, why);
    if (fd_ < 0) return error_ = "cannot open " + file_.string() + ": " + why, false;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return Fail("cannot open", errno);
    // The mode given at opening applies only to a newly created file; one that already exists as
    // 0644 is narrowed to 0600 here.
    if (st.st_mode & 077) ::fchmod(fd_, 0600);
    // emptied_ outlives the descriptor: a reopening after a failure must keep the lines already
    // written by this object, so it only checks the tail.
    if (options_.startEmpty && !emptied_) {
        if (::ftruncate(fd_, 0) != 0) return Fail("cannot empty", errno);
        emptied_ = true;
        return true;
    }
    return CutTornTail(static_cast<std::uintmax_t>(st.st_size));
}

// Reads blocks of up to 4096 bytes backwards. With 5000 bytes and the last line feed at offset
// 4899, the block starts at 904, i stops at 3996 and end becomes 4900, so 100 bytes are cut. A
// file without a line feed is cut to nothing.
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
    // The size is checked before writing, so the file may pass the limit by one line. With a limit
    // of 1000, a file of 990 bytes still takes a 50-byte line and is moved at the next append.
    if (options_.rollOverBytes && static_cast<std::uintmax_t>(st.st_size) > options_.rollOverBytes) {
        Close();
        std::string older = file_.string() + ".1";
        if (ops_->Rename(file_.c_str(), older.c_str()) != 0) {
            int err = errno;
            error_ = "cannot move " + file_.string() + " to " + older + ": " +
                     std::generic_category().message(err);
            return false;
        }
        if (!Open()) return false;
        // st_size is where a failed write is cut back to, and the new file begins at 0.
        st.st_size = 0;
    }
    std::string text;
    text.reserve(line.size() + 1);
    text.append(line).push_back('\n');
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ops_->Write(fd_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write that returns 0 sets no errno, so it is reported as a full disk instead of being
        // tried forever.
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
