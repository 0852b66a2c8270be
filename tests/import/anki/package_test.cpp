// Anki packages as Anki writes them (made by make_anki_packages.py): the
// cards each gives, its decks, every way a package can be refused, and the
// quizdeck executable run on them as a user runs it.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "import/anki/package.h"
#include "import/anki/package_cards.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace quizdeck::anki;

// Tests the reading of packages at two levels. The library tests pass a fixture through
// read_package_file or read_package, which yields notes and decks or throws a PackageError, and
// then through import_package, which turns the notes into cards and counts those that give none.
// The executable tests copy a fixture into a temporary folder, run quizdeck there through the
// shell, and compare its exit status, its messages and the decks it leaves. Both levels share the
// same fixtures, so a changed fixture or a reworded message usually has to be followed in both
// halves.
const fs::path kPackages = QUIZDECK_ANKI_FIXTURES;

// Binary mode keeps a package's bytes as they are. A file that cannot be opened gives an empty
// string rather than an error, so a missing log shows up as a failed comparison in the test that
// reads it.
std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

using quizdeck::Card;
using quizdeck::ImportNote;
using quizdeck::NoteKind;

// Imports whatever the query has already narrowed the package to: picking a deck happens while
// reading, picking cards happens here. The choice of fields stays unset, so the note type's own
// templates decide the sides; CardsAsAnkiAsks builds its own CardChoice when it needs fields.
PackageCards import_all(const Package& package, bool all_cards = false) {
    CardChoice choice;
    choice.all_cards = all_cards;
    return import_package(package, choice, quizdeck::ImportOptions{});
}

// The nine notes of the fixture, by id: HTML, a cloze, a one-field note type,
// media, entities, a note in both decks, a card in a filtered deck, an empty
// note. Sides in Windows-1252, as the deck holds them.
const std::vector<Card> kAllCards = {
    {"comer", "to eat (food)"}, {"[...] est", "Paris"}, {"hablar", "to speak"}, {"el gato", "the cat"},
    {"R&D", "\xE9t\xE9"},       {"ser", "to be"},         {"tener", "to have"},
};

class EveryLayout : public ::testing::TestWithParam<std::string> {};

// The nine notes are accounted for as 7 that give one card each, 1 with a single field and 1 that
// is empty. The same numbers must come out of every file, since the layouts differ only in how the
// collection is stored.
TEST_P(EveryLayout, GivesTheSameCardsAndDecks) {
    const std::string path = (kPackages / GetParam()).string();
    // No deck is named, so the whole package is read. This is the one query here that sets the
    // second member, and the one test that goes on to look at package.decks.
    const Package package = read_package_file(path, {std::nullopt, true});
    const PackageCards found = import_all(package);
    EXPECT_TRUE(found.imported.problems.empty());
    EXPECT_EQ(found.imported.cards, kAllCards);
    EXPECT_EQ(found.notes, 9u);
    EXPECT_EQ(found.one_field, 1u);
    EXPECT_EQ(found.empty, 1u);
    // The vectors are compared element by element, so the order of the kinds matters as well as
    // their counts.
    const std::vector<ImportNote> notes = {{NoteKind::SidesJoined, 1}, {NoteKind::MediaRemoved, 2}};
    EXPECT_EQ(found.imported.notes, notes);  // "to eat<br>(food)"; [sound:] and <img> in one note

    std::vector<std::pair<std::string, std::size_t>> decks;
    for (const auto& deck : package.decks) decks.emplace_back(deck.name, deck.notes);
    // A count covers a deck's own notes and not its subdecks', which is why Spanish has 0. The
    // counts add up to 11 for nine notes because two notes are in two decks each: "ser" in Nouns
    // and Verbs, "tener" in Verbs and the filtered deck. Decks with no notes are listed here,
    // while the executable's --list-decks leaves them out.
    const std::vector<std::pair<std::string, std::size_t>> expected = {
        {"Custom Study Session", 1}, {"Default", 0}, {"Spanish", 0}, {"Spanish::Nouns", 6}, {"Spanish::Verbs", 4}};
    EXPECT_EQ(decks, expected);
    // A filtered deck holds its cards, which count in their home deck too, as Anki's deck search has it.
    EXPECT_EQ(import_all(read_package_file(path, {"custom study session"})).imported.cards,
              (std::vector<Card>{{"tener", "to have"}}));

    // One card for each of the 4 notes counted in Spanish::Verbs, in the order of kAllCards.
    // "tener" is here although it is also in the filtered deck.
    const std::vector<Card> verb_cards = {
        {"comer", "to eat (food)"}, {"hablar", "to speak"}, {"ser", "to be"}, {"tener", "to have"}};
    EXPECT_EQ(import_all(read_package_file(path, {"Spanish::Verbs"})).imported.cards, verb_cards);
    // The reverse card of "ser" is in Nouns: asked back to front.
    const auto nouns = import_all(read_package_file(path, {"Spanish::Nouns"})).imported.cards;
    // Only the presence of this card is checked. With no deck chosen the same note gives {"ser",
    // "to be"}, so the deck decides which of a note's cards is taken.
    EXPECT_NE(std::find(nouns.begin(), nouns.end(), Card{"to be", "ser"}), nouns.end());
}

