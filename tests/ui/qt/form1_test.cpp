// The real window, driven offscreen as a user drives it: keys typed into the
// boxes, buttons clicked, message boxes read and dismissed.
#include <sys/stat.h>

#include <QAccessible>
#include <QFile>
#include <QFileDialog>
#include <QIcon>
#include <QInputDialog>
#include <QListView>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>

#include "message_box_watcher.h"
#include "platform/scratch_folder.h"
#include "platform/scratch_lock.h"
#include "recording_window_message_box.h"
#include "ui/qt/application.h"
#include "ui/qt/form1.h"

namespace {

// Opens a Form1 for each test, works it through mouse, key, drag and close events, and checks the
// boxes, the messages and the bytes of the deck on disk. init() gives a test its own temporary
// folder and a window whose messages are recorded in messages_; cleanup() closes that window
// before the folder goes. Tests that need the real message boxes, or another scratch folder,
// replace window_ on the way. For the lock tests the program starts itself a second time, and
// main() sends that copy to hold_scratch_lock() before Qt is set up.
const QString kDefaultCards = QStringLiteral("Question #1\nAnswer #1\nQuestion #2\nAnswer #2\n");

// Messages carry UTF-8 in std::string, while the expected texts are QStrings.
QString qt(const std::string& utf8) { return QString::fromStdString(utf8); }

// Looks in the folder that platform::scratch_folder() names, which is not the test's own temporary
// folder. Windows built by use_window_waiting_for() write elsewhere, so this says nothing about
// them.
bool scratch_file_exists(const char* name) {
    return std::filesystem::exists(platform::scratch_folder() / name);
}

// This program run as another program that takes the scratch folder's lock
// and keeps it until its standard input closes.
constexpr std::string_view kHoldLock = "--hold-scratch-lock";

// The lock lives as long as the local variable: it is taken before "held" is printed, so the
// parent may rely on it once it has read that line, and it is released on return, after standard
// input has reached its end.
int hold_scratch_lock(const char* folder) {
    const platform::ScratchLock lock = platform::lock_scratch_folder(folder);
    std::puts("held");
    // Standard output is a pipe here and therefore buffered; without the flush the parent would
    // wait for "held" until its time ran out.
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}

// Counts what the window does while a Write or a close waits for the lock:
// timer events handled and the card editor painted again.
class WaitWatcher : public QObject {
public:
    // The filter goes on the widget that receives the paint events. For a QPlainTextEdit that is
    // its viewport, which is what the tests pass in. Both references must outlive the watcher; as
    // a local of the test it is gone before cleanup() destroys the window.
    WaitWatcher(ui::Form1& window, QWidget& editor) : window_(window), editor_(editor) {
        editor_.installEventFilter(this);
        connect(&ticker_, &QTimer::timeout, this, [this] {
            if (!waiting()) return;
            ++ticks;
            // update() merely asks for a repaint, and the paint event comes when the event loop
            // gets round to it. So paints rises only if the window goes back to its loop during
            // the wait.
            editor_.update();
        });
        // A tick every 10 ms gives about 100 during the one second of patience the lock tests
        // allow.
        ticker_.start(10);
    }
    // Counts and passes on: the base class returns false, so the editor still gets its events and
    // really paints.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && waiting()) ++paints;
        return QObject::eventFilter(watched, event);
    }
    // Set by the test while it knows the window is waiting.
    bool closing = false;
    // Both counters stand still while waiting() is false, so activity before or after the wait
    // does not add to them.
    int ticks = 0;
    int paints = 0;

private:
    // A waiting Write is known to the controller. For a waiting close the test raises the flag
    // itself.
    bool waiting() const { return window_.controller().write_waiting() || closing; }
    ui::Form1& window_;
    QWidget& editor_;
    QTimer ticker_;
};

}  // namespace

// QTest runs the private slots as tests, with init() before and cleanup() after each one and each
// data row. Members are destroyed in reverse order, so messages_, declared first, outlives the
// window that holds a pointer to it.
class Form1Test : public QObject {
    Q_OBJECT

private:
    // The window's message boxes are recorded; a test that looks at the real
    // boxes opens a window of its own (real_window()).
    testing_support::RecordingWindowMessageBox messages_;
    // Replaced in the middle of some tests, so pointers to its controls must not be kept across
    // such a replacement.
    std::unique_ptr<ui::Form1> window_;
    // Holds the deck and the copied fixtures of one test, and removes them when it is reset.
    std::unique_ptr<QTemporaryDir> folder_;

    // Finds a direct child by object name and type. A wrong name or type ends the whole run
    // through qFatal() with the name in the message, so callers use the result without a null
    // check.
    template <typename T>
    T* control(const char* name) {
        auto* widget = window_->findChild<T*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
        if (widget == nullptr) qFatal("no control %s", name);
        return widget;
    }
    // These look the control up again at every call, which keeps them right after window_ has been
    // replaced.
    QPlainTextEdit* editor() { return control<QPlainTextEdit>("Text3"); }
    QLineEdit* name_box() { return control<QLineEdit>("Text2"); }
    QLineEdit* path_box() { return control<QLineEdit>("Text1"); }
    QPushButton* write_button() { return control<QPushButton>("Command1"); }
    QPushButton* about_button() { return control<QPushButton>("Command2"); }

    QString deck_path() const { return folder_->filePath(QStringLiteral("deck.8xp")); }

    // Clicks Write with the deck going to the test's own folder; the
    // messages it showed.
    std::vector<ui::WindowMessage> write() {
        // Overwrites whatever the path box holds. Tests that need another path, or the path a file
        // left there, click the button themselves.
        path_box()->setText(deck_path());
        // Cleared first, so the result holds the messages of this click alone. If the Write has to
        // wait for the lock, the click returns early and the result is empty, whatever comes
        // later.
        messages_.shown.clear();
        QTest::mouseClick(write_button(), Qt::LeftButton);
        return messages_.shown;
    }

    // The window as the program opens it, with its real message boxes.
    void use_real_window() {
        // The new window is complete before the assignment destroys the one from init(). It is
        // built without seams, so messages_ records nothing from here on.
        window_ = std::make_unique<ui::Form1>();
        window_->show();
        // Waits until the window is active, because focus and key tests depend on it. A failing
        // QVERIFY returns from this helper, not from the test that called it.
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }

