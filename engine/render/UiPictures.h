#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

class AssetReader;
class Log;

// A picture a UI image draws: RGBA pixels, top row first.
struct UiPicture {
    int id = 0;  // index in the cache, for the GL side's texture of it
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

// The pictures UI images name by their sprite: "pictures/<Name>" is <folder>/<Name>.png in the assets (the
// folder is "pictures" in the game). Each is read once, on first use, and kept for the life of the
// process; one that cannot be had is warned about once and then drawn as the image's plain shape.
class UiPictures {
  public:
    static constexpr std::string_view kPrefix = "pictures/";
    static constexpr std::size_t kMaxFileBytes = 4u << 20;
    static constexpr int kMaxSide = 2048;

    explicit UiPictures(Log& log) : log_(log) {}

    // True for sprites that name a picture rather than a built-in shape.
    static bool NamesPicture(std::string_view sprite) { return sprite.starts_with(kPrefix); }

    void SetSource(std::shared_ptr<const AssetReader> assets, std::string folder);
    bool hasSource() const { return assets_ != nullptr; }

    // The picture the sprite names, or null (a shape sprite, or a picture that could not be read).
    const UiPicture* Find(const std::string& sprite);
    const UiPicture* ById(int id) const;
    int count() const { return static_cast<int>(pictures_.size()); }
    // How many times a file was read: once a sprite, whatever happened.
    int fileReads() const { return fileReads_; }

  private:
    const UiPicture* Load(const std::string& sprite);

    Log& log_;
    std::shared_ptr<const AssetReader> assets_;
    std::string folder_;
    std::unordered_map<std::string, int> bySprite_;  // -1: tried and failed
    std::vector<std::unique_ptr<UiPicture>> pictures_;
    int fileReads_ = 0;
};

}  // namespace eng
