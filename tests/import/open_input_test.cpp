// The one opener every face calls: which kind each input is taken for, why
// one cannot be opened, which decks a package offers, and the deck file and
// calculator name a build gives it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "import/open_input.h"
#include "tests/support/decks.h"
#include "tests/support/hex.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using quizdeck::InputKind;
using quizdeck::OpenFault;
using quizdeck::OpenOptions;
using quizdeck::PackageDeck;

const fs::path kPackages = QUIZDECK_ANKI_FIXTURES;
const fs::path kTexts = QUIZDECK_IMPORT_FIXTURES;

// One input with its options, and what opening it must give. When a fault is expected, only the
// kind, the fault and the offered decks are compared, so the last three values are left empty or
// 0.
struct OpenCase {
    // A phrase in plain words; the name generator below turns each character that is no letter or
    // digit into an underscore. Two phrases must still differ after that.
    const char* what;
    fs::path file;
    OpenOptions options;
    // Expected for failures as well: a truncated package is still a Package, and a text file that
    // is not there is still CardText.
    InputKind kind;
    OpenFault fault;
    // Each deck has two counts, its own notes and those with its subdecks. "French::Verbs" is 0
    // and 3: none of its own, plus 1 and 2 from the two decks below it.
    std::vector<PackageDeck> offered;
    fs::path default_deck;  // beside the input: its file name alone
    // The name the calculator will show, in capitals and at most eight characters:
    // "quizlet_default" loses its underscore and is cut to "QUIZLETD".
    std::string default_name;
    // Stays 0 when a window is offered several decks, as no cards are read until one is chosen.
    std::size_t cards;
};

// The options of a graphical face. Default OpenOptions stand for the command-line tool, and
// several tests open the same input both ways to show the difference.
OpenOptions window() {
    OpenOptions options;
    // Without this, a package of several decks is imported whole: french.apkg gives 3 cards at
    // once instead of a list to choose from.
    options.offer_decks = true;
    // Without this, a deck file is taken for card text and refused as NotCardText.
    options.open_decks = true;
    options.regular_files_only = true;
    return options;
}

// Asks for one deck of a package. Case does not matter, so "spanish::verbs" is found and the
// default file is still "Verbs.8xp", but "Spanish::Verb" is NoSuchDeck, as part of a name is not
// enough. For card text the option itself is a fault, NotAPackage.
OpenOptions deck(std::string name) {
    OpenOptions options;
    options.deck = std::move(name);
    return options;
}

OpenOptions format(quizdeck::InputFormat format) {
    OpenOptions options;
    options.import.format = format;
    return options;
}

class OpenInputTest : public testing::TestWithParam<OpenCase> {
protected:
    testing_support::TempFolder folder;
};