// current: zstd collection.anki21b beside the placeholder collection.anki2,
// left in WAL mode; legacy: "Support older Anki versions"; oldest: Anki 2.0.
INSTANTIATE_TEST_SUITE_P(AnkiPackages, EveryLayout,
                         ::testing::Values("current.apkg", "current.colpkg", "legacy.apkg", "oldest.apkg"),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                             // GoogleTest accepts only letters, digits and underscores in a name,
                             // so "current.apkg" becomes "current_apkg". The extension has to stay
                             // in it, or the two "current" files would get the same name. The cast
                             // is needed because isalnum is undefined for a negative char.
                             std::string name = param.param;
                             for (auto& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// package.collection names the zip entry that was read. current.apkg holds a collection.anki2 as
// well, so a reader that settled for the oldest name would fail on the first line but pass on the
// last.
TEST(AnkiPackage, ReadsTheNewestCollectionNeverThePlaceholder) {
    EXPECT_EQ(read_package_file((kPackages / "current.apkg").string()).collection, "collection.anki21b");
    EXPECT_EQ(read_package_file((kPackages / "legacy.apkg").string()).collection, "collection.anki21");
    EXPECT_EQ(read_package_file((kPackages / "oldest.apkg").string()).collection, "collection.anki2");
}

// read_package takes the package's contents, not its path. It has to reach the same cards, as the
// executable's standard input has no file to open.
TEST(AnkiPackage, BytesInMemoryReadAsTheFile) {
    const std::string bytes = read_text(kPackages / "current.apkg");
    ASSERT_TRUE(looks_like_zip(bytes));
    EXPECT_EQ(import_all(read_package(bytes)).imported.cards, kAllCards);
}

TEST(AnkiPackage, ProblemsNameTheNotesPlace) {
    // 600 notes: past 250 the cards are counted, not converted.
    const PackageCards many = import_all(read_package_file((kPackages / "many.apkg").string()));
    EXPECT_EQ(many.imported.card_count, 600u);
    // One problem stands for the whole excess, not one for each of the 350 cards over the limit.
    // This is an ASSERT because the next lines read element 0.
    ASSERT_EQ(many.imported.problems.size(), 1u);
    EXPECT_EQ(many.imported.problems[0].kind, quizdeck::ProblemKind::TooManyCards);
    // For a package the line number is a note's place counted from 1; 251 is the first one past
    // the 250 that fit.
    EXPECT_EQ(many.imported.problems[0].line, 251u);
}

struct Refusal {
    const char* name;
    const char* file;
    PackageFault fault;
    const char* detail;  // a part of the detail, or ""
    // Left out in most rows, which then read the whole package. The damaged-page.apkg rows use it
    // to show that the fault is found both by a full read and by a read of the one deck whose
    // notes lie on that page.
    std::optional<std::string> deck{};  // read for this deck (--deck)
};

// GoogleTest finds this by argument-dependent lookup and prints the file name in a failure, where
// it would otherwise dump the struct's bytes.
void PrintTo(const Refusal& r, std::ostream* out) { *out << r.file; }

class Refused : public ::testing::TestWithParam<Refusal> {};

// Each package is read twice, by path and from memory, and both ways must end in the same fault
// and detail. A check made in only one of the two readers fails here under its own trace line.
TEST_P(Refused, WithTheFaultFound) {
    const Refusal& r = GetParam();
    for (const bool from_file : {true, false}) {
        SCOPED_TRACE(from_file ? "from the file" : "from bytes");
        try {
            const auto path = kPackages / r.file;
            const PackageQuery query{r.deck};
            // The result is dropped, since only the exception matters. Both branches yield a
            // Package, as the conditional operator needs a common type.
            from_file ? read_package_file(path.string(), query) : read_package(read_text(path), query);
            // ADD_FAILURE does not return, so a package wrongly accepted from the file is still
            // tried from bytes.
            ADD_FAILURE() << "read without an error";
        } catch (const PackageError& e) {
            EXPECT_EQ(e.fault(), r.fault) << e.detail();
            EXPECT_NE(e.detail().find(r.detail), std::string::npos) << e.detail();
            // The version is checked just for this fault: the fixture declares 4, one more than
            // the newest version that is read.
            if (r.fault == PackageFault::NewerFormat) {
                EXPECT_EQ(e.version(), 4u);
            }
        }
    }
}

// Two limits are told apart. A collection larger than 256 MiB is CollectionTooLarge, while one
// that needs more memory than a package of its size is allowed is TooDemanding, even if it would
// also pass 256 MiB later, as huge-unsized.apkg does. A row's first string becomes its test name,
// so it must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    AnkiPackages, Refused,
    ::testing::Values(Refusal{"not_a_zip", "not-a-zip.apkg", PackageFault::NotZip, ""},
                      Refusal{"zip_without_collection", "other-zip.apkg", PackageFault::NotPackage, ""},
                      Refusal{"newer_format", "newer.apkg", PackageFault::NewerFormat, ""},
                      Refusal{"placeholder_without_its_collection", "placeholder-only.apkg", PackageFault::Damaged,
                              "collection.anki21b is missing"},
                      Refusal{"zip_cut_in_half", "truncated.apkg", PackageFault::Damaged, "truncated"},
                      Refusal{"entry_failing_its_crc", "bad-crc.colpkg", PackageFault::Damaged, "anki21b"},
                      Refusal{"entry_compressed_with_bzip2", "bzip2.apkg", PackageFault::Damaged,
                              "collection.anki21b is stored in a way Anki does not write (compression method 12)"},
                      Refusal{"entry_with_a_password", "encrypted.apkg", PackageFault::Damaged,
                              "collection.anki21b is stored in a way Anki does not write (it is encrypted)"},
                      Refusal{"zstd_stream_cut", "cut-zstd.apkg", PackageFault::Damaged, "truncated"},
                      Refusal{"database_cut_in_half", "truncated-collection.apkg", PackageFault::Damaged, ""},
                      Refusal{"not_a_database", "not-a-database.apkg", PackageFault::Damaged, ""},
                      // The page holding French::Nouns' last notes.
                      Refusal{"a_damaged_page_of_notes", "damaged-page.apkg", PackageFault::Damaged,
                              "collection.anki21b is damaged (database disk image is malformed)"},
                      Refusal{"a_damaged_page_of_the_decks_notes", "damaged-page.apkg", PackageFault::Damaged,
                              "collection.anki21b is damaged (database disk image is malformed)", "French::Nouns"},
                      Refusal{"null_fields", "null-fields.apkg", PackageFault::Damaged, "field"},
                      Refusal{"notes_a_view", "view-notes.apkg", PackageFault::Damaged, "notes"},
                      Refusal{"zstd_frame_over_the_cap", "huge.apkg", PackageFault::CollectionTooLarge, "256 MiB"},
                      // Past what a package of its size is given long before the cap.
                      Refusal{"zstd_stream_over_the_cap", "huge-unsized.apkg", PackageFault::TooDemanding,
                              "collection.anki21b needs more than 48 MiB of memory"},
                      Refusal{"a_field_of_200_mb", "big-field.apkg", PackageFault::TooDemanding,
                              "collection.anki21b needs more than 48 MiB of memory"},
                      Refusal{"a_field_computed_by_the_database", "generated-column.apkg", PackageFault::Damaged,
                              "the column flds of notes is computed by the database"},
                      Refusal{"a_field_computed_once_and_stored", "stored-generated-column.apkg",
                              PackageFault::Damaged, "the column flds of notes is computed by the database"},
                      Refusal{"notes_a_virtual_table", "virtual-notes.apkg", PackageFault::Damaged,
                              "notes is not a table Anki writes (it is a virtual table)"},
                      Refusal{"plain_collection_over_the_cap", "huge-legacy.apkg",
                              PackageFault::CollectionTooLarge, "256 MiB"}),
    [](const ::testing::TestParamInfo<Refusal>& param) { return std::string(param.param.name); });

// A file that cannot be opened has a fault of its own, apart from Damaged, and the detail carries
// the system's reason.
TEST(AnkiPackage, MissingFileCannotBeRead) {
    try {
        read_package_file((kPackages / "no-such.apkg").string());
        ADD_FAILURE() << "read without an error";
    } catch (const PackageError& e) {
        EXPECT_EQ(e.fault(), PackageFault::CannotRead);
        EXPECT_NE(e.detail().find("No such file"), std::string::npos) << e.detail();
    }
}

// Having no cards is no error at this level: the import returns normally, and its 3 notes are
// split into 1 with one field and 2 empty ones. The executable is what turns the same package into
// a refusal, in the all_notes_empty row of ToolRefuses.
TEST(AnkiPackage, EmptyNotesGiveNoCards) {
    const PackageCards found = import_all(read_package_file((kPackages / "empty-notes.apkg").string()));
    EXPECT_EQ(found.imported.card_count, 0u);
    EXPECT_EQ(found.notes, 3u);
    EXPECT_EQ(found.one_field, 1u);
    EXPECT_EQ(found.empty, 2u);
}

// ---- Cards as Anki asks them -----------------------------------------------

struct AnkiCards {
    const char* name;
    // Without a value the whole package is read. Names match in any case, as "VOCAB" does below,
    // and a parent deck takes in its subdecks.
    std::optional<std::string> deck;
    // False takes the first card of each note among those in the chosen deck; true takes all of
    // them. A cloze note gives one card for each of its numbers either way.
    bool all_cards;
    // The order is part of the expectation: notes in package order, and within a note its cards in
    // template order.
    std::vector<Card> cards;
    // The question's field comes first, then the answer's, each by name in any case or by number
    // from 1. For a note with Rank, French and English, {"3", "2"} asks "the" and answers "le".
    std::optional<std::pair<std::string, std::string>> fields{};  // --fields
};

void PrintTo(const AnkiCards& c, std::ostream* out) { *out << c.name; }

class CardsAsAnkiAsks : public ::testing::TestWithParam<AnkiCards> {};

// The same notes in the current schema (note types, fields and templates in
// tables, the templates' text in protocol buffers) and in the models JSON.
TEST_P(CardsAsAnkiAsks, InBothSchemas) {
    const AnkiCards& c = GetParam();
    for (const char* file : {"anki-cards.apkg", "anki-cards-legacy.apkg"}) {
        SCOPED_TRACE(file);
        const Package package = read_package_file((kPackages / file).string(), {c.deck});
        CardChoice choice;
        choice.all_cards = c.all_cards;
        // Set only when the row names fields. A choice that is always present would override the
        // templates and leave the other rows without the behaviour they test.
        if (c.fields) choice.fields = quizdeck::FieldChoice{c.fields->first, c.fields->second};
        const PackageCards found = import_package(package, choice, quizdeck::ImportOptions{});
        EXPECT_TRUE(found.imported.problems.empty());
        EXPECT_EQ(found.imported.cards, c.cards);
    }
}

// A deck filters cards and not just notes. With every card asked for, Frequency gives {"of", "de"}
// but not {"the", "le"}, which appears only when the whole package is read, because that card lies
// in another deck. Likewise Vocab takes one card from each note although its two cards sit in
// different subdecks. Naming fields makes a cloze note a single card of plain text, so "un deux"
// gives one card instead of two and may have an empty answer.
INSTANTIATE_TEST_SUITE_P(
    AnkiPackages, CardsAsAnkiAsks,
    ::testing::Values(
        // Rank / French / English, the front {{text:French}}: the rank is no side.
        AnkiCards{"rank_first", "Frequency", false, {{"le", "the"}, {"de", "of"}}},
        AnkiCards{"rank_first_every_card", "Frequency", true, {{"le", "the"}, {"de", "of"}, {"of", "de"}}},
        AnkiCards{"forward_deck", "Vocab::Forward", false, {{"chat", "cat"}, {"chien", "dog"}}},
        AnkiCards{"reverse_deck_asks_reversed", "Vocab::Reverse", false, {{"cat", "chat"}, {"dog", "chien"}}},
        AnkiCards{"parent_deck_first_card_of_each", "Vocab", false, {{"chat", "cat"}, {"chien", "dog"}}},
        AnkiCards{"parent_deck_every_card", "VOCAB", true,
                  {{"chat", "cat"}, {"cat", "chat"}, {"chien", "dog"}, {"dog", "chien"}}},
        AnkiCards{"cloze_hint_and_two_numbers", "Clozes", false,
                  {{"[ville] IT", "Rome"}, {"[...] deux", "un"}, {"un [...]", "deux"}}},
        AnkiCards{"fields_by_name", "Frequency", false, {{"le", "the"}, {"de", "of"}}, {{"French", "english"}}},
        AnkiCards{"fields_by_number", "Frequency", false, {{"the", "le"}, {"of", "de"}}, {{"3", "2"}}},
        AnkiCards{"fields_of_a_cloze_note_as_text", "Clozes", false, {{"Rome IT", "capitale"}, {"un deux", ""}}, {{"1", "2"}}},
        AnkiCards{"type_in_answer", "Espa\xC3\xB1ol::Verbos", false, {{"oui", "yes"}, {"hablar", "to speak"}}},
        AnkiCards{"whole_package",
                  std::nullopt,
                  false,
                  {{"le", "the"},
                   {"de", "of"},
                   {"chat", "cat"},
                   {"chien", "dog"},
                   {"[ville] IT", "Rome"},
                   {"[...] deux", "un"},
                   {"un [...]", "deux"},
                   {"oui", "yes"},
                   {"hablar", "to speak"}}},
        AnkiCards{"whole_package_every_card",
                  std::nullopt,
                  true,
                  {{"le", "the"},
                   {"the", "le"},
                   {"de", "of"},
                   {"of", "de"},
                   {"chat", "cat"},
                   {"cat", "chat"},
                   {"chien", "dog"},
                   {"dog", "chien"},
                   {"[ville] IT", "Rome"},
                   {"[...] deux", "un"},
                   {"un [...]", "deux"},
                   {"oui", "yes"},
                   {"hablar", "to speak"}}}),
    [](const ::testing::TestParamInfo<AnkiCards>& param) { return std::string(param.param.name); });

// A note falls under one kind only, so the kinds add up to the notes: 1 + 1 + 2 + 1 = 5, with none
// left to give a card.
TEST(AnkiPackage, NotesThatAreNoCardAreCountedOnceByKind) {
    const Package package = read_package_file((kPackages / "anki-cards.apkg").string(), {"Pictures"});
    const PackageCards found = import_all(package);
    EXPECT_EQ(found.notes, 5u);
    EXPECT_EQ(found.with_cards, 0u);
    EXPECT_EQ(found.one_field, 1u);
    EXPECT_EQ(found.empty, 1u);
    EXPECT_EQ(found.media_only, 2u);
    EXPECT_EQ(found.image_occlusion, 1u);
    EXPECT_EQ(found.image_occlusion_types, std::vector<std::string>{"Image Occlusion"});
}

TEST(AnkiPackage, DeckReadsOnlyItsNotes) {
    const Package package = read_package_file((kPackages / "anki-cards.apkg").string(), {"vocab::reverse"});
    ASSERT_EQ(package.notes.size(), 2u);
    // Each note keeps just the card that is in the chosen deck. Card 1 is the one that asks back
    // to front, as the reverse_deck_asks_reversed row shows.
    EXPECT_EQ(package.notes[0].cards, std::vector<std::uint16_t>{1});
    // An unknown deck is not a PackageError: the package comes back with no notes. The executable
    // builds its "no deck named" message on top of that.
    EXPECT_TRUE(read_package_file((kPackages / "anki-cards.apkg").string(), {"Vocab::Sideways"}).notes.empty());
}

// SQLite checks a page as it reads it: a deck whose notes lie elsewhere is read whole.
TEST(AnkiPackage, ADamagedPageRefusesOnlyTheReadsThatReachIt) {
    const Package package = read_package_file((kPackages / "damaged-page.apkg").string(), {"french::verbs"});
    const PackageCards found = import_all(package);
    EXPECT_EQ(found.notes, 200u);
    // An ASSERT, since front() and back() on an empty vector are undefined. The first and last
    // cards together with the count show that no note at either end was lost to the damaged page.
    ASSERT_EQ(found.imported.cards.size(), 200u);
    EXPECT_EQ(found.imported.cards.front(), (Card{"q000", "a000"}));
    EXPECT_EQ(found.imported.cards.back(), (Card{"q199", "a199"}));
}

// ---- The executable --------------------------------------------------------

struct ToolRun {
    // Stays -1 when the shell did not exit normally, so it can never match an expected exit code.
    int status = -1;
    std::string out, err;
};

std::string shell_quoted(const std::string& word) {
    std::string out = "'";
    // Nothing can be escaped inside single quotes, so a quote in the word closes the string, adds
    // an escaped quote and opens it again: it's becomes 'it'\''s'. Deck names with spaces, such as
    // Custom Study Session, reach the program as one argument this way.
    for (const char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs the executable in a work folder of its own and keeps its output in a second folder, so that
// the logs never appear among the files a run leaves.
class PackageTool : public ::testing::Test {
protected:
    // Standard input defaults to /dev/null so that a run cannot wait for the terminal. The
    // redirections belong to the command after &&, so a relative stdin_file would be looked up in
    // the work folder; the test that pipes a package passes the path under kPackages.
    ToolRun quizdeck(const std::vector<std::string>& args, const std::string& stdin_file = "/dev/null") {
        std::string command = "cd " + shell_quoted(work_.path().string()) + " && " + QUIZDECK_EXECUTABLE;
        for (const auto& arg : args) command += " " + shell_quoted(arg);
        command += " <" + shell_quoted(stdin_file) + " >" + shell_quoted((logs_.path() / "out").string()) +
                   " 2>" + shell_quoted((logs_.path() / "err").string());
        const int raw = std::system(command.c_str());
        // system() returns a wait status, not an exit code, and has to be taken apart first. The
        // logs are read right away because the next run overwrites them, and several tests compare
        // the results of two runs.
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_text(logs_.path() / "out"),
                read_text(logs_.path() / "err")};
    }
    // Works on a copy because decks are written into the folder the run starts in. The returned
    // name is relative to that folder, and it is also the name the program's messages begin with.
    // A second argument stores the copy under another name.
    std::string fixture(const std::string& name, const std::string& as = "") {
        const std::string target = as.empty() ? name : as;
        fs::copy_file(kPackages / name, work_.path() / target, fs::copy_options::overwrite_existing);
        return target;
    }
    std::vector<std::string> decks_written() {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(work_.path())) {
            if (entry.path().extension() == ".8xp") out.push_back(entry.path().filename().string());
        }
        // Directory iteration has no set order, so the names are sorted before they are compared
        // with a fixed list.
        std::sort(out.begin(), out.end());
        return out;
    }
    // GoogleTest builds a new fixture object for each test, so both folders start out empty.
    testing_support::TempFolder work_, logs_;
};

TEST_F(PackageTool, BuildsTheDeckOfAPackage) {
    const auto input = fixture("current.apkg");
    // Skipped notes and dropped media are warnings: the status stays 0 and the deck is written.
    // The 7 cards and the 2 skipped notes make up the fixture's nine.
    const auto run = quizdeck({"build", input});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err,
              "current.apkg: warning: 1 note skipped: a note type of one field gives no answer\n"
              "current.apkg: warning: 1 note skipped: the fields its card shows are empty\n"
              "current.apkg: warning: 1 side held line breaks or blocks, joined with a space: the calculator "
              "shows each side on one line\n"
              "current.apkg: warning: 2 sounds and images left out: media cannot go on the calculator\n"
              "wrote current.8xp: 7 cards, calculator name CURRENT\n");
    // Reads the written deck back, which tests the file itself and not just the report. The dump
    // is UTF-8, so a letter that kAllCards holds as E9 appears here as C3 A9.
    const auto dump = quizdeck({"dump", "--format", "tsv", "current.8xp"});
    EXPECT_EQ(dump.out,
              "comer\tto eat (food)\n[...] est\tParis\nhablar\tto speak\nel gato\tthe cat\nR&D\t\xC3\xA9t\xC3\xA9\n"
              "ser\tto be\ntener\tto have\n");
    EXPECT_EQ(quizdeck({"dump", "--info", "current.8xp"}).out.find("CURRENT") != std::string::npos, true);
}