    // Drops what `data` holds on `target` as a drag from another program
    // would: it enters, moves and drops. Whether the target took it.
    static bool drop(QWidget* target, QMimeData* data) {
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // A target that refuses the enter event gets neither the move nor the drop, as in a real
        // drag.
        if (!enter.isAccepted()) return false;
        QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QDropEvent dropped(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
        // The window opens a dropped file once the drop is over.
        QCoreApplication::processEvents();
        return dropped.isAccepted();
    }
    static bool drop_file(QWidget* target, const QString& file) {
        // The data lives on this stack frame. drop() runs the pending events before it returns, so
        // the opening of the file that the drop set off happens while the data still exists.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        return drop(target, &data);
    }
    // Copies a fixture into the test's folder under its last path part, so a path ending in
    // "/quizlet.txt" becomes quizlet.txt there. The deck path derived from an opened file then
    // lies in that folder too. QFile::copy() does not overwrite, so a second call with the same
    // name returns the first copy.
    QString fixture(const char* name) const {
        const QString copy = folder_->filePath(QString::fromLatin1(name).section(QLatin1Char('/'), -1));
        QFile::copy(QString::fromLatin1(name), copy);
        return copy;
    }

    // Runs `act` on the file dialog once it is the modal window, from the
    // dialog's own event loop; gives up after five seconds, closing any
    // dialog, so a test that never sees one fails rather than hangs.
    template <typename Act>
    static void when_file_dialog_opens(Act act) {
        // Allocated on the heap because this function returns before the dialog opens. The timer
        // deletes itself in both branches, with deleteLater() since it is still inside its own
        // signal.
        auto* poll = new QTimer;
        auto tries = std::make_shared<int>(0);
        QObject::connect(poll, &QTimer::timeout, [poll, tries, act]() mutable {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog != nullptr && dialog->isVisible()) {
                // Stopped before `act` runs: sending keys to the dialog can bring more events, and
                // another tick must not start `act` again.
                poll->stop();
                poll->deleteLater();
                // `act` usually holds references to locals of the test. They are still there,
                // because the key click that opened the dialog does not return until the dialog
                // closes.
                act(dialog);
            } else if (++*tries > 500) {
                poll->stop();
                poll->deleteLater();
                if (auto* any = qobject_cast<QDialog*>(QApplication::activeModalWidget())) any->reject();
            }
        });
        poll->start(10);
    }

    // Another program, holding the lock of a scratch folder of the test's own.
    struct LockHolder {
        // Declared before the process, so it is destroyed after it: the folder is removed once the
        // program using it has ended.
        QTemporaryDir scratch;
        QProcess process;
        ~LockHolder() {
            // Closing the channel is the end of input that the getchar() loop in
            // hold_scratch_lock() waits for. waitForFinished() then makes sure that the lock is
            // gone before the folder is. A test may have closed the channel already.
            process.closeWriteChannel();
            process.waitForFinished();
        }
        std::filesystem::path folder() const { return std::filesystem::path(scratch.path().toStdString()); }
    };
    static bool start_holding(LockHolder& holder) {
        // Starts this same executable. With the program's name, the switch and the folder make the
        // three arguments main() looks for.
        holder.process.start(QCoreApplication::applicationFilePath(),
                             {QString::fromLatin1(kHoldLock.data(), kHoldLock.size()), holder.scratch.path()});
        // Reading "held" is the proof that the lock is taken. Without it a window could get the
        // lock first and the test would have nothing to wait for. The wait for output ends after
        // ten seconds with false.
        return holder.process.waitForReadyRead(10000) && holder.process.readLine().startsWith("held");
    }
    // The window for the test, writing in the holder's scratch folder.
    void use_window_waiting_for(const LockHolder& holder) {
        // Messages go to messages_ as in init(), but the scratch folder is the holder's, so this
        // window and the other program compete for one lock.
        ui::WindowSeams seams{{}, &messages_};
        seams.write.scratch_folder = holder.folder();
        // One second is long enough to count ticks and paints in, and short enough for the tests
        // that sit it out.
        seams.write.lock_patience = std::chrono::milliseconds(1000);
        window_ = std::make_unique<ui::Form1>(seams);
        window_->show();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }

    QByteArray deck() const {
        // A missing or unreadable deck gives an empty array, which then fails the comparison of
        // size or bytes in the test.
        QFile file(deck_path());
        if (!file.open(QIODevice::ReadOnly)) return {};
        return file.readAll();
    }

private slots:
    void init() {
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
        // Reset before the window is built, so messages and answers of the test before do not
        // carry over, nor anything shown while opening goes unnoticed.
        messages_ = {};
        window_ = std::make_unique<ui::Form1>(ui::WindowSeams{{}, &messages_});
        window_->show();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }

    // Runs after a failed test as well. The window goes before the folder its deck is in.
    void cleanup() {
        window_->close();  // its exit cleanup leaves no scratch files behind
        window_.reset();
        folder_.reset();
    }

    void opensWithTheDefaults() {
        QCOMPARE(window_->windowTitle(), QStringLiteral("Form1"));
        QCOMPARE(editor()->toPlainText(), kDefaultCards);
        QCOMPARE(name_box()->text(), QStringLiteral("QDECK"));
        QCOMPARE(name_box()->maxLength(), 8);
        QCOMPARE(write_button()->text(), QStringLiteral("Write Quizdeck"));
        QCOMPARE(about_button()->text(), QStringLiteral("About/Copyright"));
        QCOMPARE(control<QLabel>("Label1")->text(), QStringLiteral("Path"));
        QCOMPARE(control<QLabel>("Label2")->text(), QStringLiteral("On Calc Name"));
        const QString instructions = control<QLabel>("Label3")->text();
        QCOMPARE(instructions.size(), 161);
        QCOMPARE(instructions,
                 QString::fromUtf8("Type the base letter followed by a paragraph mark (`) to do an accent. "
                                   "To do a paragraph mark (Why though?) do \\` EXAMPLE: a ``=á, "
                                   "EXAMPLE: a `=à, EXAMPLE: C `=Ç"));
        QVERIFY(control<QLabel>("Label3")->wordWrap());
        // Other tests build on this starting focus: they press Enter on the Write button without
        // moving there first.
        QCOMPARE(QApplication::focusWidget(), write_button());
    }

    void defaultPathIsADeckInAnExistingFolder() {
        const QFileInfo path(path_box()->text());
        QCOMPARE(path.fileName(), QStringLiteral("Quizdeck.8xp"));
        QVERIFY(path.isAbsolute());
        // The folder must exist for the default path to be usable, since a Write into a missing
        // folder ends in the general failure.
        QVERIFY2(path.dir().exists(), qPrintable(path.dir().path()));
        QVERIFY(!path_box()->text().contains(QLatin1Char('\\')));
    }

