// The card editor's typing aid over an editor that holds its text the way
// the handler counts it: CR LF line breaks, two characters each.
#include "ui/accent_key_handler.h"

#include <gtest/gtest.h>

#include <string>

#include "text/windows1252.h"

namespace {

// An in-memory editor stands in for a real one, and type() plays the part of the keyboard: it
// hands each key to accent_key_handler and inserts what comes back. The handler can move the
// selection but has no call that changes the text, so a composed letter comes about by selecting
// the old letter and returning the new code, which type() then puts in its place. Typing a grave
// accent after "a" selects the "a" and returns 224. The tests compare text, caret and selection
// afterwards.
class FakeEditor final : public ui::CardEditor {
public:
    FakeEditor(std::u32string text, std::size_t start, std::size_t length = 0)
        : text_(std::move(text)), start_(start), length_(length) {}

    // The getters the handler can call count their reads, so a test can prove that it looked at
    // nothing; the counter is mutable because they are const.
    std::u32string text() const override {
        ++reads_;
        return text_;
    }
    std::size_t selection_start() const override {
        ++reads_;
        return start_;
    }
    // Moving the start drops the selection, so a caller that wants to select must set the start
    // first and the length second.
    void set_selection_start(std::size_t start) override {
        start_ = start;
        length_ = 0;
    }
    std::size_t selection_length() const override {
        ++reads_;
        return length_;
    }
    void set_selection_length(std::size_t length) override { length_ = length; }

    // A key typed from the keyboard: through the handler, then whatever it
    // returns goes in place of the selection, as the editor does.
    void type(char32_t ch) {
        const auto byte = text::unicode_to_cp1252(ch);
        // 256 stands for a key without a Windows-1252 byte, one past the highest byte value.
        const auto code = ui::accent_key_handler(*this, byte ? *byte : 256);
        // No code means the key is used up: nothing is inserted, and the selection stays as the
        // handler left it.
        if (!code) return;
        const char32_t inserted = text::cp1252_to_unicode(static_cast<std::uint8_t>(*code));
        // With a length of 0 this inserts; with a selection it replaces all of it by one
        // character.
        text_.replace(start_, length_, 1, inserted);
        start_ += 1;
        length_ = 0;
    }
    void type(const std::u32string& keys) {
        for (char32_t ch : keys) type(ch);
    }