TEST_F(PackageTool, ReadsAZipWhateverItsNameAndFromStandardInput) {
    // The name has no package extension, so the zip has to be recognized by its contents. Standard
    // input has no name at all and is reported as <stdin>.
    fixture("current.apkg", "download.txt");
    const auto named = quizdeck({"check", "download.txt"});
    EXPECT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(named.out, "download.txt: 7 cards\n");
    const auto piped = quizdeck({"check", "-"}, (kPackages / "current.apkg").string());
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, "<stdin>: 7 cards\n");
}

TEST_F(PackageTool, ListsDecksWithTheirNoteCounts) {
    const auto input = fixture("many.apkg");
    const auto run = quizdeck({"build", "--list-decks", input});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "150\tFrench::Nouns\n450\tFrench::Verbs\n");
    // --list-decks turns even a build into a listing, and no deck may be left behind.
    EXPECT_TRUE(decks_written().empty());
}

TEST_F(PackageTool, ListsAndPicksAFilteredDeck) {
    const auto input = fixture("current.apkg");
    const auto list = quizdeck({"check", "--list-decks", input});
    EXPECT_EQ(list.status, 0) << list.err;
    // Default and Spanish have no notes of their own and are left out, though package.decks holds
    // them with a count of 0.
    EXPECT_EQ(list.out, "1\tCustom Study Session\n6\tSpanish::Nouns\n4\tSpanish::Verbs\n");
    const auto run = quizdeck({"build", "--deck", "Custom Study Session", input});
    EXPECT_EQ(run.status, 0) << run.err;
    // The file keeps the deck's name with its spaces. The calculator name drops them, goes to
    // capitals and is cut to 8 characters: CUSTOMSTUDYSESSION gives CUSTOMST.
    EXPECT_EQ(run.err, "wrote Custom Study Session.8xp: 1 card, calculator name CUSTOMST\n");
}

