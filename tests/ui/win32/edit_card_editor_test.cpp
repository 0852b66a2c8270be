// The card editor over a real multi-line EDIT: positions in whole characters
// with CR LF as two, and typed characters through the accent aid.
#include "ui/win32/windows_api.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ui/win32/edit_card_editor.h"
#include "ui/win32/wide_text.h"

namespace {

using ui::win32::EditCardEditor;

// Drives a real multi-line EDIT, set up by make_card_editor, through window messages and compares
// its text and selection. Each test gets a fresh control under a parent that is not shown.
// EditCardEditor counts positions in whole characters, while select() and selection() use the
// control's own UTF-16 units, so a test can set a position in one and read it in the other. Typing
// cases come from a table, and the closing tests check the text conversions without a window.
class CardEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent_ = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(parent_, nullptr);
        edit_ = CreateWindowExW(0, L"EDIT", L"",
                                WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 0,
                                0, 300, 200, parent_, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(edit_, nullptr);
        ui::win32::make_card_editor(edit_);
    }
    // Destroying the parent destroys its child too, so edit_ needs no call of its own.
    void TearDown() override { DestroyWindow(parent_); }

    void set_text(const std::wstring& text) { SetWindowTextW(edit_, text.c_str()); }
    void select(DWORD start, DWORD end) { SendMessageW(edit_, EM_SETSEL, start, end); }
    std::pair<DWORD, DWORD> selection() {
        DWORD start = 0, end = 0;
        SendMessageW(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return {start, end};
    }
    // Typed as the keyboard types: one WM_CHAR for each UTF-16 unit.
    void type(const std::wstring& keys) {
        for (wchar_t key : keys) SendMessageW(edit_, WM_CHAR, key, 1);
    }
    std::wstring text() { return ui::win32::window_text(edit_); }

    HWND parent_ = nullptr;
    HWND edit_ = nullptr;
};

TEST_F(CardEditorTest, CountsALineBreakAsTwoCharacters) {
    set_text(L"ab\r\ncd");
    EditCardEditor editor(edit_);
    EXPECT_EQ(editor.text(), U"ab\r\ncd");
    // CR is at 2 and LF at 3, which puts c at 4 and position 5 between c and d.
    select(5, 5);
    EXPECT_EQ(editor.selection_start(), 5u);
    // Setting the start leaves an empty selection there; the length then stretches it to 4 + 2 =
    // 6.
    editor.set_selection_start(4);
    EXPECT_EQ(selection(), std::make_pair(DWORD{4}, DWORD{4}));
    editor.set_selection_length(2);
    EXPECT_EQ(selection(), std::make_pair(DWORD{4}, DWORD{6}));
    EXPECT_EQ(editor.selection_length(), 2u);
}

TEST_F(CardEditorTest, CountsACharacterOfTwoUnitsAsOne) {
    set_text(L"x\U0001F600y");  // x, an emoji (a surrogate pair), y
    EditCardEditor editor(edit_);
    EXPECT_EQ(editor.text(), U"x\U0001F600y");
    // x is unit 0, the emoji units 1 and 2, and y unit 3, so unit 3 is character 2.
    select(3, 3);
    EXPECT_EQ(editor.selection_start(), 2u);
    editor.set_selection_start(1);
    editor.set_selection_length(1);
    // One character from character 1 must take in both halves of the pair, units 1 to 3.
    EXPECT_EQ(selection(), std::make_pair(DWORD{1}, DWORD{3}));
    EXPECT_EQ(editor.selection_length(), 1u);
}

struct Typing {
    // GoogleTest makes this part of the test's name, so it must be unique and hold only letters,
    // digits and underscores.
    const char* name;
    std::wstring before;  // caret at the end unless `caret` says otherwise
    std::wstring keys;
    std::wstring after;
    DWORD caret_after;
    // The largest DWORD means that no caret was given, since 0 is a real position.
    DWORD caret = ~DWORD{0};
};

// GoogleTest calls this to describe a case by name in its output.
void PrintTo(const Typing& typing, std::ostream* out) { *out << typing.name; }

class TypingTest : public CardEditorTest, public ::testing::WithParamInterface<Typing> {};

TEST_P(TypingTest, GivesTheComposedText) {
    const Typing& c = GetParam();
    set_text(c.before);
    const DWORD caret = c.caret == ~DWORD{0} ? static_cast<DWORD>(c.before.size()) : c.caret;
    select(caret, caret);
    type(c.keys);
    EXPECT_EQ(text(), c.after);
    EXPECT_EQ(selection(), std::make_pair(c.caret_after, c.caret_after));
}

// In the first row the first grave turns a into a-grave and the second turns that into a-acute,
// with the caret still at 1. A grave after a backslash replaces it, which is how a plain grave
// gets into the text. In the row with caret 2, the e before the caret changes and the b after it
// stays.
INSTANTIATE_TEST_SUITE_P(
    Keys, TypingTest,
    ::testing::Values(Typing{"a_grave_grave_gives_a_acute", L"", L"a``", L"\u00E1", 1},
                      Typing{"c_grave_gives_c_cedilla", L"", L"C`", L"\u00C7", 1},
                      Typing{"backslash_grave_gives_a_grave", L"", L"\\`", L"`", 1},
                      Typing{"grave_at_the_start_is_consumed", L"", L"`", L"", 0},
                      Typing{"grave_after_a_line_break_changes_nothing", L"a\r\n", L"`", L"a\r\n", 3},
                      Typing{"only_the_character_before_the_caret_changes", L"aeb", L"`", L"a\u00E8b", 2, 2},
                      Typing{"other_keys_go_in_as_typed", L"", L"q!\u00E9", L"q!\u00E9", 3},
                      Typing{"a_letter_outside_windows_1252_goes_in_as_typed", L"", L"\u0416", L"\u0416", 1},
                      Typing{"grave_after_a_letter_outside_windows_1252_is_consumed", L"\u0416", L"`", L"\u0416", 1}),
    [](const ::testing::TestParamInfo<Typing>& param) { return std::string(param.param.name); });

TEST_F(CardEditorTest, ACompositionReplacesTheCharacterBeforeASelection) {
    set_text(L"xaYZ");
    select(2, 4);  // "YZ" selected, after the a
    type(L"`");
    // The grave composes with the a at position 1. YZ stays in the text although it was selected,
    // and the selection shrinks to a caret at 2.
    EXPECT_EQ(text(), L"x\u00E0YZ");
    EXPECT_EQ(selection(), std::make_pair(DWORD{2}, DWORD{2}));
}

TEST_F(CardEditorTest, CtrlASelectsAllTheCards) {
    set_text(L"ab\r\ncd");
    select(1, 1);
    type(L"\x01");  // what Ctrl+A types
    EXPECT_EQ(text(), L"ab\r\ncd");
    EXPECT_EQ(selection(), std::make_pair(DWORD{0}, DWORD{6}));
}

TEST_F(CardEditorTest, TakesTextPastAPlainEditsLimit) {
    std::wstring cards;
    for (int line = 0; line < 4000; ++line) cards += L"Question 1\r\n";  // 48,000 characters
    set_text(cards);
    select(48000, 48000);
    // Setting the whole text is not held to an EDIT's text limit, but text the user enters is, so
    // this insertion and the typed key are what test the limit: 48,000 + 4 + 1 = 48,005.
    SendMessageW(edit_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"more"));  // as a paste does
    type(L"!");
    EXPECT_EQ(text().size(), 48005u);
}

