#pragma once
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"

// Cycles the UI selection through every button of the scene with the arrow keys; Enter presses it.
class TVButtonNavigation : public eng::Component {
public:
    std::vector<eng::Ref<eng::Button>> buttons;
    int currentIndex = 0;

    void Start() override;
    void Update() override;
    void Navigate(int direction);

private:
    void HighlightButton(int index);
    static bool Usable(const eng::Button& b);
};