    // These accessors are for the tests and leave the read count alone.
    const std::u32string& contents() const { return text_; }
    std::size_t start() const { return start_; }
    std::size_t length() const { return length_; }
    int reads() const { return reads_; }

private:
    std::u32string text_;
    std::size_t start_;
    std::size_t length_;
    mutable int reads_ = 0;
};

FakeEditor typed(const std::u32string& keys) {
    FakeEditor editor(U"", 0);
    editor.type(keys);
    return editor;
}

TEST(AccentKeyHandler, GraveAccentsComposeTheLetterBeforeTheCaret) {
    struct Case {
        std::u32string keys;
        std::u32string expected;
    };
    // The rows with many accents go right round a cycle: A has 7 forms, so the eighth accent gives
    // A again, and Y, with one form, is back after two. Accented letters typed directly, such as
    // é, go on from their own place in the row.
    for (const Case& c : {
             Case{U"a`", U"à"},
             Case{U"a``", U"á"},
             Case{U"C`", U"Ç"},
             Case{U"A````````", U"A"},
             Case{U"0`", U"Ø"},
             Case{U"0``", U"ø"},
             Case{U"0```", U"0"},
             Case{U"Y``", U"Y"},
             Case{U"y``", U"ÿ"},
             Case{U"b`", U"b"},
             Case{U"B`", U"ß"},
             Case{U"é`", U"ê"},
             Case{U"Ë`", U"E"},
             Case{U"ca`t", U"càt"},
         }) {
        const FakeEditor editor = typed(c.keys);
        EXPECT_EQ(editor.contents(), c.expected);
        EXPECT_EQ(editor.start(), c.expected.size()) << "the caret stays after the composed letter";
    }
}

TEST(AccentKeyHandler, CaretInsideAWordChangesOnlyTheCharacterBeforeIt) {
    // The i at index 2 passes through ì and í to î, and the caret returns to 3 after each step.
    FakeEditor editor(U"naive", 3);  // na|ive: after the i
    editor.type(U"```");
    EXPECT_EQ(editor.contents(), U"naîve");
    EXPECT_EQ(editor.start(), 3u);
    EXPECT_EQ(editor.length(), 0u);
}

TEST(AccentKeyHandler, WithASelectionTheCharacterBeforeItIsComposedAndTheSelectionGoes) {
    // The letter composed is at index 0, before the selection. Were the selection left in place,
    // type() would overwrite "ber" with the returned code.
    FakeEditor editor(U"Uber\r\nx", 1, 3);  // "ber" selected after the U
    editor.type(U'`');
    EXPECT_EQ(editor.contents(), U"Ùber\r\nx") << "the selected text stays";
    EXPECT_EQ(editor.start(), 1u);
    EXPECT_EQ(editor.length(), 0u) << "and is no longer selected";
}

TEST(AccentKeyHandler, AtALineStartTheLineFeedIsExaminedAndNothingChanges) {
    // The eight letters and CR LF fill indexes 0 to 9, so the character before the caret is the
    // LF, which accent_cycle maps to itself.
    FakeEditor editor(U"Question\r\nanswer", 10);  // caret before "answer"
    editor.type(U'`');
    EXPECT_EQ(editor.contents(), U"Question\r\nanswer");
    EXPECT_EQ(editor.start(), 10u);
}

TEST(AccentKeyHandler, AfterACharacterInNoCycleTheTextStaysAndTheAccentIsUsedUp) {
    for (const std::u32string before : {U"q", U" ", U"!", U"Þ", U"`", U"Ÿ"}) {
        FakeEditor editor(before + U"z", 1);
        editor.type(U'`');
        EXPECT_EQ(editor.contents(), before + U"z");
        EXPECT_EQ(editor.start(), 1u);
    }
}

TEST(AccentKeyHandler, BackslashThenGraveAccentGivesOneGraveAccent) {
    FakeEditor editor(U"", 0);
    // The backslash goes in as typed, and the accent then turns it into a grave accent, which is
    // how one can be entered at all.
    editor.type(U"\\`");
    EXPECT_EQ(editor.contents(), U"`");
    editor.type(U'`');
    EXPECT_EQ(editor.contents(), U"`") << "a further grave accent inserts nothing";
}

TEST(AccentKeyHandler, AtTheStartOfTheTextTheAccentIsConsumedAndNothingChanges) {
    FakeEditor empty(U"", 0);
    empty.type(U'`');
    EXPECT_EQ(empty.contents(), U"");

    // There is no character before position 0. The selection length shows that the handler
    // returned no code, since type() would then have replaced "ab".
    FakeEditor selected(U"abc", 0, 2);
    selected.type(U'`');
    EXPECT_EQ(selected.contents(), U"abc");
    EXPECT_EQ(selected.start(), 0u);
    EXPECT_EQ(selected.length(), 2u) << "the selection is left as it was";
}

TEST(AccentKeyHandler, AfterACharacterWithoutAWindows1252FormNothingChanges) {
    // The letter before the caret has no byte, so its code would be 256. Returned to type(), that
    // would be narrowed to 0 and change the text.
    FakeEditor editor(U"ł", 1);
    editor.type(U'`');
    EXPECT_EQ(editor.contents(), U"ł");
    EXPECT_EQ(editor.start(), 1u);
}

TEST(AccentKeyHandler, EveryOtherKeyPassesUnchangedWithoutReadingTheEditor) {
    for (char32_t ch : {U'a', U'\\', U'\'', U'´', U'^', U'é', U'ł'}) {
        FakeEditor editor(U"e", 1);
        const auto byte = text::unicode_to_cp1252(ch);
        const std::int32_t code = byte ? *byte : 256;
        // The handler is called directly, without type(), so the returned code can be compared and
        // nothing gets inserted. For ł that code is 256, which must come back as it is.
        EXPECT_EQ(ui::accent_key_handler(editor, code), code);
        EXPECT_EQ(editor.reads(), 0);
        EXPECT_EQ(editor.contents(), U"e");
    }
}

}  // namespace
