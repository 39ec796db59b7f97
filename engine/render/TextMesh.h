#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/ui/TextLayout.h"  // TextAnchor

namespace eng {

enum class TextAlignment { Left, Center, Right };

// A text label in the 3D world (a name over the character's head). It faces along its object's forward
// axis; one line is characterSize × fontSize / 20 units high.
class TextMesh : public Component {
  public:
    std::string text = "Hello World";
    int fontSize = 20;
    float characterSize = 1;
    float lineSpacing = 1;
    Color color = Color::White();
    TextAnchor anchor = TextAnchor::MiddleCenter;
    TextAlignment alignment = TextAlignment::Center;
    bool bold = false;
    // Turns to face the camera each frame.
    bool billboard = false;

    float lineHeight() const { return characterSize * static_cast<float>(fontSize) / 20.0f; }
};

}  // namespace eng
