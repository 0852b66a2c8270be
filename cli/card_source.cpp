/*
 * Opens one planned input and gives either its cards or, for the two listing functions, lines of
 * counts and names on `out`. Each of the three entry points goes through open(), which builds the
 * opener's request and options from the plan, calls open_input() and lets told_fault() put a fault
 * into words. Cards are handed back only once report_problems() has found no problem among them.
 * Those of a package first pass through package_cards(), which adds warnings about its notes and
 * numbers problems by note instead of by line.
 */
#include "cli/card_source.h"

#include <algorithm>

#include "cli/standard_output.h"
#include "import/input_file.h"
#include "import/open_input.h"
#include "import/package_message.h"
#include "import/problem_message.h"
#include "import/workbook_message.h"
#include "platform/native_path.h"

namespace quizdeck {
namespace {

// Standard input is a command-line convention: the opener is given its bytes.
std::optional<InputToOpen> input_to_open(const PlannedInput& input, std::FILE* err) {
    // A named file is passed on unread, so its read failure comes back later as
    // OpenFault::CannotRead. Standard input has an empty path and its bytes in place of one.
    if (input.path != kStandardStream) return InputToOpen{platform::path_from_utf8(input.path), std::nullopt};
    try {
        return InputToOpen{{}, read_input_file(input.path)};
    } catch (const InputFileError& e) {
        // Worded like the CannotRead case of told_fault(), so a failed read looks the same
        // whichever side did the reading.
        print(err, input.shown + ": cannot read: " + e.what());
        return std::nullopt;
    }
}

// `list` keeps the plan's listing flags out of a run that wants cards: cards_from() passes false,
// the listing functions true. The plan never has both flags set, since usage_error() refuses
// --list-sheets together with --list-decks.
OpenOptions open_options(const BuildPlan& plan, bool list) {
    OpenOptions options;
    options.import = plan.options;
    options.deck = plan.deck;
    options.all_cards = plan.all_cards;
    options.list_decks = list && plan.list_decks;
    options.sheet = plan.sheet;
    options.list_sheets = list && plan.list_sheets;
    return options;
}

// A --sheet the workbook has no sheet for, with the sheets it has.
std::string no_such_sheet(const WorkbookRead& workbook, const std::string& name, const std::string& shown) {
    std::string sheets;
    // The opening quote belongs to the separator and the closing one to the name: sheets A and B
    // give "A", "B".
    for (const WorkbookSheet& sheet : workbook.sheets) sheets += (sheets.empty() ? "\"" : ", \"") + terminal_safe(sheet.name) + "\"";
    return shown + ": no sheet named \"" + terminal_safe(name) + "\" and no sheet of that number; its sheets are " +
           sheets + " (or 1 to " + std::to_string(workbook.sheets.size()) + ")";
}

// A --deck name the package has no deck for, with the deck meant when one is near.
std::string no_such_deck(const PackageRead& package, const std::string& name, const std::string& shown) {
    // `shown` goes in as it is because plan_build() has already escaped it; the typed name and the
    // package's own deck name are escaped here.
    std::string message = shown + ": no deck named \"" + terminal_safe(name) + "\"";
    if (package.nearest) message += "; did you mean \"" + terminal_safe(*package.nearest) + "\"?";
    return message + " (\"::\" between levels, in any case); quizdeck check --list-decks " + shown + " lists them";
}

// Why an input cannot be opened as asked, told as "SHOWN: ..."; true when it can.
bool told_fault(const BuildPlan& plan, const PlannedInput& input, const OpenedInput& opened, std::FILE* err) {
    const std::string& shown = input.shown;
    switch (opened.fault) {
    // The only case that prints nothing; false lets open() hand the input on, while every other
    // case ends in true.
    case OpenFault::None: return false;
    case OpenFault::CannotRead: print(err, shown + ": cannot read: " + opened.detail); break;
    case OpenFault::NotAPackage: {
        // With several of these options given, the first in this order is named; --all-cards is
        // what remains when neither of the others is set.
        const std::string option = plan.list_decks ? "--list-decks" : plan.deck ? "--deck" : "--all-cards";
        // The workbook case is tested first, so that its user is pointed to --sheet even in a
        // build that reads no Anki packages.
        print(err, shown + ": " +
                       (opened.kind == InputKind::Workbook
                            ? "a workbook, not an Anki package: " + option + " is for .apkg and .colpkg files (a "
                              "workbook's sheet is chosen with --sheet)"
                        : kReadsAnkiPackages ? "not an Anki package: " + option + " is for .apkg and .colpkg files"
                                             : option + " is for Anki packages, which this build of quizdeck does "
                                                        "not read: in Anki, export the deck as Notes in Plain Text "
                                                        "and build that file"));
        break;
    }
    case OpenFault::NotAWorkbook:
        print(err, shown + ": not a workbook: " + std::string(plan.list_sheets ? "--list-sheets" : "--sheet") +
                       " is for .xlsx, .xlsm and .ods files");
        break;
    case OpenFault::NoWorkbookReader:
        print(err, shown + ": cannot read workbooks: quizdeck's reader module is missing or broken (" +
                       terminal_safe(opened.detail) + "); reinstall quizdeck");
        break;
    // This fault must come with workbook.error set, as Package must with package.error and Deck
    // with deck_fault: each is dereferenced here without a test.
    case OpenFault::Workbook: print(err, shown + ": " + describe(*opened.workbook.error)); break;
    case OpenFault::NoSuchSheet: print(err, no_such_sheet(opened.workbook, plan.sheet.value_or(""), shown)); break;
    case OpenFault::NoPackageReader:
        print(err, shown + ": cannot read Anki packages: quizdeck's package reader is missing or broken (" +
                       terminal_safe(opened.detail) + "); reinstall quizdeck");
        break;
    case OpenFault::Package: print(err, shown + ": " + describe(*opened.package.error)); break;
    case OpenFault::NoSuchDeck: print(err, no_such_deck(opened.package, plan.deck.value_or(""), shown)); break;
    case OpenFault::Deck: print(err, shown + ": " + describe(*opened.deck_fault)); break;
    }
    return true;
}

// An empty result means that the reason is already on `err`, from input_to_open() or told_fault(),
// so callers return without a message of their own.
std::optional<OpenedInput> open(const BuildPlan& plan, const PlannedInput& input, bool list, std::FILE* err) {
    auto to_open = input_to_open(input, err);
    if (!to_open) return std::nullopt;
    OpenedInput opened = open_input(*to_open, open_options(plan, list));
    if (told_fault(plan, input, opened, err)) return std::nullopt;
    return opened;
}

// A package's notes as cards: what gave none is warned of, and the problems
// are told by note.
std::optional<ImportedCards> package_cards(const BuildPlan& plan, const PlannedInput& input, OpenedInput& opened,
                                           std::FILE* err) {
    const std::string& shown = input.shown;
    const PackageRead& package = opened.package;
    const std::string where = package.chosen ? "deck \"" + terminal_safe(*package.chosen) + "\"" : "the package";
    // A copy, because the card count has to be filled in from `opened.imported`, which holds the
    // cards to be returned, while `package` is read-only here.
    PackageCards found = package.found;
    found.imported.card_count = opened.imported.card_count;
    // Printed before the check for no cards, so the warnings are seen even when the input is then
    // given up.
    for (const std::string& warning : skipped_notes_warnings(found)) print(err, shown + ": " + terminal_safe(warning));
    if (const auto reason = no_cards_reason(found, where)) {
        print(err, shown + ": " + *reason);
        return std::nullopt;
    }
    // Offered only when it can help: no deck was chosen and at least two hold notes. It starts
    // with a comma because report_problems() appends it to the message about too many cards, and
    // to no other.
    const std::string hint = !plan.deck && decks_holding_notes(package.decks) > 1
                                 ? ", or pick one deck with --deck NAME (--list-decks lists them)"
                                 : "";
    if (!report_problems(shown, opened.imported, ProblemPlace::Note, err, hint)) return std::nullopt;
    return std::move(opened.imported);
}

}  // namespace

std::optional<ImportedCards> cards_from(const BuildPlan& plan, const PlannedInput& input, std::FILE* err) {
    auto opened = open(plan, input, false, err);
    if (!opened) return std::nullopt;
    if (opened->kind == InputKind::Package) return package_cards(plan, input, *opened, err);
    if (!report_problems(input.shown, opened->imported, ProblemPlace::Line, err)) return std::nullopt;
    // The cards are a member of a local, not the local itself, so without std::move they would be
    // copied.
    return std::move(opened->imported);
}

bool list_decks(const BuildPlan& plan, const PlannedInput& input, std::FILE* out, std::FILE* err) {
    const auto opened = open(plan, input, true, err);
    if (!opened) return false;
    // The heading appears only when there are several inputs to tell apart; a single input gives
    // nothing but count, tab and name lines.
    if (plan.inputs.size() > 1) print(out, input.shown + ":");
    for (const PackageDeck& deck : opened->package.decks) {
        // Decks without notes are left out, so a listing can be empty and still count as a
        // success.
        if (deck.notes == 0) continue;
        // A name is the package's text: escape sequences in it must not reach the terminal.
        print(out, std::to_string(deck.notes) + "\t" + terminal_safe(deck.name));
    }
    return true;
}

bool list_sheets(const BuildPlan& plan, const PlannedInput& input, std::FILE* out, std::FILE* err) {
    const auto opened = open(plan, input, true, err);
    if (!opened) return false;
    // An input may open without a fault and yet be of another kind; it gets the words of
    // OpenFault::NotAWorkbook, and true is returned for workbooks only.
    if (opened->kind != InputKind::Workbook) {
        print(err, input.shown + ": not a workbook: --list-sheets is for .xlsx, .xlsm and .ods files");
        return false;
    }
    if (plan.inputs.size() > 1) print(out, input.shown + ":");
    for (const WorkbookSheet& sheet : opened->workbook.sheets) {
        // Unlike decks, sheets with a count of 0 are listed too, which keeps the list in step with
        // the "1 to N" that no_such_sheet() offers.
        print(out, std::to_string(sheet.cards) + "\t" + terminal_safe(sheet.name));
    }
    return true;
}

// Notes are printed but do not affect the result: true means that `imported.problems` is empty.
bool report_problems(const std::string& shown, const ImportedCards& imported, ProblemPlace place, std::FILE* err,
                     const std::string& too_many_hint) {
    for (const auto& note : imported.notes) {
        const std::string where = !note.line                     ? std::string(": ")
                                  : place == ProblemPlace::Line ? ":" + std::to_string(note.line) + ": "
                                                                : ": note " + std::to_string(note.line) + ": ";
        print(err, shown + where + describe(note));
    }
    // A whole book pasted in would bury the terminal; the first hundred
    // problems say what to fix.
    const std::size_t listed = std::min(imported.problems.size(), kMaxProblemsListed);
    for (std::size_t i = 0; i < listed; ++i) {
        const InputProblem& problem = imported.problems[i];
        const bool count = problem.kind == ProblemKind::TooManyCards;
        // A cell, when known, wins over the line number. In a package, too many cards is a matter
        // of the whole input, so no note is named.
        const std::string where = !problem.cell.empty()        ? ":" + terminal_safe(problem.cell) + ": "
                                  : place == ProblemPlace::Line ? ":" + std::to_string(problem.line) + ": "
                                  : count                     ? std::string(": ")
                                                              : ": note " + std::to_string(problem.line) + ": ";
        print(err, shown + where + describe(problem) + (count ? too_many_hint : std::string()));
    }
    // Counts both the problems past the limit and those the import did not keep: 130 kept and 20
    // not kept give 130 - 100 + 20 = 50. `listed` is never above the size, so the subtraction
    // cannot wrap.
    const std::size_t more = imported.problems.size() - listed + imported.problems_not_kept;
    if (more > 0) print(err, shown + ": " + std::to_string(more) + " more problems not listed");
    return imported.problems.empty();
}

}  // namespace quizdeck
