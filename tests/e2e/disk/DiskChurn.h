#pragma once
// Keeps every file of the data folder busy, frame after frame, for the kill test: the progress (a
// counter with values derived from it, several blocks long), the partner state (opted in and out in
// turn), a partner call and an analytics event appended, and a log line.
#include <string>

#include "engine/core/Engine.h"

namespace e2e {

class DiskChurn : public eng::Component {
  public:
    int n = 0;  // the last value written

    void Start() override;
    void Update() override;
};

}  // namespace e2e
