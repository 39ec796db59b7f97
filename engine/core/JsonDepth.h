#pragma once
#include <string>
#include <string_view>

namespace eng {

// False when the arrays and objects of a JSON text nest deeper than maxDepth while the text up to that
// point is well formed. Runs before a parser, so that a hostile file cannot make it build a tower of
// values; text that stops being JSON before it gets that deep passes, so that the parser names the fault
// (`{{{[[[` is not valid JSON, whatever its depth).
bool JsonDepthWithin(std::string_view text, int maxDepth);

// The JSON path of the first key that one object of the text holds twice ("$.ints.Totalcash"), or empty
// when there is none. A parser keeps only one of them, so the file would not say what it seems to. Looks
// only as far as the text is well formed; run JsonDepthWithin first.
std::string JsonDuplicateKey(std::string_view text);

}  // namespace eng
