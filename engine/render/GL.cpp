/*
 * Holds the GL entry points as global pointers, fills them from the current context and reads that
 * context's version. The pointers start null, and LoadGl has to run with a context current before
 * a GL call is made through them. CurrentGlVersion itself goes through one of these pointers,
 * glGetString, and passes the driver's text to ParseGlVersion, which needs no context and can be
 * run on a plain string.
 */
#include "engine/render/GL.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <string_view>

namespace eng {

// Turns each list entry into a definition, for example PFNGLCLEARPROC glClear = nullptr; with the
// semicolon supplied here because the list entries have none. The null start is what lets
// CurrentGlVersion notice that nothing has been loaded yet.
#define SD_GL_DEFINE(type, name) type name = nullptr;
// These definitions match the extern declarations that the header generates from the same two
// lists, so a call added to a list is declared, defined and loaded without further edits.
SD_GL_CALLS(SD_GL_DEFINE)
SD_GL_NEWER_CALLS(SD_GL_DEFINE)
#undef SD_GL_DEFINE

GlVersion ParseGlVersion(const char* text) {
    // Starts as desktop GL with number 0, and 0 is also the answer for text that holds no readable
    // version.
    GlVersion v;
    // glGetString returns null when it fails, and CurrentGlVersion passes its result on unchecked,
    // so null has to be accepted here.
    if (!text) return v;
    std::string_view s(text);
    constexpr std::string_view kEs = "OpenGL ES";
    // Only the GLES form carries a name in front of the number. A desktop string has to begin with
    // its digits, so any other leading text fails at the first number below.
    if (s.starts_with(kEs)) {
        v.es = true;
        s.remove_prefix(kEs.size());
        // "OpenGL ES-CM 1.1", "OpenGL ES 3.2 …": the version is the first number after the name.
        while (!s.empty() && !std::isdigit(static_cast<unsigned char>(s.front())))
            s.remove_prefix(1);
    }
    // The index i is shared with the lambda below, which moves it past the digits it reads; the
    // major number, the dot and the minor number are therefore consumed strictly in that order.
    int major = 0, minor = 0;
    std::size_t i = 0;
    // Reads a run of digits at i into out and returns false if there is none. It stops after three
    // digits, so the value stays at 999 or below and the int cannot overflow on a long run. With
    // "1234.5" it reads 123 and stops at the 4, which the check for the dot then rejects.
    auto number = [&](int& out) {
        std::size_t start = i;
        // The cast to unsigned char is required: isdigit is undefined for negative values, which a
        // plain char can hold for non-ASCII bytes.
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && i - start < 3)
            out = out * 10 + (s[i++] - '0');
        return i > start;
    };
    // The order of the tests matters: the end of the text is checked before s[i] is read. On
    // failure the es flag already found is kept and only the number is 0, so "OpenGL ES" with no
    // digits still reports GLES.
    if (!number(major) || i >= s.size() || s[i] != '.') return GlVersion{v.es, 0};
    ++i;
    if (!number(minor)) return GlVersion{v.es, 0};
    // The minor number is capped at 9 so that it cannot spill into the major one: 4.10 gives 49,
    // not 50. "4.6 (Core Profile)" gives 4 * 10 + 6 = 46, and whatever follows the minor number is
    // ignored.
    v.number = major * 10 + std::min(minor, 9);
    return v;
}

// Overwrites every pointer in both lists, so the pointers belong to the context that was current
// at the last call. On failure the calls that were found stay filled in and the absent ones are
// null; the function does not roll back.
bool LoadGl(std::string* error) {
    std::string missing;
    auto find = [](const char* name) { return SDL_GL_GetProcAddress(name); };
// The #name turns the entry into the string that is looked up, so the pointer and the GL function
// cannot differ in spelling. Absent names are gathered, separated by commas, instead of stopping
// at the first, so one run reports them all.
#define SD_GL_LOAD(type, name)                  \
    name = reinterpret_cast<type>(find(#name)); \
    if (!name) missing += std::string(missing.empty() ? "" : ", ") + #name;
    // Calls in this list are required and add to the missing text. Those in the newer list below
    // are loaded without that check, because a desktop 3.3 context may rightly lack them, and so
    // they never make the load fail.
    SD_GL_CALLS(SD_GL_LOAD)
#undef SD_GL_LOAD
#define SD_GL_LOAD_NEWER(type, name) name = reinterpret_cast<type>(find(#name));
    SD_GL_NEWER_CALLS(SD_GL_LOAD_NEWER)
#undef SD_GL_LOAD_NEWER
    if (missing.empty()) return true;
    // The caller may pass null for error and use just the result. With two calls absent the text
    // reads like "the GL context has no glFenceSync, glWaitSync".
    if (error) *error = "the GL context has no " + missing;
    return false;
}

// Asks the driver each time and keeps no copy, so the answer follows the context that is current
// at the call.
GlVersion CurrentGlVersion() {
    // Before LoadGl has found glGetString the pointer is null and calling it would crash; the
    // default GlVersion, number 0, is returned instead.
    if (!glGetString) return {};
    // GL returns the text as unsigned bytes, hence the cast. The string belongs to the driver and
    // is only read here, not freed.
    return ParseGlVersion(reinterpret_cast<const char*>(glGetString(GL_VERSION)));
}

}  // namespace eng
