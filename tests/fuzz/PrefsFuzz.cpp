// Preferences files from anywhere: parsing gives one complete state or a reason, and a state written
// back reads the same.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/platform/Preferences.h"

namespace {

// Walks both sets in step, so equal sets must iterate in the same order. The stored type is
// compared before the value, so an integer 1 and a float 1 differ, and the std::get below can't
// throw.
bool Same(const eng::Preferences::Entries& a, const eng::Preferences::Entries& b) {
    if (a.size() != b.size()) return false;
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
        if (ia->first != ib->first || ia->second.index() != ib->second.index()) return false;
        if (const float* fa = std::get_if<float>(&ia->second)) {
            float fb = std::get<float>(ib->second);
            // NaN is not equal to itself, so without this case a NaN that was kept correctly would
            // count as a change.
            if (!(*fa == fb || (std::isnan(*fa) && std::isnan(fb)))) return false;
        } else if (ia->second != ib->second) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    eng::Preferences::Entries entries;
    std::string error;
    if (!eng::Preferences::Parse(text, entries, error)) {
        // A refusal must leave nothing half read.
        if (error.empty() || !entries.empty()) __builtin_trap();
        return 0;
    }
    eng::Preferences::Entries again;
    // Whatever was accepted must also be accepted once written out.
    if (!eng::Preferences::Parse(eng::Preferences::Serialize(entries), again, error)) __builtin_trap();
    if (!Same(entries, again)) __builtin_trap();
    return 0;
}
