#include "ui/qt/form1.h"

#include <QCloseEvent>
#include <QFont>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QTextCursor>

#include <filesystem>
#include <string>
#include <string_view>

#include "compile/write_command.h"
#include "text/utf8.h"
#include "text/windows1252.h"
#include "ui/card_text_conversion.h"
#include "ui/qt/about_box.h"
#include "ui/qt/card_editor_widget.h"
#include "ui/qt/default_output_path.h"
#include "ui/exit_cleanup.h"
#include "ui/window_layout.h"
#include "ui/qt/qt_card_editor.h"

namespace ui {
namespace {

namespace layout = window_layout;

QString utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Geometry is kept in twips, as the window was laid out; 15 twips a pixel.
void place(QWidget* widget, const layout::Control& control) {
    const layout::Box box = layout::to_pixels(control.box);
    widget->setGeometry(box.left, box.top, box.width, box.height);
}

QLabel* make_label(QWidget* parent, const layout::Control& control) {
    auto* label = new QLabel(utf8(control.text), parent);
    label->setObjectName(utf8(control.name));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    place(label, control);
    return label;
}

QLineEdit* make_text_box(QWidget* parent, const layout::Control& control, const QString& text) {
    auto* box = new QLineEdit(text, parent);
    box->setObjectName(utf8(control.name));
    place(box, control);
    return box;
}

QPushButton* make_button(QWidget* parent, const layout::Control& control) {
    auto* button = new QPushButton(utf8(control.text), parent);
    button->setObjectName(utf8(control.name));
    // Enter and Return click the button that has the focus, as Space does.
    button->setAutoDefault(true);
    place(button, control);
    return button;
}

// The window's own font, by pixel size; the message boxes it opens are
// windows of their own and keep the desktop's font.
QFont window_font() {
    QFont font(utf8(layout::kWindowFont.family));
    font.setPixelSize(layout::kWindowFont.pixel_size);
    return font;
}

QString unencodable_warning(const text::NoWindows1252Form& found, bool in_name) {
    return QString::fromStdString(no_calculator_form_warning(found, in_name));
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
    setWindowTitle(QString::fromUtf8(kWindowTitle));
    resize(kClientWidth, kClientHeight);
    setFont(window_font());

    // Created in this order, as the window always has been.
    Command2 = make_button(this, layout::Command2);

    Text3 = new CardEditorWidget(this);
    Text3->setObjectName(utf8(layout::Text3.name));
    Text3->setPlainText(utf8(layout::Text3.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    Text3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text3->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text3->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Text3->setTabChangesFocus(true);
    place(Text3, layout::Text3);

    Text2 = make_text_box(this, layout::Text2, utf8(layout::Text2.text));
    Text2->setMaxLength(layout::kMaxNameLength);

    Text1 = make_text_box(this, layout::Text1, default_output_path());

    Command1 = make_button(this, layout::Command1);
    Label3 = make_label(this, layout::Label3);
    Label2 = make_label(this, layout::Label2);
    Label1 = make_label(this, layout::Label1);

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
