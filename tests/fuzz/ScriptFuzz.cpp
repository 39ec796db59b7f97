// Automation scripts from anywhere: the parser accepts a script or refuses it with one message that
// names a JSON path; it never crashes, hangs or lets an out-of-range value through, and a check "since" a
// mark always has that mark earlier in the script.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/AutomationScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    app::Script script;
    std::string error;
    if (!app::ParseScript(text, script, error)) {
        if (error.empty() || error[0] != '$') std::abort();  // every refusal names where
        return 0;
    }
    std::vector<std::string> marks;
    for (std::size_t i = 0; i < script.steps.size(); ++i) {
        const app::Step& s = script.steps[i];
        if (s.index != i) std::abort();
        if (s.seconds < 0 || s.frames < 0) std::abort();
        if (s.kind == app::StepKind::WaitUntil && s.seconds <= 0) std::abort();
        if (s.kind == app::StepKind::Mark) marks.push_back(s.target);
        const std::string& since = s.expect.since;
        if (!since.empty() && std::find(marks.begin(), marks.end(), since) == marks.end()) std::abort();
        if (s.kind == app::StepKind::Axis && (s.value.get<double>() < -1 || s.value.get<double>() > 1))
            std::abort();
        (void)app::Shorten(s.source);
    }
    return 0;
}
