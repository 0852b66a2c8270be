#include "ui/qt/qt_window_boxes.h"

#include <QFile>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QString>
#include <QTextCursor>

#include "text/utf8.h"
#include "ui/qt/qt_card_editor.h"

namespace ui {
namespace {

QString from_utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A lone surrogate (half of a pasted emoji) comes out of toUcs4 as U+FFFD,
// which the Write button's boundary refuses; Qt's own UTF-8 would have made
// it a "?" and written that.
std::string to_utf8(const QString& text) {
    const QList<uint> characters = text.toUcs4();
    return text::encode_utf8(std::u32string(characters.begin(), characters.end()));
}

}  // namespace

void QtWindowBoxes::set_cards(std::string_view utf8) {
    // The document keeps each line break as one paragraph separator.
    cards_.setPlainText(from_utf8(utf8).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void QtWindowBoxes::drop_final_line_break() {
    // Taken off the document itself, so the rest of the text and the undo
    // history stay.
    QTextCursor cursor(cards_.document());
    cursor.movePosition(QTextCursor::End);
    cursor.deletePreviousChar();
}

void QtWindowBoxes::select_cards(std::size_t start, std::size_t length) {
    QtCardEditor editor(cards_);
    editor.set_selection_start(start);
    editor.set_selection_length(length);
    cards_.ensureCursorVisible();
    cards_.setFocus(Qt::OtherFocusReason);
}

std::string QtWindowBoxes::name() const { return to_utf8(name_.text()); }

void QtWindowBoxes::set_name(std::string_view utf8) { name_.setText(from_utf8(utf8)); }

// The path box holds a native file name: its bytes go to the file system as
// they stand.
std::filesystem::path QtWindowBoxes::path() const {
    const QByteArray bytes = QFile::encodeName(path_.text());
    return std::filesystem::path(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void QtWindowBoxes::set_path(const std::filesystem::path& path) {
    const std::string& native = path.native();
    path_.setText(QFile::decodeName(QByteArray(native.data(), static_cast<qsizetype>(native.size()))));
}

}  // namespace ui
