#pragma once
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace eng {

// A text label. Its layout (TextLayout) fills the element's rectangle; with rich text its
// <link="id">…</link> ranges can be hit by a screen point.
class Text : public Graphic {
  public:
    std::string text;
    float fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    bool wrap = true;  // false: lines run past the right edge
    float lineSpacing = 1;
    std::string font;  // asset name; empty: the default font

    TextStyle style() const;
    // The layout in the element's local units for a screen of that size.
    TextLayoutResult Layout(Vec2 screenSize) const;
    // Which link a screen point (pixels from the bottom-left corner) falls on: its index, -1 for none.
    // Laid out for the EventSystem's screen, or for the 1280x720 reference without one.
    int FindIntersectingLink(Vec2 screenPoint) const;
    int FindIntersectingLink(Vec2 screenPoint, Vec2 screenSize) const;
    // The identifiers of the links, in order; empty string for an index out of range.
    std::vector<TextLink> links() const;
    std::string LinkId(int index) const;
};

}  // namespace eng
