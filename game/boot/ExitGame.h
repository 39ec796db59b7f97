/*
 * A component whose one operation ends the application on request.
 */
#pragma once
#include "engine/core/Engine.h"

class ExitGame : public eng::Component {
  public:
    void QuitGame();
};
