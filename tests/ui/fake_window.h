// The window's three boxes with no toolkit, as the controller sees them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "text/utf8.h"
#include "ui/window_controller.h"

namespace testing_support {

class FakeWindow final : public ui::CardEditor, public ui::WindowBoxes {
public:
    std::string cards = "Question #1\r\nAnswer #1\r\nQuestion #2\r\nAnswer #2\r\n";  // UTF-8
    std::string name_text = "QDECK";
    std::filesystem::path path_text;
    int final_line_breaks_dropped = 0;
    int cards_replaced = 0;
    // The stretch of the cards last selected for the user, if any.
    std::optional<std::pair<std::size_t, std::size_t>> selected;

    // The card editor.
    std::u32string text() const override { return text::decode_utf8(cards).value_or(U"\uFFFD"); }
    std::size_t selection_start() const override { return 0; }
    void set_selection_start(std::size_t) override {}
    std::size_t selection_length() const override { return 0; }
    void set_selection_length(std::size_t) override {}

    // The boxes.
    void set_cards(std::string_view utf8) override {
        cards = utf8;
        ++cards_replaced;
    }
    void drop_final_line_break() override {
        cards.resize(cards.size() - 2);
        ++final_line_breaks_dropped;
    }
    void select_cards(std::size_t start, std::size_t length) override { selected = {start, length}; }
    std::string name() const override { return name_text; }
    void set_name(std::string_view utf8) override { name_text = utf8; }
    std::filesystem::path path() const override { return path_text; }
    void set_path(const std::filesystem::path& path) override { path_text = path; }
};

}  // namespace testing_support
