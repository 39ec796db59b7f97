/*
 * Copies the engine's log into a text label while the component is enabled. OnEnable subscribes,
 * each line goes through HandleLog into logQueue, and UpdateLogText rebuilds the whole label from
 * that queue. OnDisable ends the subscription, so lines logged in the meantime are not collected.
 * Awake searches the children for a label only if none was assigned.
 */
#include "game/diagnostics/DebugLogViewer.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/ui/Text.h"

const char* DebugLogViewer::TypeName(eng::LogLevel level) {
    switch (level) {
        case eng::LogLevel::Info:
            return "Log";
        case eng::LogLevel::Warning:
            return "Warning";
        case eng::LogLevel::Error:
            return "Error";
        case eng::LogLevel::Exception:
            return "Exception";
    }
    // Reached only by a value outside the cases above, which is shown as a plain log line.
    return "Log";
}

void DebugLogViewer::Awake() {
    if (logText) return;
    logText = GetComponentInChildren<eng::Text>(false);
    if (!logText)
        log().Error(
            "LogText not found! Please ensure there's a Text component in the children of DebugLogViewer.");
}

void DebugLogViewer::OnEnable() {
    // A non-zero id means already subscribed; subscribing twice would list every line twice.
    if (subscription_) return;
    eng::Ref<DebugLogViewer> self(this);
    // The log does not hand a line logged from inside this handler back to it, so a missing label's
    // error cannot feed itself.
    subscription_ = log().Subscribe([self](const eng::LogLine& line) {
        if (auto* me = self.get()) me->HandleLog(line.text, line.where, line.level);
    });
}

void DebugLogViewer::OnDisable() {
    if (subscription_) log().Unsubscribe(subscription_);
    // Zero marks "not subscribed" and lets the next OnEnable subscribe again.
    subscription_ = 0;
}

void DebugLogViewer::HandleLog(const std::string& logString, const std::string&, eng::LogLevel type) {
    logQueue.push_back(std::string("[") + TypeName(type) + "] " + logString);
    // A negative maxLogLines counts as 0, which leaves the queue empty. With a cap of 50, the 51st
    // line pushes out the oldest one.
    const std::size_t cap = static_cast<std::size_t>(std::max(0, maxLogLines));
    if (logQueue.size() > cap)
        logQueue.erase(logQueue.begin(), logQueue.end() - static_cast<std::ptrdiff_t>(cap));
    UpdateLogText();
}

void DebugLogViewer::UpdateLogText() {
    auto* t = logText.get();
    if (!t) {
        log().Error("LogText is not assigned or found in DebugLogViewer.");
        return;
    }
    std::string s;
    for (std::size_t i = 0; i < logQueue.size(); ++i) {
        if (i) s += '\n';
        s += logQueue[i];
    }
    t->text = std::move(s);
}

SD_REGISTRATION(RegisterDebugLogViewer) {
    eng::Register<DebugLogViewer>("DebugLogViewer")
        .Field("logText", &DebugLogViewer::logText)
        .Field("maxLogLines", &DebugLogViewer::maxLogLines)
        .Field("logQueue", &DebugLogViewer::logQueue);
}