TEST_F(PackageTool, DeckPicksOneDeck) {
    const auto input = fixture("many.apkg");
    const auto run = quizdeck({"build", "--deck", "French::Nouns", input});
    EXPECT_EQ(run.status, 0) << run.err;
    // Only the last level of the deck's name goes into the file name, so French::Nouns is written
    // as Nouns.8xp.
    EXPECT_EQ(run.err, "wrote Nouns.8xp: 150 cards, calculator name NOUNS\n");
    const auto dump = quizdeck({"dump", "Nouns.8xp"});
    // The plain dump gives a card two lines, question and answer, so 150 cards are 300 lines. They
    // start at q450 because the 450 verb notes, q000 to q449, come first in the package.
    EXPECT_EQ(std::count(dump.out.begin(), dump.out.end(), '\n'), 300);
    EXPECT_EQ(dump.out.substr(0, 10), "q450\na450\n");
}

TEST_F(PackageTool, MoreThanADeckHoldsNamesSplit) {
    const auto input = fixture("many.apkg");
    const auto all = quizdeck({"build", input});
    EXPECT_EQ(all.status, 1);
    EXPECT_EQ(all.err,
              "many.apkg: 600 cards, more than the 250 a deck holds; give --split to write them as several decks, "
              "or pick one deck with --deck NAME (--list-decks lists them)\n");
    // The advice to pick a deck is dropped once one has been picked, since only --split can still
    // help. Both refusals come before any file is written.
    const auto one = quizdeck({"build", "--deck", "French::Verbs", input});
    EXPECT_EQ(one.status, 1);
    EXPECT_EQ(one.err, "many.apkg: 450 cards, more than the 250 a deck holds; give --split to write them as several "
                       "decks\n");
    EXPECT_TRUE(decks_written().empty());
}

