// Scene-file names of the UI component types, their fields and enums.
#include "engine/core/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Modal.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace eng {

// Binds the names used in scene files to C++ types, members and methods. The strings are part of
// the file format: a member can be renamed if its string stays, while a changed string no longer
// matches files already written. Enums and the ColorBlock record come first, then the components,
// with Graphic and Selectable ahead of the types that name them as base; keep to that order when
// adding a type.
void RegisterUiTypes() {
    RegisterEnum<RenderMode>({{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
                              {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera},
                              {"WorldSpace", RenderMode::WorldSpace}});
    RegisterEnum<ScaleMode>({{"ConstantPixelSize", ScaleMode::ConstantPixelSize},
                             {"ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize}});
    RegisterEnum<ImageType>({{"Simple", ImageType::Simple},
                             {"Sliced", ImageType::Sliced},
                             {"Tiled", ImageType::Tiled},
                             {"Filled", ImageType::Filled}});
    RegisterEnum<FillMethod>({{"Horizontal", FillMethod::Horizontal},
                              {"Vertical", FillMethod::Vertical},
                              {"Radial90", FillMethod::Radial90},
                              {"Radial180", FillMethod::Radial180},
                              {"Radial360", FillMethod::Radial360}});
    // The strings are tied to enumerators, not to numbers. The numbers matter elsewhere:
    // TextLayout::Layout takes the column from value % 3 and the row from value / 3, so the enum
    // must stay in this row-by-row order.
    RegisterEnum<TextAnchor>({{"UpperLeft", TextAnchor::UpperLeft},
                              {"UpperCenter", TextAnchor::UpperCenter},
                              {"UpperRight", TextAnchor::UpperRight},
                              {"MiddleLeft", TextAnchor::MiddleLeft},
                              {"MiddleCenter", TextAnchor::MiddleCenter},
                              {"MiddleRight", TextAnchor::MiddleRight},
                              {"LowerLeft", TextAnchor::LowerLeft},
                              {"LowerCenter", TextAnchor::LowerCenter},
                              {"LowerRight", TextAnchor::LowerRight}});
    RegisterEnum<SliderDirection>({{"LeftToRight", SliderDirection::LeftToRight},
                                   {"RightToLeft", SliderDirection::RightToLeft},
                                   {"BottomToTop", SliderDirection::BottomToTop},
                                   {"TopToBottom", SliderDirection::TopToBottom}});
    // Has the same names as SliderDirection but is a separate enum, so a name added to one table
    // must be added to the other too if both are to accept it.
    RegisterEnum<ScrollbarDirection>({{"LeftToRight", ScrollbarDirection::LeftToRight},
                                      {"RightToLeft", ScrollbarDirection::RightToLeft},
                                      {"BottomToTop", ScrollbarDirection::BottomToTop},
                                      {"TopToBottom", ScrollbarDirection::TopToBottom}});
    // A record, not a component, so an event call cannot target it.
    RegisterRecord<ColorBlock>("ColorBlock")
        .Field("normalColor", &ColorBlock::normalColor)
        .Field("highlightedColor", &ColorBlock::highlightedColor)
        .Field("pressedColor", &ColorBlock::pressedColor)
        .Field("disabledColor", &ColorBlock::disabledColor)
        .Field("colorMultiplier", &ColorBlock::colorMultiplier);

    Register<Canvas>("Canvas")
        .Field("renderMode", &Canvas::renderMode)
        .Field("sortingOrder", &Canvas::sortingOrder);
    Register<CanvasScaler>("CanvasScaler")
        .Field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .Field("scaleFactor", &CanvasScaler::scaleFactor);
    Register<GraphicRaycaster>("GraphicRaycaster").Field("alphaThreshold", &GraphicRaycaster::alphaThreshold);
    Register<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("sizeDelta", &RectTransform::sizeDelta);
    // color and raycastTarget are listed on this base only; Image and Text name Graphic as their
    // base and do not repeat them.
    Register<Graphic>("Graphic")
        .Field("color", &Graphic::color)
        .Field("raycastTarget", &Graphic::raycastTarget);
    // fillOrigin is held to 0 to 3, the same range whatever fillMethod is set.
    Register<Image, Graphic>("Image")
        .Field("sprite", &Image::sprite)
        .Field("type", &Image::type)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin, Between(0, 3, "the side or corner the fill starts from"))
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("fillAmount", &Image::fillAmount)
        .Field("preserveAspect", &Image::preserveAspect);
    // Text::style passes on these fields except text and font, so font has no effect on line
    // breaks or link boxes. The label's color comes from Graphic.
    Register<Text, Graphic>("Text")
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("richText", &Text::richText)
        .Field("wrap", &Text::wrap)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("font", &Text::font);
    // An Op name is what the "op" key of an event call refers to; LoadCalls looks it up with
    // FindOp when it binds the target.
    Register<Selectable>("Selectable")
        .Field("interactable", &Selectable::interactable)
        .Field("colors", &Selectable::colors)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Op("Select", &Selectable::Select);
    // Listeners added to onClick by code are not saved, as the event codec handles the scene-bound
    // calls alone. Press is an operation so that another event can press this button.
    Register<Button, Selectable>("Button").Field("onClick", &Button::onClick).Op("Press", &Button::Press);
    // A call to SetValue passes the fixed "arg", or with "dynamic": true the value of the event
    // that fires it.
    Register<Slider, Selectable>("Slider")
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("value", &Slider::value)
        .Field("direction", &Slider::direction)
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("onValueChanged", &Slider::onValueChanged)
        .Op("SetValue", &Slider::SetValue);
    Register<Scrollbar, Selectable>("Scrollbar")
        .Field("value", &Scrollbar::value)
        .Field("size", &Scrollbar::size)
        .Field("numberOfSteps", &Scrollbar::numberOfSteps)
        .Field("direction", &Scrollbar::direction)
        .Field("handleRect", &Scrollbar::handleRect)
        .Field("onValueChanged", &Scrollbar::onValueChanged)
        .Op("SetValue", &Scrollbar::SetValue);
    // Unlike Slider and Scrollbar, this type adds no operation of its own, only fields and two
    // events.
    Register<InputField, Selectable>("InputField")
        .Field("text", &InputField::text)
        .Field("characterLimit", &InputField::characterLimit)
        .Field("textComponent", &InputField::textComponent)
        .Field("placeholder", &InputField::placeholder)
        .Field("onValueChanged", &InputField::onValueChanged)
        .Field("onEndEdit", &InputField::onEndEdit);
    Register<Modal>("Modal")
        .Field("parts", &Modal::parts)
        .Field("firstSelected", &Modal::firstSelected)
        .Field("backButton", &Modal::backButton);
    // Joystick has its own registration function; calling it here keeps one entry point for the UI
    // types.
    RegisterJoystick();
}

// LoadCalls finds component types by name and fails on an unknown one, so this has to run before a
// scene with such calls is loaded.
SD_REGISTRATION(UiTypesAtStartUp) {
    RegisterUiTypes();
}

}  // namespace eng
