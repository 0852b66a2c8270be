// Workbooks through quizdeck build and check, in-process: the cards of the
// first sheet or the one --sheet names, --list-sheets, every problem named
// by its cell, and the workbooks that cannot be read, each told in one line.
#include <gtest/gtest.h>

#include "tests/cli/in_process.h"

namespace {

using namespace cli_testing;

class Workbooks : public InWorkFolder {
protected:
    // A workbook LibreOffice or openpyxl wrote, or one make_workbooks.py did.
    std::string workbook(const std::string& name, const std::string& as = {}) {
        // The committed fixtures are looked in first; a name not found there is taken from the
        // folder of made workbooks.
        const fs::path committed = fs::path(QUIZDECK_SHEET_FIXTURES) / name;
        // Without overwrite_existing, copy_file throws when the target is there already, so a test
        // can copy a workbook under a given name only once. The name returned is relative to the
        // work folder, which is what build() and the expected messages work with.
        fs::copy_file(fs::exists(committed) ? committed : fs::path(QUIZDECK_SHEET_MADE) / name,
                      work_ / (as.empty() ? name : as));
        return as.empty() ? name : as;
    }
};

TEST_F(Workbooks, TheFirstSheetIsBuiltBesideTheWorkbook) {
    // Copied as words.xlsx because the file's name decides both the deck's file name and its
    // calculator name, WORDS.
    const auto run = build(build_request({workbook("libreoffice-words.xlsx", "words.xlsx")}));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "wrote words.8xp: 10 cards, calculator name WORDS\n");
    const auto deck = read_deck("words.8xp");
    // The heading row counts as a card like the others, numbers and the truth value become text,
    // and the two equal "same" rows both stay: ten cards in all.
    EXPECT_EQ(deck, quizdeck::make_deck_file({{"Question", "Answer"}, {"chien", "dog"}, {"le chat", "the cat"},
                                              {"pi", "3.14159"}, {"half", "0.5"}, {"big", "1000000"},
                                              {"sum", "3"}, {"yes", "TRUE"}, {"same", "same"}, {"same", "same"}},
                                             "WORDS"));
}

// The sheet as LibreOffice shows it, saved as CSV: the formula as its value.
TEST_F(Workbooks, GiveTheDeckACsvOfTheSheetGives) {
    EXPECT_EQ(build(build_request({workbook("libreoffice-words.ods", "words.ods")})).status, 0);
    write_text("shown.csv", "Question,Answer\nchien,dog\nle chat,the cat\npi,3.14159\nhalf,0.5\nbig,1000000\n"
                            "sum,3\nyes,TRUE\nsame,same\nsame,same\n");
    auto csv = build_request({"shown.csv"});
    // The calculator name is part of the deck's bytes, and this one would otherwise be taken from
    // shown.csv; with WORDS set, the two decks can be compared whole. The file is still called
    // shown.8xp.
    csv.name = "WORDS";
    EXPECT_EQ(build(csv).status, 0);
    EXPECT_EQ(read_deck("words.8xp"), read_deck("shown.8xp"));
}

// One request is changed from step to step, so each step keeps whatever the one before it set
// unless it is overwritten or reset.
TEST_F(Workbooks, ASheetByNameOrNumberAndItsColumnsByHeading) {
    auto request = check_request({workbook("openpyxl.xlsx", "words.xlsx")});
    request.sheet = "verbs list";
    EXPECT_EQ(build(request).out, "words.xlsx: 3 cards\n");
    // Sheets are numbered from 1, so "3" picks the third one, named Problems in the messages
    // below.
    request.sheet = "3";
    // Here the columns are given by letter; further down the same field takes their headings.
    request.fields = "A,B";
    const auto problems = build(request);
    EXPECT_EQ(problems.status, 1);
    // A bad cell does not end the reading: all four are told in one run, in row order. The line
    // break in B3's answer is shown as a backslash and an n, which keeps each problem on its own
    // line.
    EXPECT_EQ(problems.err,
              "words.xlsx:Problems!B1: the cell holds a date or a time (2024-03-01), which the sheet shows in a format "
              "of its own: type it as text (start it with ') or format the column as Text\n"
              "words.xlsx:Problems!B2: the cell shows the error #N/A, not a side: fix its formula, or type the text "
              "the card should show\n"
              "words.xlsx:Problems!B3: answer \"one\\ntwo\" holds a line break: the calculator shows each side on one "
              "line\n"
              "words.xlsx:Problems!B4: the cell's formula \"=1+2\" was saved without its value (the program that "
              "wrote the workbook computes none): open the workbook in a spreadsheet program and save it again\n");
    // With no sheet set the first one is read again, now with its columns chosen by heading.
    request.sheet.reset();
    request.fields = "Word,Meaning";
    const auto headings = build(request);
    // A warning leaves the exit status at 0, and the hidden row it tells of is read like the rest.
    EXPECT_EQ(headings.status, 0) << headings.err;
    EXPECT_EQ(headings.out, "words.xlsx: 8 cards\n");
    EXPECT_EQ(headings.err, "words.xlsx: warning: 1 hidden row of the sheet read as the others: delete the rows that "
                            "are not cards\n");
}

