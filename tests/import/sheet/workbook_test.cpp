// Workbooks as the programs people use write them: LibreOffice (saved from
// CSV and from a flat OpenDocument file, fixtures/make-libreoffice.sh),
// openpyxl (fixtures/make-openpyxl.py) and Excel's shape written out by hand
// (make_workbooks.py, with the hostile ones). Each gives the cards a CSV of
// its sheet would, or the problem with its cell.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "import/card_import.h"
#include "import/problem_message.h"
#include "import/sheet/sheet_cards.h"
#include "import/sheet/workbook.h"
#include "import/workbook_message.h"
#include "tests/support/test_name.h"

namespace {

namespace fs = std::filesystem;
using quizdeck::FieldChoice;
using quizdeck::ProblemKind;
using namespace quizdeck::sheet;
using quizdeck::WorkbookFault;

// Feeds whole workbook files through read_workbook, picks a sheet with find_sheet, and compares
// what import_sheet makes of it with tables of expected cards, problems and hidden rows. Further
// tests check the wording describe gives to problems and refusals, the kind told from the bytes,
// and the limits past which reading throws WorkbookError. The expected lists are shared constants,
// which small helpers copy and alter, so several files and --fields choices are held to the same
// sheet. The last tests call the naming and choosing functions without a file.
const fs::path kCommitted = QUIZDECK_SHEET_FIXTURES;  // written once by LibreOffice and openpyxl
const fs::path kMade = QUIZDECK_SHEET_MADE;           // written by make_workbooks.py at build time

// A committed file wins over a made one of the same name. A file that cannot be opened is reported
// by EXPECT_TRUE but does not stop the test, which goes on with an empty string.
std::string bytes_of(const std::string& file) {
    const fs::path path = fs::exists(kCommitted / file) ? kCommitted / file : kMade / file;
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using Cards = std::vector<std::pair<std::string, std::string>>;  // Windows-1252
using Problems = std::vector<std::pair<ProblemKind, std::string>>;  // kind, cell

// One sheet and all that should come of it. The comparisons are exact, so a case that leaves out
// problems or hidden_rows asserts that there are none, not that they don't matter.
struct SheetCase {
    const char* what;
    const char* file;
    const char* sheet;  // --sheet; nullptr for the first
    std::optional<FieldChoice> fields;
    Cards cards;
    Problems problems{};
    std::size_t hidden_rows = 0;  // told in a note
};

// Prints the sentence in what when a case fails, instead of the bytes of the struct.
void PrintTo(const SheetCase& c, std::ostream* out) { *out << c.what; }

class SheetCards : public ::testing::TestWithParam<SheetCase> {};

TEST_P(SheetCards, AreTheCardsOfACsvOfTheSheet) {
    const SheetCase& c = GetParam();
    const std::string bytes = bytes_of(c.file);
    const Workbook workbook = read_workbook(bytes);
    // find_sheet returns a pointer into workbook.sheets, so the workbook must outlive it.
    const Sheet* sheet = c.sheet ? find_sheet(workbook, c.sheet) : &workbook.sheets.front();
    // ASSERT, not EXPECT: the next steps dereference the pointer. Streaming c.sheet is all right
    // here, since a null result can only come from the branch where a name was given.
    ASSERT_NE(sheet, nullptr) << c.sheet;
    quizdeck::ImportOptions options;
    options.fields = c.fields;
    const quizdeck::ImportedCards got = import_sheet(*sheet, options);

    Cards cards;
    // Only the two sides are kept, in the order of the import, so a card lost, doubled or out of
    // place makes the vectors differ.
    for (const auto& card : got.cards) cards.emplace_back(card.question, card.answer);
    EXPECT_EQ(cards, c.cards);
    Problems problems;
    // The kind and the cell identify a problem here; its wording is checked in the tests of
    // describe further down.
    for (const auto& p : got.problems) problems.emplace_back(p.kind, p.cell);
    EXPECT_EQ(problems, c.problems);
    // Stays 0 when the import gives no such note, which is how a sheet without hidden rows is
    // expected to look.
    std::size_t hidden = 0;
    for (const auto& note : got.notes) {
        if (note.kind == quizdeck::NoteKind::HiddenRowsRead) hidden = note.count;
    }
    EXPECT_EQ(hidden, c.hidden_rows);
}

// The heading row is a card here, since no --fields names the columns by it. The pair same/same
// stands twice because equal rows are kept as separate cards.
const Cards kLibreOfficeWords{{"Question", "Answer"}, {"chien", "dog"}, {"le chat", "the cat"}, {"pi", "3.14159"},
                              {"half", "0.5"},        {"big", "1000000"}, {"sum", "3"},        {"yes", "TRUE"},
                              {"same", "same"},       {"same", "same"}};
// The sheet is named after the CSV file; a name with a hyphen is quoted.
const Problems kLibreOfficeProblems{{ProblemKind::LineBreakInSide, "'libreoffice-problems'!A3"},
                                    {ProblemKind::DateCell, "'libreoffice-problems'!B4"},
                                    {ProblemKind::ErrorCell, "'libreoffice-problems'!B5"},
                                    {ProblemKind::ErrorCell, "'libreoffice-problems'!B6"}};
// Encore stands twice on purpose: a repeated row is as many cards as it has copies.
const Cards kAnimals{{"chien", "dog"}, {"cheval", "horse"}, {"chat", "the cat"}, {"oiseau", "bird"},
                     {"encore", "again"}, {"encore", "again"}};
// The eight rows below the headings. The sides are compared in Windows-1252, so an accented e is
// the single byte E9, not the two bytes of UTF-8.
const Cards kVocabulary{{"chien", "dog"}, {"chat", "cat"}, {"un", "1"}, {"pi", "3.14159"}, {"cach\xE9", "hidden"},
                        {"vrai", "TRUE"}, {"faux", "FALSE"}, {"quart", "0.25"}};
// The last row has two traps: the tab is written in the file as _x0009_, and 12.5 has a format
// with a quoted "m", which must not make it a date.
const Cards kExcelWords{{"Question", "Answer"}, {"chien", "dog"}, {"le chat", "the cat"}, {"trois", "3"},
                        {"pi", "3.14159"}, {"yes", "TRUE"}, {"concat", "bonjour"}, {"a\tb", "12.5"}};

// Takes the list by value, so the shared constant is left whole. The list must not be empty, as
// erasing begin() of an empty vector is undefined.
Cards without_first(Cards cards) {
    cards.erase(cards.begin());
    return cards;
}

// Puts the heading row back as the first card, for the choices of columns that do not use that row
// as names.
Cards with_heading(Cards cards, std::pair<std::string, std::string> heading) {
    cards.insert(cards.begin(), std::move(heading));
    return cards;
}

// Question and answer change places in each card while the order of the cards stays, as when
// --fields names the answer's column first.
Cards swapped(Cards cards) {
    for (auto& [q, a] : cards) std::swap(q, a);
    return cards;
}

// The .xlsx and .ods files share their expected lists, so the two formats are held to the same
// cards, problems and cell names. Where a case ends in 1, that is the hidden row: it is still read
// into cards, and only a note tells of it.
INSTANTIATE_TEST_SUITE_P(
    LibreOffice, SheetCards,
    ::testing::Values(
        SheetCase{"xlsx saved from CSV: text, numbers, a formula and a boolean", "libreoffice-words.xlsx", nullptr, {},
                  kLibreOfficeWords},
        SheetCase{"ods saved from CSV, repeated cells among them", "libreoffice-words.ods", nullptr, {},
                  kLibreOfficeWords},
        SheetCase{"xlsx: a line break, a date and two errors, each in its cell", "libreoffice-problems.xlsx", nullptr,
                  {}, {{"Question", "Answer"}, {"chien", "dog"}}, kLibreOfficeProblems},
        SheetCase{"ods: a line break, a date and two errors, each in its cell", "libreoffice-problems.ods", nullptr, {},
                  {{"Question", "Answer"}, {"chien", "dog"}}, kLibreOfficeProblems},
        SheetCase{"ods: a hidden row read, a comment and empty rows left out", "libreoffice-sheets.ods", nullptr, {},
                  kAnimals, {}, 1},
        SheetCase{"xlsx: a hidden row read, empty rows left out", "libreoffice-sheets.xlsx", nullptr, {}, kAnimals, {},
                  1},
        SheetCase{"ods: the second sheet by its name", "libreoffice-sheets.ods", "Second sheet", {},
                  {{"un", "one"}, {"deux", "two"}}},
        SheetCase{"xlsx: the second sheet by its number", "libreoffice-sheets.xlsx", "2", {},
                  {{"un", "one"}, {"deux", "two"}}}),
    [](const auto& param_info) { return testing_support::test_name(param_info.param.what); });

// One sheet under different choices of columns. With none, rows 1 and 2 fill column C and become
// problems, leaving seven cards. By headings, row 1 only names the columns and eight cards follow.
// By letters or numbers, row 1 is a card too, which makes nine. A heading that is not there gives
// no cards and a single problem at A1, yet the hidden row is still counted. The sheet asked for as
// "problems" is found as Problems, since case is not held against a name.
INSTANTIATE_TEST_SUITE_P(
    Openpyxl, SheetCards,
    ::testing::Values(
        SheetCase{"a third column filled is a problem in its row, as a third field of CSV", "openpyxl.xlsx", nullptr, {},
                  without_first(kVocabulary),
                  {{ProblemKind::WrongFieldCount, "Vocabulary!C1"}, {ProblemKind::WrongFieldCount, "Vocabulary!C2"}},
                  1},
        SheetCase{"--fields by headings: the first row names the columns", "openpyxl.xlsx", nullptr,
                  FieldChoice{"Word", "Meaning"}, kVocabulary, {}, 1},
        SheetCase{"--fields headings in another case", "openpyxl.xlsx", nullptr, FieldChoice{"word", "MEANING"},
                  kVocabulary, {}, 1},
        SheetCase{"--fields by letters: the first row is a card", "openpyxl.xlsx", nullptr, FieldChoice{"A", "B"},
                  with_heading(kVocabulary, {"Word", "Meaning"}), {}, 1},
        SheetCase{"--fields by numbers, the answer first", "openpyxl.xlsx", nullptr, FieldChoice{"2", "1"},
                  swapped(with_heading(kVocabulary, {"Word", "Meaning"})), {}, 1},
        SheetCase{"--fields by lower-case letters", "openpyxl.xlsx", nullptr, FieldChoice{"b", "a"},
                  swapped(with_heading(kVocabulary, {"Word", "Meaning"})), {}, 1},
        SheetCase{"--fields naming no column", "openpyxl.xlsx", nullptr, FieldChoice{"Word", "Translation"}, {},
                  {{ProblemKind::UnknownColumn, "Vocabulary!A1"}}, 1},
        SheetCase{"a sheet whose name has a space, an empty row skipped", "openpyxl.xlsx", "Verbs list", {},
                  {{"aller", "to go"}, {"\xEAtre", "to be"}, {"venir", "to come"}}},
        SheetCase{"a date, an error, a line break and a formula saved without its value", "openpyxl.xlsx", "problems",
                  {}, {},
                  {{ProblemKind::DateCell, "Problems!B1"},
                   {ProblemKind::ErrorCell, "Problems!B2"},
                   {ProblemKind::LineBreakInSide, "Problems!B3"},
                   {ProblemKind::FormulaWithoutValue, "Problems!B4"}}}),
    [](const auto& param_info) { return testing_support::test_name(param_info.param.what); });

// The macro-enabled file must match the plain one card for card. Problems has no good row, so its
// list of cards is empty. A6 is listed twice because each character without a Windows-1252 form is
// a problem of its own, and the comparison counts them.
INSTANTIATE_TEST_SUITE_P(
    ExcelShape, SheetCards,
    ::testing::Values(
        SheetCase{"shared strings, rich text, an inline string, formulas through their values", "excel.xlsx", nullptr,
                  {}, kExcelWords},
        SheetCase{"a macro-enabled workbook reads the same", "excel.xlsm", nullptr, {}, kExcelWords},
        SheetCase{"a second sheet: a hidden row, cells without references", "excel.xlsx", "Second", {},
                  {{"un", "one"}, {"deux", "two"}, {"cach\xE9", "hidden"}, {"cinq", "five"}}, {}, 1},
        SheetCase{"dates and times by their formats, an error, a line break; the reading of East Asian text left out",
                  "excel.xlsx", "Problems", {}, {},
                  {{ProblemKind::DateCell, "Problems!B1"},
                   {ProblemKind::ErrorCell, "Problems!B2"},
                   {ProblemKind::LineBreakInSide, "Problems!B3"},
                   {ProblemKind::DateCell, "Problems!B4"},
                   {ProblemKind::DateCell, "Problems!B5"},
                   {ProblemKind::NoWindows1252Form, "Problems!A6"},  // each character
                   {ProblemKind::NoWindows1252Form, "Problems!A6"}}}),
    [](const auto& param_info) { return testing_support::test_name(param_info.param.what); });

// Row 6 is filled only far to the right. Without --fields it is a problem, named by its first
// filled cell past the two columns, D6. With D and E chosen it is the one card, and the rows that
// are empty in those columns give neither card nor problem.
INSTANTIATE_TEST_SUITE_P(
    Repeated, SheetCards,
    ::testing::Values(
        SheetCase{"repeated filled rows and cells are each a card, repeated empty ones nothing", "repeated.ods", nullptr,
                  {}, {{"encore", "encore"}, {"encore", "encore"}, {"encore", "encore"}, {"fin", "end"}},
                  {{ProblemKind::WrongFieldCount, "Repeated!D6"}}},
        SheetCase{"--fields on repeated columns far to the right", "repeated.ods", nullptr, FieldChoice{"D", "E"},
                  {{"far", "far"}}}),
    [](const auto& param_info) { return testing_support::test_name(param_info.param.what); });

// What the problems' cells hold, as the faces will quote it.
TEST(SheetCells, DatesAndErrorsAreQuotedAsTheSheetHoldsThem) {
    const Workbook workbook = read_workbook(bytes_of("excel.xlsx"));
    // The result of find_sheet is dereferenced unchecked, so the sheet must exist in the fixture
    // under this name.
    const quizdeck::ImportedCards got = import_sheet(*find_sheet(workbook, "Problems"), {});
    std::vector<std::u32string> texts;
    for (const auto& p : got.problems) texts.push_back(p.text);
    // The places follow the ExcelShape case for this sheet: 0 is B1, 1 is B2, 3 is B4 and 4 is B5.
    // Place 2 is the line break, which is neither a date nor an error.
    EXPECT_EQ(texts[0], U"2024-03-01");
    EXPECT_EQ(texts[1], U"#DIV/0!");
    EXPECT_EQ(texts[3], U"12:00:00");
    EXPECT_EQ(texts[4], U"2024-03-02T18:00:00");
    EXPECT_EQ(quizdeck::describe(got.problems[1]),
              "the cell shows the error #DIV/0!, not a side: fix its formula, or type the text the card should show");
}

// How the tool and the windows word a sheet's problems.
TEST(SheetProblems, AreWordedForASheet) {
    // Read once and captured by reference below; each call of words imports a sheet again with its
    // own choice of columns.
    const Workbook workbook = read_workbook(bytes_of("openpyxl.xlsx"));
    const auto words = [&](const char* sheet, std::optional<FieldChoice> fields) {
        quizdeck::ImportOptions options;
        options.fields = std::move(fields);
        std::vector<std::string> out;
        for (const auto& p : import_sheet(*find_sheet(workbook, sheet), options).problems) {
            // describe leaves out where the problem is, so the cell is put in front, giving lines
            // such as "Problems!B2: ...".
            out.push_back(p.cell + ": " + quizdeck::describe(p));
        }
        return out;
    };
    // Only the first is compared: row 2 gives a second problem of the same kind, at C2.
    EXPECT_EQ(words("Vocabulary", std::nullopt).front(),
              "Vocabulary!C1: row fills more columns than two, and a card takes two (A the question, B the answer): "
              "give --fields A,B (or the columns that hold them) to take two");
    // Compared as a whole list, so the unknown heading must be the only problem: the rows below
    // are not complained of as well. The headings are quoted from row 1, Notes included, so that
    // the user can see what to choose from.
    EXPECT_EQ(words("Vocabulary", FieldChoice{"Word", "Translation"}),
              std::vector<std::string>{"Vocabulary!A1: --fields names the column \"Translation\", which the sheet's "
                                       "first row does not name; its headings are Word, Meaning, Notes (or give "
                                       "letters or numbers, such as --fields A,B)"});
    // All four, in the order of the rows. The line break is shown as a backslash and an n, which
    // keeps the message itself on one line.
    EXPECT_EQ(words("Problems", std::nullopt),
              (std::vector<std::string>{
                  "Problems!B1: the cell holds a date or a time (2024-03-01), which the sheet shows in a format of its "
                  "own: type it as text (start it with ') or format the column as Text",
                  "Problems!B2: the cell shows the error #N/A, not a side: fix its formula, or type the text the card "
                  "should show",
                  "Problems!B3: answer \"one\\ntwo\" holds a line break: the calculator shows each side on one line",
                  "Problems!B4: the cell's formula \"=1+2\" was saved without its value (the program that wrote the "
                  "workbook computes none): open the workbook in a spreadsheet program and save it again"}));
}

TEST(SheetCells, EveryKindAsTheSheetShowsIt) {
    const Workbook workbook = read_workbook(bytes_of("excel.xlsx"));
    // Must stop the test when it fails, since sheets are reached by index below.
    ASSERT_EQ(workbook.sheets.size(), 3u);
    EXPECT_EQ(workbook.kind, WorkbookKind::OfficeOpenXml);
    EXPECT_EQ(workbook.sheets[0].name, "Words");
    EXPECT_EQ(workbook.sheets[1].name, "Second");
    EXPECT_EQ(workbook.sheets[1].hidden_rows, 1u);
    const auto& words = workbook.sheets[0].cells;
    // The cells are a flat list, each with its own row and column counted from 1, so one is found
    // by search. A cell that is not there comes back as a default Cell, and the comparison fails
    // with both values printed.
    const auto at = [&](std::uint32_t row, std::uint32_t column) {
        for (const Cell& cell : words) {
            if (cell.row == row && cell.column == column) return cell;
        }
        return Cell{};
    };
    // The kind is kept beside the text, and the text is already in its final form: the 3.14159 in
    // the next line is a Number whose digits have been shortened.
    EXPECT_EQ(at(4, 2), (Cell{4, 2, CellKind::Number, "3"}));
    EXPECT_EQ(at(5, 2), (Cell{5, 2, CellKind::Number, "3.14159"}));
    EXPECT_EQ(at(6, 2), (Cell{6, 2, CellKind::Boolean, "TRUE"}));
    EXPECT_EQ(at(7, 2), (Cell{7, 2, CellKind::Text, "bonjour"}));
    EXPECT_EQ(at(8, 1), (Cell{8, 1, CellKind::Text, "a\tb"}));  // _x0009_
    EXPECT_EQ(at(8, 2), (Cell{8, 2, CellKind::Number, "12.5"}));  // "m" in quotes: no date
}

// An empty kind means that the bytes are no workbook at all.
struct KindCase {
    const char* file;
    std::optional<WorkbookKind> kind;
};

void PrintTo(const KindCase& c, std::ostream* out) { *out << c.file; }

class ContentSays : public ::testing::TestWithParam<KindCase> {};

// Only the bytes are passed, so the answer cannot lean on the file's extension.
TEST_P(ContentSays, WhatKindOfWorkbook) { EXPECT_EQ(workbook_kind(bytes_of(GetParam().file)), GetParam().kind); }

// Telling the kind and reading are separate steps. The .xlsb counts as OfficeOpenXml here, though
// read_workbook refuses it as BinaryExcel below. The .docx shows that being a zip of Office XML is
// not enough.
INSTANTIATE_TEST_SUITE_P(
    Files, ContentSays,
    ::testing::Values(KindCase{"libreoffice-words.xlsx", WorkbookKind::OfficeOpenXml},
                      KindCase{"libreoffice-words.ods", WorkbookKind::OpenDocument},
                      KindCase{"openpyxl.xlsx", WorkbookKind::OfficeOpenXml},
                      KindCase{"excel.xlsx", WorkbookKind::OfficeOpenXml},
                      KindCase{"excel.xlsm", WorkbookKind::OfficeOpenXml},
                      KindCase{"repeated.ods", WorkbookKind::OpenDocument},
                      KindCase{"binary.xlsb", WorkbookKind::OfficeOpenXml},  // refused as it is read
                      KindCase{"document.docx", std::nullopt},
                      KindCase{"libreoffice-words.xls", std::nullopt},
                      KindCase{"libreoffice-words.csv", std::nullopt}),
    [](const auto& param_info) { return testing_support::test_name(param_info.param.file); });

// What the exception must carry. An empty detail is asserted as well: for those kinds of refusal
// the fault alone says it.
struct Refused {
    const char* what;
    const char* file;
    WorkbookFault fault;
    const char* detail;
};

// Shows the file, since the sentence in what is already in the test's name.
void PrintTo(const Refused& c, std::ostream* out) { *out << c.file; }

class HostileWorkbook : public ::testing::TestWithParam<Refused> {};

TEST_P(HostileWorkbook, IsRefusedWithinTheCaps) {
    const Refused& c = GetParam();
    try {
        read_workbook(bytes_of(c.file));
        // Without this the test would pass when the workbook is read, because the checks stand
        // only in the catch.
        ADD_FAILURE() << "read";
    } catch (const WorkbookError& e) {
        EXPECT_EQ(e.fault(), c.fault);
        EXPECT_EQ(e.detail(), c.detail);
    }
}

// The sizes sit on either side of the limits. Each 90 MiB sheet would fit alone, but three make
// 270 MiB, so the 256 MiB counts for the workbook as a whole. In repeat-bomb.ods a million rows of
// 16384 columns would be some sixteen billion cells from a few bytes, so the refusal has to come
// before they are stored. A sheet's own limits are row 1048576 and column XFD.
INSTANTIATE_TEST_SUITE_P(
    Files, HostileWorkbook,
    ::testing::Values(
        Refused{"a zip bomb: 300 MiB of XML in 450 KB", "zip-bomb.xlsx", WorkbookFault::TooLarge,
                "its XML is larger than 256 MiB uncompressed"},
        Refused{"three sheets of 90 MiB", "zip-bomb-sheets.xlsx", WorkbookFault::TooLarge,
                "its XML is larger than 256 MiB uncompressed"},
        Refused{"a billion laughs: entities within entities", "billion-laughs.xlsx", WorkbookFault::Damaged,
                "xl/worksheets/sheet1.xml declares a document type, which no spreadsheet program writes"},
        Refused{"a filled row repeated a million times over every column", "repeat-bomb.ods",
                WorkbookFault::TooDemanding, "it needs more than 8 MiB of memory"},
        Refused{"a filled row past the last", "past-the-last-row.ods", WorkbookFault::TooLarge,
                "the sheet Long has a filled cell past row 1048576, the last a sheet has"},
        Refused{"a filled cell past the last column", "past-the-last-column.xlsx", WorkbookFault::TooLarge,
                "the sheet Words has a filled cell past column XFD, the last a sheet has"},
        Refused{"a shared string that is not there", "missing-shared-string.xlsx", WorkbookFault::Damaged,
                "the sheet Words has a cell whose shared string is missing"},
        Refused{"a sheet cut short", "not-xml.xlsx", WorkbookFault::Damaged,
                "xl/worksheets/sheet1.xml is not well-formed XML (line 1: no element found)"},
        Refused{"Excel's binary workbook", "binary.xlsb", WorkbookFault::BinaryExcel, ""},
        Refused{"a text document", "document.docx", WorkbookFault::NotWorkbook, ""},
        Refused{"Excel 97's binary workbook", "libreoffice-words.xls", WorkbookFault::NotWorkbook, ""}),
    [](const auto& param_info) { return testing_support::test_name(param_info.param.what); });

// failure() carries the fault and its detail together; describe puts the detail between what is
// wrong and what to do about it.
TEST(HostileWorkbook, IsToldWhatIsWrongAndWhatToDo) {
    const auto words = [](const char* file) {
        try {
            read_workbook(bytes_of(file));
        } catch (const WorkbookError& e) {
            return quizdeck::describe(e.failure());
        }
        // Reached only when nothing was thrown, and then it matches no expected message. It is a
        // std::string because all the returns of a lambda without a stated type must deduce the
        // same one.
        return std::string("read");
    };
    EXPECT_EQ(words("zip-bomb.xlsx"),
              "the workbook is larger than quizdeck reads: its XML is larger than 256 MiB uncompressed; copy the cards "
              "into a workbook of their own");
    EXPECT_EQ(words("billion-laughs.xlsx"),
              "the workbook is damaged or truncated: xl/worksheets/sheet1.xml declares a document type, which no "
              "spreadsheet program writes; save it again from the spreadsheet program");
    EXPECT_EQ(words("repeat-bomb.ods"),
              "the workbook asks more than quizdeck gives a workbook of its size: it needs more than 8 MiB of memory; "
              "copy the cards into a workbook of their own");
    EXPECT_EQ(words("binary.xlsb"),
              "this is an Excel binary workbook (.xlsb), which quizdeck does not read: in Excel, save it as an Excel "
              "Workbook (.xlsx), or as .ods or .csv, and build that file");
}

TEST(HostileWorkbook, AWorkbookCutShortIsDamaged) {
    // Kept in a variable because the view passed below points into it and its size is needed for
    // the cut.
    const std::string bytes = bytes_of("excel.xlsx");
    try {
        // A zip keeps its directory at the end, so the first half still begins like a workbook but
        // has lost the list of its entries.
        read_workbook(std::string_view(bytes).substr(0, bytes.size() / 2));
        ADD_FAILURE() << "read";
    } catch (const WorkbookError& e) {
        EXPECT_EQ(e.fault(), WorkbookFault::Damaged);
        EXPECT_EQ(e.detail(), "the zip is truncated (its directory is missing)");
    }
}

// Excel 97-2003's .xls is no text: the import says what to save it as.
TEST(OldExcel, IsRefusedWithWhatToSaveItAs) {
    // Goes through import_cards, the way for card text, not through read_workbook. The old format
    // is recognised there and gives one problem for the file, instead of a complaint for each line
    // of its binary content.
    const quizdeck::ImportedCards got = quizdeck::import_cards(bytes_of("libreoffice-words.xls"), quizdeck::ImportOptions{});
    ASSERT_EQ(got.problems.size(), 1u);
    EXPECT_EQ(got.problems[0].kind, ProblemKind::NotCardText);
    EXPECT_EQ(got.problems[0].file_kind, quizdeck::FileKind::OldOffice);
    EXPECT_EQ(quizdeck::describe(got.problems[0]),
              "this is an old binary Office file (Excel's .xls is one), which quizdeck does not read: in Excel or "
              "LibreOffice, save it as .xlsx, .ods or .csv and build that file");
}

// The row comes before the column, both counted from 1. Columns count in letters without a zero:
// AA is 26 + 1 = 27, AZ is 26 + 26 = 52 and XFD is 24 * 676 + 6 * 26 + 4 = 16384, the last. A
// sheet's name is quoted when it has a space or an apostrophe, or is a number; an apostrophe
// within it is doubled. Accented letters alone need no quotes.
TEST(CellNames, AreAsFormulasWriteThem) {
    EXPECT_EQ(cell_reference("Sheet1", 7, 2), "Sheet1!B7");
    EXPECT_EQ(cell_reference("Word list", 1, 1), "'Word list'!A1");
    EXPECT_EQ(cell_reference("l'\xC3\xA9t\xC3\xA9", 1, 27), "'l''\xC3\xA9t\xC3\xA9'!AA1");
    EXPECT_EQ(cell_reference("2024", 3, 16384), "'2024'!XFD3");
    EXPECT_EQ(cell_reference("Vocabulaire_\xC3\xA9t\xC3\xA9", 10, 52), "Vocabulaire_\xC3\xA9t\xC3\xA9!AZ10");
    EXPECT_EQ(column_of_letters("A"), 1u);
    EXPECT_EQ(column_of_letters("z"), 26u);
    EXPECT_EQ(column_of_letters("AA"), 27u);
    EXPECT_EQ(column_of_letters("XFD"), 16384u);
    // One past XFD, 16385, is refused, so a column that comes back is one a sheet can have.
    EXPECT_EQ(column_of_letters("XFE"), std::nullopt);
    // Letters only: a whole cell reference is not taken for its column.
    EXPECT_EQ(column_of_letters("A1"), std::nullopt);
    EXPECT_EQ(column_of_letters(""), std::nullopt);
}

TEST(SheetChoice, ByNameThenAnyCaseThenNumber) {
    Workbook workbook;
    // All three are added before any address is taken, as push_back may move the earlier sheets.
    // The second is named 2 so that a name and a number compete.
    for (const char* name : {"Words", "2", "verbs"}) workbook.sheets.push_back(Sheet{name, 0, {}});
    EXPECT_EQ(find_sheet(workbook, "Words"), &workbook.sheets[0]);
    EXPECT_EQ(find_sheet(workbook, "VERBS"), &workbook.sheets[2]);
    EXPECT_EQ(find_sheet(workbook, "2"), &workbook.sheets[1]);  // the sheet named 2 before the second tab
    // No sheet is named 3, so it is read as a number counted from 1: the third tab, at index 2.
    EXPECT_EQ(find_sheet(workbook, "3"), &workbook.sheets[2]);
    EXPECT_EQ(find_sheet(workbook, "4"), nullptr);
    // Numbers begin at 1, so 0 finds no sheet, just as 4 is past the end of three.
    EXPECT_EQ(find_sheet(workbook, "0"), nullptr);
    EXPECT_EQ(find_sheet(workbook, "Nouns"), nullptr);
}

}  // namespace
