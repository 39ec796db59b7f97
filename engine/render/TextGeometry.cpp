/*
 * Turns UTF-8 text into textured triangles for the sprite shader, using glyph metrics and
 * coordinates from a GlyphAtlas. Text is split into lines and measured first; the measured size
 * then anchors the block and aligns each line in it, so measuring and appending must scale glyphs
 * the same way. Solid shapes use the same vertex format by sampling one white texel, so they can
 * share a draw with text. Vertices are appended after whatever the caller's vector already holds.
 */
#include "engine/render/TextGeometry.h"

#include <algorithm>

namespace eng {

namespace {
// Starts from one empty line, so the result is never empty and lines.size() - 1 cannot wrap round.
// "a\r\nb" gives two lines; a final '\n' adds an empty one.
std::vector<std::u32string> Lines(std::string_view utf8) {
    std::vector<std::u32string> lines(1);
    for (char32_t c : GlyphAtlas::DecodeUtf8(utf8)) {
        if (c == U'\n')
            lines.emplace_back();
        else if (c != U'\r')
            lines.back().push_back(c);
    }
    return lines;
}

float LineWidth(GlyphAtlas& atlas, const std::u32string& line, bool bold) {
    float w = 0;
    for (char32_t c : line)
        w += static_cast<float>(atlas.Get(c, bold).advance);
    return w;
}

void Push(std::vector<SpriteVertex>& out, Vec3 p, float u, float v, Color c) {
    out.push_back({p.x, p.y, p.z, u, v, c.r, c.g, c.b, c.a});
}
}  // namespace

Vec2 MeasureText(GlyphAtlas& atlas, std::string_view utf8, const GlyphStyle& style) {
    // lineSkip is the divisor of the scale below, so it must be positive.
    if (!atlas.loaded() || atlas.lineSkip() <= 0) return {};
    float scale = style.lineHeight / static_cast<float>(atlas.lineSkip());
    auto lines = Lines(utf8);
    float w = 0;
    for (auto& l : lines)
        w = std::max(w, LineWidth(atlas, l, style.bold) * scale);
    float step = style.lineHeight * style.lineSpacing;
    // The last line adds its height without spacing: 3 lines of height 20 at spacing 1.5 give 2 *
    // 30 + 20 = 80.
    return {w, step * static_cast<float>(lines.size() - 1) + style.lineHeight};
}

void AppendText(std::vector<SpriteVertex>& out, GlyphAtlas& atlas, std::string_view utf8,
                const GlyphStyle& style, Vec2 origin, const Mat4* placement) {
    if (!atlas.loaded() || atlas.lineSkip() <= 0) return;
    float scale = style.lineHeight / static_cast<float>(atlas.lineSkip());
    auto lines = Lines(utf8);
    Vec2 size = MeasureText(atlas, utf8, style);
    float left = origin.x - style.anchor.x * size.x;
    float top = origin.y + (1 - style.anchor.y) * size.y;
    float step = style.lineHeight * style.lineSpacing;
    auto place = [&](float x, float y) {
        Vec3 p{x, y, 0};
        return placement ? placement->MultiplyPoint(p) : p;
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        float lineW = LineWidth(atlas, lines[i], style.bold) * scale;
        // The widest line has no slack. In a block 100 wide, a line of 60 with alignX 0.5 starts
        // 20 in.
        float pen = left + style.alignX * (size.x - lineW);
        float y0 = top - step * static_cast<float>(i);
        for (char32_t c : lines[i]) {
            const GlyphAtlas::Glyph& g = atlas.Get(c, style.bold);
            if (g.width > 0 && g.height > 0) {
                float x1 = pen + g.width * scale, y1 = y0 - g.height * scale;
                Vec3 a = place(pen, y1), b = place(x1, y1), cc = place(x1, y0), d = place(pen, y0);
                Push(out, a, g.u0, g.v1, style.color);
                Push(out, b, g.u1, g.v1, style.color);
                Push(out, cc, g.u1, g.v0, style.color);
                Push(out, a, g.u0, g.v1, style.color);
                Push(out, cc, g.u1, g.v0, style.color);
                Push(out, d, g.u0, g.v0, style.color);
            }
            // Outside the size check, so a glyph with no pixels, such as a space, still moves the
            // pen.
            pen += g.advance * scale;
        }
    }
}

void AppendTriangle(std::vector<SpriteVertex>& out, const GlyphAtlas& atlas, Vec2 a, Vec2 b, Vec2 c,
                    Color color) {
    Vec2 w = atlas.whiteUv();
    for (Vec2 p : {a, b, c})
        out.push_back({p.x, p.y, 0, w.x, w.y, color.r, color.g, color.b, color.a});
}

void AppendQuad(std::vector<SpriteVertex>& out, const GlyphAtlas& atlas, Vec2 a, Vec2 b, Vec2 c, Vec2 d,
                Color color) {
    AppendTriangle(out, atlas, a, b, c, color);
    AppendTriangle(out, atlas, a, c, d, color);
}

}  // namespace eng
