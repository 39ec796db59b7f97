#pragma once
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/Mat4.h"

namespace eng {

// A vertex of the sprite shader: position, atlas coordinates, colour.
struct SpriteVertex {
    float x, y, z, u, v, r, g, b, a;
};

struct GlyphStyle {
    float lineHeight = 20;  // height of one line, in the units of the target (pixels or world units)
    float lineSpacing = 1;
    Color color = Color::White();
    bool bold = false;
    float alignX = 0.5f;  // 0 left, 0.5 centre, 1 right: each line within the block
    Vec2 anchor{0.5f,
                0.5f};  // the point of the block placed at the origin: x from the left, y from the bottom
};

// Size of a block of text (lines split at '\n'), y up.
Vec2 MeasureText(GlyphAtlas& atlas, std::string_view utf8, const GlyphStyle& style);
// Appends two triangles a glyph, y up, placed at origin and then by the matrix (if any).
void AppendText(std::vector<SpriteVertex>& out, GlyphAtlas& atlas, std::string_view utf8,
                const GlyphStyle& style, Vec2 origin, const Mat4* placement = nullptr);
// A solid quad or triangle through the atlas's white texel.
void AppendQuad(std::vector<SpriteVertex>& out, const GlyphAtlas& atlas, Vec2 a, Vec2 b, Vec2 c, Vec2 d,
                Color color);
void AppendTriangle(std::vector<SpriteVertex>& out, const GlyphAtlas& atlas, Vec2 a, Vec2 b, Vec2 c,
                    Color color);

}  // namespace eng