TEST_F(PackageTool, SplitWritesDecksOf250InNoteOrder) {
    const auto input = fixture("many.apkg");
    const auto all = quizdeck({"build", "--split", input});
    EXPECT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(decks_written(), (std::vector<std::string>{"many-1.8xp", "many-2.8xp", "many-3.8xp"}));
    // 600 cards split into 250, 250 and 100. Each part must begin where the one before it ended,
    // and the ten characters compared are exactly its first question and answer with their line
    // ends.
    const struct { const char* deck; const char* name; std::size_t cards; const char* first; } parts[] = {
        {"many-1.8xp", "MANY1", 250, "q000\na000\n"},
        {"many-2.8xp", "MANY2", 250, "q250\na250\n"},
        {"many-3.8xp", "MANY3", 100, "q500\na500\n"},
    };
    for (const auto& part : parts) {
        SCOPED_TRACE(part.deck);
        const auto dump = quizdeck({"dump", part.deck});
        EXPECT_EQ(static_cast<std::size_t>(std::count(dump.out.begin(), dump.out.end(), '\n')), 2 * part.cards);
        EXPECT_EQ(dump.out.substr(0, 10), part.first);
        EXPECT_NE(quizdeck({"dump", "--info", part.deck}).out.find(part.name), std::string::npos);
    }

    // Clears the first run's decks, as decks_written() lists whatever is in the folder and would
    // otherwise count them with the second run's.
    fs::remove_all(work_.path() / "many-1.8xp");
    fs::remove_all(work_.path() / "many-2.8xp");
    fs::remove_all(work_.path() / "many-3.8xp");
    // Here 450 cards make parts of 250 and 200. The file names come from the deck and the
    // calculator names from -n, and both get the part's number.
    const auto verbs = quizdeck({"build", "--split", "--deck", "French::Verbs", input, "-n", "VERBS"});
    EXPECT_EQ(verbs.status, 0) << verbs.err;
    EXPECT_EQ(decks_written(), (std::vector<std::string>{"Verbs-1.8xp", "Verbs-2.8xp"}));
    const auto second = quizdeck({"dump", "Verbs-2.8xp"});
    EXPECT_EQ(std::count(second.out.begin(), second.out.end(), '\n'), 400);  // 200 cards
    EXPECT_EQ(second.out.substr(0, 10), "q250\na250\n");
    EXPECT_NE(quizdeck({"dump", "--info", "Verbs-2.8xp"}).out.find("VERBS2"), std::string::npos);
}