    void controlsSitWhereTheLayoutPutsThem_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        // The rectangles are x, y, width and height inside the window. Some overlap: Label2 runs
        // from x 160 to 273, while Text2 beside it begins at 232. Compute no position from a
        // neighbour's.
        QTest::newRow("Command2") << "Command2" << QRect(0, 392, 305, 17);
        QTest::newRow("Text3") << "Text3" << QRect(0, 0, 305, 281);
        QTest::newRow("Text2") << "Text2" << QRect(232, 312, 73, 19);
        QTest::newRow("Text1") << "Text1" << QRect(32, 288, 273, 19);
        QTest::newRow("Command1") << "Command1" << QRect(0, 308, 153, 21);
        QTest::newRow("Label3") << "Label3" << QRect(0, 336, 305, 49);
        QTest::newRow("Label2") << "Label2" << QRect(160, 312, 113, 17);
        QTest::newRow("Label1") << "Label1" << QRect(0, 288, 33, 17);
    }

    void controlsSitWhereTheLayoutPutsThem() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QWidget* widget = window_->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
        QVERIFY(widget != nullptr);
        QCOMPARE(window_->size(), QSize(312, 413));
        QCOMPARE(widget->geometry(), geometry);

        // Checked at three sizes (as opened, 640 by 800, maximized), because the controls must
        // neither move nor stretch with the window.
        window_->resize(640, 800);
        QCOMPARE(widget->geometry(), geometry);
        window_->showMaximized();
        // Once the window has its maximized size, its controls stay where they were.
        QTRY_VERIFY(window_->isMaximized() && window_->size() != QSize(640, 800));
        QCOMPARE(widget->geometry(), geometry);
    }

    void editorScrollsVerticallyOnlyAndWrapsLines() {
        QCOMPARE(editor()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(editor()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // With the horizontal bar off, wrapping at the widget's width is what keeps the whole of a
        // long line visible.
        QCOMPARE(editor()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    }

    void tabMovesFocusThroughTheBoxesAndButtons() {
        QCOMPARE(QApplication::focusWidget(), write_button());
        // Five steps lead from the Write button back to it. The editor is among them, so Tab has
        // to move on from there and not be typed into the cards.
        const QList<QWidget*> order = {path_box(), name_box(), editor(), about_button(), write_button()};
        for (QWidget* expected : order) {
            // The key goes to whichever widget has the focus now, so one wrong step shows at once
            // and does not get mixed up with the next.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), expected);
        }
    }

    void nameBoxTakesAtMostEightCharacters() {
        name_box()->clear();
        // Ten letters typed, eight kept: the box drops "IJ" and does not shorten from the front.
        QTest::keyClicks(name_box(), QStringLiteral("ABCDEFGHIJ"));
        QCOMPARE(name_box()->text(), QStringLiteral("ABCDEFGH"));

        // "/tmp/" and 300 letters make 305 characters, to show that the limit of the name box does
        // not apply to the path.
        const QString long_path = QStringLiteral("/tmp/") + QString(300, QLatin1Char('p'));
        path_box()->clear();
        QTest::keyClicks(path_box(), long_path);
        QCOMPARE(path_box()->text(), long_path);
    }

    void typingAGraveAccentComposesTheLetterBeforeIt() {
        editor()->clear();
        // The first accent makes à, and the second turns that into á.
        QTest::keyClicks(editor(), QStringLiteral("a``"));
        QCOMPARE(editor()->toPlainText(), QString::fromUtf8("á"));
    }

    void writeWithTheDefaultCardsWritesTheTwoCardDeckSilently() {
        const auto seen = write();
        // front() must not be called on an empty vector, so the description tests for that itself,
        // whether or not the check fails.
        QVERIFY2(seen.empty(), seen.empty() ? "" : seen.front().text.c_str());

        const QByteArray bytes = deck();
        // The counts below fit together: 55 bytes come before the data section, the section has 71
        // and the checksum 2, which makes 128. The 52-byte body begins at 74 and ends at 126,
        // where the checksum starts.
        QCOMPARE(bytes.size(), 128);
        // The length is given because the expected bytes contain zeros, at which a plain string
        // comparison would stop. Two-byte numbers are stored low byte first: 0x90 0x11 at the end
        // is 0x1190, or 4496.
        QCOMPARE(bytes.left(11), QByteArray("**TI83F*\x1A\x0A\x00", 11));
        QCOMPARE(bytes.mid(53, 2), QByteArray("\x47\x00", 2));               // data section 71
        QCOMPARE(bytes.mid(59, 9), QByteArray("\x06QDECK\x00\x00\x00", 9));  // protected program
        QCOMPARE(bytes.mid(72, 2), QByteArray("\x34\x00", 2));               // 52-byte body
        QCOMPARE(bytes.right(2), QByteArray("\x90\x11", 2));                 // checksum 4496

        QCOMPARE(editor()->toPlainText(), kDefaultCards.chopped(1));  // one line break dropped
        // A Write leaves its scratch files behind; they go when the window closes.
        QVERIFY(scratch_file_exists("~tmp1.tmp"));
        QVERIFY(scratch_file_exists("~tmp2.tmp"));
    }

    void aDecomposedLetterCountsAsOneCharacter() {
        // 13 letters and an e with a combining acute: 15 code units, 14 characters.
        editor()->setPlainText(QStringLiteral("ABCDEFGHIJKLMe\u0301\nanswer"));
        const auto seen = write();
        QVERIFY2(seen.empty(), seen.empty() ? "" : seen.front().text.c_str());
        // Looks for the 13 plain letters; the byte written for the accented one is not examined
        // here.
        QVERIFY(deck().contains("ABCDEFGHIJKLM"));
    }

    void aLineOfFifteenCharactersStopsTheWrite() {
        // Fifteen letters, one more than the message allows. The error names the whole line, and
        // no deck is left on disk.
        editor()->setPlainText(QStringLiteral("ABCDEFGHIJKLMNO\nanswer\n"));
        const auto seen = write();
        QCOMPARE(seen.size(), 1u);
        QCOMPARE(qt(seen[0].text), QStringLiteral("ERROR: CARDS CANNOT EXCEED 14 LETTERS IN LENGTH. "
                                                  "ERROR IN WORD ABCDEFGHIJKLMNO"));
        QCOMPARE(seen[0].icon, compile::MessageIcon::None);
        QCOMPARE(seen[0].title, std::nullopt);  // the application's title
        QVERIFY(!QFile::exists(deck_path()));
    }

    // The real message box: the message's title and icon, one OK button.
    void tooManyCardsShowsAWarning() {
        use_real_window();
        QString cards;
        // Numbers run from 0 to 250, so this makes 251 cards, one over the limit.
        for (int i = 0; i < 251; ++i) cards += QStringLiteral("q%1\na%1\n").arg(i);
        editor()->setPlainText(cards);
        path_box()->setText(deck_path());
        // In place before the click, since a modal box holds the click until somebody dismisses
        // it.
        MessageBoxWatcher watcher;
        QTest::mouseClick(write_button(), Qt::LeftButton);
        const auto seen = watcher.seen();
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].text, QStringLiteral("Max 250 cards, sorry. You have 251."));
        QCOMPARE(seen[0].icon, QMessageBox::Warning);
        QCOMPARE(seen[0].title, QStringLiteral("Too many cards."));
        QCOMPARE(seen[0].buttons.size(), 1);
        QVERIFY(!QFile::exists(deck_path()));
    }

    void aCharacterOutsideWindows1252StopsTheWriteWithOneWarning() {
        editor()->setPlainText(QString::fromUtf8("Q1\nA1\nQ2 Łódź\nA2\nQ3 ☃\nA3\n"));
        const auto seen = write();
        QCOMPARE(seen.size(), 1u);
        QCOMPARE(seen[0].icon, compile::MessageIcon::Warning);
        QCOMPARE(seen[0].title, std::nullopt);
        QVERIFY2(qt(seen[0].text).contains(QString::fromUtf8("\"Ł\" (U+0141) on card line 3")),
                 seen[0].text.c_str());
        QVERIFY(!QFile::exists(deck_path()));
        // The editor is left alone.
        QCOMPARE(editor()->toPlainText(), QString::fromUtf8("Q1\nA1\nQ2 Łódź\nA2\nQ3 ☃\nA3\n"));
    }

    // Far down a long list, the line a Write stopped at is selected, in
    // view, with the keyboard in the editor to fix it.
    void aWriteStoppedAtACardSelectsItsLineAndScrollsToIt_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("at");  // its index among the editor's lines
        QTest::addColumn<int>("cards");
        // Card i has its question at index 2i and its answer at 2i + 1. Index 161 is thus the
        // answer of card 80, and its 21 characters exceed the limit of 14.
        QTest::newRow("a line too long") << QStringLiteral("the summer, in French") << 161 << 100;
        QTest::newRow("a character the calculator lacks") << QString::fromUtf8("Łódź") << 160 << 100;
        // Index 500 is the question of card 250, the 251st from 0 and the first one too many. The
        // loop puts "q250" there anyway, so the text is unchanged and the number of cards alone
        // stops the Write.
        QTest::newRow("too many cards") << QStringLiteral("q250") << 500 << 260;
    }
    void aWriteStoppedAtACardSelectsItsLineAndScrollsToIt() {
        QFETCH(QString, line);
        QFETCH(int, at);
        QFETCH(int, cards);
        QStringList lines;
        for (int i = 0; i < cards; ++i) lines << QStringLiteral("q%1").arg(i) << QStringLiteral("a%1").arg(i);
        lines[at] = line;
        editor()->setPlainText(lines.join(QLatin1Char('\n')));
        path_box()->setText(deck_path());
        // Worked by keyboard from the Write button, so the test can see the focus move from there
        // to the editor.
        write_button()->setFocus();
        QTest::keyClick(write_button(), Qt::Key_Space);
        QCOMPARE(messages_.shown.size(), 1u);
        // The focus may arrive a little later than the message, hence the retry.
        QTRY_VERIFY(editor()->hasFocus());
        const QTextCursor cursor = editor()->textCursor();
        QCOMPARE(cursor.selectedText(), line);
        // blockNumber() counts from 0 like `at`; the messages count lines from 1.
        QCOMPARE(cursor.block().blockNumber(), at);
        QVERIFY(editor()->verticalScrollBar()->value() > 0);
        // cursorRect() is in the viewport's coordinates, so it is compared with the viewport's
        // rectangle and not the editor's.
        QVERIFY(editor()->viewport()->rect().contains(editor()->cursorRect()));
        QVERIFY(!QFile::exists(deck_path()));
    }

    void aNameOutsideWindows1252StopsTheWriteWithOneWarning() {
        // The name goes through the same character check as the cards; the message tells the two
        // apart by saying "in the calculator name" and giving no line.
        name_box()->setText(QString::fromUtf8("QDĘCK"));
        const auto seen = write();
        QCOMPARE(seen.size(), 1u);
        QCOMPARE(seen[0].icon, compile::MessageIcon::Warning);
        QVERIFY2(qt(seen[0].text).contains(QString::fromUtf8("\"Ę\" (U+0118) in the calculator name")),
                 seen[0].text.c_str());
        QVERIFY(!QFile::exists(deck_path()));
    }

    void aLoneSurrogateStopsTheWriteInsteadOfBecomingAQuestionMark() {
        QString name = QStringLiteral("QD");
        name.append(QChar(char16_t(0xD83D)));  // the first half of an emoji, alone
        name_box()->setText(name);
        const auto seen = write();
        QCOMPARE(seen.size(), 1u);
        QCOMPARE(seen[0].icon, compile::MessageIcon::Warning);
        // Half a surrogate pair is no character by itself, so the message names the replacement
        // character U+FFFD. Windows-1252 lacks that one as well, and the Write stops as for other
        // such characters.
        QVERIFY2(qt(seen[0].text).contains(QStringLiteral("(U+FFFD) in the calculator name")), seen[0].text.c_str());
        QVERIFY(!QFile::exists(deck_path()));
    }

    void aPathInAMissingFolderEndsInTheGeneralFailureAndTheNextWriteWorks() {
        const QString missing = folder_->filePath(QStringLiteral("no such folder/deck.8xp"));
        editor()->setPlainText(kDefaultCards);
        path_box()->setText(missing);
        // Clicked directly, because write() would put the good path back into the box.
        QTest::mouseClick(write_button(), Qt::LeftButton);
        QCOMPARE(messages_.shown.size(), 1u);
        QCOMPARE(qt(messages_.shown[0].text), QStringLiteral("UNKNOWN ERROR!"));
        QCOMPARE(messages_.shown[0].title, std::nullopt);

        // The same window then writes a complete deck, so the failure left no lock or
        // half-finished state in the way.
        QVERIFY(write().empty());
        QCOMPARE(deck().size(), 128);
    }

    void thePathBoxIsANativeFileName() {
        // A UTF-8 name on disk, not its Windows-1252 bytes.
        const QString path = folder_->filePath(QString::fromUtf8("Łódź ☃.8xp"));
        // The path box is filled by hand here, as write() would replace this name with deck.8xp.
        path_box()->setText(path);
        QTest::mouseClick(write_button(), Qt::LeftButton);
        QVERIFY(messages_.shown.empty());
        QVERIFY(QFileInfo::exists(path));
    }

    // Enter on the main keyboard and on the keypad.
    void enterKeys_data() {
        // QTest does not run slots ending in "_data" as tests, so this shared table can sit among
        // the private slots. The tests below fetch the keys as int and cast them back to Qt's
        // types.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    }

    // QTest finds a table by the test's name with "_data" added, so a test that shares the rows
    // needs a forwarding slot such as this.
    void enterOnTheFocusedWriteButtonWritesTheDeck_data() { enterKeys_data(); }
    void enterOnTheFocusedWriteButtonWritesTheDeck() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        path_box()->setText(deck_path());
        // Makes sure that the button has the focus without having been given it, as after opening
        // the program.
        QCOMPARE(QApplication::focusWidget(), write_button());
        QTest::keyClick(write_button(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(messages_.shown.empty());
        QCOMPARE(deck().size(), 128);
        QCOMPARE(editor()->toPlainText(), kDefaultCards.chopped(1));
    }

    void enterOnTheFocusedAboutButtonOpensTheAboutBox_data() { enterKeys_data(); }
    void enterOnTheFocusedAboutButtonOpensTheAboutBox() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        use_real_window();
        about_button()->setFocus();
        // The window opened with the focus on Write, and the key would prove nothing about this
        // button before the change has taken effect.
        QTRY_COMPARE(QApplication::focusWidget(), about_button());
        MessageBoxWatcher watcher;
        QTest::keyClick(about_button(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Retries, so the box may also open after the key click has returned.
        QTRY_COMPARE(watcher.seen().size(), 1);
        QCOMPARE(watcher.seen()[0].title, QStringLiteral("About Quizdeck Creater Utility"));
        // Asks the window, not the application: the window remembers its focus widget even at a
        // moment when another window is active.
        QCOMPARE(window_->focusWidget(), about_button());  // where the focus goes back to
    }

    void enterInTheCardEditorBreaksTheLine_data() { enterKeys_data(); }
    void enterInTheCardEditorBreaksTheLine() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        // Should Enter set off a Write after all, the deck would land where the last check looks
        // for it.
        path_box()->setText(deck_path());
        editor()->setPlainText(QStringLiteral("Question #1Answer #1"));
        editor()->setFocus();
        QTextCursor cursor = editor()->textCursor();
        // "Question #1" has 11 characters, so the caret stands between it and "Answer #1".
        cursor.setPosition(11);
        editor()->setTextCursor(cursor);
        QTest::keyClick(editor(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(editor()->toPlainText(), QStringLiteral("Question #1\nAnswer #1"));
        QVERIFY(messages_.shown.empty());
        QVERIFY(!QFile::exists(deck_path()));
    }

    void enterInThePathOrNameBoxDoesNothing_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        // Two boxes and two keys make four rows. The box is passed on by its object name, and the
        // readable name serves the row's title alone.
        for (const char* box : {"Text1", "Text2"}) {
            const QString which = QString::fromLatin1(box) == QStringLiteral("Text1") ? "path box" : "name box";
            QTest::addRow("Return in the %s", qPrintable(which)) << box << int(Qt::Key_Return) << int(Qt::NoModifier);
            QTest::addRow("keypad Enter in the %s", qPrintable(which))
                << box << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        }
    }

    void enterInThePathOrNameBoxDoesNothing() {
        QFETCH(QString, box);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        path_box()->setText(deck_path());
        QLineEdit* edit = control<QLineEdit>(qPrintable(box));
        edit->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), edit);
        // Read after the path has been set, so it holds for both boxes. The checks that follow
        // rule out a Write, a changed text and a moved focus.
        const QString before = edit->text();
        QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(messages_.shown.empty());
        QVERIFY(!QFile::exists(deck_path()));
        QCOMPARE(edit->text(), before);
        QCOMPARE(editor()->toPlainText(), kDefaultCards);
        QCOMPARE(QApplication::focusWidget(), edit);
    }

    void aboutBoxTellsWhatTheProgramIs() {
        use_real_window();
        MessageBoxWatcher watcher;
        QTest::mouseClick(about_button(), Qt::LeftButton);
        QCOMPARE(watcher.seen().size(), 1);
        const SeenMessageBox& about = watcher.seen()[0];
        QCOMPARE(about.title, QStringLiteral("About Quizdeck Creater Utility"));
        QCOMPARE(about.icon, QMessageBox::Information);
        QCOMPARE(about.buttons.size(), 1);
        // Two line breaks altogether, and one pair of them: the text is two paragraphs with a
        // blank line between and no break inside either.
        QCOMPARE(about.text.count(QLatin1Char('\n')), 2);
        QCOMPARE(about.text.count(QStringLiteral("\n\n")), 1);
        QVERIFY(!about.text.contains(QLatin1Char('\r')));
        const QStringList paragraphs = about.text.split(QStringLiteral("\n\n"));
        QVERIFY(paragraphs[0].contains(QStringLiteral("Memoriquest")));
        QVERIFY(paragraphs[0].contains(QStringLiteral("TI-83+")));
        QVERIFY(paragraphs[1].contains(QStringLiteral("MIT licence")));
        QVERIFY(paragraphs[1].contains(QStringLiteral("warranty")));
        QCOMPARE(editor()->toPlainText(), kDefaultCards);  // dismissing it changes nothing
    }

    // What a screen reader says for each box: its label, or for the card
    // editor, which has none, "Cards".
    void boxesHaveAccessibleNames_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("name");
        QTest::newRow("path box") << "Text1" << "Path";
        QTest::newRow("name box") << "Text2" << "On Calc Name";
        QTest::newRow("card editor") << "Text3" << "Cards";
    }
    void boxesHaveAccessibleNames() {
        QFETCH(QString, box);
        QFETCH(QString, name);
        QWidget* widget = window_->findChild<QWidget*>(box, Qt::FindDirectChildrenOnly);
        // The interface belongs to Qt's accessibility cache, so the test does not delete it.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(accessible != nullptr);
        QCOMPARE(accessible->text(QAccessible::Name), name);
        // The role is the same for the two line edits and the card editor: text that can be
        // edited.
        QCOMPARE(accessible->role(), QAccessible::EditableText);
    }

    void theLabelsNameTheBoxesBeside() {
        // A label's buddy gives the box its accessible name, so these links stand behind two of
        // the names checked above.
        QCOMPARE(control<QLabel>("Label1")->buddy(), path_box());
        QCOMPARE(control<QLabel>("Label2")->buddy(), name_box());
        // The labels stay plain text: no shortcut letters were added.
        QCOMPARE(control<QLabel>("Label1")->text(), QStringLiteral("Path"));
    }

    // Files dropped on the card editor, a box or the window itself.
    void droppingAFileOpensIt_data() {
        QTest::addColumn<QString>("target");
        QTest::newRow("on the card editor") << "Text3";
        QTest::newRow("on the path box") << "Text1";
        QTest::newRow("on the typing instructions") << "Label3";
    }
    void droppingAFileOpensIt() {
        QFETCH(QString, target);
        QWidget* widget = window_->findChild<QWidget*>(target, Qt::FindDirectChildrenOnly);
        // A scroll area gets its drag and drop events through the viewport, so the events are sent
        // there. The line edit and the label take them themselves.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) widget = area->viewport();
        const QString file = fixture(QUIZDECK_UI_FIXTURES "/quizlet.txt");
        QVERIFY(drop_file(widget, file));
        QCOMPARE(editor()->toPlainText(), QStringLiteral("chat\ncat\nchien\ndog\n"));
        QCOMPARE(name_box()->text(), QStringLiteral("QUIZLET"));
        // The deck is to be saved beside the opened file, with the ending changed: quizlet.txt
        // becomes quizlet.8xp in the same folder.
        QCOMPARE(path_box()->text(), folder_->filePath(QStringLiteral("quizlet.8xp")));
        QVERIFY(messages_.shown.empty());
        // The default cards had not been changed, so there was nothing to ask about.
        QVERIFY(messages_.asked.empty());
    }

    // Ctrl+O: Qt's own file dialog, in the folder of the path box's deck,
    // the file's name typed into it; the file then opens as a dropped one
    // does, asking first over changed cards.
    void ctrlOOpensAFileChosenInTheFileDialog() {
        fixture(QUIZDECK_UI_FIXTURES "/quizlet.txt");
        // The dialog starts in this path's folder, where the fixture was copied, so a bare file
        // name is enough below.
        path_box()->setText(deck_path());
        editor()->setPlainText(QStringLiteral("changed\ncards\n"));
        // The cards were changed, so the window will ask; the recorded answer must be ready before
        // the dialog closes.
        messages_.answer = true;
        QStringList filters;
        bool typed = false;
        // Set up before the key, since Ctrl+O does not return until the dialog is closed.
        when_file_dialog_opens([&](QFileDialog* dialog) {
            filters = dialog->nameFilters();
            // This object name belongs to Qt's own dialog. A dialog of the desktop has no such
            // child, and the test would fail here.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name != nullptr);
            QTest::keyClicks(name, QStringLiteral("quizlet.txt"));
            QTest::keyClick(name, Qt::Key_Return);
            typed = true;
        });
        QTest::keyClick(write_button(), Qt::Key_O, Qt::ControlModifier);
        // A failing QVERIFY in the callback leaves just the callback. This flag carries the result
        // over to the test.
        QVERIFY(typed);
        QCOMPARE(filters, QStringList({QStringLiteral("Cards and decks (*.txt *.tsv *.csv *.apkg *.colpkg *.8xp)"),
                                       QStringLiteral("All files (*)")}));
        QCOMPARE(messages_.asked.size(), 1u);
        QCOMPARE(editor()->toPlainText(), QStringLiteral("chat\ncat\nchien\ndog\n"));
        QCOMPARE(name_box()->text(), QStringLiteral("QUIZLET"));
        QCOMPARE(path_box()->text(), folder_->filePath(QStringLiteral("quizlet.8xp")));
        QVERIFY(messages_.shown.empty());
    }

    // Cancelled, the dialog leaves the window as it was.
    void ctrlOCancelledChangesNothing() {
        bool cancelled = false;
        when_file_dialog_opens([&](QFileDialog* dialog) {
            QTest::keyClick(dialog, Qt::Key_Escape);
            cancelled = true;
        });
        // Pressed inside the card editor this time, so the shortcut is also tried where keys are
        // normally text.
        QTest::keyClick(editor(), Qt::Key_O, Qt::ControlModifier);
        // Without this check the test would pass even if no dialog had opened.
        QVERIFY(cancelled);
        QCOMPARE(editor()->toPlainText(), kDefaultCards);
        QVERIFY(messages_.shown.empty() && messages_.asked.empty());
    }

    // A card the calculator cannot take opens too, listed in the message;
    // Write stops at it until the student fixes it in the editor.
    void aCardWithAProblemOpensForTheStudentToFixInPlace() {
        QFile cards(folder_->filePath(QStringLiteral("beetles.txt")));
        QVERIFY(cards.open(QIODevice::WriteOnly));
        // The two bytes are the UTF-8 form of Ж, U+0416. They begin the fourth line, the answer of
        // the second card, which is why the message says "beetles.txt:4: answer".
        cards.write("chat\ncat\nbeetle\n\xD0\x96uk\n");
        cards.close();
        QVERIFY(drop_file(editor()->viewport(), cards.fileName()));
        QCOMPARE(editor()->toPlainText(), QString::fromUtf8("chat\ncat\nbeetle\n\xD0\x96uk\n"));
        QCOMPARE(messages_.shown.size(), 1u);
        QVERIFY2(qt(messages_.shown[0].text).contains(QStringLiteral("beetles.txt:4: answer")),
                 messages_.shown[0].text.c_str());

        // Opening the file let the card through; the Write is what refuses it, with the same line
        // number, as the editor's lines match those of the file.
        auto seen = write();
        QCOMPARE(seen.size(), 1u);
        QVERIFY2(qt(seen[0].text).contains(QString::fromUtf8("\"\xD0\x96\" (U+0416) on card line 4")),
                 seen[0].text.c_str());
        QVERIFY(!QFile::exists(deck_path()));

        editor()->setFocus();
        QTest::keyClick(editor(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(editor(), Qt::Key_Up);
        QTest::keyClick(editor(), Qt::Key_Home);
        QTest::keyClick(editor(), Qt::Key_Delete);
        QTest::keyClicks(editor(), QStringLiteral("Z"));
        QCOMPARE(editor()->toPlainText(), QStringLiteral("chat\ncat\nbeetle\nZuk\n"));
        seen = write();
        QVERIFY2(seen.empty(), seen.empty() ? "" : seen.front().text.c_str());
        QVERIFY(QFile::exists(deck_path()));
    }

    void droppedTextIsTypedAsUsual() {
        editor()->clear();
        QMimeData data;
        data.setText(QStringLiteral("chat"));
        QVERIFY(drop(editor()->viewport(), &data));
        QCOMPARE(editor()->toPlainText(), QStringLiteral("chat"));
        // The name is still the default, which shows that the text was inserted and not opened as
        // a file.
        QCOMPARE(name_box()->text(), QStringLiteral("QDECK"));
    }

    void droppingOnChangedCardsAsksFirst() {
        editor()->setPlainText(QStringLiteral("my own\ncards\n"));
        messages_.answer = false;  // Cancel
        drop_file(editor()->viewport(), fixture(QUIZDECK_UI_FIXTURES "/quizlet.txt"));
        // `asked` is not cleared between the two drops, so it goes from 1 to 2. Cancel keeps the
        // cards, and the second drop finds them still changed and asks again.
        QCOMPARE(messages_.asked.size(), 1u);
        QCOMPARE(editor()->toPlainText(), QStringLiteral("my own\ncards\n"));
        messages_.answer = true;  // OK
        drop_file(editor()->viewport(), fixture(QUIZDECK_UI_FIXTURES "/quizlet.txt"));
        QCOMPARE(messages_.asked.size(), 2u);
        QCOMPARE(editor()->toPlainText(), QStringLiteral("chat\ncat\nchien\ndog\n"));
    }

    void droppingAFileThatIsNoCardsShowsWhyAndKeepsTheCards() {
        // The drop itself is accepted, because what the file holds is judged after it; the refusal
        // comes as a message.
        QVERIFY(drop_file(editor()->viewport(), fixture(QUIZDECK_UI_FIXTURES "/notes.pdf")));
        QCOMPARE(messages_.shown.size(), 1u);
        QVERIFY2(qt(messages_.shown[0].text).startsWith(QStringLiteral("notes.pdf: this is a PDF document")),
                 messages_.shown[0].text.c_str());
        QCOMPARE(editor()->toPlainText(), kDefaultCards);
    }

    // A package of several decks: the real list dialog, with card counts, a
    // parent deck counting its subdecks' cards.
    void aPackageOfSeveralDecksOpensTheDeckChosenInTheList() {
        QStringList offered;
        QString list_name;
        QPoint centre;
        // open_file() blocks in the dialog's own event loop. The timer, started beforehand, fires
        // inside that loop, while the locals it refers to are still alive.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) return;
            // The parent's 9 is less than the 6 and 4 of its subdecks together, because one note
            // has a card in both.
            offered = dialog->comboBoxItems();
            if (auto* list = dialog->findChild<QListView*>()) list_name = list->accessibleName();
            centre = dialog->frameGeometry().center();
            // The value must equal an entry of the list, card count included.
            dialog->setTextValue(QStringLiteral("Spanish::Verbs (4 cards)"));
            dialog->accept();
        });
        window_->move(200, 100);  // room around it on the screen
        QVERIFY(window_->controller().open_file(QUIZDECK_ANKI_FIXTURES "/current.apkg",
                                                ui::WindowController::Replace::Always));
        // A filtered deck, whose cards count in their home deck too; a parent,
        // where a note with a card in each subdeck counts once.
        QCOMPARE(offered, QStringList({QStringLiteral("Custom Study Session (1 card)"),
                                       QStringLiteral("Spanish (9 cards)"), QStringLiteral("Spanish::Nouns (6 cards)"),
                                       QStringLiteral("Spanish::Verbs (4 cards)")}));
        QCOMPARE(list_name, QStringLiteral("Decks"));
        // Over the window's middle, give or take the window frame's pixels.
        QVERIFY2(std::abs(centre.x() - window_->frameGeometry().center().x()) <= 4 &&
                     std::abs(centre.y() - window_->frameGeometry().center().y()) <= 4,
                 qPrintable(QStringLiteral("the list's centre is %1,%2; the window's %3,%4")
                                .arg(centre.x()).arg(centre.y())
                                .arg(window_->frameGeometry().center().x()).arg(window_->frameGeometry().center().y())));
        QVERIFY(editor()->toPlainText().startsWith(QStringLiteral("comer\nto eat (food)\nhablar\n")));
        // Named as --deck names it: after the deck's last level.
        QCOMPARE(name_box()->text(), QStringLiteral("VERBS"));
    }

