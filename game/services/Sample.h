#pragma once
#include "engine/core/Component.h"

namespace eng {
class Text;
}

namespace Partnersdk {

// A status panel of the partner service: its id, and every 0.25 s of real time whether it runs and
// whether the user consented.
class Sample : public eng::Component {
  public:
    eng::Ref<eng::Text> AppText;
    eng::Ref<eng::Text> ServiceText;
    eng::Ref<eng::Text> ConsentText;
    eng::RoutineHandle query;

    void OnEnable() override;
    void OnDisable() override;
    void Quit();

  private:
    eng::Routine Query();
};

}  // namespace Partnersdk
