/*
 * Hands the label's text and a TextStyle built from its fields to TextLayout, for glyph boxes and
 * link lookups. Nothing is cached: each query parses the text again and so sees the current
 * fields.
 */
#include "engine/ui/Text.h"

#include "engine/core/Engine.h"
#include "engine/ui/EventSystem.h"

namespace eng {

TextStyle Text::style() const {
    TextStyle s;
    s.fontSize = fontSize;
    s.alignment = alignment;
    s.richText = richText;
    s.wrap = wrap;
    s.lineSpacing = lineSpacing;
    s.color = color;
    return s;
}

TextLayoutResult Text::Layout(Vec2 screenSize) const {
    return TextLayout::Layout(text, style(), NodeOf(object(), screenSize).local);
}

int Text::FindIntersectingLink(Vec2 screenPoint) const {
    Vec2 screen = EventSystem::kReferenceScreen;
    if (Engine* e = object().engine())
        if (auto* es = e->Get<EventSystem>()) screen = es->screenSize();
    return FindIntersectingLink(screenPoint, screen);
}

int Text::FindIntersectingLink(Vec2 screenPoint, Vec2 screenSize) const {
    UiNode node = NodeOf(object(), screenSize);
    TextLayoutResult layout = TextLayout::Layout(text, style(), node.local);
    if (layout.links.empty()) return -1;
    // Glyph boxes are in local units, so the point is converted by the same node that gave the
    // box.
    return TextLayout::HitLink(layout, node.ToLocal(screenPoint));
}

std::vector<TextLink> Text::links() const {
    // Links come from parsing alone, so an empty box will do.
    return TextLayout::Layout(text, style(), Rect{0, 0, 0, 0}).links;
}

std::string Text::LinkId(int index) const {
    auto all = links();
    return index >= 0 && index < static_cast<int>(all.size()) ? all[index].id : std::string();
}

}  // namespace eng
