#include "ui/card_file.h"

#include <algorithm>

#include "import/package_message.h"
#include "import/workbook_message.h"
#include "import/problem_message.h"
#include "platform/native_path.h"
#include "text/utf8.h"

namespace ui {
namespace {

using quizdeck::ImportedCards;
using quizdeck::InputKind;
using quizdeck::InputProblem;
using quizdeck::OpenedInput;
using quizdeck::OpenFault;
using quizdeck::ProblemKind;

// Cards, name and deck path stay empty, so the message is all the caller has to show.
OpenedFile not_read(const std::string& shown, const std::string& why) {
    OpenedFile result;
    result.outcome = OpenedFile::Outcome::NotRead;
    result.message = WindowMessage{shown + ": " + why, compile::MessageIcon::Warning, std::nullopt};
    return result;
}

// The problems that keep a file from being cards at all: nothing of it can
// go into the editor.
bool unreadable(const InputProblem& problem) {
    // Other kinds, TooManyCards among them, still let the file open with its problems listed.
    return problem.kind == ProblemKind::NotCardText || problem.kind == ProblemKind::EmptyInput ||
           problem.kind == ProblemKind::InvalidUtf8;
}

// What the window asks of the opener: every card it can make, those with
// problems too, so the student fixes them in the editor; Write then stops at
// each as it would at typed text.
quizdeck::OpenOptions editor_open_options(const std::optional<std::string>& deck) {
    quizdeck::OpenOptions options;
    options.import.keep_cards_as_read = true;
    options.deck = deck;
    options.offer_decks = true;
    options.open_decks = true;
    options.regular_files_only = true;
    return options;
}

// Each side a line, as the editor holds cards.
std::string editor_text(const std::vector<quizdeck::TextCard>& cards) {
    std::string text;
    for (const quizdeck::TextCard& card : cards) {
        // The last side gets its CR LF too, so two cards make four ended lines and no cards make
        // an empty text.
        text += text::encode_utf8(card.question) + "\r\n";
        text += text::encode_utf8(card.answer) + "\r\n";
    }
    return text;
}

// The editor line of a package's problem, its note's first card's side: a
// note is many lines of the editor away from its number.
std::optional<std::size_t> editor_line(const ImportedCards& imported, const InputProblem& problem) {
    const auto& places = imported.as_read_lines;
    const auto card = std::find(places.begin(), places.end(), problem.line);
    if (card == places.end()) return std::nullopt;
    return 2 * static_cast<std::size_t>(card - places.begin()) + (problem.side == quizdeck::Side::Answer ? 2 : 1);
}

// Where a problem is, as the box says it: "FILE:3: " in card text,
// "FILE:Sheet1!B7: " in a workbook, "FILE: line 27 (note 14): " in a
// package, "FILE: " for the count of cards.
std::string place_of(const std::string& shown, InputKind kind, const ImportedCards& imported,
                     const InputProblem& problem) {
    if (problem.kind == ProblemKind::TooManyCards) return shown + ": ";
    if (!problem.cell.empty()) return shown + ":" + problem.cell + ": ";  // a workbook's cell
    if (kind != InputKind::Package) return shown + ":" + std::to_string(problem.line) + ": ";
    const std::string note = "note " + std::to_string(problem.line);
    const auto line = editor_line(imported, problem);
    return shown + ": " + (line ? "line " + std::to_string(*line) + " (" + note + ")" : note) + ": ";
}

// One box for all of an input's problems: the first few where they are,
// the rest counted.
std::optional<WindowMessage> problems_message(const std::string& shown, InputKind kind, const ImportedCards& imported,
                                              const std::vector<std::string>& warnings) {
    const std::size_t total = imported.problems.size() + imported.problems_not_kept;
    if (total == 0 && warnings.empty()) return std::nullopt;
    std::string text = total == 0 ? "The cards are in the editor. Some notes gave no card:\n"
                                  : "The cards are in the editor, but " + std::to_string(total) +
                                        (total == 1 ? " needs" : " need") +
                                        " fixing before the deck can be written:\n";
    for (const std::string& warning : warnings) text += "\n" + warning;
    const std::size_t listed = std::min(imported.problems.size(), kProblemsShown);
    for (std::size_t i = 0; i < listed; ++i) {
        text += "\n" + place_of(shown, kind, imported, imported.problems[i]) + describe(imported.problems[i]);
    }
    if (total > listed) text += "\n" + std::to_string(total - listed) + " more problems not listed";
    return WindowMessage{std::move(text), compile::MessageIcon::Warning, std::nullopt};
}

// Why the file cannot be opened, or nothing when it can.
std::optional<std::string> fault_text(const OpenedInput& opened) {
    switch (opened.fault) {
    case OpenFault::None: return std::nullopt;
    case OpenFault::CannotRead: return "cannot read: " + opened.detail;
    case OpenFault::NotAPackage: return "not an Anki package";
    case OpenFault::NoPackageReader: return "this build of Quizdeck does not read Anki packages";
    case OpenFault::Package: return quizdeck::describe(*opened.package.error);
    case OpenFault::NoSuchDeck: return "the package holds no such deck";
    case OpenFault::Deck: return describe(*opened.deck_fault);
    case OpenFault::NotAWorkbook: return "not a workbook";
    case OpenFault::NoWorkbookReader: return "this build of Quizdeck does not read workbooks";
    case OpenFault::Workbook: return quizdeck::describe(*opened.workbook.error);
    case OpenFault::NoSuchSheet: return "the workbook holds no such sheet";
    }
    return "cannot read";
}

OpenedFile opened_deck(const std::string& shown, const OpenedInput& opened) {
    for (std::size_t i = 0; i < opened.deck_cards.size(); ++i) {
        const auto& card = opened.deck_cards[i];
        if (card.question.find(U'\n') != std::u32string::npos || card.answer.find(U'\n') != std::u32string::npos) {
            return not_read(shown, "card " + std::to_string(i + 1) + " holds a line break, which the card editor cannot show");
        }
    }
    OpenedFile result;
    result.outcome = OpenedFile::Outcome::Opened;
    result.cards = editor_text(opened.deck_cards);
    result.name = opened.default_name;
    result.deck = opened.default_deck;
    return result;
}

}  // namespace

std::string deck_choice_question(const std::string& file, InputKind kind) {
    return file + (kind == InputKind::Workbook ? " holds several sheets." : " holds several decks.") +
           " Open which one?";
}

std::string deck_choice_text(const DeckChoice& deck) {
    return deck.name + " (" + std::to_string(deck.notes) + (deck.notes == 1 ? " card)" : " cards)");
}

OpenedFile read_card_file(const quizdeck::InputToOpen& input, const std::optional<std::string>& deck) {
    const std::string shown = platform::utf8_from_path(input.path.filename());
    const OpenedInput opened = quizdeck::open_input(input, editor_open_options(deck));
    if (const auto why = fault_text(opened)) return not_read(shown, *why);
    if (opened.kind == InputKind::Deck) return opened_deck(shown, opened);

    OpenedFile result;
    if (!opened.offered.empty()) {
        result.outcome = OpenedFile::Outcome::ChooseDeck;
        for (const auto& offered : opened.offered) result.decks.push_back({offered.name, offered.with_subdecks});
        result.question = deck_choice_question(shown, opened.kind);
        return result;
    }
    std::vector<std::string> warnings;
    if (opened.kind == InputKind::Package) {
        quizdeck::PackageCards found = opened.package.found;
        found.imported.card_count = opened.imported.card_count;
        const std::string where = opened.package.chosen ? "deck \"" + *opened.package.chosen + "\"" : "the package";
        if (const auto reason = quizdeck::no_cards_reason(found, where)) return not_read(shown, *reason);
        warnings = quizdeck::skipped_notes_warnings(found);
    } else {
        for (const InputProblem& problem : opened.imported.problems) {
            if (unreadable(problem)) return not_read(shown, describe(problem));
        }
    }
    result.outcome = OpenedFile::Outcome::Opened;
    result.cards = editor_text(opened.imported.as_read);
    result.name = opened.default_name;
    result.deck = opened.default_deck;
    result.message = problems_message(shown, opened.kind, opened.imported, warnings);
    return result;
}

}  // namespace ui
