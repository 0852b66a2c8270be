// ASCII letters, digits and white space only, whatever the locale: file
// extensions, option words, HTML tag names, template tags, cloze numbers and
// Anki's header keys compare so.
#pragma once

#include <string>
#include <string_view>

namespace text {

// Space, tab, line feed, carriage return, form feed and vertical tab, as C's
// isspace in the "C" locale.
constexpr bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

constexpr bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool is_letter(char c) { return is_upper(c) || is_lower(c); }
constexpr bool is_letter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
constexpr bool is_letter_or_digit(char c) { return is_letter(c) || is_digit(c); }

constexpr char ascii_lower(char c) { return is_upper(c) ? static_cast<char>(c + ('a' - 'A')) : c; }
constexpr char ascii_upper(char c) { return is_lower(c) ? static_cast<char>(c - ('a' - 'A')) : c; }

constexpr char32_t ascii_lower(char32_t c) { return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c; }

inline std::string ascii_lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = ascii_lower(c);
    return out;
}

// Whether `s` starts with `lower` (written in lower case) in any case of its letters.
constexpr bool starts_with_any_case(std::string_view s, std::string_view lower) {
    if (s.size() < lower.size()) return false;
    for (std::size_t i = 0; i < lower.size(); ++i) {
        if (ascii_lower(s[i]) != lower[i]) return false;
    }
    return true;
}

// Where `lower` (written in lower case) first stands in `s`, in any case, from `from`; npos when nowhere.
constexpr std::size_t find_any_case(std::string_view s, std::string_view lower, std::size_t from = 0) {
    if (lower.empty()) return from <= s.size() ? from : std::string_view::npos;
    // A first sign that is no letter ("<hr") is looked for as it is, at memchr's speed.
    const bool sign_first = !is_letter(lower.front());
    for (std::size_t at = from; at + lower.size() <= s.size(); ++at) {
        if (sign_first && (at = s.find(lower.front(), at)) == std::string_view::npos) break;
        if (starts_with_any_case(s.substr(at), lower)) return at;
    }
    return std::string_view::npos;
}

}  // namespace text
