// Workbooks through the one opener every face calls: told by their content,
// their sheets offered to a window as decks are, a sheet chosen by name or
// number, the sheets listed, and the faults that come back as data.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "import/open_input.h"

namespace {

namespace fs = std::filesystem;
using quizdeck::InputKind;
using quizdeck::OpenFault;
using quizdeck::OpenOptions;
using quizdeck::PackageDeck;
using quizdeck::WorkbookSheet;

// Drives open_input from a path or from bytes already in memory, and checks what it returns for a
// workbook: the kind found, the sheets offered, the cards, the default names and the fault. A
// window's options first bring back a list of sheets with no cards, and a second call with one
// chosen brings the cards; default options take the first sheet at once. Fixtures are looked for
// among the committed files first and then among the made ones, so a committed file wins over a
// made one of the same name.
fs::path fixture(const std::string& name) {
    const fs::path committed = fs::path(QUIZDECK_SHEET_FIXTURES) / name;
    return fs::exists(committed) ? committed : fs::path(QUIZDECK_SHEET_MADE) / name;
}

// Returned by value, so a test can add its choice without changing what the next one starts from.
OpenOptions window() {
    OpenOptions options;
    options.offer_decks = true;
    options.open_decks = true;
    options.regular_files_only = true;
    return options;
}

TEST(OpenWorkbook, AWindowIsOfferedTheSheetsThatGiveCardsAsDecks) {
    const auto opened = quizdeck::open_input({fixture("excel.xlsx"), std::nullopt}, window());
    EXPECT_EQ(opened.kind, InputKind::Workbook);
    EXPECT_EQ(opened.fault, OpenFault::None);
    EXPECT_EQ(opened.offered, (std::vector<PackageDeck>{{"Words", 8, 8}, {"Second", 4, 4}, {"Problems", 2, 2}}));
    EXPECT_TRUE(opened.imported.cards.empty());

    // The window asks again with the sheet chosen, as it would for a deck.
    OpenOptions chosen = window();
    // The choice goes in deck, not sheet. With default options the same field on this file is
    // refused as NotAPackage, as the fault cases below show.
    chosen.deck = "Second";
    const auto second = quizdeck::open_input({fixture("excel.xlsx"), std::nullopt}, chosen);
    EXPECT_EQ(second.fault, OpenFault::None);
    EXPECT_TRUE(second.offered.empty());
    EXPECT_EQ(second.workbook.chosen, "Second");
    EXPECT_EQ(second.imported.cards.size(), 4u);
    EXPECT_EQ(second.default_name, "EXCEL");
}

TEST(OpenWorkbook, AWorkbookOfOneSheetOpensAtOnce) {
    const auto opened = quizdeck::open_input({fixture("libreoffice-words.ods"), std::nullopt}, window());
    EXPECT_EQ(opened.kind, InputKind::Workbook);
    // With a single sheet there is nothing to choose, so the cards come from the first call even
    // with offer_decks set.
    EXPECT_TRUE(opened.offered.empty());
    EXPECT_EQ(opened.imported.cards.size(), 10u);
    EXPECT_EQ(opened.default_deck, fixture("libreoffice-words.ods").parent_path() / "libreoffice-words.8xp");
    // The file's name in capitals, cut to eight characters: libreoffice-words gives LIBREOFF.
    EXPECT_EQ(opened.default_name, "LIBREOFF");
}

TEST(OpenWorkbook, IsToldByItsContentWhateverItsName) {
    std::ifstream in(fixture("openpyxl.xlsx"), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto opened = quizdeck::open_input({"download.bin", bytes}, {});
    EXPECT_EQ(opened.kind, InputKind::Workbook);
    EXPECT_EQ(opened.workbook.chosen, "Vocabulary");  // the first sheet, for the tool
    // Nine filled rows, less the two whose third column is filled too.
    EXPECT_EQ(opened.imported.card_count, 7u);
}

TEST(OpenWorkbook, SheetsListedWithTheirCardsAndNoCardsRead) {
    OpenOptions options;
    options.list_sheets = true;
    // With two columns named, the third no longer spoils a row and the headings count as a card,
    // so Vocabulary lists 9 where the plain import above gives 7.
    options.import.fields = quizdeck::FieldChoice{"A", "B"};
    const auto opened = quizdeck::open_input({fixture("openpyxl.xlsx"), std::nullopt}, options);
    EXPECT_EQ(opened.fault, OpenFault::None);
    EXPECT_EQ(opened.workbook.sheets,
              (std::vector<WorkbookSheet>{{"Vocabulary", 9}, {"Verbs list", 3}, {"Problems", 1}}));
    EXPECT_TRUE(opened.imported.cards.empty());
}

struct FaultCase {
    const char* what;
    const char* file;
    OpenOptions options;
    InputKind kind;
    OpenFault fault;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as raw bytes.
void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.what; }

class OpenWorkbookFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(OpenWorkbookFault, ComesBackAsData) {
    const FaultCase& c = GetParam();
    const auto opened = quizdeck::open_input({fixture(c.file), std::nullopt}, c.options);
    EXPECT_EQ(opened.kind, c.kind);
    EXPECT_EQ(opened.fault, c.fault);
}

OpenOptions sheet(const char* name) {
    OpenOptions options;
    options.sheet = name;
    return options;
}

OpenOptions deck(const char* name) {
    OpenOptions options;
    options.deck = name;
    return options;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, OpenWorkbookFault,
    ::testing::Values(
        FaultCase{"a sheet by a number it has not", "excel.xlsx", sheet("4"), InputKind::Workbook,
                  OpenFault::NoSuchSheet},
        FaultCase{"a damaged workbook", "not-xml.xlsx", {}, InputKind::Workbook, OpenFault::Workbook},
        FaultCase{"a package's deck for a workbook", "excel.xlsx", deck("Words"), InputKind::Workbook,
                  OpenFault::NotAPackage},
        FaultCase{"a sheet of card text", "libreoffice-words.csv", sheet("1"), InputKind::CardText,
                  OpenFault::NotAWorkbook},
        FaultCase{"a sheet of a zip of no workbook", "document.docx", sheet("1"), InputKind::Package,
                  OpenFault::NotAWorkbook}),
    [](const auto& param_info) {
        // GoogleTest takes only letters, digits and underscores in a test's name. The cast matters
        // because isalnum is undefined for a negative char.
        std::string name;
        for (const char c : std::string(param_info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

}  // namespace
