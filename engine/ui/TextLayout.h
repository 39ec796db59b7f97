#pragma once
// The one text layout of the UI: rich-text parsing, line breaking and glyph boxes. The hit test of links
// and the renderer both use it, so what is drawn is what is clicked.
//
// The model is deliberately simple and deterministic: every character advances by the same fraction of
// its font size (kAdvancePerEm), every line is kLineHeightPerEm of the label's font size tall (times the
// line spacing), lines wrap at the last space that fits (or mid-word when a word alone is too long) and
// at "\n". Boxes are in the label's local units (y up), like its rectangle.
//
// Rich text (when enabled): <b> <i> <u> <color=#RRGGBB[AA]|name> <size=N> <link="id"> and their closing
// tags. Anything else between < and > is shown as written.
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/ui/RectTransform.h"

namespace eng {

enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

struct TextStyle {
    float fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    bool wrap = true;
    float lineSpacing = 1;
    Color color = Color::White();
};

// A link's identifier and the characters of the plain text it covers.
struct TextLink {
    std::string id;
    int firstChar = 0;
    int charCount = 0;
};

struct LaidGlyph {
    char32_t code = 0;
    int charIndex = 0;  // into the plain text
    Rect box;           // advance wide, line tall
    float fontSize = 14;
    Color color;
    bool bold = false, italic = false, underline = false;
    int link = -1;
};

struct TextLayoutResult {
    std::u32string plain;           // the text without its tags
    std::vector<LaidGlyph> glyphs;  // visible characters (no line breaks)
    std::vector<TextLink> links;    // in the order their tags open
    int lineCount = 0;
    float lineHeight = 0;
};

class TextLayout {
  public:
    static constexpr float kAdvancePerEm = 0.55f;
    static constexpr float kLineHeightPerEm = 1.2f;

    static float Advance(char32_t c, float fontSize);
    static TextLayoutResult Layout(std::string_view utf8, const TextStyle& style, const Rect& box);
    // The link whose glyphs cover the point (same units as the box), or -1.
    static int HitLink(const TextLayoutResult& layout, Vec2 point);
    // The text without its tags, as UTF-8.
    static std::string PlainText(std::string_view utf8, bool richText);

    // Invalid bytes decode to U+FFFD; nothing is read past the end.
    static std::u32string DecodeUtf8(std::string_view s);
    static std::string EncodeUtf8(std::u32string_view s);
};

}  // namespace eng
