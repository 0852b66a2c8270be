// Workbooks opened in the window, with no toolkit: several sheets offered as
// decks are (Sheet (N cards)), the one chosen in the card editor, and a
// problem's place named by its cell.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fake_window.h"
#include "recording_window_message_box.h"
#include "tests/support/temp_folder.h"
#include "ui/window_controller.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FakeWindow;
using testing_support::RecordingWindowMessageBox;
using testing_support::TempFolder;
using ui::WindowController;

// Looks in QUIZDECK_SHEET_FIXTURES first and falls back to QUIZDECK_SHEET_MADE without checking
// there, so a name found in neither folder fails later, when copy() calls fs::copy_file and it
// throws.
fs::path workbook(const std::string& name) {
    const fs::path committed = fs::path(QUIZDECK_SHEET_FIXTURES) / name;
    return fs::exists(committed) ? committed : fs::path(QUIZDECK_SHEET_MADE) / name;
}

// Plays the user at the sheet list: keeps what it was asked and returns the preset `answer`. Left
// empty, `answer` means no choice, so a test that needs a sheet sets it before open_file.
class ChoosingSheets final : public ui::DeckChooser {
public:
    std::optional<std::size_t> choose(const std::string& question, const std::vector<ui::DeckChoice>& choices) override {
        asked = question;
        offered = choices;
        return answer;
    }
    std::optional<std::size_t> answer;
    std::string asked;
    std::vector<ui::DeckChoice> offered;
};

class WindowWorkbookTest : public testing::Test {
protected:
    compile::WriteOptions options() const {
        compile::WriteOptions options;
        options.scratch_folder = scratch.path();
        options.durability = platform::Durability::NoFlush;
        return options;
    }
    // Tests open a copy because the window's output path lies beside the opened file: folder /
    // "excel.8xp" for excel.xlsx.
    fs::path copy(const std::string& name) {
        const fs::path file = folder / name;
        fs::copy_file(workbook(name), file, fs::copy_options::overwrite_existing);
        return file;
    }

    TempFolder folder;
    TempFolder scratch;
    FakeWindow window;
    RecordingWindowMessageBox messages;
    ChoosingSheets sheets;
    // Declared last because members are initialised in order: options() reads scratch.path(), and
    // the controller is given the window, messages and sheets above.
    WindowController controller{window, window, messages, sheets, options()};
};

TEST_F(WindowWorkbookTest, ASheetChosenFromTheListLandsInTheEditor) {
    // Counts from 0, so 1 picks "Second", whose 4 cards fill the editor with 8 lines, front then
    // back.
    sheets.answer = 1;
    const fs::path file = copy("excel.xlsx");
    EXPECT_TRUE(controller.open_file(file, WindowController::Replace::Always));
    EXPECT_EQ(sheets.asked, "excel.xlsx holds several sheets. Open which one?");
    EXPECT_EQ(sheets.offered, (std::vector<ui::DeckChoice>{{"Words", 8}, {"Second", 4}, {"Problems", 2}}));
    EXPECT_EQ(ui::deck_choice_text(sheets.offered[1]), "Second (4 cards)");
    EXPECT_EQ(window.cards, "un\r\none\r\ndeux\r\ntwo\r\ncach\xC3\xA9\r\nhidden\r\ncinq\r\nfive\r\n");
    // The name comes from the workbook's file name, not from the chosen sheet.
    EXPECT_EQ(window.name_text, "EXCEL");
    EXPECT_EQ(window.path_text, folder / "excel.8xp");
    // The streamed front() is evaluated only when the expectation fails, and then `shown` has an
    // element.
    EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text;
}

TEST_F(WindowWorkbookTest, AProblemIsNamedByItsCell) {
    const fs::path file = copy("libreoffice-problems.xlsx");
    // A cell in error is reported, yet the open still succeeds.
    EXPECT_TRUE(controller.open_file(file, WindowController::Replace::Always));
    // ASSERT stops the test here, since shown[0] needs an element.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find("libreoffice-problems.xlsx:'libreoffice-problems'!B5: the cell shows the "
                                          "error #N/A"),
              std::string::npos)
        << messages.shown[0].text;
}

TEST_F(WindowWorkbookTest, AWorkbookThatCannotBeReadIsToldAndTheWindowKept) {
    const std::string before = window.cards;
    EXPECT_FALSE(controller.open_file(copy("billion-laughs.xlsx"), WindowController::Replace::Always));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find("declares a document type"), std::string::npos) << messages.shown[0].text;
    EXPECT_EQ(window.cards, before);
}

}  // namespace
