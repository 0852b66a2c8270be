/*
 * Typed characters arrive by two routes, key presses and input method commits, and both pass
 * through compose, which asks the accent aid what goes in. True from compose means the event is
 * spent, even when nothing was inserted; otherwise QPlainTextEdit handles it as usual.
 */
#include "ui/qt/card_editor_widget.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QList>
#include <QTextCursor>

#include <optional>

#include "core/accent_cycle.h"
#include "text/windows1252.h"
#include "ui/accent_key_handler.h"
#include "ui/qt/qt_card_editor.h"

namespace ui {
namespace {

// The one character a key press types, if it types a printable one
// (Enter, Backspace, Tab and Ctrl shortcuts carry control characters).
std::optional<char32_t> typed_character(const QKeyEvent& event) {
    if (event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return std::nullopt;
    const QList<uint> ucs4 = event.text().toUcs4();
    // Counts whole characters: an emoji is two UTF-16 units but one here.
    if (ucs4.size() != 1) return std::nullopt;
    const char32_t ch = ucs4.front();
    if (ch < 0x20 || ch == 0x7F) return std::nullopt;
    return ch;
}

}  // namespace

CardEditorWidget::CardEditorWidget(QWidget* parent) : QPlainTextEdit(parent) {}

void CardEditorWidget::keyPressEvent(QKeyEvent* event) {
    const auto ch = typed_character(*event);
    if (ch && compose(*ch)) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CardEditorWidget::inputMethodEvent(QInputMethodEvent* event) {
    const QList<uint> committed = event->commitString().toUcs4();
    // A commit that ends a preedit or replaces text must reach the base class, which updates both.
    if (committed.size() == 1 && event->preeditString().isEmpty() && event->replacementLength() == 0 &&
        committed.front() == static_cast<uint>(core::kGraveAccent) && compose(committed.front())) {
        event->accept();
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

bool CardEditorWidget::compose(char32_t ch) {
    QtCardEditor editor(*this);
    const AidedKey key = aided_key(editor, ch);
    // A grave accent goes on even when as_typed, leaving consumed and key.character to decide.
    if (key.as_typed && ch != core::kGraveAccent) return false;  // an ordinary key
    if (key.consumed) return true;  // nothing goes in

    // Fetched after aided_key, which can move the selection through editor; insertText replaces
    // whatever is selected then.
    QTextCursor cursor = textCursor();
    cursor.insertText(QString::fromUcs4(&key.character, 1));
    setTextCursor(cursor);
    ensureCursorVisible();
    return true;
}

}  // namespace ui
