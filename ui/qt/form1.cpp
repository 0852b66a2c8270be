#include "ui/qt/form1.h"

#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QTextCursor>

#include <filesystem>
#include <string>

#include "compile/write_command.h"
#include "text/utf8.h"
#include "text/windows1252.h"
#include "ui/card_text_conversion.h"
#include "ui/qt/about_box.h"
#include "ui/qt/card_editor_widget.h"
#include "ui/qt/default_output_path.h"
#include "ui/exit_cleanup.h"
#include "ui/qt/qt_card_editor.h"

namespace ui {
namespace {

// Geometry is kept in twips, as the window was laid out; 15 twips a pixel.
void place(QWidget* widget, int left, int top, int width, int height) {
    constexpr int t = Form1::kTwipsPerPixel;
    widget->setGeometry(left / t, top / t, width / t, height / t);
}

QLabel* make_label(QWidget* parent, const char* name, const QString& caption) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLineEdit* make_text_box(QWidget* parent, const char* name, const QString& text) {
    auto* box = new QLineEdit(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QPushButton* make_button(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

const QString kDefaultCards = QStringLiteral("Question #1\nAnswer #1\nQuestion #2\nAnswer #2\n");
constexpr int kMaxNameLength = 8;

// The instructions under the Write button; the grave accent is the
// "paragraph mark" the user types.
const QString kTypingInstructions = QString::fromUtf8(
    "Type the base letter followed by a paragraph mark (`) to do an accent. To do a paragraph "
    "mark (Why though?) do \\` EXAMPLE: a ``=\u00E1, EXAMPLE: a `=\u00E0, EXAMPLE: C `=\u00C7");

QString unencodable_warning(const text::NoWindows1252Form& found, bool in_name) {
    const char32_t ch = found.character;
    const QString where = in_name ? QStringLiteral("in the calculator name")
                                  : QStringLiteral("on card line %1").arg(found.line);
    return QStringLiteral(
               "The character \"%1\" (%2) %3 has no form on the calculator. Nothing was written; "
               "change or remove that character and write again.")
        .arg(QString::fromUcs4(&ch, 1), QString::fromStdString(text::unicode_name(ch)), where);
}

// The boundary takes the toolkit's text as UTF-8. A lone surrogate (half of
// a pasted emoji) comes out of toUcs4 as U+FFFD, which the boundary refuses;
// Qt's own UTF-8 would have made it a "?" and written that.
std::variant<std::string, text::NoWindows1252Form> to_windows1252(const QString& text) {
    const QList<uint> characters = text.toUcs4();
    return card_text_to_windows1252(text::encode_utf8(std::u32string(characters.begin(), characters.end())));
}

// The path box holds a native file name: its bytes go to the file system as
// they stand.
std::filesystem::path native_path(const QString& text) {
    const QByteArray bytes = QFile::encodeName(text);
    return std::filesystem::path(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace

Form1::Form1(QWidget* parent)
    : QWidget(parent), state_(std::make_unique<compile::WorkingState>()), messages_(this) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    resize(kClientWidth, kClientHeight);

    // Created in this order, as the window always has been.
    Command2 = make_button(this, "Command2", QStringLiteral("About/Copyright"));
    place(Command2, 0, 5880, 4575, 255);

    Text3 = new CardEditorWidget(this);
    Text3->setObjectName(QStringLiteral("Text3"));
    Text3->setPlainText(kDefaultCards);
    Text3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text3->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text3->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Text3->setTabChangesFocus(true);
    place(Text3, 0, 0, 4575, 4215);

    Text2 = make_text_box(this, "Text2", QStringLiteral("QDECK"));
    Text2->setMaxLength(kMaxNameLength);
    place(Text2, 3480, 4680, 1095, 285);

    Text1 = make_text_box(this, "Text1", default_output_path());
    place(Text1, 480, 4320, 4095, 285);

    Command1 = make_button(this, "Command1", QStringLiteral("Write Quizdeck"));
    place(Command1, 0, 4620, 2295, 315);

    Label3 = make_label(this, "Label3", kTypingInstructions);
    place(Label3, 0, 5040, 4575, 735);

    Label2 = make_label(this, "Label2", QStringLiteral("On Calc Name"));
    place(Label2, 2400, 4680, 1695, 255);

    Label1 = make_label(this, "Label1", QStringLiteral("Path"));
    place(Label1, 0, 4320, 495, 255);

    // Later siblings are drawn on top: the name box covers the end of
    // Label2's box, and the path box covers Label1's last pixel.
    Text2->raise();
    Text1->raise();

    // Focus order by tab index; labels take no focus.
    setTabOrder(Command1, Text1);
    setTabOrder(Text1, Text2);
    setTabOrder(Text2, Text3);
    setTabOrder(Text3, Command2);
    Command1->setFocus();

    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
}

Form1::~Form1() = default;

void Form1::Command1_Click() {
    const QString cards_unicode = editor_text_crlf(*Text3);
    const auto cards = to_windows1252(cards_unicode);
    if (const auto* found = std::get_if<text::NoWindows1252Form>(&cards)) {
        show_message_box(this, unencodable_warning(*found, false), compile::MessageIcon::Warning,
                         std::nullopt);
        return;
    }
    const auto name = to_windows1252(Text2->text());
    if (const auto* found = std::get_if<text::NoWindows1252Form>(&name)) {
        show_message_box(this, unencodable_warning(*found, true), compile::MessageIcon::Warning,
                         std::nullopt);
        return;
    }

    const std::string before = std::get<std::string>(cards);
    std::string editor_text = before;
    compile::write_command(*state_, editor_text, std::get<std::string>(name), native_path(Text1->text()),
                           messages_);

    // The command drops one final line break from the editor. Take it off the
    // document itself, so the rest of the text and the undo history stay.
    if (editor_text == before) return;
    if (editor_text.size() + 2 == before.size() && before.ends_with("\r\n") &&
        before.compare(0, editor_text.size(), editor_text) == 0) {
        QTextCursor cursor(Text3->document());
        cursor.movePosition(QTextCursor::End);
        cursor.deletePreviousChar();
    } else {
        Text3->setPlainText(from_windows1252(editor_text));
    }
}

void Form1::Command2_Click() { show_about_box(this); }

void Form1::closeEvent(QCloseEvent* event) {
    exit_cleanup();
    event->accept();  // the window always closes
}

}  // namespace ui