#ifdef QUIZDECK_SHEET_FIXTURES
    // A workbook of several sheets: the sheets in the real list dialog, the
    // one chosen in the editor, named after the workbook.
    void aWorkbookOpensTheSheetChosenInTheList() {
        QStringList offered;
        QString question;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) return;
            // The lists and the question are kept for later, so that the comparisons run in the
            // test itself and not in the timer's callback.
            offered = dialog->comboBoxItems();
            question = dialog->labelText();
            dialog->setTextValue(QStringLiteral("Verbs list (3 cards)"));
            dialog->accept();
        });
        // Opened from a copy, so the deck path derived from it points into the test's folder and
        // not among the fixtures.
        const QString file = fixture(QUIZDECK_SHEET_FIXTURES "/openpyxl.xlsx");
        QVERIFY(window_->controller().open_file(file.toStdString(), ui::WindowController::Replace::Always));
        QCOMPARE(question, QStringLiteral("openpyxl.xlsx holds several sheets. Open which one?"));
        QCOMPARE(offered, QStringList({QStringLiteral("Vocabulary (7 cards)"), QStringLiteral("Verbs list (3 cards)"),
                                       QStringLiteral("Problems (1 card)")}));
        QCOMPARE(editor()->toPlainText(), QString::fromUtf8("aller\nto go\n\xC3\xAAtre\nto be\nvenir\nto come\n"));
        // The workbook's name has eight letters, just what the name box holds, so nothing is cut
        // off.
        QCOMPARE(name_box()->text(), QStringLiteral("OPENPYXL"));
        QCOMPARE(path_box()->text(), folder_->filePath(QStringLiteral("openpyxl.8xp")));
        QVERIFY(messages_.shown.empty());
    }
