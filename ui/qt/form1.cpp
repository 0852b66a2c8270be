#include "ui/qt/form1.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <string_view>

#include "ui/qt/card_editor_widget.h"
#include "ui/qt/default_output_path.h"
#include "ui/window_layout.h"
#include "ui/window_texts.h"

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

// The first local file a drag carries, if any: dragged text and links stay
// the boxes' own business.
std::optional<QString> dropped_file(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) return std::nullopt;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) return url.toLocalFile();
    }
    return std::nullopt;
}

std::filesystem::path native_path(const QString& file) {
    const QByteArray bytes = QFile::encodeName(file);
    return std::filesystem::path(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace

Form1::Form1(QWidget* parent) : Form1(WindowSeams{}, parent) {}

Form1::Form1(WindowSeams seams, QWidget* parent) : QWidget(parent), messages_(this), decks_(this) {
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
    QWidget* previous = nullptr;
    for (const layout::Control* each : layout::kFocusOrder) {
        auto* widget = findChild<QWidget*>(utf8(each->name), Qt::FindDirectChildrenOnly);
        if (previous) setTabOrder(previous, widget);
        previous = widget;
    }
    findChild<QWidget*>(utf8(layout::kFocusOrder.front()->name), Qt::FindDirectChildrenOnly)->setFocus();

    // A screen reader names each box after its label; the card editor has
    // none on the screen.
    for (const layout::LabelFor& each : layout::kLabelsFor) {
        findChild<QLabel*>(utf8(each.label->name), Qt::FindDirectChildrenOnly)
            ->setBuddy(findChild<QWidget*>(utf8(each.box->name), Qt::FindDirectChildrenOnly));
    }
    Text3->setAccessibleName(utf8(layout::kCardEditorName));

    // Files dropped on the window or on any of its boxes open.
    setAcceptDrops(true);
    for (QObject* target : std::initializer_list<QObject*>{Text3->viewport(), Text2, Text1}) {
        target->installEventFilter(this);
    }

    editor_ = std::make_unique<QtCardEditor>(*Text3);
    boxes_ = std::make_unique<QtWindowBoxes>(*Text3, *Text2, *Text1);
    controller_ = std::make_unique<WindowController>(*editor_, *boxes_, seams.messages ? *seams.messages : messages_,
                                                     seams.decks ? *seams.decks : decks_, std::move(seams.write));

    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);

    retries_ = std::make_unique<LockRetries>(*controller_, write_retry_, close_retry_);
    connect(&write_retry_.timer, &QTimer::timeout, this, [this] { retries_->write_timer_ended(); });
    connect(&close_retry_.timer, &QTimer::timeout, this, &QWidget::close);
}

Form1::~Form1() = default;

void Form1::Command1_Click() { retries_->press_write(); }

void Form1::Command2_Click() { controller_->press_about(); }

void Form1::dragEnterEvent(QDragEnterEvent* event) {
    if (dropped_file(event->mimeData())) event->acceptProposedAction();
}

void Form1::dragMoveEvent(QDragMoveEvent* event) {
    if (dropped_file(event->mimeData())) event->acceptProposedAction();
}

void Form1::dropEvent(QDropEvent* event) {
    const auto file = dropped_file(event->mimeData());
    if (!file) return;
    event->acceptProposedAction();
    // Opened once the drop is over: the question about changed cards and the
    // deck chooser are modal, and must not run inside the drag and drop.
    QMetaObject::invokeMethod(
        this, [this, path = native_path(*file)] { controller_->open_file(path, WindowController::Replace::AskIfChanged); },
        Qt::QueuedConnection);
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: {
            auto* drag = static_cast<QDropEvent*>(event);
            if (!dropped_file(drag->mimeData())) break;  // text: the box takes it as usual
            if (event->type() == QEvent::Drop) {
                dropEvent(drag);
            } else {
                drag->acceptProposedAction();
            }
            return true;
        }
        default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::closeEvent(QCloseEvent* event) {
    // The window always closes, once the scratch files are seen to.
    if (retries_->close()) {
        event->accept();
    } else {
        event->ignore();
    }
}

}  // namespace ui
