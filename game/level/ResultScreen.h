#pragma once
// What the two result screens share: the star bonus, the tally texts and the entrance (title and buttons
// spring up from zero size while the three panels slide in from off the right edge).
#include <string>

#include "engine/core/Engine.h"

namespace eng {
class Text;
}

namespace resultscreen {

inline constexpr int kStarBonus = 500;  // cash per collected star
inline constexpr float kTweenSeconds = 0.4f;
inline constexpr float kPanelStartX = 1500;  // off the right of the 1280-wide canvas
inline constexpr float kPanelY = -20;
inline constexpr float kPanelSpacing = 285;

struct Parts {
    eng::Object* title;
    eng::Object* panels[3];
    eng::Object* homeButton;
    eng::Object* secondButton;  // Next or Retry
};

// The stars collected in this level, 0 without a HUD.
int CollectedStars();
void SetText(const eng::Ref<eng::Text>& text, const std::string& value);
std::string StarsCollected(int stars);
// Each part is optional; every tween first stops what still runs on its object.
void PlayEntrance(eng::Engine& engine, const Parts& parts);

}  // namespace resultscreen
