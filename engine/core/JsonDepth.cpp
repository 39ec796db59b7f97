/*
 * Answers two questions about a JSON text without building a value from it: whether its nesting
 * goes past a limit, and whether one object repeats a key. The depth check tries a plain bracket
 * count first and starts the event parser only when that count goes over. Both parser passes keep
 * a stack with one level per open array or object, and end the parse by returning false from an
 * event. The answer is then read from the handler's own member, not from the parser's result.
 */
#include "engine/core/JsonDepth.h"

#include <nlohmann/json.hpp>

#include <set>
#include <utility>
#include <vector>

namespace eng {

namespace {

using Json = nlohmann::json;

// Counts brackets outside strings: cheap, and never less than the real depth of a well-formed prefix.
bool BracketsWithin(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skipping the escaped character keeps the quote in `\"` from ending the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return false;
        } else if (c == ']' || c == '}')
            --depth;
    }
    return true;
}

// The parser's own events without building values; nlohmann's event parser keeps its stack on the heap.
class Events : public nlohmann::json_sax<Json> {
  public:
    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    // Value() must run before Open(): it advances the enclosing array's index while that array is
    // still the top level.
    bool start_object(std::size_t) override { return Value() && Open(true); }
    bool start_array(std::size_t) override { return Value() && Open(false); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }
    bool key(string_t& k) override { return Key(k); }
    // Returning false ends the parse quietly, so malformed text throws nothing and keeps whatever
    // was found before the fault.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

  protected:
    struct Level {
        bool object;
        long index = -1;  // arrays: the element being read
        std::string key;  // objects: the key being read
        std::set<std::string> keys;
    };
    virtual bool Value() {
        if (!levels_.empty() && !levels_.back().object) ++levels_.back().index;
        return true;
    }
    virtual bool Open(bool object) {
        levels_.push_back(Level{object, -1, {}, {}});
        return true;
    }
    bool Close() {
        levels_.pop_back();
        return true;
    }
    virtual bool Key(const std::string& k) {
        levels_.back().key = k;
        return true;
    }
    std::vector<Level> levels_;
};

class DepthEvents : public Events {
  public:
    explicit DepthEvents(int maxDepth) : maxDepth_(maxDepth) {}
    bool tooDeep = false;

  private:
    bool Open(bool object) override {
        // The size is taken before the push, so exactly maxDepth open levels are allowed. With
        // maxDepth 2, `[[[` sets the flag at the third bracket.
        if (static_cast<int>(levels_.size()) >= maxDepth_) return tooDeep = true, false;
        return Events::Open(object);
    }
    int maxDepth_;
};

class KeyEvents : public Events {
  public:
    std::string duplicate;

  private:
    bool Key(const std::string& k) override {
        Level& level = levels_.back();
        level.key = k;
        // Each level has its own set, so the same key in two different objects is no duplicate.
        if (level.keys.insert(k).second) return true;
        std::string path = "$";
        // The stack from the outside in spells the path: for `[[1],{"a":1,"a":2}]` the outer array
        // is at index 1 and the object at key a, giving `$[1].a`.
        for (const Level& l : levels_) {
            if (l.object)
                path.append(".").append(l.key);
            else
                path.append("[").append(std::to_string(l.index)).append("]");
        }
        duplicate = std::move(path);
        return false;
    }
};

}  // namespace

bool JsonDepthWithin(std::string_view text, int maxDepth) {
    if (BracketsWithin(text, maxDepth)) return true;
    // The count saw deeper nesting; only a well-formed prefix that gets there counts as too deep.
    DepthEvents events(maxDepth);
    Json::sax_parse(text.begin(), text.end(), &events);
    return !events.tooDeep;
}

std::string JsonDuplicateKey(std::string_view text) {
    KeyEvents events;
    Json::sax_parse(text.begin(), text.end(), &events);
    return events.duplicate;
}

}  // namespace eng