TEST_F(CardEditorTest, PassesTabOnToTheWindow) {
    MSG tab{edit_, WM_KEYDOWN, VK_TAB, 0, 0, {}};
    // A dialog's key handling sends this query with the pending key message in lParam. If the
    // reply claims none of these bits for Tab, the key is left to move the focus.
    const LRESULT code = SendMessageW(edit_, WM_GETDLGCODE, VK_TAB, reinterpret_cast<LPARAM>(&tab));
    EXPECT_EQ(code & (DLGC_WANTTAB | DLGC_WANTALLKEYS | DLGC_WANTMESSAGE), 0);
    MSG enter{edit_, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    EXPECT_NE(SendMessageW(edit_, WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&enter)) &
                  (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE),
              0)
        << "the editor keeps Enter as a line break";
}

TEST_F(CardEditorTest, EscapeDoesNotCloseTheWindow) {
    MSG escape{edit_, WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
    // A query that carries a message makes an EDIT act as if it were in a dialog, where a
    // multi-line one answers Escape by posting WM_CLOSE to its parent.
    SendMessageW(edit_, WM_GETDLGCODE, VK_ESCAPE, reinterpret_cast<LPARAM>(&escape));
    SendMessageW(edit_, WM_KEYDOWN, VK_ESCAPE, 0);
    // A posted close takes effect only when dispatched, so the queue is emptied before the parent
    // is checked.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    EXPECT_TRUE(IsWindow(parent_));
}

// One position counted both ways: in a, emoji, b the place before b is character 2 but unit 3.
struct Units {
    const char* name;
    std::wstring text;
    std::size_t characters;
    std::size_t units;
};

void PrintTo(const Units& units, std::ostream* out) { *out << units.name; }

class UnitsTest : public ::testing::TestWithParam<Units> {};

TEST_P(UnitsTest, CountBothWays) {
    const Units& c = GetParam();
    EXPECT_EQ(ui::win32::utf16_index(c.text, c.characters), c.units);
    EXPECT_EQ(ui::win32::character_index(c.text, c.units), c.characters);
}

INSTANTIATE_TEST_SUITE_P(Positions, UnitsTest,
                         ::testing::Values(Units{"plain_text", L"abc", 2, 2},
                                           Units{"after_a_surrogate_pair", L"a\U0001F600b", 2, 3},
                                           Units{"line_break_counts_two", L"a\r\nb", 3, 3}),
                         [](const ::testing::TestParamInfo<Units>& param) { return std::string(param.param.name); });

TEST(WideText, PositionsPastTheEndStopAtTheEnd) {
    // Position 5 in a text of length 2 gives 2, the end, in both directions.
    EXPECT_EQ(ui::win32::utf16_index(L"ab", 5), 2u);
    EXPECT_EQ(ui::win32::character_index(L"ab", 5), 2u);
}

TEST(WideText, ALoneSurrogateBecomesTheReplacementCharacter) {
    EXPECT_EQ(ui::win32::to_utf32(std::wstring(L"a") + wchar_t{0xD800} + L"b"), U"a\uFFFDb");
    EXPECT_EQ(ui::win32::to_utf16(U"\U0001F600\u00E9"), L"\U0001F600\u00E9");
}

TEST(WideText, Windows1252BytesBecomeTheirCharacters) {
    // 0x80 and 0x9F are control codes in Latin-1 but printable characters in Windows-1252, so
    // merely widening the bytes would fail here.
    EXPECT_EQ(ui::win32::windows1252_to_utf16("\x80\xE1\x9F"), L"\u20AC\u00E1\u0178");
}

}  // namespace
