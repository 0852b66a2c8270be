#include "web/page_editor.h"

#include <algorithm>

#include "text/utf8.h"

namespace web {
namespace {

using emscripten::val;

// The textarea's value as characters. A lone surrogate (which embind hands
// over as an invalid UTF-8 sequence) stands for U+FFFD, one UTF-16 unit.
std::u32string characters_of(const std::string& utf8) {
    if (auto decoded = text::decode_utf8(utf8)) return *decoded;
    std::u32string out;
    std::size_t at = 0;
    while (at < utf8.size()) {
        std::size_t bad = 0;
        const auto rest = std::string_view(utf8).substr(at);
        if (auto whole = text::decode_utf8(rest, &bad)) {
            out += *whole;
            break;
        }
        out += text::decode_utf8(rest.substr(0, bad)).value_or(U"");
        out += U'\uFFFD';
        // A surrogate is three bytes in embind's encoding; skip past it.
        at += bad + std::min<std::size_t>(3, rest.size() - bad);
    }
    return out;
}

std::size_t utf16_units(char32_t ch) { return ch > 0xFFFF ? 2 : 1; }

}  // namespace

std::string PageEditor::value() const { return area_["value"].as<std::string>(); }

void PageEditor::set_value(const std::string& utf8) { area_.set("value", utf8); }

std::u32string PageEditor::text() const {
    std::u32string crlf;
    for (const char32_t ch : characters_of(value())) {
        if (ch == U'\n') crlf += U'\r';
        crlf += ch;
    }
    return crlf;
}

std::size_t PageEditor::to_characters(std::size_t utf16) const {
    std::size_t units = 0, characters = 0;
    for (const char32_t ch : characters_of(value())) {
        if (units >= utf16) break;
        units += utf16_units(ch);
        characters += ch == U'\n' ? 2 : 1;
    }
    return characters;
}

std::size_t PageEditor::to_utf16(std::size_t characters) const {
    std::size_t units = 0, counted = 0;
    for (const char32_t ch : characters_of(value())) {
        // A position between a CR and its LF falls before the line break.
        const std::size_t width = ch == U'\n' ? 2 : 1;
        if (counted + width > characters) break;
        counted += width;
        units += utf16_units(ch);
    }
    return units;
}

std::size_t PageEditor::area_offset(const char* which) const { return area_[which].as<std::size_t>(); }

std::size_t PageEditor::selection_start() const {
    const std::size_t start = area_offset("selectionStart");
    if (start_ && start == area_offset("selectionEnd") && start == to_utf16(*start_)) return *start_;
    return to_characters(start);
}

std::size_t PageEditor::selection_length() const {
    return to_characters(area_offset("selectionEnd")) - to_characters(area_offset("selectionStart"));
}

void PageEditor::set_selection_start(std::size_t start) {
    const std::size_t at = to_utf16(start);
    area_.call<void>("setSelectionRange", at, at);
    start_ = start;
}

// From a start between a CR and its LF, the selection takes in the LF: the
// textarea's one line break character.
void PageEditor::set_selection_length(std::size_t length) {
    const std::size_t start = selection_start();
    area_.call<void>("setSelectionRange", to_utf16(start), to_utf16(start + length));
    start_.reset();
}

void PageEditor::insert(const std::string& utf8) {
    // execCommand keeps the browser's undo history; where it is refused, the
    // text still goes in.
    const bool inserted =
        val::global("document").call<bool>("execCommand", std::string("insertText"), false, utf8);
    if (!inserted) {
        area_.call<void>("setRangeText", utf8, area_offset("selectionStart"), area_offset("selectionEnd"),
                         std::string("end"));
    }
}

void PageEditor::drop_final_line_break() {
    std::string text = value();
    if (!text.ends_with('\n')) return;
    const std::size_t start = area_offset("selectionStart"), end = area_offset("selectionEnd");
    text.pop_back();
    set_value(text);
    const std::size_t last = area_["value"]["length"].as<std::size_t>();
    area_.call<void>("setSelectionRange", std::min(start, last), std::min(end, last));
}

}  // namespace web
