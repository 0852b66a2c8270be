// The window ended by a signal, as a logout or `kill` ends it: it closes as
// if the user had closed it, so the exit cleanup leaves no scratch files (the
// cards the student typed) behind. A program of its own: the signals'
// handling stays changed for the rest of the process.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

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
};

QTEST_MAIN(QuitOnInterruptTest)
#include "quit_on_interrupt_test.moc"