TEST_F(Workbooks, ListSheetsGivesEachSheetsCardsAndName) {
    auto request = check_request({workbook("excel.xlsx"), workbook("libreoffice-sheets.ods")});
    request.list_sheets = true;
    const auto run = build(request);
    EXPECT_EQ(run.status, 0) << run.err;
    // Each workbook's name heads its own list, in the order the inputs were given; below it come a
    // card count, a tab and the sheet's name.
    EXPECT_EQ(run.out, "excel.xlsx:\n8\tWords\n4\tSecond\n2\tProblems\n"
                       "libreoffice-sheets.ods:\n6\tAnimals\n2\tSecond sheet\n");
}

struct Refusal {
    // A label for the case, from which the test's name is made.
    const char* what;
    const char* file;
    // Null leaves the request's sheet unset, as when --sheet is not given.
    const char* sheet;
    bool list_decks;
    // The text carries its own ": ", or ":1: " where a line is named; the test adds the final
    // newline.
    const char* message;  // after "FILE"
};

class WorkbookRefused : public InWorkFolder, public ::testing::WithParamInterface<Refusal> {};

TEST_P(WorkbookRefused, InOneLineAndNothingWritten) {
    const Refusal& c = GetParam();
    // The same search of two folders as Workbooks::workbook, which is out of reach here because
    // this fixture derives from InWorkFolder directly.
    fs::copy_file(fs::exists(fs::path(QUIZDECK_SHEET_FIXTURES) / c.file) ? fs::path(QUIZDECK_SHEET_FIXTURES) / c.file
                                                                          : fs::path(QUIZDECK_SHEET_MADE) / c.file,
                  work_ / c.file);
    // A build and not a check, since a check would write no deck in any case and the look at the
    // folder below would prove nothing.
    auto request = build_request({c.file});
    if (c.sheet) request.sheet = c.sheet;
    request.list_decks = c.list_decks;
    const auto run = build(request);
    EXPECT_EQ(run.status, 1);
    // Compared whole, so a second line or an added warning fails the test.
    EXPECT_EQ(run.err, std::string(c.file) + c.message + "\n");
    // The input alone is left: neither a deck nor a leftover file may stand beside it.
    EXPECT_EQ(entries(), std::vector<std::string>{c.file});
}

// In the last two cases the option is what is refused, not the file's contents: excel.xlsx is read
// without complaint by the sheet listing above.
INSTANTIATE_TEST_SUITE_P(
    Files, WorkbookRefused,
    ::testing::Values(
        Refusal{"a sheet it has not", "excel.xlsx", "Verbs", false,
                ": no sheet named \"Verbs\" and no sheet of that number; its sheets are \"Words\", \"Second\", "
                "\"Problems\" (or 1 to 3)"},
        Refusal{"a zip bomb", "zip-bomb.xlsx", nullptr, false,
                ": the workbook is larger than quizdeck reads: its XML is larger than 256 MiB uncompressed; copy the "
                "cards into a workbook of their own"},
        Refusal{"a billion laughs", "billion-laughs.xlsx", nullptr, false,
                ": the workbook is damaged or truncated: xl/worksheets/sheet1.xml declares a document type, which no "
                "spreadsheet program writes; save it again from the spreadsheet program"},
        Refusal{"Excel's binary workbook", "binary.xlsb", nullptr, false,
                ": this is an Excel binary workbook (.xlsb), which quizdeck does not read: in Excel, save it as an "
                "Excel Workbook (.xlsx), or as .ods or .csv, and build that file"},
        Refusal{"Excel 97's workbook", "libreoffice-words.xls", nullptr, false,
                ":1: this is an old binary Office file (Excel's .xls is one), which quizdeck does not read: in Excel "
                "or LibreOffice, save it as .xlsx, .ods or .csv and build that file"},
        Refusal{"a package's option", "excel.xlsx", nullptr, true,
                ": a workbook, not an Anki package: --list-decks is for .apkg and .colpkg files (a workbook's sheet is "
                "chosen with --sheet)"},
        Refusal{"a sheet of a text file", "libreoffice-words.csv", "2", false,
                ": not a workbook: --sheet is for .xlsx, .xlsm and .ods files"}),
    [](const auto& param_info) {
        std::string name;
        // GoogleTest takes only letters, digits and underscores in these names, so "a zip bomb"
        // becomes a_zip_bomb. They must also differ from each other, so two labels may not differ
        // in punctuation alone. The cast is there because isalnum is undefined for negative char
        // values.
        for (const char c : std::string(param_info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

}  // namespace
