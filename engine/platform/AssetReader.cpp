/*
 * Gives read access to a folder or an archive through PhysicsFS mounts that readers of the same
 * source share. Open checks the source, then takes or creates its entry in the process-wide table
 * under a lock, and the destructor gives that entry back. Read and IsFile turn an asset path into
 * a place below the mount point, check what lies there, and only then trust its size. Failures
 * become text in the reader or in the caller's error string.
 */
#include "engine/platform/AssetReader.h"

#include <physfs.h>

#include <map>
#include <mutex>
#include <system_error>

#include "engine/core/Engine.h"

namespace eng {

bool IsSafeAssetPath(std::string_view path) {
    if (path.empty() || path.size() > 512 || path.front() == '/') return false;
    std::size_t start = 0;
    // The bound is inclusive so that a trailing slash is caught: for "a/" the second round starts
    // at 2, the path's size, and finds an empty part. A doubled slash, as in "a//b", is refused
    // the same way.
    while (start <= path.size()) {
        auto slash = path.find('/', start);
        std::string_view part =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (char c : part)
            if (static_cast<unsigned char>(c) < 0x20 || c == '\\' || c == 0x7f || c == ':') return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

namespace {

std::string LastPhysfsError() {
    // PHYSFS_getLastErrorCode also clears the stored code, so call this once per failure and
    // before any other PhysicsFS call.
    const char* why = PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode());
    return why ? why : "unknown error";
}

// PhysicsFS has one search path for the whole process. Each source is mounted once, under a folder of
// its own ("/1", "/2", …), and unmounted when its last reader goes; PhysicsFS itself is started with the
// first mount and stopped after the last. Counts change under the lock only, so a source being let go
// is never handed to a new reader.
struct Mounted {
    std::string point;
    // Open adds one for each reader it gives this mount to; the destructor takes one off, and the
    // mount goes at zero.
    int readers = 0;
};

struct Mounts {
    std::mutex mutex;
    std::map<std::string, Mounted> bySource;
    // Only ever counts up, so a mount point's number is not used again after its source is
    // unmounted.
    unsigned next = 0;
};

Mounts& TheMounts() {
    static Mounts* mounts = new Mounts;  // never destroyed: readers may outlive static destruction
    return *mounts;
}

}  // namespace

std::shared_ptr<AssetReader> AssetReader::Open(const std::filesystem::path& source, std::string_view root) {
    // Declared before the lock further down, so the lock is released before this pointer goes. The
    // destructor takes the same mutex, which would deadlock if the last reference went while it
    // was held.
    std::shared_ptr<AssetReader> reader(new AssetReader());
    std::error_code ec;
    reader->source_ = std::filesystem::absolute(source, ec);
    // The path as given still serves when no absolute one can be formed.
    if (ec) reader->source_ = source;
    reader->root_ = std::string(root);
    // Setting error_ is enough to make ok() false. The reader is returned all the same, so callers
    // get a reason instead of a null pointer.
    auto fail = [&](const std::string& why) {
        reader->error_ = "the assets at " + reader->source_.string() + " cannot be read: " + why;
        return reader;
    };
    if (!root.empty() && !IsSafeAssetPath(root))
        return fail(std::string("\"").append(root).append("\" is no folder name"));
    auto status = std::filesystem::status(reader->source_, ec);
    if (ec || !std::filesystem::exists(status)) return fail("there is nothing there");
    const bool folder = std::filesystem::is_directory(status);
    if (!folder && !std::filesystem::is_regular_file(status))
        return fail("neither a folder nor an archive file");
    reader->archive_ = !folder;

    // Sources are compared as text. absolute() does not resolve links or ".." parts, so two
    // spellings of one folder get two mounts. The destructor builds the same key from source_,
    // which therefore must not change after this.
    const std::string key = reader->source_.string();
    Mounts& m = TheMounts();
    std::lock_guard lock(m.mutex);
    // Runs after point_ is set and the reader counted. If the root is missing, the reader reports
    // an error but keeps its share of the mount, which its destructor returns. With source number
    // 1 and root "assets" it looks at "/1/assets".
    auto checkRoot = [&] {
        PHYSFS_Stat st{};
        std::string inside = reader->point_ + "/" + reader->root_;
        if (!root.empty() && !(PHYSFS_stat(inside.c_str(), &st) && st.filetype == PHYSFS_FILETYPE_DIRECTORY))
            fail("it holds no folder \"" + reader->root_ + "\"");
        return reader;
    };
    // A source already mounted costs only a count, and PhysicsFS is left as it is.
    if (auto it = m.bySource.find(key); it != m.bySource.end()) {
        ++it->second.readers;
        reader->point_ = it->second.point;
        return checkRoot();
    }
    if (m.bySource.empty()) {
        if (!PHYSFS_isInit() && !PHYSFS_init(nullptr))
            return fail("PhysicsFS did not start: " + LastPhysfsError());
        // The build's assets folder is made of links to the committed folders.
        PHYSFS_permitSymbolicLinks(1);
    }
    // Appended rather than added to a literal: GCC 12 warns falsely (-Wrestrict) on the sum.
    std::string point = std::string("/").append(std::to_string(++m.next));
    if (!PHYSFS_mount(key.c_str(), point.c_str(), 1)) {
        // Fetched before PHYSFS_deinit, which discards the error state. With no other source
        // mounted, PhysicsFS is stopped again, as the destructor would not do it for a reader
        // without a mount point.
        std::string why = LastPhysfsError();
        if (m.bySource.empty()) PHYSFS_deinit();
        return fail(folder ? why : "not a zip archive (" + why + ")");
    }
    m.bySource[key] = Mounted{point, 1};
    reader->point_ = std::move(point);
    return checkRoot();
}

AssetReader::~AssetReader() {
    // A reader without a mount point was never counted, so it has nothing to give back.
    if (point_.empty()) return;
    Mounts& m = TheMounts();
    std::lock_guard lock(m.mutex);
    auto it = m.bySource.find(source_.string());
    if (it == m.bySource.end() || --it->second.readers > 0) return;
    // The name is read from the map entry, so unmounting has to come before the erase.
    PHYSFS_unmount(it->first.c_str());
    m.bySource.erase(it);
    if (m.bySource.empty()) PHYSFS_deinit();
}

std::string AssetReader::Where(std::string_view path) const {
    // Does no checking of its own: callers pass the path through IsSafeAssetPath first. For mount
    // "/1", root "assets" and "a/b.png" the result is "/1/assets/a/b.png".
    std::string where = point_ + "/";
    if (!root_.empty()) where += root_ + "/";
    where += path;
    return where;
}

std::string AssetReader::Describe(std::string_view path) const {
    std::string inside = root_.empty() ? std::string(path) : root_ + "/" + std::string(path);
    if (archive_) return source_.string() + ":" + inside;
    return (source_ / inside).string();
}

bool AssetReader::Regular(std::string_view path, std::uint64_t& size, std::string* error) const {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    PHYSFS_Stat st{};
    if (!PHYSFS_stat(Where(path).c_str(), &st)) return fail("no such file");
    // Only a folder's links can be followed through the file system, where Describe gives a real
    // path. A link inside an archive falls through and is refused as not regular.
    if (st.filetype == PHYSFS_FILETYPE_SYMLINK && !archive_) {
        // PhysicsFS tells a link as such; what counts is what it leads to.
        std::error_code ec;
        const std::filesystem::path real(Describe(path));
        auto status = std::filesystem::status(real, ec);
        if (ec || !std::filesystem::exists(status)) return fail("a link that leads nowhere");
        if (std::filesystem::is_directory(status)) return fail("a folder, not a file");
        if (!std::filesystem::is_regular_file(status)) return fail("not a regular file");
        size = std::filesystem::file_size(real, ec);
        return !ec || fail("not a regular file");
    }
    if (st.filetype == PHYSFS_FILETYPE_DIRECTORY) return fail("a folder, not a file");
    if (st.filetype != PHYSFS_FILETYPE_REGULAR) return fail("not a regular file");
    // PhysicsFS gives a negative size when it cannot tell. That becomes 0, and the loop in Read
    // still enforces the cap.
    size = st.filesize > 0 ? static_cast<std::uint64_t>(st.filesize) : 0;
    return true;
}

bool AssetReader::IsFile(std::string_view path) const {
    std::uint64_t size = 0;
    // The order matters: Regular builds a PhysicsFS path, so the reader must be mounted and the
    // path checked before it.
    return ok() && IsSafeAssetPath(path) && Regular(path, size, nullptr);
}

bool AssetReader::Read(std::string_view path, std::size_t maxBytes, std::string& out,
                       std::string& error) const {
    // Cleared first, and again after a failed read, so a false result leaves no partial contents
    // in out.
    out.clear();
    if (!ok()) {
        error = error_;
        return false;
    }
    if (!IsSafeAssetPath(path)) {
        error = "not a path inside the assets";
        return false;
    }
    const std::string where = Where(path);
    std::uint64_t size = 0;
    // A FIFO or a device in an assets folder would block or never end.
    if (!Regular(path, size, &error)) return false;
    auto tooBig = [&] {
        error = "the file is larger than the cap of " + std::to_string(maxBytes) + " bytes";
        return false;
    };
    if (size > maxBytes) return tooBig();
    PHYSFS_File* file = PHYSFS_openRead(where.c_str());
    if (!file) {
        error = "cannot be opened (" + LastPhysfsError() + ")";
        return false;
    }
    // The size said before opening may be stale; never read past the cap whatever the file grew to.
    char buffer[65536];
    bool failed = false, over = false;
    for (;;) {
        PHYSFS_sint64 n = PHYSFS_readBytes(file, buffer, sizeof buffer);
        if (n < 0) {
            failed = true;
            break;
        }
        if (n == 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
        // Checked after each block, so out may pass the cap by less than one buffer before it is
        // cleared. With a cap of 100000, the second full block makes 131072 and stops the loop. A
        // file of exactly maxBytes is accepted.
        if (out.size() > maxBytes) {
            over = true;
            break;
        }
    }
    // A read of 0 bytes counts as success only at the end of the file, so a truncated read is not
    // taken for a whole one.
    if (!failed && !over && !PHYSFS_eof(file)) failed = true;
    // Taken before PHYSFS_close, which could replace the error code.
    std::string why = failed ? LastPhysfsError() : std::string();
    PHYSFS_close(file);
    if (over) {
        out.clear();
        return tooBig();
    }
    if (failed) {
        out.clear();
        error = "read error (" + why + ")";
        return false;
    }
    return true;
}

AssetReader* AssetReader::Of(Engine& engine) {
    return engine.Get<AssetReader>();
}

AssetReader& AssetReader::Install(Engine& engine, std::shared_ptr<AssetReader> reader) {
    return engine.Set<AssetReader>(std::move(reader));
}

}  // namespace eng
