// The page's card editor, a <textarea>, as the window's rules see it.
//
// A textarea's value holds LF line breaks and counts its selection in UTF-16
// code units; the rules see CR LF line breaks and count whole characters,
// each CR LF as two. This class turns one into the other, nothing more.
#pragma once

#include <emscripten/val.h>

#include <cstddef>
#include <optional>
#include <string>

#include "ui/card_editor.h"

namespace web {

class PageEditor final : public ui::CardEditor {
public:
    explicit PageEditor(emscripten::val textarea) : area_(std::move(textarea)) {}

    std::u32string text() const override;
    std::size_t selection_start() const override;
    void set_selection_start(std::size_t start) override;
    std::size_t selection_length() const override;
    void set_selection_length(std::size_t length) override;

    // The textarea's own value (UTF-8, LF line breaks).
    std::string value() const;
    void set_value(const std::string& utf8);
    // Puts `utf8` in place of the selection as typing does (undo included).
    void insert(const std::string& utf8);
    // Takes the text's final line break off, keeping the caret where it was.
    void drop_final_line_break();

private:
    // Characters of the rules (CR LF as two) before a UTF-16 offset, and back.
    std::size_t to_characters(std::size_t utf16) const;
    std::size_t to_utf16(std::size_t characters) const;
    std::size_t area_offset(const char* which) const;

    emscripten::val area_;
    // The start last set, in characters: between the CR and the LF of a line
    // break is a place of its own for the rules, though not for the textarea.
    // Kept while the textarea's empty selection still stands there.
    std::optional<std::size_t> start_;
};

}  // namespace web
