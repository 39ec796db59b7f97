/*
 * Sets component fields from JSON by name through the field registry, then reads the typed members
 * back to see that each value arrived. The same test ends by calling two button operations by
 * name. Its parts share one button: the field cases leave it not interactable, so it is switched
 * on again before the press.
 */
#include <gtest/gtest.h>

#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "tests/engine/ui/UiFixture.h"

namespace eng {
namespace {

class RegistrationTest : public test::UiFixture {
  protected:
    // Finds the field by the component's run-time type. False covers an unknown name, a refusal by
    // the setter and an error recorded in io, which is new for each call so that errors never
    // carry over.
    bool Set(Component& c, const char* field, const Json& j) {
        const FieldInfo* f = FindField(c.type(), field);
        if (!f) return false;
        FieldIO io;
        return f->set(&c, j, io) && io.errors.empty();
    }
};

TEST_F(RegistrationTest, SceneFilesSetTheUiFields) {
    Object* canvas = MakeCanvas("Canvas");
    Button* b = MakeButton(canvas, "B", {0, 0}, {100, 100});
    Text* t = Make<Text>(canvas, "T", {0, 0}, {100, 100});
    Image* img = b->GetComponent<Image>();
    auto* rt = b->object().GetComponent<RectTransform>();
    struct Case {
        Component* target;
        const char* field;
        Json value;
    };
    const Case cases[] = {
        {b, "interactable", false},
        {b, "colors", Json::parse(R"({"highlightedColor": [1, 0, 0]})")},
        {t, "alignment", "MiddleCenter"},
        {t, "text", "<link=\"a\">x</link>"},
        {t, "color", Json::parse("[0, 1, 0, 0.5]")},  // a field of the Graphic base
        {img, "type", "Filled"},
        {img, "fillMethod", "Radial360"},
        {img, "fillAmount", 0.25},
        {rt, "anchorMin", Json::parse("[0, 1]")},
        {canvas->GetComponent<Canvas>(), "sortingOrder", 3},
        {canvas->GetComponent<CanvasScaler>(), "referenceResolution", Json::parse("[1920, 1080]")},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(Set(*c.target, c.field, c.value)) << c.field;
    EXPECT_FALSE(b->interactable);
    // The JSON gave three numbers, so the alpha of 1 is filled in.
    EXPECT_EQ(b->colors.highlightedColor, (Color{1, 0, 0, 1}));
    EXPECT_EQ(t->alignment, TextAnchor::MiddleCenter);
    EXPECT_FLOAT_EQ(t->color.a, 0.5f);
    EXPECT_FLOAT_EQ(img->EffectiveFill(), 0.25f);
    EXPECT_EQ(img->fillMethod, FillMethod::Radial360);
    EXPECT_EQ(rt->anchorMin, (Vec2{0, 1}));
    // An unknown enum name is refused instead of falling back to some default.
    EXPECT_FALSE(Set(*t, "alignment", "Sideways"));
    // Operations by name, as scene-bound events and scripts call them.
    int clicks = 0;
    b->interactable = true;
    b->onClick.AddListener([&] { ++clicks; });
    EXPECT_TRUE(b->CallOp("Press"));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(b->CallOp("Select"));
    EXPECT_EQ(ui.currentSelectedGameObject(), &b->object());
}

}  // namespace
}  // namespace eng