TEST_F(PackageTool, DeckNamesAreMatchedAsAnkiMatchesThem) {
    const auto input = fixture("current.apkg");
    // A parent deck holds its subdecks, in note order.
    const auto parent = quizdeck({"check", "--deck", "Spanish", input});
    EXPECT_EQ(parent.status, 0) << parent.err;
    // Nouns has 6 notes and Verbs 4, but "ser" is in both and counts once, which leaves 9. Two of
    // those give no card, hence 7.
    EXPECT_EQ(parent.out, "current.apkg: 7 cards\n");
    const auto other_case = quizdeck({"check", "--deck", "spanish::VERBS", input});
    EXPECT_EQ(other_case.status, 0) << other_case.err;
    EXPECT_EQ(other_case.out, "current.apkg: 4 cards\n");
    // A name has to match in full, apart from its case. A near miss, or a last level given without
    // its parent, gets a suggestion and status 1 and is never accepted as if it had matched.
    const auto near = quizdeck({"check", "--deck", "Spanish::Verb", input});
    EXPECT_EQ(near.status, 1);
    EXPECT_EQ(near.err, "current.apkg: no deck named \"Spanish::Verb\"; did you mean \"Spanish::Verbs\"? (\"::\" "
                        "between levels, in any case); quizdeck check --list-decks current.apkg lists them\n");
    const auto level = quizdeck({"check", "--deck", "nouns", input});
    EXPECT_EQ(level.status, 1);
    EXPECT_NE(level.err.find("did you mean \"Spanish::Nouns\"?"), std::string::npos) << level.err;
    // A name unlike any deck must not draw a suggestion, so what is checked is that the phrase is
    // absent.
    const auto far = quizdeck({"check", "--deck", "Chemistry", input});
    EXPECT_EQ(far.err.find("did you mean"), std::string::npos) << far.err;
}

