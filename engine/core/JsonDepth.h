#pragma once
#include <string_view>

namespace eng {

// True when the arrays and objects of a JSON text nest at most maxDepth deep (strings are skipped). Runs
// before a parser, so that a hostile file cannot make it build a tower of values.
bool JsonDepthWithin(std::string_view text, int maxDepth);

}  // namespace eng
