/*
 * Checks labels from markup to click: tags are stripped into plain text, the characters are laid
 * out as glyphs, and a screen point is matched to the link under it. Most expectations are worked
 * out from the fixed metrics of 20 px type, so a change to the metrics or to the screen size moves
 * them. The click test adds a probe to the label's own object and taps through the event system,
 * which joins hit testing to real pointer events.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/ui/UiFixture.h"

namespace eng {
namespace {

// Opens the link under a click, as the consent labels do.
struct LinkProbe : Component, IPointerClickHandler {
    std::vector<std::string> opened;
    int misses = 0;
    void OnPointerClick(const PointerEventData& d) override {
        // Looks on the probe's own object, so the probe must be added to an object that has a
        // Text.
        auto* t = GetComponent<Text>();
        int i = t->FindIntersectingLink(d.position);
        if (i < 0)
            ++misses;
        else
            opened.push_back(t->LinkId(i));
    }
};

class TextTest : public test::UiFixture {
  protected:
    // A 400x100 label centred on the 1280x720 screen: pixels 440..840 by 310..410; 20 px type is
    // 11 px a character and 24 px a line.
    Text* Label(const std::string& s, TextAnchor align = TextAnchor::UpperLeft) {
        Object* canvas = MakeCanvas("Canvas");
        Text* t = Make<Text>(canvas, "Label", {0, 0}, {400, 100});
        t->text = s;
        t->fontSize = 20;
        t->alignment = align;
        return t;
    }
};

TEST_F(TextTest, LinkHitTest) {
    // "Read " is 5 characters, 55 px, so "terms" covers x 495..550. " or " takes 44 px more and
    // "privacy" covers 594..671. The line itself covers y 386..410. One id is quoted and the other
    // is not; both forms are read.
    Text* t = Label(R"(Read <link="https://a.example/terms">terms</link> or <link=privacy>privacy</link>.)");
    ASSERT_EQ(t->links().size(), 2u);
    EXPECT_EQ(t->LinkId(0), "https://a.example/terms");
    EXPECT_EQ(t->LinkId(1), "privacy");
    // An index past the last link gives an empty id, not a failure.
    EXPECT_EQ(t->LinkId(2), "");
    struct Case {
        const char* name;
        Vec2 point;
        int link;
    };
    const Case cases[] = {
        {"first letter of the first link", {500.5f, 398}, 0},
        {"last letter of the first link", {544, 400}, 0},
        {"plain word before it", {445, 398}, -1},
        {"the space after it", {555, 398}, -1},
        {"second link", {600, 405}, 1},
        {"below the line", {500, 380}, -1},
        {"outside the label", {100, 100}, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(t->FindIntersectingLink(c.point), c.link) << c.name;
}

TEST_F(TextTest, WrappedAndAlignedLinks) {
    // Ten characters fit a line of the 110-unit box.
    Object* canvas = MakeCanvas("Canvas");
    Text* t = Make<Text>(canvas, "Label", {0, 0}, {110, 100});
    t->fontSize = 20;
    t->text = "aaaa <link=x>bbbb cccc</link>";
    // "aaaa bbbb " is exactly ten characters, so the break falls inside the link. One link then
    // has to be hit on both lines.
    TextLayoutResult l = t->Layout({1280, 720});
    EXPECT_EQ(l.lineCount, 2);
    // The box spans 585..695 by 310..410; "cccc" starts the second line (y 362..386).
    EXPECT_EQ(t->FindIntersectingLink({590, 374}), 0);
    EXPECT_EQ(t->FindIntersectingLink({590, 398}), -1);  // "aaaa" above
    EXPECT_EQ(t->FindIntersectingLink({645, 398}), 0);   // "bbbb" on the first line
    EXPECT_EQ(t->FindIntersectingLink({650, 374}), -1);  // past the end of the second line

    t->alignment = TextAnchor::MiddleCenter;
    t->text = "<link=c>ab</link>";
    l = t->Layout({1280, 720});
    // Tags make no glyphs, so only "a" and "b" are counted.
    ASSERT_EQ(l.glyphs.size(), 2u);
    EXPECT_NEAR(l.glyphs[0].box.x, -11, 1e-4f);  // centred: 22 wide about 0
    EXPECT_NEAR(l.glyphs[0].box.y, -12, 1e-4f);
    // Glyph boxes are measured from the label's centre, while hit testing takes screen pixels:
    // (640, 360) is local (0, 0), inside -11..11 by -12..12.
    EXPECT_EQ(t->FindIntersectingLink({640, 360}), 0);
}

TEST_F(TextTest, RichTextParsing) {
    struct Case {
        const char* name;
        const char* text;
        bool rich;
        const char* plain;
    };
    // A tag with a value that can't be read stays in the text as typed. Each of the three bad
    // bytes gives its own replacement character, even though the last two begin one sequence.
    const Case cases[] = {
        {"styles go", "a <b>bold</b> <i>it</i> <color=#ff0000>red</color> <size=30>big</size>", true,
         "a bold it red big"},
        {"unknown and broken tags stay", "<unknown> <color=zzz>x <size=abc> a<b", true,
         "<unknown> <color=zzz>x <size=abc> a<b"},
        {"plain mode keeps tags", "<b>x</b>", false, "<b>x</b>"},
        {"unclosed link runs to the end", "<link=a>open", true, "open"},
        {"invalid bytes become replacement characters", "\xff\xe2\x82", true,
         "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"cyrillic passes", "Кнопка", true, "Кнопка"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextLayout::PlainText(c.text, c.rich), c.plain) << c.name;

    TextStyle style;
    style.fontSize = 10;
    auto l = TextLayout::Layout("<color=#00ff0080>g</color><link=\"é\">ж</link>", style, {0, 0, 100, 20});
    ASSERT_EQ(l.glyphs.size(), 2u);
    EXPECT_NEAR(l.glyphs[0].color.g, 1, 1e-6f);
    // The last two hex digits are the alpha: 80 is 128 of 255.
    EXPECT_NEAR(l.glyphs[0].color.a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(l.glyphs[1].code, U'ж');
    // A glyph's link is an index into the links list.
    EXPECT_EQ(l.glyphs[1].link, 0);
    EXPECT_EQ(l.links[0].id, "é");
    // Positions count characters, not bytes: "g" is 0 and the two-byte letter after it is 1, with
    // a count of 1.
    EXPECT_EQ(l.links[0].firstChar, 1);
    EXPECT_EQ(l.links[0].charCount, 1);
}

TEST_F(TextTest, ClickOnALabelFindsItsLink) {
    Text* t = Label(R"(Read <link="terms">terms</link>)");
    auto* probe = t->object().AddComponent<LinkProbe>();
    Tap({500, 398});
    // This point is on the "R" of "Read". The click must still reach the probe, which counts it as
    // a miss.
    Tap({445, 398});
    EXPECT_EQ(probe->opened, (std::vector<std::string>{"terms"}));
    EXPECT_EQ(probe->misses, 1);
}

TEST_F(TextTest, LabelsCreatedAtRunTime) {
    // A frame-rate label made by code under an overlay canvas, at the top-left corner.
    Object* canvas = engine.CreateObject("FPS_Canvas");
    canvas->AddComponent<Canvas>()->renderMode = RenderMode::ScreenSpaceOverlay;
    Object* o = engine.CreateObject("FPS_Text");
    o->transform().SetParent(&canvas->transform(), false);
    auto* t = o->AddComponent<Text>();
    t->fontSize = 24;
    t->alignment = TextAnchor::UpperLeft;
    t->text = "FPS: --";
    // Added after the Text, so the layout has to use a RectTransform that was not there when the
    // Text was created.
    auto* rt = o->AddComponent<RectTransform>();
    // With anchors and pivot all at the top-left, the position is the offset between the two
    // corners: x is 0 + 10 and the top edge is 720 - 10 = 710.
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 1};
    rt->SetAnchoredPosition({10, -10});
    rt->sizeDelta = {160, 30};
    Rect r = rt->ScreenRect(ui.screenSize());
    EXPECT_FLOAT_EQ(r.x, 10);
    EXPECT_FLOAT_EQ(r.yMax(), 710);
    TextLayoutResult l = t->Layout(ui.screenSize());
    // The space counts as a glyph: four characters, the space and two dashes.
    ASSERT_EQ(l.glyphs.size(), 7u);
    EXPECT_FLOAT_EQ(l.glyphs[0].box.x, 0);  // flush with the label's left edge
}

}  // namespace
}  // namespace eng
