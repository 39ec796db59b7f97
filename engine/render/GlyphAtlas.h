#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math/Vec.h"

typedef struct _TTF_Font TTF_Font;

namespace eng {

// Glyphs of the DejaVu fonts rendered by SDL2_ttf into one 8-bit atlas, added as text asks for them.
// Shared by the UI pass and the 3D labels. Needs no GL: the renderer uploads the pixels when they change.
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

    // Opens the fonts; false with a message naming the files tried.
    bool Load(std::string* error);
    bool loaded() const { return fonts_[0] != nullptr; }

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
    bool ownsTtf_ = false;
    int ascent_[4] = {}, lineSkip_[4] = {};
    std::vector<std::uint8_t> pixels_;
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    int shelfX_ = 4, shelfY_ = 4, shelfHeight_ = 0;
    bool dirty_ = true;
    bool full_ = false;
};

}  // namespace eng
