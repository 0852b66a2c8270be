#include "import/html_field.h"

#include <cstdint>

namespace quizdeck {
namespace {

void append_utf8(std::string& out, char32_t ch) {
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (ch >> 18));
        out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
}

bool starts_with_word(std::string_view tag, std::string_view word) {
    if (tag.size() < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char c = tag[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        if (c != word[i]) return false;
    }
    return tag.size() == word.size() || !((tag[word.size()] >= 'a' && tag[word.size()] <= 'z') ||
                                          (tag[word.size()] >= 'A' && tag[word.size()] <= 'Z'));
}

std::string decode(std::string_view html, bool& joined, bool& media) {
    std::string out;
    std::size_t i = 0;
    while (i < html.size()) {
        const char c = html[i];
        if (c == '<') {
            const std::size_t end = html.find('>', i);
            if (end == std::string_view::npos) {
                out.append(html.substr(i));
                break;
            }
            const std::string_view tag = html.substr(i + 1, end - i - 1);
            if (starts_with_word(tag, "br") || starts_with_word(tag, "/div") || starts_with_word(tag, "/p") ||
                starts_with_word(tag, "/li")) {
                out += '\n';
            } else if (starts_with_word(tag, "img")) {
                media = true;
            }
            i = end + 1;
        } else if (c == '&') {
            const std::size_t end = html.find(';', i);
            if (end == std::string_view::npos || end - i > 10) {
                out += c;
                ++i;
                continue;
            }
            const std::string_view name = html.substr(i + 1, end - i - 1);
            char32_t ch = 0;
            if (name.size() > 1 && name[0] == '#') {
                std::uint32_t value = 0;
                const bool hex = name[1] == 'x' || name[1] == 'X';
                bool ok = name.size() > (hex ? 2u : 1u);
                for (std::size_t k = hex ? 2 : 1; ok && k < name.size(); ++k) {
                    const char d = name[k];
                    int digit = d >= '0' && d <= '9' ? d - '0'
                                : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10
                                : hex && d >= 'A' && d <= 'F' ? d - 'A' + 10
                                                              : -1;
                    if (digit < 0 || value > 0x10FFFF) ok = false;
                    value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
                }
                if (ok && value > 0 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF)) ch = value;
            } else if (name == "nbsp") {
                ch = U' ';
            } else if (name == "amp") {
                ch = U'&';
            } else if (name == "lt") {
                ch = U'<';
            } else if (name == "gt") {
                ch = U'>';
            } else if (name == "quot") {
                ch = U'"';
            } else if (name == "apos") {
                ch = U'\'';
            }
            if (ch == 0) {
                out += c;
                ++i;
                continue;
            }
            append_utf8(out, ch);
            i = end + 1;
        } else if (html.substr(i, 7) == "[sound:") {
            const std::size_t end = html.find(']', i);
            if (end == std::string_view::npos) {
                out.append(html.substr(i));
                break;
            }
            media = true;
            i = end + 1;
        } else if (html.substr(i, 3) == "{{c") {
            const std::size_t colons = html.find("::", i);
            const std::size_t end = html.find("}}", i);
            bool cloze = colons != std::string_view::npos && end != std::string_view::npos && colons < end &&
                         colons > i + 3;
            for (std::size_t k = i + 3; cloze && k < colons; ++k) cloze = html[k] >= '0' && html[k] <= '9';
            if (!cloze) {
                out += c;
                ++i;
                continue;
            }
            const std::string_view inner = html.substr(colons + 2, end - colons - 2);
            out.append(decode(inner.substr(0, inner.find("::")), joined, media));
            i = end + 2;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

}  // namespace

HtmlField html_field_to_text(std::string_view html) {
    HtmlField field;
    const std::string decoded = decode(html, field.joined, field.media);
    bool space = false, line_break = false;
    for (const char c : decoded) {
        const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        if (blank) {
            line_break = line_break || c == '\n';
            space = !field.text.empty();
            continue;
        }
        if (space) {
            field.text += ' ';
            field.joined = field.joined || line_break;
        }
        space = line_break = false;
        field.text += c;
    }
    return field;
}

}  // namespace quizdeck