#endif

    // A named pipe would keep open(2) waiting for a writer: the window says
    // what it is at once, and the cards stay.
    void droppingANamedPipeShowsWhyAtOnceAndKeepsTheCards() {
        const QString pipe = folder_->filePath(QStringLiteral("cards.txt"));
        // The pipe has an ordinary .txt name, so the name does not give it away. No one writes to
        // it here: a plain open for reading would block the whole test.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QVERIFY(drop_file(editor()->viewport(), pipe));
        QCOMPARE(messages_.shown.size(), 1u);
        QCOMPARE(qt(messages_.shown[0].text),
                 QStringLiteral("cards.txt: cannot read: it is not a regular file but a named pipe, a socket or a device"));
        QCOMPARE(editor()->toPlainText(), kDefaultCards);
    }

    // A file's name is shown as typed in the chooser's question, never as markup.
    void theChooserShowsAFileNameAsPlainText() {
        // In a label that guesses its format, the tag would be taken as markup and vanish from the
        // question.
        const QString file = folder_->filePath(QStringLiteral("<h1>Spanish.apkg"));
        QVERIFY(QFile::copy(QStringLiteral(QUIZDECK_ANKI_FIXTURES "/current.apkg"), file));
        QString question;
        bool plain = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) return;
            for (auto* label : dialog->findChildren<QLabel*>()) {
                if (!label->text().contains(QStringLiteral("holds several decks"))) continue;
                question = label->text();
                // The format is checked besides the text, since text() returns the string as it
                // was set, however it is drawn.
                plain = label->textFormat() == Qt::PlainText;
            }
            // Rejecting the list is a cancel, which open_file() reports as false.
            dialog->reject();
        });
        QVERIFY(!window_->controller().open_file(file.toStdString(), ui::WindowController::Replace::Always));
        QCOMPARE(question, QStringLiteral("<h1>Spanish.apkg holds several decks. Open which one?"));
        QVERIFY(plain);
    }

    // A window at the screen's corner: the list stays whole on the screen.
    void theListOfDecksStaysOnTheScreenBesideAWindowAtItsEdge() {
        window_->move(0, 0);
        // Stays null if no dialog appeared, which the check after the call turns into a failure.
        QRect shown;
        QTimer::singleShot(0, [&] {
            if (auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
                shown = dialog->frameGeometry();
                dialog->reject();
            }
        });
        window_->controller().open_file(QUIZDECK_ANKI_FIXTURES "/current.apkg", ui::WindowController::Replace::Always);
        QVERIFY(!shown.isNull());
        // The frame is measured too, not just the dialog's contents, so the title bar must be on
        // the screen as well.
        QVERIFY(window_->screen()->availableGeometry().contains(shown));
    }

    // Started with a deck, the window saves that deck: unchanged, the same bytes.
    void aDeckOpenedAndWrittenUnchangedKeepsItsBytes() {
        editor()->setPlainText(QString::fromUtf8("le chat\nthe cat\nété\nsummer\n"));
        name_box()->setText(QStringLiteral("FRENCH"));
        QVERIFY(write().empty());
        const QByteArray written = deck();

        // A second window starts from the default cards, so what it shows afterwards must come
        // from the deck and not from the typing above.
        window_ = std::make_unique<ui::Form1>(ui::WindowSeams{{}, &messages_});
        QVERIFY(window_->controller().open_file(deck_path().toStdString(), ui::WindowController::Replace::Always));
        QCOMPARE(editor()->toPlainText(), QString::fromUtf8("le chat\nthe cat\nété\nsummer\n"));
        QCOMPARE(name_box()->text(), QStringLiteral("FRENCH"));
        QCOMPARE(path_box()->text(), deck_path());
        // Removed first, so the bytes compared below can only come from the second Write.
        QFile::remove(deck_path());
        // Clicked directly, to save to the path that open_file() put into the box.
        QTest::mouseClick(write_button(), Qt::LeftButton);
        QVERIFY(messages_.shown.empty());
        QCOMPARE(deck(), written);
    }

    void theWindowIconIsBuiltIntoTheProgram() {
        // main() does not call this, so the icon and the desktop file name are set here and
        // nowhere earlier. They belong to the application, not to the window.
        ui::set_up_application();
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("org.quizdeck.Quizdeck"));
        const QIcon icon = QApplication::windowIcon();
        QCOMPARE(icon.availableSizes(), QList<QSize>{QSize(64, 64)});
        QVERIFY(!icon.pixmap(64, 64).isNull());
    }

    void closingTheWindowRemovesTheScratchFiles() {
        QVERIFY(write().empty());
        QVERIFY(scratch_file_exists("~tmp1.tmp"));
        QVERIFY(scratch_file_exists("~tmp2.tmp"));
        // Put there by hand: the checks above find ~tmp1 and ~tmp2 after a Write, and closing has
        // to clear this one too.
        QFile leftover(QString::fromStdString((platform::scratch_folder() / "~tmp3.tmp").string()));
        QVERIFY(leftover.open(QIODevice::WriteOnly));  // as a stopped run may leave it
        leftover.close();

        QVERIFY(window_->close());
        QVERIFY(!window_->isVisible());
        for (const char* name : platform::kScratchFileNames) QVERIFY2(!scratch_file_exists(name), name);
    }

    // Another program holds the scratch folder's lock and does not let go:
    // the window goes on answering and painting while its Write waits, and
    // then shows the general failure; the old deck is untouched.
    void aWriteWaitingForTheLockKeepsTheWindowAnsweringThenFails() {
        LockHolder holder;
        QVERIFY(start_holding(holder));
        use_window_waiting_for(holder);
        // Made after the window and before the click, so that it sees the whole wait.
        WaitWatcher watcher(*window_, *editor()->viewport());
        const auto seen = write();  // the click comes back at once
        // Empty for now, since the failure comes when patience runs out; the retry below waits up
        // to ten seconds for it.
        QVERIFY(seen.empty());
        QVERIFY(window_->controller().write_waiting());
        QTRY_COMPARE_WITH_TIMEOUT(messages_.shown.size(), std::size_t{1}, 10000);
        QCOMPARE(qt(messages_.shown[0].text), QStringLiteral("UNKNOWN ERROR!"));
        // Around 100 ticks fit into the second of waiting. Asking for 5 ticks and 2 paints leaves
        // room for a slow machine, but a window frozen until the end would not get there.
        QVERIFY2(watcher.ticks >= 5, qPrintable(QString::number(watcher.ticks)));
        QVERIFY2(watcher.paints >= 2, qPrintable(QString::number(watcher.paints)));
        QVERIFY(!QFile::exists(deck_path()));
    }

    void aWriteWaitingForTheLockIsMadeWhenTheOtherProgramLetsGo() {
        LockHolder holder;
        QVERIFY(start_holding(holder));
        use_window_waiting_for(holder);
        WaitWatcher watcher(*window_, *editor()->viewport());
        QVERIFY(write().empty());
        // Three ticks, about 30 ms, prove that the Write is really waiting before the lock is let
        // go, and leave most of the second of patience for it to succeed.
        QTRY_VERIFY(watcher.ticks >= 3);
        holder.process.closeWriteChannel();  // the other program ends, and its lock with it
        QTRY_VERIFY(QFile::exists(deck_path()));
        QVERIFY(messages_.shown.empty());
        // The wait has to be over as well as the deck written, or the window would go on treating
        // the Write as pending.
        QVERIFY(!window_->controller().write_waiting());
    }

    // Closed while the lock is held: the window stays, answering, until it
    // gives up, then closes and leaves the scratch files to their owner.
    void aCloseWaitingForTheLockKeepsTheWindowAnsweringThenCloses() {
        LockHolder holder;
        QVERIFY(start_holding(holder));
        use_window_waiting_for(holder);
        // An empty file in the holder's scratch folder, standing for one that the other program
        // still uses.
        std::FILE* left = std::fopen((holder.folder() / "~tmp1.tmp").c_str(), "w");
        QVERIFY(left != nullptr);
        std::fclose(left);
        WaitWatcher watcher(*window_, *editor()->viewport());
        // No Write is pending, so without this the watcher would count nothing.
        watcher.closing = true;
        // close() returns false because the window refuses the close event while it waits. It
        // closes by itself later, without a second call.
        QVERIFY(!window_->close());  // not yet
        QVERIFY(window_->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!window_->isVisible(), 10000);
        watcher.closing = false;
        QVERIFY2(watcher.ticks >= 5, qPrintable(QString::number(watcher.ticks)));
        // The window did not get the lock, so it had no right to clean up this folder.
        QVERIFY(std::filesystem::exists(holder.folder() / "~tmp1.tmp"));
        QVERIFY(messages_.shown.empty());
    }

    void closingWithNoScratchFilesShowsNothing() {
        for (const char* name : platform::kScratchFileNames) {
            // Returns false for a file that is not there, so the loop works whichever of the files
            // exist.
            std::filesystem::remove(platform::scratch_folder() / name);
        }
        QVERIFY(window_->close());
        QVERIFY(messages_.shown.empty());
    }
};

// Written out in place of QTEST_MAIN because the lock holder must branch off before a QApplication
// exists. kHoldLock is a string_view, so the comparison is by content and not by pointer. Other
// arguments go on to QTest as usual.
int main(int argc, char* argv[]) {
    if (argc == 3 && argv[1] == kHoldLock) return hold_scratch_lock(argv[2]);
    QApplication app(argc, argv);
    Form1Test test;
    return QTest::qExec(&test, argc, argv);
}
#include "form1_test.moc"
