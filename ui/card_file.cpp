/*
 * Turns a file into editor text, a calculator name and a deck path, or into a message saying why
 * it could not be read. read_card_file picks the route from the path's name and then the first
 * bytes: package, deck or text import. Each route ends in opened or not_read, and a package may
 * also end as cancelled by the user. Package and text cards share the import options and the
 * problem list, while a deck keeps its own name and path. No state is kept between calls.
 */
#include "ui/card_file.h"

#include <algorithm>
#include <span>

#include "calcfile/program_file_layout.h"
#include "calcfile/program_file_reader.h"
#include "core/card_set_reader.h"
#include "import/card_import.h"
#include "import/deck_name.h"
#include "import/deck_text.h"
#include "import/input_file.h"
#include "import/problem_message.h"
#include "platform/native_path.h"
#include "text/ascii.h"
#include "text/utf8.h"
#include "text/windows1252.h"
#if QUIZDECK_ANKI_PACKAGES
#include "import/anki/package.h"
#include "import/anki/package_cards.h"
#include "import/package_message.h"
#endif

namespace ui {
namespace {

using quizdeck::ImportedCards;
using quizdeck::InputProblem;
using quizdeck::ProblemKind;

// A deck is at most a few kilobytes; a program variable at most 64 KiB.
constexpr std::size_t kMaxDeckBytes = 1u << 20;

// Lets a deck be recognised by its first eight bytes when its extension is something else.
constexpr std::string_view kDeckSignature = "**TI83F*";

// Cards, name and deck path stay empty, so the message is all the caller has to show.
OpenedFile not_read(const std::string& shown, const std::string& why) {
    OpenedFile result;
    result.outcome = OpenedFile::Outcome::NotRead;
    result.message = WindowMessage{shown + ": " + why, compile::MessageIcon::Warning, std::nullopt};
    return result;
}

// extension() includes the dot, and lowering the case makes "SPANISH.8XP" count as well.
bool has_deck_extension(const std::filesystem::path& file) {
    return text::ascii_lower(platform::utf8_from_path(file.extension())) == ".8xp";
}

// The problems that keep a file from being cards at all: nothing of it can
// go into the editor.
bool unreadable(const InputProblem& problem) {
    // Other kinds, TooManyCards among them, still let the file open with its problems listed.
    return problem.kind == ProblemKind::NotCardText || problem.kind == ProblemKind::EmptyInput ||
           problem.kind == ProblemKind::InvalidUtf8;
}

// What the window asks of the import layer: every card it can make, those
// with problems too, so the student fixes them in the editor; Write then
// stops at each as it would at typed text.
quizdeck::ImportOptions editor_import_options() {
    quizdeck::ImportOptions options;
    options.keep_cards_as_read = true;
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

// One box for all of an input's problems: the first few where they are,
// the rest counted. `place` says where a problem is ("FILE:3: ",
// "FILE: note 3: ").
template <typename Place>
std::optional<WindowMessage> problems_message(const ImportedCards& imported, const std::vector<std::string>& warnings,
                                              Place place) {
    // The import may keep only some problems and just count the others, so both parts are added:
    // 20 kept and 7 not kept are 27 to fix.
    const std::size_t total = imported.problems.size() + imported.problems_not_kept;
    if (total == 0 && warnings.empty()) return std::nullopt;
    std::string text = total == 0 ? "The cards are in the editor. Some notes gave no card:\n"
                                  : "The cards are in the editor, but " + std::to_string(total) +
                                        (total == 1 ? " needs" : " need") +
                                        " fixing before the deck can be written:\n";
    for (const std::string& warning : warnings) text += "\n" + warning;
    const std::size_t listed = std::min(imported.problems.size(), kProblemsShown);
    for (std::size_t i = 0; i < listed; ++i) text += "\n" + place(imported.problems[i]) + describe(imported.problems[i]);
    // The remainder covers problems beyond the first five and those the import did not keep: 12 in
    // all gives five listed and "7 more".
    if (total > listed) text += "\n" + std::to_string(total - listed) + " more problems not listed";
    return WindowMessage{std::move(text), compile::MessageIcon::Warning, std::nullopt};
}

OpenedFile opened(const std::filesystem::path& deck, std::string cards, std::string name,
                  std::optional<WindowMessage> message) {
    OpenedFile result;
    result.outcome = OpenedFile::Outcome::Opened;
    result.cards = std::move(cards);
    result.name = std::move(name);
    result.deck = deck;
    result.message = std::move(message);
    return result;
}

// A deck: its own cards and name, and its own path, so Write saves it.
OpenedFile read_deck(const std::filesystem::path& file, const std::string& shown, const std::string& bytes) {
    // This is a view into `bytes`, not a copy, so `bytes` must outlive its use.
    const std::span data(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    try {
        const calcfile::ProgramFile deck = calcfile::read_program_file(data);
        const core::CardSet set = core::read_card_set(deck.body, calcfile::layout::kBodyOffset);
        std::size_t bad_card = 0;
        // The editor tells sides apart by their lines, so a side with a break inside would shift
        // every side after it. format_lines then gives nothing and sets bad_card for the message.
        const auto lines = quizdeck::format_lines(set, &bad_card);
        if (!lines) {
            return not_read(shown, "card " + std::to_string(bad_card) +
                                       " holds a line break, which the card editor cannot show");
        }
        std::string cards;
        // The editor's text uses CR LF, so each LF gains a CR: "Q\nA\n" becomes "Q\r\nA\r\n".
        for (const char c : *lines) {
            if (c == '\n') cards += '\r';
            cards += c;
        }
        return opened(file, std::move(cards), text::windows1252_to_utf8(deck.name), std::nullopt);
    } catch (const core::ReadFault& fault) {
        // Both the file reader and the card reader run inside the try, so a ReadFault from either
        // ends here as a message. Other exceptions pass on to the caller.
        return not_read(shown, "byte " + std::to_string(fault.offset()) + ": " + fault.field() + " " +
                                   fault.description());
    }
}

#if QUIZDECK_ANKI_PACKAGES
// `bytes` is null when the file's name marked it as a package, and it is then read from disk. It
// points to the content when only the content showed it to be one.
OpenedFile read_package(const std::filesystem::path& file, const std::string& shown, const std::string* bytes,
                        DeckChooser& chooser) {
    namespace anki = quizdeck::anki;
    // The first read names no deck. Its deck list decides whether to ask the user, and when at
    // most one deck holds notes this same package is imported.
    anki::Package package;
    try {
        package = bytes ? anki::read_package(*bytes, {std::nullopt, true})
                        : anki::read_package_file(platform::utf8_from_path(file), {std::nullopt, true});
    } catch (const anki::PackageError& e) {
        return not_read(shown, quizdeck::describe(e));
    }
    // A package of several decks: the user picks one, as --deck does.
    std::vector<std::size_t> holding;
    // `choices` and `holding` grow in step, so a position in the list shown maps back to the
    // package's deck. Decks with 0, 4 and 9 notes give holding {1, 2}, and choice 1 is deck 2.
    std::vector<DeckChoice> choices;
    for (std::size_t i = 0; i < package.decks.size(); ++i) {
        // Empty decks are not offered, so one filled deck beside empty ones opens without a
        // question.
        if (package.decks[i].notes == 0) continue;
        holding.push_back(i);
        choices.push_back({package.decks[i].name, package.decks[i].notes});
    }
    std::string where = "the package";
    if (holding.size() > 1) {
        const auto chosen = chooser.choose(shown, choices);
        // An index outside the list counts as a cancel, so it never reaches holding[].
        if (!chosen || *chosen >= holding.size()) return {OpenedFile::Outcome::Cancelled, {}, {}, {}, {}};
        // Copied, since the second read below replaces the package that holds the name.
        const std::string name = package.decks[holding[*chosen]].name;
        where = "deck \"" + name + "\"";
        // The deck's cards alone, as --deck reads them.
        try {
            package = bytes ? anki::read_package(*bytes, {name})
                            : anki::read_package_file(platform::utf8_from_path(file), {name});
        } catch (const anki::PackageError& e) {
            return not_read(shown, quizdeck::describe(e));
        }
    }
    const anki::PackageCards found = anki::import_package(package, {}, editor_import_options());
    // A package can be read without fault and still give no cards; `where` lets the reason name
    // the package or the chosen deck.
    if (const auto reason = quizdeck::no_cards_reason(found, where)) return not_read(shown, *reason);
    // Write must save a deck, not overwrite the package, so the path is derived from the
    // package's. The calculator name comes from that path, not from the deck chosen inside.
    const std::filesystem::path output = quizdeck::default_deck_path(file);
    return opened(output, editor_text(found.imported.as_read), quizdeck::default_deck_name(output),
                  problems_message(found.imported, quizdeck::skipped_notes_warnings(found),
                                   [&](const InputProblem& problem) {
                                       // For a package, `line` carries the note's number.
                                       // TooManyCards concerns the input as a whole, so it is
                                       // shown without one.
                                       return problem.kind == ProblemKind::TooManyCards
                                                  ? shown + ": "
                                                  : shown + ": note " + std::to_string(problem.line) + ": ";
                                   }));
}
#endif

}  // namespace

std::string deck_choice_question(const std::string& file) {
    return file + " holds several decks. Open which one?";
}

std::string deck_choice_text(const DeckChoice& deck) {
    return deck.name + " (" + std::to_string(deck.notes) + (deck.notes == 1 ? " card)" : " cards)");
}

OpenedFile read_card_file(const std::filesystem::path& file, [[maybe_unused]] DeckChooser& decks) {
    const std::string shown = platform::utf8_from_path(file.filename());
    const std::string path = platform::utf8_from_path(file);
#if QUIZDECK_ANKI_PACKAGES
    // A package is read from its file: its media need not fit in memory.
    if (quizdeck::names_anki_package(path)) return read_package(file, shown, nullptr, decks);
#endif
    std::string bytes;
    try {
        // The content is not known yet, so the limit goes by extension alone: 1,048,576 bytes for
        // .8xp, the general import limit for the rest.
        bytes = quizdeck::read_input_file(path, has_deck_extension(file) ? kMaxDeckBytes : quizdeck::kMaxInputBytes);
    } catch (const quizdeck::InputFileError& e) {
        return not_read(shown, std::string("cannot read: ") + e.what());
    }
    // The extension is enough without the signature, so a damaged .8xp is reported as a faulty
    // deck instead of being imported as text.
    if (has_deck_extension(file) || bytes.starts_with(kDeckSignature)) return read_deck(file, shown, bytes);
#if QUIZDECK_ANKI_PACKAGES
    // A package under another name is caught here, before the text import; its bytes are in memory
    // already and are passed along.
    if (quizdeck::anki::looks_like_zip(bytes)) return read_package(file, shown, &bytes, decks);
#endif

    quizdeck::ImportOptions options = editor_import_options();
    options.path = file;
    const ImportedCards imported = quizdeck::import_cards(bytes, options);
    // One such problem ends the opening, whatever else was listed, and its text is the only one
    // shown. This has to come before opened, which would put the cards in the editor.
    for (const InputProblem& problem : imported.problems) {
        if (unreadable(problem)) return not_read(shown, describe(problem));
    }
    const std::filesystem::path output = quizdeck::default_deck_path(file);
    return opened(output, editor_text(imported.as_read), quizdeck::default_deck_name(output),
                  problems_message(imported, {}, [&](const InputProblem& problem) {
                      return problem.kind == ProblemKind::TooManyCards ? shown + ": "
                                                                        : shown + ":" + std::to_string(problem.line) + ": ";
                  }));
}

}  // namespace ui
