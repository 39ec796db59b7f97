#pragma once
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Text.h"

// The loading panel: each time it shows, one of its hints at random.
class LoadingPage : public eng::Component {
  public:
    eng::Ref<eng::Text> Hint_txt;
    std::vector<std::string> HelpText;

    void OnEnable() override;
};
