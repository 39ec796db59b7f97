#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math/Vec.h"

typedef struct _TTF_Font TTF_Font;

namespace eng {

class AssetReader;

// Glyphs of the DejaVu fonts that ship in the assets (fonts/), rendered by SDL2_ttf into one 8-bit atlas,
// added as text asks for them. Shared by the UI pass and the 3D labels. Needs no GL: the renderer uploads
// the pixels when they change.
class GlyphAtlas {
  public:
    static constexpr int kBakePixels = 64;  // glyphs are rendered at this size and scaled
    static constexpr int kSize = 2048;

    struct Glyph {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        int width = 0, height = 0;  // of the rendered cell, pixels at the bake size
        int advance = 0;
        bool valid = false;
    };

    GlyphAtlas() = default;
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // DejaVu Sans for 3D labels; DejaVu Sans Mono for the UI, whose layout gives every character the same
    // advance.
    enum class Face { Sans, SansBold, Mono, MonoBold };

    // The font files, in the order of Face, inside the assets' "fonts" folder.
    static constexpr std::array<const char*, 4> kFiles = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf",
                                                          "DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf"};
    static constexpr std::size_t kMaxFontBytes = 8u << 20;

    // Opens the fonts from the assets; false with a message naming the files that could not be read.
    bool Load(const AssetReader& assets, std::string* error);
    bool loaded() const { return fonts_[0] != nullptr; }
    // After a load: the faces that could not be read and stand in for by another, and why.
    const std::string& missingFaces() const { return missing_; }

    const Glyph& Get(char32_t codepoint, bool bold) {
        return Get(codepoint, bold ? Face::SansBold : Face::Sans);
    }
    const Glyph& Get(char32_t codepoint, Face face);
    // Line metrics at the bake size.
    int ascent(Face face = Face::Sans) const { return ascent_[static_cast<int>(face)]; }
    int lineSkip(Face face = Face::Sans) const { return lineSkip_[static_cast<int>(face)]; }
    // Width in pixels of one line of text at a pixel size.
    float Measure(std::string_view utf8, float pixelSize, bool bold);
    // The texture coordinates of a white texel, for solid shapes drawn with the text shader.
    Vec2 whiteUv() const { return {1.0f / kSize, 1.0f / kSize}; }

    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    bool dirty() const { return dirty_; }
    void ClearDirty() { dirty_ = false; }

    static std::u32string DecodeUtf8(std::string_view utf8);

  private:
    Glyph Render(char32_t codepoint, Face face);

    TTF_Font* fonts_[4] = {};
    std::string fontBytes_[4];  // SDL2_ttf reads the faces from these for as long as they are open
    std::string missing_;
    bool ownsTtf_ = false;
    int ascent_[4] = {}, lineSkip_[4] = {};
    std::vector<std::uint8_t> pixels_;
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    int shelfX_ = 4, shelfY_ = 4, shelfHeight_ = 0;
    bool dirty_ = true;
    bool full_ = false;
};

}  // namespace eng
