/*
 * Turns UTF-8 label text into positioned glyph boxes and link ranges. Layout decodes the bytes to
 * code points, Parse strips the tags and records one style per remaining character, then the lines
 * are broken and finally placed in the box. The character index ties these stages together: it
 * points into the plain text and the style list, and link ranges count in it too. HitLink works on
 * the finished result alone.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>

namespace eng {

// ---- UTF-8 -------------------------------------------------------------------------------------------

std::u32string TextLayout::DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    std::size_t i = 0, n = s.size();
    while (i < n) {
        auto b = static_cast<unsigned char>(s[i]);
        // The leading bits give the sequence length: 0xE2 is 1110 0010, so three bytes. Zero marks
        // a byte that cannot start a character, such as a stray continuation byte.
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > n) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            auto cb = static_cast<unsigned char>(s[i + k]);
            if ((cb >> 6) != 2) {
                ok = false;
                break;
            }
            c = (c << 6) | (cb & 0x3F);
        }
        // Smallest code point allowed for each length, indexed by len. C0 80 would decode to 0,
        // below 0x80, so this overlong form is refused and gives two U+FFFD, one per byte.
        static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (!ok || c < kMin[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(c);
        i += len;
    }
    return out;
}

std::string TextLayout::EncodeUtf8(std::u32string_view s) {
    std::string out;
    for (char32_t c : s) {
        // Surrogates and values above 0x10FFFF have no UTF-8 form; their replacement takes the
        // three-byte branch.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// ---- rich text
// ---------------------------------------------------------------------------------------------

namespace {

struct CharStyle {
    float size;
    Color color;
    bool bold, italic, underline;
    int link;
};

// styles has exactly one entry per character of plain; Layout indexes both with the same number.
struct Parsed {
    std::u32string plain;
    std::vector<CharStyle> styles;
    std::vector<TextLink> links;
};

// Replaces one character by one, so positions in the tag still match the original text, from which
// Parse cuts the link identifier.
std::string Ascii(std::u32string_view s) {
    std::string out;
    for (char32_t c : s)
        out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

// Strips one pair of matching quotes. The size check keeps a lone quote from counting as both
// ends.
std::string Unquote(std::string v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// Accepts the listed lower-case names, or # with 3, 4, 6 or 8 hex digits; alpha is 1 when left
// out. On nullopt Parse shows the tag as text.
std::optional<Color> ParseColor(const std::string& v) {
    static const std::pair<const char*, Color> kNames[] = {
        {"white", {1, 1, 1, 1}},         {"black", {0, 0, 0, 1}},     {"red", {1, 0, 0, 1}},
        {"green", {0, 1, 0, 1}},         {"blue", {0, 0, 1, 1}},      {"yellow", {1, 0.92f, 0.016f, 1}},
        {"cyan", {0, 1, 1, 1}},          {"magenta", {1, 0, 1, 1}},   {"grey", {0.5f, 0.5f, 0.5f, 1}},
        {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"orange", {1, 0.5f, 0, 1}},
    };
    for (auto& [n, c] : kNames)
        if (v == n) return c;
    if (v.empty() || v[0] != '#') return std::nullopt;
    std::string hex = v.substr(1);
    if (!std::all_of(hex.begin(), hex.end(),
                     [](char ch) { return std::isxdigit(static_cast<unsigned char>(ch)); }))
        return std::nullopt;
    auto byte = [&](std::size_t at, std::size_t len) {
        unsigned long x = std::strtoul(hex.substr(at, len).c_str(), nullptr, 16);
        // A single digit is doubled: 8 stands for 0x88, as 8 * 17 = 136, or about 0.533.
        return len == 1 ? (x * 17) / 255.0f : x / 255.0f;
    };
    if (hex.size() == 3 || hex.size() == 4) {
        Color c{byte(0, 1), byte(1, 1), byte(2, 1), hex.size() == 4 ? byte(3, 1) : 1.0f};
        return c;
    }
    if (hex.size() == 6 || hex.size() == 8) {
        Color c{byte(0, 2), byte(2, 2), byte(4, 2), hex.size() == 8 ? byte(6, 2) : 1.0f};
        return c;
    }
    return std::nullopt;
}

Parsed Parse(std::u32string_view text, const TextStyle& style) {
    Parsed out;
    // Counters, so that tags nest: after two opening b tags and one closing tag the text is still
    // bold.
    int bold = 0, italic = 0, underline = 0;
    // The label's own color and size stay at the bottom and are never popped, so back() is valid
    // even after surplus closing tags.
    std::vector<Color> colors{style.color};
    std::vector<float> sizes{style.fontSize};
    std::vector<int> linkStack;
    auto emit = [&](char32_t c) {
        out.plain.push_back(c);
        out.styles.push_back({sizes.back(), colors.back(), bold > 0, italic > 0, underline > 0,
                              linkStack.empty() ? -1 : linkStack.back()});
    };
    auto closeLink = [&] {
        // The count is the growth of plain since the tag opened, so an outer link also covers the
        // characters of a link nested in it, while those glyphs carry the inner index.
        TextLink& l = out.links[linkStack.back()];
        l.charCount = static_cast<int>(out.plain.size()) - l.firstChar;
        linkStack.pop_back();
    };
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t c = text[i];
        if (c != U'<' || !style.richText) {
            emit(c);
            ++i;
            continue;
        }
        // A tag runs to the next '>' (bounded, and not across another '<').
        std::size_t end = i + 1;
        while (end < text.size() && end - i < 256 && text[end] != U'>' && text[end] != U'<')
            ++end;
        bool handled = false;
        if (end < text.size() && text[end] == U'>') {
            std::string tag = Ascii(text.substr(i + 1, end - i - 1));
            std::string name = tag, value;
            if (auto eq = tag.find('='); eq != std::string::npos) {
                name = tag.substr(0, eq);
                value = Unquote(tag.substr(eq + 1));
            }
            // Holds unless a branch below rejects the tag. A closing tag with nothing open is
            // still swallowed.
            handled = true;
            if (tag == "b")
                ++bold;
            else if (tag == "/b")
                bold = std::max(0, bold - 1);
            else if (tag == "i")
                ++italic;
            else if (tag == "/i")
                italic = std::max(0, italic - 1);
            else if (tag == "u")
                ++underline;
            else if (tag == "/u")
                underline = std::max(0, underline - 1);
            else if (tag == "/color") {
                if (colors.size() > 1) colors.pop_back();
            } else if (tag == "/size") {
                if (sizes.size() > 1) sizes.pop_back();
            } else if (tag == "/link") {
                if (!linkStack.empty()) closeLink();
            } else if (name == "color" && !value.empty()) {
                if (auto col = ParseColor(value))
                    colors.push_back(*col);
                else
                    handled = false;
            } else if (name == "size" && !value.empty()) {
                char* stop = nullptr;
                float s = std::strtof(value.c_str(), &stop);
                // The number must fill the whole value, so 12px is refused; infinity and NaN fail
                // the range test.
                if (stop && *stop == 0 && s > 0 && s < 1000)
                    sizes.push_back(s);
                else
                    handled = false;
            } else if (name == "link" && tag.find('=') != std::string::npos) {
                // The identifier keeps its own characters, not the tag's ASCII rendering.
                std::u32string raw(text.substr(i + 1 + 5, end - i - 1 - 5));
                std::string id = Unquote(TextLayout::EncodeUtf8(raw));
                out.links.push_back({id, static_cast<int>(out.plain.size()), 0});
                linkStack.push_back(static_cast<int>(out.links.size()) - 1);
            } else {
                handled = false;
            }
        }
        if (handled) {
            i = end + 1;
        } else {
            // Only the '<' is emitted and scanning resumes right after it, so the rest of an
            // unknown tag comes out as ordinary text.
            emit(c);
            ++i;
        }
    }
    // A link left open runs to the end of the text; without this its charCount would stay 0.
    while (!linkStack.empty())
        closeLink();
    return out;
}

}  // namespace

float TextLayout::Advance(char32_t c, float fontSize) {
    // Control characters other than tab take no width. At size 14 a letter is 14 * 0.55 = 7.7 wide
    // and a tab 30.8.
    if (c < 0x20 && c != U'\t') return 0;
    return (c == U'\t' ? 4.0f : 1.0f) * fontSize * kAdvancePerEm;
}

std::string TextLayout::PlainText(std::string_view utf8, bool richText) {
    TextStyle s;
    s.richText = richText;
    return EncodeUtf8(Parse(DecodeUtf8(utf8), s).plain);
}

TextLayoutResult TextLayout::Layout(std::string_view utf8, const TextStyle& style, const Rect& box) {
    Parsed parsed = Parse(DecodeUtf8(utf8), style);
    TextLayoutResult out;
    out.links = std::move(parsed.links);
    // Uses the label's own size: a size tag widens glyphs but does not make the line taller.
    out.lineHeight = std::max(0.0f, style.fontSize * kLineHeightPerEm * style.lineSpacing);

    struct Item {
        int index;
        float advance;
    };
    const std::u32string& chars = parsed.plain;
    // Starts with one line, so empty text still has a lineCount of 1.
    std::vector<std::vector<Item>> lines(1);
    float width = 0;
    const bool wrap = style.wrap && box.width > 0;
    for (int i = 0; i < static_cast<int>(chars.size()); ++i) {
        char32_t c = chars[i];
        if (c == U'\n') {
            lines.emplace_back();
            width = 0;
            continue;
        }
        if (c == U'\r') continue;
        float adv = Advance(c, parsed.styles[i].size);
        // A space does not trigger a wrap and may hang over the edge. At size 14 in a box 40 wide,
        // "hello world" reaches 38.5 after hello and 46.2 after the space; w then overflows, the
        // line is cut at the space and w starts the next one. The empty-line test keeps a glyph
        // wider than the box from leaving an empty line before it.
        if (wrap && !lines.back().empty() && c != U' ' && width + adv > box.width + 1e-3f) {
            std::vector<Item>& line = lines.back();
            int space = -1;
            for (int k = static_cast<int>(line.size()) - 1; k >= 0; --k)
                if (chars[line[k].index] == U' ') {
                    space = k;
                    break;
                }
            std::vector<Item> rest;
            // The characters after the last space move down; with no space, rest stays empty and
            // the word breaks here.
            if (space >= 0) {
                rest.assign(line.begin() + space + 1, line.end());
                line.resize(space);  // the breaking space goes
            }
            lines.push_back(std::move(rest));
            width = 0;
            for (auto& it : lines.back())
                width += it.advance;
        }
        lines.back().push_back({i, adv});
        width += adv;
    }

    out.lineCount = static_cast<int>(lines.size());
    const float total = out.lineHeight * out.lineCount;
    // The enum is a 3 by 3 grid: LowerCenter is 7, so column 1 and row 2.
    const int column = static_cast<int>(style.alignment) % 3, row = static_cast<int>(style.alignment) / 3;
    // y points up, and top is the upper edge of the first line. Two lines of 16.8 in a box from 0
    // to 100 start at 100, 66.8 or 33.6 for the three rows.
    float top = row == 0 ? box.yMax() : row == 1 ? box.y + box.height / 2 + total / 2 : box.y + total;
    for (int l = 0; l < out.lineCount; ++l) {
        const auto& line = lines[l];
        // Spaces at the end of a line do not count for its alignment.
        std::size_t visible = line.size();
        while (visible > 0 && chars[line[visible - 1].index] == U' ')
            --visible;
        float lineWidth = 0;
        for (std::size_t k = 0; k < visible; ++k)
            lineWidth += line[k].advance;
        float x = column == 0   ? box.x
                  : column == 1 ? box.x + (box.width - lineWidth) / 2
                                : box.xMax() - lineWidth;
        float y = top - out.lineHeight * (l + 1);
        for (const Item& it : line) {
            const CharStyle& st = parsed.styles[it.index];
            LaidGlyph g;
            g.code = chars[it.index];
            g.charIndex = it.index;
            g.box = {x, y, it.advance, out.lineHeight};
            g.fontSize = st.size;
            g.color = st.color;
            g.bold = st.bold;
            g.italic = st.italic;
            g.underline = st.underline;
            g.link = st.link;
            out.glyphs.push_back(g);
            x += it.advance;
        }
    }
    // chars refers to parsed.plain, so this move must wait until the glyphs are built.
    out.plain = std::move(parsed.plain);
    return out;
}

int TextLayout::HitLink(const TextLayoutResult& layout, Vec2 p) {
    for (const LaidGlyph& g : layout.glyphs)
        if (g.link >= 0 && g.box.Contains(p)) return g.link;
    return -1;
}

}  // namespace eng
