// The typing aid inside the real editor widget, where Qt keeps a line break
// as one character and counts positions in UTF-16 units.
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTest>
#include <QTextCursor>

#include "ui/qt/card_editor_widget.h"
#include "ui/qt/qt_card_editor.h"

// Sends key presses and input method events to a CardEditorWidget and compares its text, caret and
// selection with what the typing should leave. The table in typedKeys_data() feeds typedKeys(),
// which fills a fresh editor, places the cursor, types the keys and reads the result back. The
// remaining tests cover editing keys, committed text, inserted text, and the step between Qt
// positions and the adapter's offsets, where a line break is CR and LF.
class CardEditorWidgetTest : public QObject {
    Q_OBJECT

private:
    // The first setPosition() moves both ends and the second moves the position alone, so equal
    // arguments give a bare caret, and anchor 6 with position 3 a selection made backwards.
    // textCursor() returns a copy, hence the setTextCursor() at the end.
    static void place_cursor(ui::CardEditorWidget& editor, int anchor, int position) {
        QTextCursor cursor = editor.textCursor();
        cursor.setPosition(anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        editor.setTextCursor(cursor);
    }

    // QTest::keyClicks types Latin-1 only; other characters come as a key
    // press carrying their text, as an input method sends them.
    static void type(QWidget& widget, const QString& keys) {
        // Going by code points sends a character beyond the basic plane as one press carrying its
        // surrogate pair, not as two halves.
        for (uint ch : keys.toUcs4()) {
            if (ch < 0x80) {
                QTest::keyClick(&widget, static_cast<char>(ch));
                continue;
            }
            const char32_t character = ch;
            const QString text = QString::fromUcs4(&character, 1);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
            QApplication::sendEvent(&widget, &press);
            QApplication::sendEvent(&widget, &release);
        }
    }

private slots:
    void typedKeys_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("caret");

        // One accent makes è and the second turns it into é. The letter is replaced in place, so
        // the caret stays at 5.
        QTest::newRow("second line") << "ab\nce" << 5 << 5 << "``" << QString::fromUtf8("ab\ncé") << 5;
        QTest::newRow("inside a word on the third line")
            << "x\ny\nnaive" << 7 << 7 << "```" << QString::fromUtf8("x\ny\nnaîve") << 7;
        QTest::newRow("line start keeps the line break") << "ab\ncd" << 3 << 3 << "`" << "ab\ncd" << 3;
        QTest::newRow("line start after an empty line") << "ab\n\ncd" << 4 << 4 << "`" << "ab\n\ncd" << 4;
        // "ber" is selected (3 to 6), yet the letter before it takes the accent: the selection
        // collapses to its start and is not typed over.
        QTest::newRow("selection after a line break")
            << "q\nUber" << 3 << 6 << "`" << QString::fromUtf8("q\nÙber") << 3;
        QTest::newRow("selection made backwards") << "q\nUber" << 6 << 3 << "`" << QString::fromUtf8("q\nÙber") << 3;
        QTest::newRow("start of the text") << "abc" << 0 << 0 << "`" << "abc" << 0;
        // The emoji takes positions 0 and 1 and the line break 2, so 4 is just after the "a".
        QTest::newRow("after a character beyond the basic plane")
            << QString::fromUtf8("😀\na") << 4 << 4 << "`" << QString::fromUtf8("😀\nà") << 4;
        // Three keys leave one literal accent, and the caret moves a single step, from 2 to 3.
        QTest::newRow("backslash") << "x\n" << 2 << 2 << "\\``" << "x\n`" << 3;
        QTest::newRow("ordinary keys") << "ab" << 1 << 1 << QString::fromUtf8("Zé€ł") << QString::fromUtf8("aZé€łb") << 5;
        QTest::newRow("typed accented letter steps on")
            << "" << 0 << 0 << QString::fromUtf8("é`") << QString::fromUtf8("ê") << 1;
    }

