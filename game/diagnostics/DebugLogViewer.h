#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace eng {
class Text;
}

// The log on screen, for testing on a device that has no console: the newest lines, each as
// "[Log] hello", "[Warning] …" or "[Error] …".
class DebugLogViewer : public eng::Component {
  public:
    eng::Ref<eng::Text> logText;
    int maxLogLines = 50;
    std::vector<std::string> logQueue;  // oldest first

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // The name a log level is shown with.
    static const char* TypeName(eng::LogLevel level);

  private:
    void HandleLog(const std::string& logString, const std::string& stackTrace, eng::LogLevel type);
    void UpdateLogText();
    int subscription_ = 0;
};
