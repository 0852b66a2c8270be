// Every caption of the window shows whole: laid out and drawn in the
// window's font as its label or button lays it out, it stays inside the part
// of its box that the user sees. Run at the screen scale factor given in
// QT_SCALE_FACTOR (the suite runs it at 1, 1.5 and 2).
#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <memory>

#include "message_box_watcher.h"
#include "ui/qt/form1.h"
#include "ui/window_layout.h"

namespace {

namespace layout = ui::window_layout;

QString utf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QRect pixels(layout::Box twips) {
    const layout::Box box = layout::to_pixels(twips);
    return {box.left, box.top, box.width, box.height};
}

// Where the widget lays out its caption, in the window's coordinates, and
// how: a label's text in its contents, a button's centred in the part of
// the button inside its frame.
struct CaptionPlace {
    QRect rect;
    int flags;
};

CaptionPlace caption_place(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        int flags = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
        if (label->wordWrap()) flags |= Qt::TextWordWrap;
        return {label->contentsRect().translated(label->pos()), flags};
    }
    auto* button = qobject_cast<QPushButton*>(widget);
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    if (button->autoDefault()) option.features |= QStyleOptionButton::AutoDefaultButton;
    if (button->isDefault()) option.features |= QStyleOptionButton::DefaultButton;
    const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    return {contents.translated(button->pos()), Qt::AlignCenter | Qt::TextShowMnemonic};
}

// The pixels the caption inks at the given device pixel ratio, drawn by
// the widget's style unclipped; in the window's coordinates. A pixel counts
// when at least a quarter of it is covered: the faint edge of a letter's
// smoothing is not part of what the user reads.
QRectF inked_area(QWidget* widget, const CaptionPlace& place, qreal ratio) {
    constexpr int kMargin = 60;  // room for text that runs out of its box
    const QRect canvas = place.rect.adjusted(-kMargin, -kMargin, kMargin, kMargin);
    QImage image(canvas.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setFont(widget->font());
        painter.translate(-canvas.topLeft());
        widget->style()->drawItemText(&painter, place.rect, place.flags | Qt::TextDontClip, widget->palette(),
                                      true, widget->property("text").toString(), QPalette::WindowText);
    }
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) < 64) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return {};
    return QRectF(left / ratio, top / ratio, (right + 1 - left) / ratio, (bottom + 1 - top) / ratio)
        .translated(canvas.topLeft());
}

QString describe(const QRectF& r) {
    return QStringLiteral("%1,%2 %3x%4 (right %5, bottom %6)")
        .arg(r.x(), 0, 'f', 2)
        .arg(r.y(), 0, 'f', 2)
        .arg(r.width(), 0, 'f', 2)
        .arg(r.height(), 0, 'f', 2)
        .arg(r.right(), 0, 'f', 2)
        .arg(r.bottom(), 0, 'f', 2);
}

}  // namespace

class CaptionFitTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ui::Form1> window_;

private slots:
    void initTestCase() {
        window_ = std::make_unique<ui::Form1>();
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }

    void cleanupTestCase() {
        window_->close();
        window_.reset();
    }

    void runsAtTheScaleFactorAsked() {
        const QString asked = qEnvironmentVariable("QT_SCALE_FACTOR");
        if (asked.isEmpty()) QSKIP("QT_SCALE_FACTOR is not set; measuring at the screen's own scale");
        QCOMPARE(window_->devicePixelRatioF(), asked.toDouble());
    }

    void windowUsesItsOwnFontBySize() {
        const QFontInfo font(window_->font());
        QVERIFY2(font.family() == utf8(layout::kWindowFont.family),
                 qPrintable(QStringLiteral("the window's font resolves to \"%1\"; is %2 installed?")
                                .arg(font.family(), utf8(layout::kWindowFont.debian_package))));
        QCOMPARE(window_->font().pixelSize(), layout::kWindowFont.pixel_size);
        for (QWidget* control : window_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            QCOMPARE(QFontInfo(control->font()).family(), font.family());
            QCOMPARE(control->font().pixelSize(), layout::kWindowFont.pixel_size);
        }
    }

    void captionShowsWholeInItsVisibleBox_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QRect>("visible");
        for (const layout::Caption& caption : layout::kCaptions) {
            const QString name = utf8(caption.control->name);
            const QString text = utf8(caption.control->text);
            const QString row = QStringLiteral("%1 \"%2\"").arg(name, text.size() > 20 ? text.left(17) + "..." : text);
            QTest::newRow(qPrintable(row)) << name << text << pixels(caption.visible);
        }
    }

    void captionShowsWholeInItsVisibleBox() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QRect, visible);
        QWidget* widget = window_->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
        QVERIFY(widget != nullptr);
        QCOMPARE(widget->property("text").toString(), caption);
        const CaptionPlace place = caption_place(widget);

        // The text's lines as the widget's font sets them: every line's full
        // height and every line's width.
        const QRectF laid_out = QFontMetricsF(widget->font()).boundingRect(QRectF(place.rect), place.flags, caption);
        QVERIFY2(QRectF(visible).contains(laid_out),
                 qPrintable(QStringLiteral("laid out at %1, shows in %2").arg(describe(laid_out), describe(visible))));

        // The glyphs as drawn on this screen.
        const QRectF inked = inked_area(widget, place, window_->devicePixelRatioF());
        QVERIFY(!inked.isEmpty());
        QVERIFY2(QRectF(visible).contains(inked),
                 qPrintable(QStringLiteral("inked at %1, shows in %2").arg(describe(inked), describe(visible))));
    }

    void messageBoxesKeepTheDesktopFont() {
        MessageBoxWatcher watcher;
        QTest::mouseClick(window_->findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
        QCOMPARE(watcher.seen().size(), 1);
        QCOMPARE(watcher.seen()[0].font, QApplication::font("QMessageBox"));
        QVERIFY(watcher.seen()[0].font != window_->font());
    }
};

QTEST_MAIN(CaptionFitTest)
#include "caption_fit_test.moc"
