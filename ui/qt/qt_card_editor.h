// The card editor's text and selection as the key handler counts them, over
// a QPlainTextEdit. Qt keeps each line break as one character (a paragraph
// separator) and counts positions in UTF-16 units; the handler sees CR LF
// as two characters and counts whole Unicode characters. This adapter
// converts both ways.
#pragma once

#include <QString>

#include "ui/card_editor.h"

class QPlainTextEdit;

namespace ui {

class QtCardEditor final : public CardEditor {
public:
    explicit QtCardEditor(QPlainTextEdit& edit) : edit_(edit) {}

    std::u32string text() const override;
    std::size_t selection_start() const override;
    void set_selection_start(std::size_t start) override;
    std::size_t selection_length() const override;
    void set_selection_length(std::size_t length) override;

private:
    enum class Rounding { Down, Up };
    std::size_t to_characters(int qt_position) const;
    int to_qt_position(std::size_t characters, Rounding rounding) const;

    QPlainTextEdit& edit_;
};

// The editor's whole text with CR LF line breaks, exactly as the user typed
// it (no space folding, unlike QPlainTextEdit::toPlainText).
QString editor_text_crlf(const QPlainTextEdit& edit);

}  // namespace ui
