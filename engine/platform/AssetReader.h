#pragma once
// The game's assets, read by their path inside the assets, from a folder or from one zip archive (an
// Android package holds them in one), both through PhysicsFS. Every asset the game reads comes through
// here: scenes, templates, animator controllers, pictures, fonts and the build list.
//
//   auto assets = eng::AssetReader::Open("build/ci/game.zip");
//   std::string text, error;
//   if (!assets->Read("scenes/build.json", 1 << 20, text, error)) log.Error(error);
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace eng {

class Engine;

// An asset path is relative, of plain names separated by '/', without "." or ".." parts, control
// characters, backslashes or colons.
bool IsSafeAssetPath(std::string_view path);

class AssetReader {
  public:
    // Opens a folder, or a file that is a zip archive; `root` is a folder inside it that holds the assets
    // ("assets" in an Android package). A source that cannot be opened still gives a reader: ok() is
    // false and every read fails with the reason.
    static std::shared_ptr<AssetReader> Open(const std::filesystem::path& source, std::string_view root = {});
    ~AssetReader();
    AssetReader(const AssetReader&) = delete;
    AssetReader& operator=(const AssetReader&) = delete;

    bool ok() const { return error_.empty() && !point_.empty(); }
    // Why the source could not be opened (empty when it was).
    const std::string& error() const { return error_; }
    const std::filesystem::path& source() const { return source_; }
    bool isArchive() const { return archive_; }

    // Reads a whole file of at most maxBytes. False with `error` saying what was wrong ("no such file",
    // "not a regular file", "the file is larger than the cap of N bytes", …), without the path.
    bool Read(std::string_view path, std::size_t maxBytes, std::string& out, std::string& error) const;
    // True for a regular file at the path.
    bool IsFile(std::string_view path) const;
    // Where a path is, for messages: "<folder>/<path>" or "<archive>:<path>".
    std::string Describe(std::string_view path) const;

    // The engine's reader (null when none is installed), and installing one as its service.
    static AssetReader* Of(Engine& engine);
    static AssetReader& Install(Engine& engine, std::shared_ptr<AssetReader> reader);

  private:
    AssetReader() = default;
    std::string Where(std::string_view path) const;  // the path in PhysicsFS's tree
    // True for a regular file (through a link in a folder), with its size; else false with why.
    bool Regular(std::string_view path, std::uint64_t& size, std::string* error) const;

    std::filesystem::path source_;
    std::string root_;
    std::string error_;
    bool archive_ = false;
    std::string point_;  // where PhysicsFS shows the source; empty when it could not be mounted
};

}  // namespace eng
