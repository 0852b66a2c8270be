// The window's boxes as the controller reads and sets them, over the Qt
// widgets: the card editor (a QPlainTextEdit) and the name and path boxes.
#pragma once

#include "ui/window_controller.h"

class QLineEdit;
class QPlainTextEdit;

namespace ui {

class QtWindowBoxes final : public WindowBoxes {
public:
    QtWindowBoxes(QPlainTextEdit& cards, QLineEdit& name, QLineEdit& path) : cards_(cards), name_(name), path_(path) {}

    void set_cards(std::string_view utf8) override;
    void drop_final_line_break() override;
    void select_cards(std::size_t start, std::size_t length) override;
    std::string name() const override;
    void set_name(std::string_view utf8) override;
    std::filesystem::path path() const override;
    void set_path(const std::filesystem::path& path) override;

private:
    QPlainTextEdit& cards_;
    QLineEdit& name_;
    QLineEdit& path_;
};

}  // namespace ui
