/*
 * Translates between the QPlainTextEdit's own positions and the handler's counts, where a line
 * break is two characters and a surrogate pair is one. Each call rereads the document and walks it
 * from its start, so no count is kept that an edit could make stale. Setting the start also
 * collapses the selection and the length is measured from that start, so a caller sets the start
 * first and the length after it.
 */
#include "ui/qt/qt_card_editor.h"

#include <QList>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace ui {
namespace {

// How the document keeps its line breaks: a paragraph separator between
// blocks, a line separator inside one (Shift+Enter).
bool is_line_break(QChar ch) {
    return ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator;
}

QString raw_text(const QPlainTextEdit& edit) { return edit.document()->toRawText(); }

}  // namespace

QString editor_text_crlf(const QPlainTextEdit& edit) {
    QString text = raw_text(edit);
    QString crlf;
    // Room for one added CR in every eight characters; with more breaks the string grows by
    // itself.
    crlf.reserve(text.size() + text.size() / 8);
    for (QChar ch : text) {
        if (is_line_break(ch)) {
            crlf += QStringLiteral("\r\n");
        } else {
            crlf += ch;
        }
    }
    return crlf;
}

std::u32string QtCardEditor::text() const {
    const QList<uint> ucs4 = editor_text_crlf(edit_).toUcs4();
    return std::u32string(ucs4.begin(), ucs4.end());
}

// In "a", a break and "b", Qt position 2 gives 1 + 2 = 3 characters. A position outside the text
// counts as its nearer end.
std::size_t QtCardEditor::to_characters(int qt_position) const {
    const QString raw = raw_text(edit_);
    const int end = std::clamp(qt_position, 0, static_cast<int>(raw.size()));
    std::size_t characters = 0;
    for (int i = 0; i < end; ++i) {
        const QChar ch = raw.at(i);
        if (is_line_break(ch)) {
            characters += 2;
        } else if (!ch.isLowSurrogate()) {  // a surrogate pair is one character
            characters += 1;
        }
    }
    return characters;
}

// The inverse of to_characters; a count past the end gives the end. In "a", a break and "b", count
// 2 lies between CR and LF: Down gives Qt position 1, Up gives 2.
int QtCardEditor::to_qt_position(std::size_t characters, Rounding rounding) const {
    const QString raw = raw_text(edit_);
    std::size_t counted = 0;
    int i = 0;
    while (i < raw.size() && counted < characters) {
        const QChar ch = raw.at(i);
        if (is_line_break(ch)) {
            // A position between the CR and the LF falls on the break's start
            // or its end.
            if (counted + 1 == characters && rounding == Rounding::Down) return i;
            counted += 2;
            i += 1;
        } else {
            counted += 1;
            // The bounds check keeps a lone high surrogate at the very end from stepping past the
            // text.
            i += (ch.isHighSurrogate() && i + 1 < raw.size()) ? 2 : 1;
        }
    }
    return i;
}

std::size_t QtCardEditor::selection_start() const {
    return to_characters(edit_.textCursor().selectionStart());
}

void QtCardEditor::set_selection_start(std::size_t start) {
    QTextCursor cursor = edit_.textCursor();
    cursor.setPosition(to_qt_position(start, Rounding::Down));
    edit_.setTextCursor(cursor);
}

std::size_t QtCardEditor::selection_length() const {
    const QTextCursor cursor = edit_.textCursor();
    return to_characters(cursor.selectionEnd()) - to_characters(cursor.selectionStart());
}

// Rounding the end up takes a half-covered break whole: in "a", a break and "b", start 1 with
// length 1 selects the break, and selection_length() then gives 2.
void QtCardEditor::set_selection_length(std::size_t length) {
    QTextCursor cursor = edit_.textCursor();
    const std::size_t start = to_characters(cursor.selectionStart());
    cursor.setPosition(to_qt_position(start, Rounding::Down));
    cursor.setPosition(to_qt_position(start + length, Rounding::Up), QTextCursor::KeepAnchor);
    // textCursor() gave a copy, so the widget shows the new selection only after this call.
    edit_.setTextCursor(cursor);
}

}  // namespace ui
