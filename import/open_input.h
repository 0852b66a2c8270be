// One opener for every input: the command-line tool, the windows and the
// page all turn a file into cards here, in one detection order, and only put
// into words what comes back. An input is card text (lines, TSV, CSV, Anki's
// text export, lists with their own separators), a calculator deck read back,
// an Anki package read note by note, or a spreadsheet (.xlsx, .xlsm, .ods,
// told by its zip's entries), one sheet of it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "import/card_import.h"
#include "import/deck_text.h"
#include "import/input_problem.h"
#include "import/package_reader.h"
#include "import/workbook_reader.h"

namespace quizdeck {

// What to open: a file, or bytes already read (standard input, a page's
// upload) with the name they are shown by, whose extension counts as a
// file's does.
struct InputToOpen {
    std::filesystem::path path;
    std::optional<std::string> bytes;
};

struct OpenOptions {
    ImportOptions import;               // how card text is read; its path is the input's
    std::optional<std::string> deck;    // a package: only this deck and its subdecks, named as in Anki
    bool all_cards = false;             // a package: every card of each note
    bool list_decks = false;            // a package: its decks and their counts alone
    // A package of several decks with no deck asked for gives the decks to
    // choose from (OpenedInput::offered) and no cards: a window asks, then
    // opens the input again with the deck chosen.
    // A workbook of several sheets with cards is offered the same way, a
    // sheet as a deck of that name; the sheet chosen comes back as `deck`.
    bool offer_decks = false;
    // A workbook: the sheet to read, by name or by the number of its tab
    // (the first by default).
    std::optional<std::string> sheet;
    bool list_sheets = false;           // a workbook: its sheets and their card counts alone
    // A deck (.8xp, or bytes that start as one) opens as its own cards and
    // name; otherwise it is read as card text, which says it is a deck.
    bool open_decks = false;
    // Only a regular file is opened, and never with a wait: a window must
    // not hang on a named pipe.
    bool regular_files_only = false;
};

enum class InputKind { CardText, Deck, Package, Workbook };

enum class OpenFault {
    None,
    CannotRead,       // `detail`: the system's reason
    NotAPackage,      // a package's option (deck, all cards, list of decks) for card text
    NoPackageReader,  // a package this build cannot read; `detail`: why its reader module is missing or broken
    Package,          // package.error says why the package cannot be read
    NoSuchDeck,       // no deck of the package has the name asked for; package.nearest may name the one meant
    Deck,             // deck_fault: the deck is damaged
    NotAWorkbook,     // a workbook's option (sheet, list of sheets) for another input
    NoWorkbookReader, // a workbook this build cannot read; `detail`: why its reader module is missing or broken
    Workbook,         // workbook.error says why the workbook cannot be read
    NoSuchSheet,      // no sheet of the workbook has the name or number asked for (workbook.sheets)
};

struct OpenedInput {
    InputKind kind = InputKind::CardText;
    OpenFault fault = OpenFault::None;
    std::string detail;
    // The cards, problems and notes of card text and of a package's notes;
    // as_read and its places when ImportOptions::keep_cards_as_read.
    ImportedCards imported;
    // A package: its decks with their counts, the deck read, why notes gave
    // no card (package.found, its imported moved to `imported` above).
    PackageRead package;
    // A workbook: its sheets with their counts, the sheet read.
    WorkbookRead workbook;
    // offer_decks: every deck holding cards itself or below, parents
    // included, in the deck tree's order (a workbook's sheets with cards, in
    // the order of their tabs); empty when there is nothing to choose.
    std::vector<PackageDeck> offered;
    // A deck: its name (UTF-8) and cards, and its fault.
    std::string deck_name;
    std::vector<TextCard> deck_cards;
    std::optional<DeckFault> deck_fault;
    // Where a build writes the deck and the calculator name it gives it:
    // beside the input with .8xp (a deck's own path), for one deck of a
    // package that deck's last level; a workbook's, after the workbook.
    std::filesystem::path default_deck;
    std::string default_name;
};

// Opens the input. Throws std::bad_alloc when memory runs out; every other
// failure is in the result.
OpenedInput open_input(const InputToOpen& input, const OpenOptions& options);

// The decks of a package that hold cards, at their own level or below.
std::size_t decks_holding_notes(const std::vector<PackageDeck>& decks);

}  // namespace quizdeck
