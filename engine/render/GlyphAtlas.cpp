/*
 * Opens four font faces and renders their glyphs on demand into one 8-bit coverage image, packed
 * in rows called shelves. Load must succeed first; it also lays down the white block for solid
 * shapes. Get then serves each glyph from a cache and calls Render on a miss, which places the
 * bitmap and marks the image dirty for the renderer to upload. Measure goes through Get too, so
 * even measuring a text can add glyphs.
 */
#include "engine/render/GlyphAtlas.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "engine/platform/AssetReader.h"

namespace eng {

GlyphAtlas::~GlyphAtlas() {
    for (TTF_Font*& f : fonts_)
        if (f) {
            // Several faces may share one font when a file was missing.
            for (TTF_Font*& g : fonts_)
                if (&g != &f && g == f) g = nullptr;
            TTF_CloseFont(f);
            f = nullptr;
        }
    // Quits SDL2_ttf only if this atlas started it, and only after its fonts are closed.
    if (ownsTtf_) TTF_Quit();
}

// Only the first face is essential: without it everything opened is closed again and the call
// fails. Other failures are collected in missing_ and the face is replaced.
bool GlyphAtlas::Load(const AssetReader& assets, std::string* error) {
    if (fonts_[0]) return true;
    if (!TTF_WasInit()) {
        if (TTF_Init() != 0) {
            if (error) *error = std::string("SDL2_ttf could not start: ") + TTF_GetError();
            return false;
        }
        ownsTtf_ = true;
    }
    std::string problems;
    for (std::size_t i = 0; i < kFiles.size(); ++i) {
        const std::string path = std::string("fonts/") + kFiles[i];
        std::string why;
        if (!assets.Read(path, kMaxFontBytes, fontBytes_[i], why)) {
            problems += "; " + assets.Describe(path) + ": " + why;
            continue;
        }
        SDL_RWops* rw = SDL_RWFromConstMem(fontBytes_[i].data(), static_cast<int>(fontBytes_[i].size()));
        // The 1 hands the stream over to SDL2_ttf, which closes it with the font or when opening
        // fails.
        fonts_[i] = rw ? TTF_OpenFontRW(rw, 1, kBakePixels) : nullptr;
        if (!fonts_[i]) {
            problems += "; " + assets.Describe(path) + ": not a font SDL2_ttf reads (" + TTF_GetError() + ")";
            fontBytes_[i].clear();
        }
    }
    if (!fonts_[0]) {
        // No face shares a font yet at this point, so each one is closed exactly once.
        for (std::size_t i = 0; i < kFiles.size(); ++i)
            if (fonts_[i]) TTF_CloseFont(fonts_[i]), fonts_[i] = nullptr, fontBytes_[i].clear();
        if (error) *error = "no font to draw text with" + problems;
        return false;
    }
    // Each problem starts with "; ", so the first two characters are dropped.
    if (!problems.empty()) missing_ = problems.substr(2);
    // A missing face falls back to its regular one, then to Sans.
    if (!fonts_[2]) fonts_[2] = fonts_[0];
    if (!fonts_[1]) fonts_[1] = fonts_[0];
    if (!fonts_[3]) fonts_[3] = fonts_[2];
    for (int i = 0; i < 4; ++i) {
        ascent_[i] = TTF_FontAscent(fonts_[i]);
        lineSkip_[i] = TTF_FontLineSkip(fonts_[i]);
    }
    pixels_.assign(static_cast<std::size_t>(kSize) * kSize, 0);
    // whiteUv points at the corner between the first texels, where linear filtering mixes
    // neighbours, so one white texel would not do. Shelves start at 4 and stay clear of the block.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            pixels_[y * kSize + x] = 255;  // the white texel block
    dirty_ = true;
    return true;
}

// Malformed sequences become U+FFFD, one per bad byte; never a read past the end.
std::u32string GlyphAtlas::DecodeUtf8(std::string_view s) {
    std::u32string out;
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // The shifted mask keeps the lead byte's payload bits. For C3 A9, extra is 1 and the mask
        // 0x1F: 3 shifted by 6, with 0x29 added, gives U+00E9.
        char32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
        bool bad = false;
        for (int k = 1; k <= extra; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) {
                bad = true;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (bad) {
            out.push_back(U'\uFFFD');
            // Skips just the lead byte, so a valid character right after it survives: E2 41 42
            // gives U+FFFD, A, B.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

GlyphAtlas::Glyph GlyphAtlas::Render(char32_t cp, Face face) {
    Glyph g;
    TTF_Font* font = fonts_[static_cast<int>(face)];
    if (!font || cp > 0xFFFF * 17) return g;
    int minx, maxx, miny, maxy, advance;
    if (TTF_GlyphMetrics32(font, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &advance) != 0)
        return g;
    g.advance = advance;
    SDL_Surface* rendered =
        TTF_RenderGlyph32_Blended(font, static_cast<Uint32>(cp), SDL_Color{255, 255, 255, 255});
    if (!rendered) {
        g.valid = true;  // a blank glyph (space) still advances
        return g;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!s) return g;
    int w = s->w, h = s->h;
    // The gap of 2 keeps linear filtering from picking up a neighbour. At shelfX_ 2000, a glyph 50
    // wide would need 2052, so it starts a new shelf below the tallest glyph of this one.
    if (shelfX_ + w + 2 > kSize) {
        shelfX_ = 4;
        shelfY_ += shelfHeight_ + 2;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h + 2 > kSize || w + 8 > kSize) {
        // From now on Get renders nothing new, while glyphs already cached keep working.
        full_ = true;
        SDL_FreeSurface(s);
        return g;
    }
    SDL_LockSurface(s);
    for (int y = 0; y < h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
        // The glyph was rendered in white, so its shape is in the alpha, the fourth byte of each
        // pixel. Rows are stepped by pitch because they may be padded.
        for (int x = 0; x < w; ++x)
            pixels_[(shelfY_ + y) * kSize + shelfX_ + x] = row[x * 4 + 3];
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    g.u0 = static_cast<float>(shelfX_) / kSize;
    g.v0 = static_cast<float>(shelfY_) / kSize;
    g.u1 = static_cast<float>(shelfX_ + w) / kSize;
    g.v1 = static_cast<float>(shelfY_ + h) / kSize;
    g.width = w;
    g.height = h;
    g.valid = true;
    shelfX_ += w + 2;
    shelfHeight_ = std::max(shelfHeight_, h);
    dirty_ = true;
    return g;
}

const GlyphAtlas::Glyph& GlyphAtlas::Get(char32_t cp, Face face) {
    // The face sits above the code point's 32 bits, so the two can't collide.
    std::uint64_t key = static_cast<std::uint64_t>(cp) | (static_cast<std::uint64_t>(face) << 40);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;
    Glyph g = full_ ? Glyph{} : Render(cp, face);
    if (!g.valid && cp != U'?') {
        // The recursion ends at once, since '?' itself never enters this branch. A copy is cached
        // under the missing character, so it is rendered only once; unordered_map keeps q valid
        // through the insertion.
        const Glyph& q = Get(U'?', face);  // missing glyphs show as a question mark
        return glyphs_.emplace(key, q).first->second;
    }
    return glyphs_.emplace(key, g).first->second;
}

float GlyphAtlas::Measure(std::string_view utf8, float pixelSize, bool bold) {
    // Advances are stored at the bake size of 64: at pixelSize 16 the scale is 0.25, and an
    // advance of 40 adds 10 pixels.
    float scale = pixelSize / kBakePixels, w = 0;
    for (char32_t c : DecodeUtf8(utf8))
        w += Get(c, bold).advance * scale;
    return w;
}

}  // namespace eng
