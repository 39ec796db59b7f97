#pragma once
// Shared by the script parser's files: faults with their JSON path, and readers of one value each.
#include <initializer_list>
#include <string>

#include "app/AutomationScript.h"

namespace app::parse {

// Thrown inside the parser only; ParseScript turns it into the error text.
struct Fault {
    std::string text;
};

[[noreturn]] void Fail(const std::string& path, const std::string& what, const Json& found);
[[noreturn]] void Fail(const std::string& path, const std::string& what);

inline std::string Key(const std::string& path, const std::string& key) {
    return path + "." + key;
}

const Json& Need(const Json& obj, const std::string& path, const char* key, const char* what);
std::string String(const Json& j, const std::string& path, const char* what = "expected a non-empty string");
double Number(const Json& j, const std::string& path, const char* what = "expected a number");
double Seconds(const Json& j, const std::string& path);
std::size_t Index(const Json& j, const std::string& path, const char* what);
// Only the listed keys (and "comment") may appear.
void OnlyKeys(const Json& obj, const std::string& path, std::initializer_list<const char*> allowed);

// What the parser knows while it reads a script: the marks set by the steps so far.
struct Context {
    std::vector<std::string> marks;
};

// An object path, a component type, or a reference field to follow.
ObjectName ParseObjectName(const Json& j, const std::string& path, const char* what);
Expectation ParseExpect(const Json& e, const std::string& path, const Context& context);
Query ParsePrint(const Json& p, const std::string& path);
// An "sdl" step (AutomationSdl.cpp); sets `seconds` and `hasFor` of an axis held for a time.
SdlAction ParseSdl(const Json& s, const std::string& path, Step& step);

}  // namespace app::parse