TEST_F(PackageTool, EachDeckIsWrittenUnderItsOwnName) {
    const auto input = fixture("anki-cards.apkg");
    // Typed decomposed (n + combining tilde), stored composed.
    const auto verbos = quizdeck({"build", "--deck", "Espan\xCC\x83ol::verbos", input});
    EXPECT_EQ(verbos.status, 0) << verbos.err;
    EXPECT_EQ(verbos.err, "wrote verbos.8xp: 2 cards, calculator name VERBOS\n");
    const auto reverse = quizdeck({"build", "--deck", "Vocab::Reverse", input});
    EXPECT_EQ(reverse.status, 0) << reverse.err;
    EXPECT_EQ(decks_written(), (std::vector<std::string>{"Reverse.8xp", "verbos.8xp"}));
    // The reversed direction has to survive into the written file, not just into the import's
    // result.
    EXPECT_EQ(quizdeck({"dump", "--format", "tsv", "Reverse.8xp"}).out, "cat\tchat\ndog\tchien\n");
}

TEST_F(PackageTool, NotesThatAreNoCardAreCountedByKind) {
    const auto input = fixture("anki-cards.apkg");
    // The same five notes as in the library test of this deck, now in the user's words. Warnings
    // alone leave the status at 0, as in BuildsTheDeckOfAPackage; it is 1 here because no card
    // remains.
    const auto run = quizdeck({"check", "--deck", "Pictures", input});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "anki-cards.apkg: warning: 1 note skipped: a note type of one field gives no answer\n"
              "anki-cards.apkg: warning: 1 note skipped: the fields its card shows are empty\n"
              "anki-cards.apkg: warning: 2 notes skipped: a side held only sounds or images, which cannot go on the "
              "calculator\n"
              "anki-cards.apkg: warning: 1 note skipped: Image Occlusion (note type \"Image Occlusion\") asks about "
              "parts of a picture, which the calculator cannot show\n"
              "anki-cards.apkg: no cards: no note of deck \"Pictures\" gives a card with a question and an answer\n");
}

