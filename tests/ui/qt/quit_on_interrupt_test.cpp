// The window ended by a signal, as a logout or `kill` ends it: it closes as
// if the user had closed it, so the exit cleanup leaves no scratch files (the
// cards the student typed) behind. A program of its own: the signals'
// handling stays changed for the rest of the process.
#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <csignal>
#include <filesystem>
#include <memory>

#include "platform/scratch_folder.h"
#include "recording_window_message_box.h"
#include "ui/qt/application.h"
#include "ui/qt/form1.h"

class QuitOnInterruptTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ui::quit_cleanly_on_interrupts(); }

    void aSignalClosesTheWindowAndRemovesTheScratchFiles_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM (a kill, a logout)") << SIGTERM;
        QTest::newRow("SIGHUP (a closed terminal)") << SIGHUP;
        QTest::newRow("SIGINT (Ctrl-C)") << SIGINT;
    }

    void aSignalClosesTheWindowAndRemovesTheScratchFiles() {
        QFETCH(int, signal);
        QTemporaryDir scratch, decks;
        testing_support::RecordingWindowMessageBox messages;
        ui::WindowSeams seams;
        seams.write.scratch_folder = std::filesystem::path(scratch.path().toStdString());
        seams.messages = &messages;
        ui::Form1 window(seams);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        window.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(decks.filePath(QStringLiteral("deck.8xp")));
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
        QVERIFY(messages.shown.empty());
        const std::filesystem::path folder = *seams.write.scratch_folder;
        QVERIFY(std::filesystem::exists(folder / "~tmp1.tmp"));
        QVERIFY(std::filesystem::exists(folder / "~tmp2.tmp"));

        QVERIFY(std::raise(signal) == 0);
        QTRY_VERIFY(!window.isVisible());
        for (const char* name : platform::kScratchFileNames) {
            QVERIFY2(!std::filesystem::exists(folder / name), name);
        }
        QVERIFY(QFile::exists(decks.filePath(QStringLiteral("deck.8xp"))));
    }

    // A signal while the question about changed cards is open, after a drop:
    // the question goes, the window closes as above, and nothing crashes.
    void aSignalDuringTheDropQuestionClosesTheWindow() {
        QTemporaryDir scratch, cards;
        ui::WindowSeams seams;
        seams.write.scratch_folder = std::filesystem::path(scratch.path().toStdString());
        ui::Form1 window(seams);  // the toolkit's own message boxes
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* editor = window.findChild<QPlainTextEdit*>(QStringLiteral("Text3"));
        editor->setPlainText(QStringLiteral("my own\ncards\n"));
        const QString file = cards.filePath(QStringLiteral("cards.txt"));
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("chat\ncat\n");
        }

        bool asked = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) return;
            poll.stop();
            asked = true;
            std::raise(SIGTERM);
        });
        poll.start();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        const QPoint at = editor->viewport()->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(editor->viewport(), &enter);
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(editor->viewport(), &dropped);
        QVERIFY(dropped.isAccepted());
        QTRY_VERIFY(asked);
        QTRY_VERIFY(!window.isVisible());
        QCOMPARE(editor->toPlainText(), QStringLiteral("my own\ncards\n"));
    }
};

QTEST_MAIN(QuitOnInterruptTest)
#include "quit_on_interrupt_test.moc"