    void typedKeys() {
        QFETCH(QString, text);
        QFETCH(int, anchor);
        QFETCH(int, position);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        QFETCH(int, caret);

        ui::CardEditorWidget editor;
        editor.setPlainText(text);
        place_cursor(editor, anchor, position);
        type(editor, keys);
        QCOMPARE(editor.toPlainText(), expected);
        QCOMPARE(editor.textCursor().position(), caret);
        QVERIFY(!editor.textCursor().hasSelection());
    }

    void enterAndBackspaceStillEdit() {
        ui::CardEditorWidget editor;
        editor.setPlainText(QStringLiteral("ab"));
        place_cursor(editor, 2, 2);
        QTest::keyClick(&editor, Qt::Key_Return);
        QTest::keyClicks(&editor, QStringLiteral("cd"));
        QTest::keyClick(&editor, Qt::Key_Backspace);
        QCOMPARE(editor.toPlainText(), QStringLiteral("ab\nc"));
    }

    void aGraveAccentFromADeadKeyComposesToo() {
        ui::CardEditorWidget editor;
        editor.setPlainText(QStringLiteral("e"));
        editor.moveCursor(QTextCursor::End);
        QInputMethodEvent committed;
        committed.setCommitString(QStringLiteral("`"));
        QApplication::sendEvent(&editor, &committed);
        QCOMPARE(editor.toPlainText(), QString::fromUtf8("è"));

        QInputMethodEvent composed;  // the input method's own composition goes in as it is
        composed.setCommitString(QString::fromUtf8("à"));
        QApplication::sendEvent(&editor, &composed);
        QCOMPARE(editor.toPlainText(), QString::fromUtf8("èà"));
    }

    void pastedAndInitialTextIsNotExamined() {
        ui::CardEditorWidget editor;
        editor.setPlainText(QStringLiteral("a`"));
        editor.moveCursor(QTextCursor::End);
        // Neither setPlainText() nor insertPlainText() goes through a key event, so accents and
        // backslash stay as they are.
        editor.insertPlainText(QStringLiteral("e`\\`"));
        QCOMPARE(editor.toPlainText(), QStringLiteral("a`e`\\`"));
    }

    void adapterCountsLineBreaksAsTwoCharacters() {
        ui::CardEditorWidget editor;
        editor.setPlainText(QString::fromUtf8("ab\n😀c\n"));
        ui::QtCardEditor adapter(editor);
        // In Qt the first break ends at 3, the emoji at 5 and "c" at 6; for the adapter they end
        // at 4, 5 and 6, since CR LF counts two and the emoji one.
        QCOMPARE(adapter.text(), std::u32string(U"ab\r\n😀c\r\n"));
        QCOMPARE(ui::editor_text_crlf(editor), QString::fromUtf8("ab\r\n😀c\r\n"));

        place_cursor(editor, 3, 6);  // "😀c" selected (Qt positions 3 to 6)
        QCOMPARE(adapter.selection_start(), 4u);
        QCOMPARE(adapter.selection_length(), 2u);

        adapter.set_selection_start(7);  // just before the final line break
        QCOMPARE(editor.textCursor().position(), 6);
        QVERIFY(!editor.textCursor().hasSelection());
        adapter.set_selection_length(2);  // the line break, CR and LF
        // selectedText() gives the break between two blocks as U+2029, not as a newline.
        QCOMPARE(editor.textCursor().selectedText(), QString(QChar::ParagraphSeparator));
    }

    void spacesAreKeptAsTyped() {
        ui::CardEditorWidget editor;
        editor.setPlainText(QString::fromUtf8("a\u00A0b"));
        // QTextDocument's toPlainText() turns a no-break space into an ordinary one, so the text
        // has to be read another way to pass here.
        QCOMPARE(ui::editor_text_crlf(editor), QString::fromUtf8("a\u00A0b"));
    }
};

QTEST_MAIN(CardEditorWidgetTest)
#include "card_editor_widget_test.moc"