TEST_F(PackageTool, FieldsNamesFieldsTheNoteTypeHas) {
    const auto input = fixture("anki-cards.apkg");
    // The unknown field is reported for each note type's notes as a skip, and the run fails only
    // because nothing is left after it.
    const auto run = quizdeck({"check", "--deck", "Frequency", "--fields", "French,Nope", input});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "anki-cards.apkg: warning: 2 notes skipped: the note type has no field \"Nope\", which --fields names\n"
              "anki-cards.apkg: no cards: no note of deck \"Frequency\" gives a card with a question and an answer\n");
    const auto both = quizdeck({"check", "--fields", "2,3", "--all-cards", input});
    // Status 2 marks a command line that contradicts itself, while 1 is for input that cannot be
    // used.
    EXPECT_EQ(both.status, 2);
    EXPECT_EQ(both.err, "quizdeck check: --fields and --all-cards cannot go together: --fields makes one card a note\n");
}

TEST_F(PackageTool, AllCardsNeedsAPackage) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the program opens it.
    std::ofstream(work_.path() / "cards.txt") << "chat\ncat\n";
    const auto run = quizdeck({"check", "--all-cards", "cards.txt"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "cards.txt: not an Anki package: --all-cards is for .apkg and .colpkg files\n");
}

TEST_F(PackageTool, DeckOptionsNeedAPackage) {
    std::ofstream(work_.path() / "cards.txt") << "chat\ncat\n";
    const auto run = quizdeck({"build", "--deck", "French", "cards.txt"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "cards.txt: not an Anki package: --deck is for .apkg and .colpkg files\n");
    EXPECT_TRUE(decks_written().empty());
}

struct ToolRefusal {
    const char* name;
    const char* file;
    const char* message;  // after "FILE: "
};

void PrintTo(const ToolRefusal& r, std::ostream* out) { *out << r.file; }

// PackageTool already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ToolRefuses : public PackageTool, public ::testing::WithParamInterface<ToolRefusal> {};

TEST_P(ToolRefuses, WithOneLineAndNothingWritten) {
    const ToolRefusal& r = GetParam();
    const auto input = fixture(r.file);
    const auto run = quizdeck({"build", input});
    EXPECT_EQ(run.status, 1);
    // Starts at the last place where the input's name opens a message, which steps over earlier
    // warnings, such as those for skipped notes. The comparison runs to the end of the output, so
    // nothing may follow the refusal. If the name is missing altogether, substr throws and the
    // test fails.
    EXPECT_EQ(run.err.substr(run.err.rfind(input + ": ")), input + ": " + r.message + "\n");
    EXPECT_TRUE(decks_written().empty());
}

// Where Refused looks for a fault and part of its detail, these rows fix the whole sentence the
// user sees, with the advice that goes with each fault. The long side is a limit of the deck and
// not a fault of the package: "le papillon de nuit" has 19 characters against 14, and the message
// gives the note's place in the package.
INSTANTIATE_TEST_SUITE_P(
    AnkiPackages, ToolRefuses,
    ::testing::Values(
        ToolRefusal{"not_a_zip", "not-a-zip.apkg",
                    "not an Anki package: the file is not a zip (Anki's File > Export writes .apkg and .colpkg as "
                    "zips)"},
        ToolRefusal{"zip_without_collection", "other-zip.apkg",
                    "a zip, but not an Anki package: it holds no collection.anki21b, collection.anki21 or "
                    "collection.anki2"},
        ToolRefusal{"newer_format", "newer.apkg",
                    "an Anki package of a newer format (version 4) than quizdeck reads (versions 1 to 3): export it "
                    "again with \"Support older Anki versions\" ticked"},
        ToolRefusal{"truncated_zip", "truncated.apkg",
                    "the package is damaged or truncated: the zip is truncated (its directory is missing); "
                    "download or export it again"},
        ToolRefusal{"damaged_database", "truncated-collection.apkg",
                    "the package is damaged or truncated: collection.anki21b is damaged (database disk image is "
                    "malformed); download or export it again"},
        ToolRefusal{"all_notes_empty", "empty-notes.apkg",
                    "no cards: no note of the package gives a card with a question and an answer"},
        ToolRefusal{"side_too_long_names_its_note", "long-side.apkg",
                    "note 2: question \"le papillon de nuit\" is 19 characters long, more than 14"},
        ToolRefusal{"over_the_cap", "huge.apkg",
                    "the collection is too large: collection.anki21b is larger than 256 MiB uncompressed, the most "
                    "quizdeck reads; export only the deck you need"},
        ToolRefusal{"more_memory_than_its_size_accounts_for", "big-field.apkg",
                    "the collection asks more than quizdeck gives a package of this size: collection.anki21b needs "
                    "more than 48 MiB of memory; export only the deck you need"},
        ToolRefusal{"a_column_computed_by_the_database", "generated-column.apkg",
                    "the package is damaged or truncated: collection.anki21b: the column flds of notes is computed "
                    "by the database, which Anki never writes; download or export it again"}),
    [](const ::testing::TestParamInfo<ToolRefusal>& param) { return std::string(param.param.name); });

}  // namespace
