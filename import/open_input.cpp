/*
 * Finds out what an input is and sends it to the reader for a calculator deck, an Anki package, a
 * workbook or card text. open_input makes the choice, and each route fills an OpenedInput, where
 * the failures handled here are recorded as a fault rather than thrown. The order of its tests
 * matters: a package's name is looked at before anything is read, and a zip is tried as a workbook
 * before it is taken for a package. When a window must first let the user pick a deck or sheet,
 * the choices are returned and the cards dropped.
 */
#include "import/open_input.h"

#include <algorithm>
#include <span>

#include "import/deck_name.h"
#include "import/deck_reader.h"
#include "import/file_kind.h"
#include "import/input_file.h"
#include "platform/native_path.h"
#include "text/windows1252.h"

namespace quizdeck {
namespace {

// Only the kind, fault and detail are set; the other fields keep their defaults, so a failed
// result carries no cards.
OpenedInput failed(InputKind kind, OpenFault fault, std::string detail = {}) {
    OpenedInput opened;
    opened.kind = kind;
    opened.fault = fault;
    opened.detail = std::move(detail);
    return opened;
}

// Path and name are set together from the same path so that the two agree.
void name_after(OpenedInput& opened, const std::filesystem::path& deck) {
    opened.default_deck = deck;
    opened.default_name = default_deck_name(deck);
}

// A deck's levels, to sort a package's decks as Anki's deck tree shows
// them: a parent before its subdecks, "French::Verbs" before "French 2".
std::vector<std::string> levels(const std::string& name) {
    // "French::Verbs" gives {"French", "Verbs"} and "French 2" gives {"French 2"}; vectors compare
    // level by level, and "French" is less than "French 2". As whole strings they would sort the
    // other way, a space coming before ':'. A name without "::" is a single level.
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t at; (at = name.find("::", start)) != std::string::npos; start = at + 2) {
        out.push_back(name.substr(start, at - start));
    }
    out.push_back(name.substr(start));
    return out;
}

// Goes by with_subdecks, not by the deck's own notes, so a parent that merely groups other decks
// can be picked too.
std::vector<PackageDeck> offers(const std::vector<PackageDeck>& decks) {
    std::vector<PackageDeck> offered;
    for (const PackageDeck& deck : decks) {
        if (deck.with_subdecks > 0) offered.push_back(deck);
    }
    std::stable_sort(offered.begin(), offered.end(),
                     [](const PackageDeck& a, const PackageDeck& b) { return levels(a.name) < levels(b.name); });
    return offered;
}

OpenedInput open_deck(const std::filesystem::path& file, const std::string& bytes) {
    const std::span data(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    auto read = read_deck(data);
    // A deck that does not read back whole yields its first fault and no cards.
    if (auto* fault = std::get_if<DeckFault>(&read)) {
        OpenedInput opened = failed(InputKind::Deck, OpenFault::Deck);
        opened.deck_fault = std::move(*fault);
        return opened;
    }
    const ReadDeck& deck = std::get<ReadDeck>(read);
    OpenedInput opened;
    opened.kind = InputKind::Deck;
    opened.deck_name = text::windows1252_to_utf8(deck.file.name);
    // Question i and answer i make one card. The loop is bounded by the questions alone, so it
    // relies on there being as many answers.
    for (std::size_t i = 0; i < deck.set.questions.size(); ++i) {
        opened.deck_cards.push_back(
            {side_from_calc_codes(deck.set.questions[i]), side_from_calc_codes(deck.set.answers[i])});
    }
    // Its own path: Write saves it where it was.
    opened.default_deck = file;
    // The name stored inside the deck, not one made from the file's name, which is why name_after
    // is not used here.
    opened.default_name = opened.deck_name;
    return opened;
}

// With bytes null the package is read from its path; otherwise bytes is the archive already in
// memory and must outlive the call. Listing decks overrides a chosen deck and asks for no cards.
OpenedInput open_package(const std::filesystem::path& file, const std::string* bytes, const OpenOptions& options) {
    PackageRequest request;
    request.path = platform::utf8_from_path(file);
    request.bytes = bytes;
    request.deck = options.list_decks ? std::nullopt : options.deck;
    request.all_cards = options.all_cards;
    request.cards = !options.list_decks;
    request.options = options.import;
    OpenedInput opened;
    opened.kind = InputKind::Package;
    opened.package = read_package_input(request);
    // The early returns keep opened.package, so the caller still has what the reader reported
    // about the failure.
    switch (opened.package.outcome) {
    case PackageRead::Outcome::Read: break;
    case PackageRead::Outcome::NoSuchDeck: opened.fault = OpenFault::NoSuchDeck; return opened;
    case PackageRead::Outcome::Unreadable: opened.fault = OpenFault::Package; return opened;
    case PackageRead::Outcome::NoReader:
        opened.fault = OpenFault::NoPackageReader;
        opened.detail = opened.package.no_reader;
        return opened;
    }
    // The cards are moved out, then the source is reset, so that they are held once and nothing
    // reads a moved-from value.
    opened.imported = std::move(opened.package.found.imported);
    opened.package.found.imported = {};
    name_after(opened, opened.package.chosen ? default_deck_path(file, *opened.package.chosen) : default_deck_path(file));
    // Counts the decks with notes of their own. An empty "Lang" over "Lang::French" and
    // "Lang::Greek" gives 2, so the user is asked, and "Lang" is among the offers; with
    // "Lang::French" alone it gives 1 and its cards are opened directly.
    if (options.offer_decks && !options.deck && !options.list_decks &&
        decks_holding_notes(opened.package.decks) > 1) {
        // Several decks and none chosen: the user picks one first.
        opened.offered = offers(opened.package.decks);
        opened.imported = {};
        opened.package.found = {};
    }
    return opened;
}

// A zip whose entries are a workbook's: one sheet's cards, the sheets to
// choose from, or the sheets alone. Nothing when it is no workbook (an Anki
// package, then).
std::optional<OpenedInput> open_workbook(const std::filesystem::path& file, const std::string& bytes,
                                         const OpenOptions& options) {
    if (!kReadsWorkbooks) return std::nullopt;
    WorkbookRequest request;
    request.bytes = &bytes;
    // A window asks again with the sheet chosen among those it offered as decks.
    const std::optional<std::string> chosen = options.offer_decks && !options.sheet ? options.deck : options.sheet;
    request.sheet = options.list_sheets ? std::nullopt : chosen;
    request.cards = !options.list_sheets;
    request.options = options.import;
    OpenedInput opened;
    opened.kind = InputKind::Workbook;
    opened.workbook = read_workbook_input(request);
    // A deck is a package option unless it stands for a sheet, as above. The test waits until the
    // zip has been read, because one that is no workbook may still be a package, for which these
    // options are right.
    const bool package_options = options.all_cards || options.list_decks ||
                                 (options.deck && (!options.offer_decks || options.sheet));
    if (package_options && opened.workbook.outcome != WorkbookRead::Outcome::NotWorkbook) {
        return failed(InputKind::Workbook, OpenFault::NotAPackage);
    }
    switch (opened.workbook.outcome) {
    case WorkbookRead::Outcome::Read: break;
    // Not a failure: the empty result tells open_input to go on and try the zip as a package.
    case WorkbookRead::Outcome::NotWorkbook: return std::nullopt;
    case WorkbookRead::Outcome::NoSuchSheet: opened.fault = OpenFault::NoSuchSheet; return opened;
    case WorkbookRead::Outcome::Unreadable: opened.fault = OpenFault::Workbook; return opened;
    case WorkbookRead::Outcome::NoReader:
        opened.fault = OpenFault::NoWorkbookReader;
        opened.detail = opened.workbook.no_reader;
        return opened;
    }
    opened.imported = std::move(opened.workbook.imported);
    opened.workbook.imported = {};
    name_after(opened, default_deck_path(file));
    const auto with_cards = std::count_if(opened.workbook.sheets.begin(), opened.workbook.sheets.end(),
                                          [](const WorkbookSheet& s) { return s.cards > 0; });
    if (options.offer_decks && !options.sheet && !options.deck && !options.list_sheets && with_cards > 1) {
        // Several sheets of cards and none chosen: the user picks one first.
        for (const WorkbookSheet& sheet : opened.workbook.sheets) {
            // A sheet has no subdecks, so its card count serves for both numbers of the deck
            // entry.
            if (sheet.cards > 0) opened.offered.push_back({sheet.name, sheet.cards, sheet.cards});
        }
        opened.imported = {};
    }
    return opened;
}

}  // namespace

// Parents without notes of their own are not counted, unlike in offers, so the result can be
// smaller than the list offered.
std::size_t decks_holding_notes(const std::vector<PackageDeck>& decks) {
    return static_cast<std::size_t>(
        std::count_if(decks.begin(), decks.end(), [](const PackageDeck& d) { return d.notes > 0; }));
}

OpenedInput open_input(const InputToOpen& input, const OpenOptions& options) {
    const std::filesystem::path& file = input.path;
    const bool formatted = options.import.format.has_value();
    const bool package_options = options.deck || options.list_decks || options.all_cards;
    const std::string path = platform::utf8_from_path(file);
    const FilesTaken taken = options.regular_files_only ? FilesTaken::RegularOnly : FilesTaken::Any;
    // A package is read from its file: its media need not fit in memory.
    if (kReadsAnkiPackages && !input.bytes && !formatted && names_anki_package(path)) {
        if (options.sheet || options.list_sheets) return failed(InputKind::Package, OpenFault::NotAWorkbook);
        // open_package is given just the path here, so the regular-file rule that read_input_file
        // would apply has to be checked beforehand.
        if (taken == FilesTaken::RegularOnly) {
            try {
                check_regular_file(path);
            } catch (const InputFileError& e) {
                return failed(InputKind::Package, OpenFault::CannotRead, e.what());
            }
        }
        return open_package(file, nullptr, options);
    }
    std::string read;
    if (!input.bytes) {
        // The name decides the size limit because the content is not known yet; a deck under
        // another name is still recognised below by its first bytes.
        const bool deck = options.open_decks && names_deck(file);
        try {
            read = read_input_file(path, deck ? kMaxDeckBytes : kMaxInputBytes, taken);
        } catch (const InputFileError& e) {
            return failed(InputKind::CardText, OpenFault::CannotRead, e.what());
        }
    }
    // A reference, so neither source is copied; it stays valid only until read is moved from at
    // the end.
    const std::string& bytes = input.bytes ? *input.bytes : read;
    if (options.open_decks && !package_options && (names_deck(file) || starts_as_deck(bytes))) {
        return open_deck(file, bytes);
    }
    const bool sheet_options = options.sheet || options.list_sheets;
    if (!formatted && non_text_kind(bytes) == FileKind::Zip) {
        // *workbook is not a local variable's name, so without std::move the whole result would be
        // copied.
        if (auto workbook = open_workbook(file, bytes, options)) return std::move(*workbook);
        if (sheet_options) return failed(InputKind::Package, OpenFault::NotAWorkbook);
        // In a build without the package reader, a zip that is no workbook falls through to the
        // checks and the text import below.
        if (kReadsAnkiPackages) return open_package(file, &bytes, options);
    }
    // Reached when the input is no package or was forced to a text format: options that make sense
    // only for packages or workbooks are refused, not ignored.
    if (package_options) return failed(InputKind::CardText, OpenFault::NotAPackage);
    if (sheet_options) return failed(InputKind::CardText, OpenFault::NotAWorkbook);

    ImportOptions import = options.import;
    import.path = file;
    OpenedInput opened;
    // The cards are all that is needed afterwards: bytes read here are handed over, and freed.
    opened.imported = input.bytes ? import_cards(bytes, import) : import_owned_cards(std::move(read), import);
    name_after(opened, default_deck_path(file));
    return opened;
}

}  // namespace quizdeck