TEST_P(OpenInputTest, TakesTheInputForWhatItIs) {
    const OpenCase& c = GetParam();
    // No bytes are passed, so the opener reads the file itself.
    const auto opened = quizdeck::open_input({c.file, std::nullopt}, c.options);
    EXPECT_EQ(opened.kind, c.kind);
    EXPECT_EQ(opened.fault, c.fault) << opened.detail;
    EXPECT_EQ(opened.offered, c.offered);
    // A failed open has no default name or cards to compare.
    if (c.fault != OpenFault::None) return;
    EXPECT_EQ(opened.default_deck, c.file.parent_path() / c.default_deck);
    EXPECT_EQ(opened.default_name, c.default_name);
    // The cards of an opened deck and those of an import are held in different members, and the
    // kind tells which one to count.
    EXPECT_EQ(c.kind == InputKind::Deck ? opened.deck_cards.size() : opened.imported.cards.size(), c.cards);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, OpenInputTest,
    testing::Values(
        OpenCase{"lines", kTexts / "quizlet_default.txt", {}, InputKind::CardText, OpenFault::None, {},
                 "quizlet_default.8xp", "QUIZLETD", 2},
        OpenCase{"a package of one deck asked for", kPackages / "current.apkg", deck("spanish::verbs"),
                 InputKind::Package, OpenFault::None, {}, "Verbs.8xp", "VERBS", 4},
        OpenCase{"a package of several decks in a window offers them, parents first", kPackages / "french.apkg",
                 window(), InputKind::Package, OpenFault::None,
                 {{"French", 0, 3}, {"French::Verbs", 0, 3}, {"French::Verbs::Pass\xC3\xA9 compos\xC3\xA9", 1, 1},
                  {"French::Verbs::Pr\xC3\xA9sent", 2, 2}},
                 "french.8xp", "FRENCH", 0},
        OpenCase{"a parent deck chosen takes its subdecks", kPackages / "french.apkg",
                 [] { auto o = window(); o.deck = "French::Verbs"; return o; }(), InputKind::Package,
                 OpenFault::None, {}, "Verbs.8xp", "VERBS", 3},
        OpenCase{"a package for the tool gives every note without asking", kPackages / "french.apkg", {},
                 InputKind::Package, OpenFault::None, {}, "french.8xp", "FRENCH", 3},
        OpenCase{"a deck name the package lacks", kPackages / "current.apkg", deck("Spanish::Verb"),
                 InputKind::Package, OpenFault::NoSuchDeck, {}, {}, {}, 0},
        OpenCase{"a damaged package", kPackages / "truncated.apkg", {}, InputKind::Package, OpenFault::Package, {},
                 {}, {}, 0},
        OpenCase{"a package's option for card text", kTexts / "quizlet_default.txt", deck("Verbs"),
                 InputKind::CardText, OpenFault::NotAPackage, {}, {}, {}, 0},
        OpenCase{"a file that is not there", kTexts / "no-such-file.txt", {}, InputKind::CardText,
                 OpenFault::CannotRead, {}, {}, {}, 0}),
    [](const auto& info) {
        std::string name;
        // The name is copied into a std::string because a range-for cannot walk a const char*. The
        // cast is needed since isalnum has undefined behaviour for a negative char.
        for (const char c : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(OpenInput, ADeckOpensAsItsOwnCardsNameAndPathInAWindowAndAsNoCardTextForTheTool) {
    testing_support::TempFolder folder;
    const fs::path file = folder / "QDECK.8xp";
    testing_support::write_bytes(file, testing_support::from_hex(testing_support::kDefaultDeckHex));

    const auto opened = quizdeck::open_input({file, std::nullopt}, window());
    EXPECT_EQ(opened.kind, InputKind::Deck);
    EXPECT_EQ(opened.fault, OpenFault::None);
    EXPECT_EQ(opened.deck_name, "QDECK");
    EXPECT_EQ(opened.deck_cards, (std::vector<quizdeck::TextCard>{{U"Question #1", U"Answer #1"},
                                                                  {U"Question #2", U"Answer #2"}}));
    // The default is the very path that was opened, not a name worked out from it as for imports.
    EXPECT_EQ(opened.default_deck, file);

    // The same file with default options: the tool builds decks from card text, so a finished deck
    // is an input it must refuse with a clear problem.
    const auto built = quizdeck::open_input({file, std::nullopt}, {});
    EXPECT_EQ(built.kind, InputKind::CardText);
    ASSERT_EQ(built.imported.problems.size(), 1u);
    EXPECT_EQ(built.imported.problems[0].kind, quizdeck::ProblemKind::NotCardText);
}

TEST(OpenInput, ADamagedDeckSaysWhereInAWindow) {
    testing_support::TempFolder folder;
    auto bytes = testing_support::from_hex(testing_support::kDefaultDeckHex);
    // Keeps only the first 60 bytes. The file must still be recognised as a Deck, so that the
    // fault speaks of a damaged deck and not of unreadable text.
    bytes.resize(60);
    testing_support::write_bytes(folder / "cut.8xp", bytes);
    const auto opened = quizdeck::open_input({folder / "cut.8xp", std::nullopt}, window());
    EXPECT_EQ(opened.kind, InputKind::Deck);
    EXPECT_EQ(opened.fault, OpenFault::Deck);
    ASSERT_TRUE(opened.deck_fault);
}

TEST(OpenInput, BytesAreReadAsTheFileTheyAreNamedAfterWouldBe) {
    // No such file is needed: with bytes given, the path serves only as a name, which supplies the
    // extension and the default name "WORDS".
    const auto tsv = quizdeck::open_input({"words.tsv", std::string("chat\tcat\nchien\tdog\n")}, {});
    EXPECT_EQ(tsv.kind, InputKind::CardText);
    EXPECT_EQ(tsv.imported.cards.size(), 2u);
    EXPECT_EQ(tsv.default_name, "WORDS");

    // A package uploaded, not read from its file.
    const auto package_bytes = testing_support::read_bytes(kPackages / "current.apkg");
    // Built from a pair of iterators, so the length is kept; a package is a zip archive and holds
    // zero bytes, at which a C string would end.
    const auto package = quizdeck::open_input(
        {"Spanish.apkg", std::string(package_bytes.begin(), package_bytes.end())}, window());
    EXPECT_EQ(package.kind, InputKind::Package);
    EXPECT_EQ(package.offered.size(), 4u);  // a filtered deck, the parent and its two subdecks
}

// --format says how to read the bytes, whatever they look like.
TEST(OpenInput, APackageForcedToATextFormatIsReadAsThatText) {
    // Without the forced format this file is a Package. Which problems its bytes cause as text is
    // left open; there must only be some.
    const auto opened = quizdeck::open_input({kPackages / "current.apkg", std::nullopt},
                                             format(quizdeck::InputFormat::Lines));
    EXPECT_EQ(opened.kind, InputKind::CardText);
    EXPECT_FALSE(opened.imported.problems.empty());
}

TEST(OpenInput, AListOfDecksCountsEachDeckAndItsSubdecksAndReadsNoCards) {
    OpenOptions options;
    // Lists instead of importing. The list includes the empty "Default" deck, which a window is
    // not offered for the same package.
    options.list_decks = true;
    const auto opened = quizdeck::open_input({kPackages / "french.apkg", std::nullopt}, options);
    EXPECT_EQ(opened.fault, OpenFault::None);
    EXPECT_TRUE(opened.imported.cards.empty());
    EXPECT_EQ(opened.package.decks,
              (std::vector<PackageDeck>{{"Default", 0, 0},
                                        {"French", 0, 3},
                                        {"French::Verbs", 0, 3},
                                        {"French::Verbs::Pass\xC3\xA9 compos\xC3\xA9", 1, 1},
                                        {"French::Verbs::Pr\xC3\xA9sent", 2, 2}}));
}

// A window must never wait in open(2) for a named pipe's writer.
TEST(OpenInput, AWindowRefusesANamedPipeWithoutWaiting) {
    testing_support::TempFolder folder;
    // One name looks like card text and the other like a package, so the check must come before
    // either way of reading opens the file.
    for (const char* name : {"cards.txt", "deck.apkg"}) {
        const fs::path pipe = folder / name;
        // Nothing ever opens the pipe for writing, so a plain blocking open for reading would hang
        // the test instead of failing it.
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        const auto opened = quizdeck::open_input({pipe, std::nullopt}, window());
        EXPECT_EQ(opened.fault, OpenFault::CannotRead) << name;
        EXPECT_NE(opened.detail.find("not a regular file"), std::string::npos) << opened.detail;
    }
    // A folder is no regular file either, but it gets a message of its own.
    const auto folder_opened = quizdeck::open_input({folder.path(), std::nullopt}, window());
    EXPECT_EQ(folder_opened.fault, OpenFault::CannotRead);
    EXPECT_EQ(folder_opened.detail, "it is a folder");
}

}  // namespace
