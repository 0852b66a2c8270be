/*
 * Declares the dump subcommand's options and carries it out: a deck is read and printed as
 * question and answer lines, as TSV or as a summary of its header and checksum. Parsing the
 * command line fills a DumpRequest, which the run step then hands to the reading and printing
 * code. Text goes to `out`, while faults and notes go to `err`, so redirected output holds nothing
 * but cards or the summary. Before lines are printed, they are put through the import code again
 * to learn whether a plain build would restore the same card set, and the user is told if it would
 * not.
 */
#include "cli/dump_command.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdint>
#include <new>
#include <span>

#include "calcfile/program_file_layout.h"
#include "calcfile/program_file_reader.h"
#include "cli/command_words.h"
#include "import/deck_text.h"
#include "cli/exit_status.h"
#include "cli/deck_file.h"
#include "import/input_file.h"
#include "import/problem_message.h"
#include "cli/standard_output.h"
#include "import/deck_reader.h"
#include "import/card_import.h"
#include "import/file_kind.h"
#include "text/windows1252.h"

namespace quizdeck {
namespace {

// Pads to four upper-case digits: 171 gives "0x00AB". The longest result is six characters and the
// terminator, which fits the eight bytes.
std::string hex16(std::uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(value));
    return text;
}

// Expects a deck read without the checksum test, since it makes that test itself. A mismatch still
// leaves the whole summary on `out`; it adds a fault on `err` and changes the exit status.
int print_info(const std::string& shown, const ReadDeck& deck, std::size_t file_size, std::FILE* out,
               std::FILE* err) {
    const calcfile::ProgramFile& file = deck.file;
    const core::CardSet& set = deck.set;
    print(out, "name: " + terminal_safe(text::windows1252_to_utf8(file.name)));
    print(out, std::string("type: ") + std::to_string(file.type) +
                   (file.type == calcfile::layout::kProtectedProgramType ? " (protected program)" : " (program)"));
    print(out, "cards: " + std::to_string(set.count));
    print(out, "file size: " + std::to_string(file_size) + " bytes");
    print(out, "card set size: " + std::to_string(file.body.size()) + " bytes");
    if (file.checksum_holds()) {
        print(out, "checksum: " + hex16(file.stored_checksum) + ", which matches the sum of the deck's bytes");
        return kExitSuccess;
    }
    print(out, "checksum: " + hex16(file.stored_checksum) + ", does not hold: the bytes sum to " +
                   hex16(file.computed_checksum));
    // The position told is the first one after the body: the body's offset in the file plus its
    // length.
    print(err, shown + ": byte " + std::to_string(calcfile::layout::kBodyOffset + file.body.size()) +
                   ": checksum does not match the deck's bytes");
    return kExitProblems;
}

// Whether build, reading `text` with `options`, gives back the card set `body`.
bool builds_back(const std::string& text, const ImportOptions& options, std::span<const std::uint8_t> body) {
    // Any import problem, or no card at all, counts as not building back, even if the remaining
    // cards would match.
    const ImportedCards again = import_cards(text, options);
    if (!again.problems.empty() || again.cards.empty()) return false;
    // The name can be empty because only the bodies are compared, and the calculator name is not
    // an argument of that comparison.
    const auto deck = make_deck_file(again.cards, "");
    const auto rebuilt = calcfile::parse_program_file(deck).body;
    // Both ends are passed, so bodies of different length are unequal even when one begins with
    // the other.
    return std::equal(rebuilt.begin(), rebuilt.end(), body.begin(), body.end());
}

// Whether build, guessing how to read `text`, reads it as --format lines
// does: no file signature, no Anki header, no tab. Then the deck it gives
// back is the same either way, and need not be built twice to know.
bool guess_reads_lines(const std::string& text, const ImportOptions& guessed) {
    // The cheaper looks at the text come first and the reading is chosen last. A false answer is
    // not a verdict: the caller then builds the deck to find out.
    return !non_text_kind(text) && text.find('\t') == std::string::npos &&
           choose_reading(text, guessed).read_as == ReadAs::Lines;
}

std::string kind_name(FileKind kind) {
    switch (kind) {
    case FileKind::Deck: return "a calculator deck";
    case FileKind::Zip: return "a zip archive";
    case FileKind::Sqlite: return "an SQLite database";
    case FileKind::Pdf: return "a PDF document";
    case FileKind::Utf16: return "UTF-16 text";
    case FileKind::OldOffice: return "an old binary Office file";
    }
    return "another kind of file";
}

// Why build, guessing how to read the lines, would read other cards than the
// deck's: its first question taken for a file's signature or an Anki
// export's header, or every line holding one tab.
std::string misreading(const std::string& text, const core::CardSet& set) {
    // Repeats the guess to find its cause, so call it only once the guess is known to differ. The
    // set must hold at least one card, as its first question is quoted.
    const ImportedCards guessed = import_cards(text, ImportOptions{});
    const std::string first = quoted_text(side_from_calc_codes(set.questions.front()));
    if (!guessed.problems.empty() && guessed.problems.front().kind == ProblemKind::NotCardText) {
        return "the first question, " + first + ", makes the lines look like " +
               kind_name(guessed.problems.front().file_kind);
    }
    if (guessed.read_as == ReadAs::AnkiText) {
        return "the first question, " + first + ", would be read as a header of an Anki export";
    }
    if (guessed.read_as == ReadAs::Tsv) return "every line holds one tab, so build would read question TAB answer";
    if (guessed.read_as == ReadAs::CardLines) {
        // The note carries the pattern that made the import choose this reading; if there is none,
        // the pattern stays empty and the end iterator is not read.
        const auto note = std::find_if(guessed.notes.begin(), guessed.notes.end(),
                                       [](const ImportNote& n) { return n.kind == NoteKind::ReadAsCardLines; });
        const std::string pattern = note == guessed.notes.end() ? "" : note->pattern;
        // A pattern of "=" gives: most lines hold "=", so build would read one card a line.
        const std::string held = pattern == "|"    ? "are rows of a Markdown table"
                                 : pattern == "Q:" ? "start with \"Q:\" or \"A:\""
                                                   : "hold \"" + pattern + "\"";
        return "most lines " + held + ", so build would read one card a line";
    }
    return "build would read some cards otherwise";
}

// The deck read and shown, or its fault told.
int dump_deck(const DumpRequest& request, const std::string& shown, std::FILE* out, std::FILE* err) {
    std::string content;
    try {
        content = read_deck_file(request.deck);
    } catch (const InputFileError& e) {
        print(err, shown + ": cannot read: " + e.what());
        return kExitProblems;
    }
    // A view into `content`, not a copy: `content` must stay alive and unchanged while these bytes
    // are used.
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(content.data()), content.size());
    // With --info a wrong checksum must not stop the read, because print_info reports both sums.
    // Printing cards demands every check.
    const auto read = read_deck(bytes, request.info ? DeckCheck::NotChecksum : DeckCheck::Everything);
    if (const auto* fault = std::get_if<DeckFault>(&read)) {
        print(err, shown + ": " + describe(*fault));
        return kExitProblems;
    }
    const ReadDeck& deck = std::get<ReadDeck>(read);
    // Returns before the format is looked at, so --format changes nothing when --info is given.
    if (request.info) return print_info(shown, deck, bytes.size(), out, err);
    const core::CardSet& set = deck.set;
    std::string text;
    if (request.format == DumpFormat::Tsv) {
        text = format_tsv(set);
    } else {
        // Filled by format_lines when it gives no text, so that the message can name the card.
        std::size_t bad_card = 0;
        auto lines = format_lines(set, &bad_card);
        if (!lines) {
            print(err, shown + ": card " + std::to_string(bad_card) +
                           " holds a line break, which the lines format cannot show; use --format tsv");
            return kExitProblems;
        }
        text = std::move(*lines);
        // What dump writes builds the same deck: when build would guess
        // another reading, the user learns how to make it read lines.
        // (Signs kept in both: replacing them is build's own note.)
        ImportOptions guessed, as_lines;
        guessed.keep_signs = as_lines.keep_signs = true;
        as_lines.format = InputFormat::Lines;
        // Ordered to avoid needless builds. The last test makes sure the advice holds: --format
        // lines is suggested only if it does give this deck back. The note does not stop the dump
        // or change its exit status.
        if (!guess_reads_lines(text, guessed) && !builds_back(text, guessed, deck.file.body) &&
            builds_back(text, as_lines, deck.file.body)) {
            print(err, shown + ": note: " + misreading(text, set) +
                           "; build these lines with --format lines to get this deck back");
        }
    }
    // A failed write is reported once, when the command finishes.
    std::fwrite(text.data(), 1, text.size(), out);
    return kExitSuccess;
}

}  // namespace

// The options write into `request` while the command line is parsed, some through a captured
// reference, so `request` must outlive the parsing.
CLI::App* add_dump_command(CLI::App& app, DumpRequest& request, const AddedOptions& options) {
    auto* dump = app.add_subcommand("dump", "Print the cards of a deck as UTF-8 text");
    if (!options.any()) return dump;
    dump->add_option("DECK", request.deck, "The .8xp deck to read; - is standard input")->required();
    if (options.wants("--format")) {
        dump->add_option_function<std::string>(
                "--format",
                // The check below has made the word one of its own, in its case.
                [&request](const std::string& word) {
                    // Anything but "tsv" becomes Lines, which is right only because the check
                    // admits just the two words. Without the option, the request keeps its own
                    // default.
                    request.format = word == "tsv" ? DumpFormat::Tsv : DumpFormat::Lines;
                },
                "lines (default) or tsv")
            ->check(one_of({"lines", "tsv"}))
            ->type_name("lines|tsv");
    }
    add_flag(*dump, options, "--info", request.info,
             "Print the calculator name, variable type, card count, sizes and checksum instead");
    dump->footer("Examples:\n"
                 "  quizdeck dump VERBS.8xp                 each question, then its answer\n"
                 "  quizdeck dump VERBS.8xp --format tsv > verbs.tsv\n"
                 "  quizdeck dump VERBS.8xp --info          its name, card count and checksum");
    return dump;
}

int run_dump(const DumpRequest& request, std::FILE* out, std::FILE* err) {
    // Made outside the try block so that the handler can still name the deck when memory runs out.
    const std::string shown = display_name(request.deck);
    try {
        return dump_deck(request, shown, out, err);
    } catch (const std::bad_alloc&) {
        report_out_of_memory(&shown, err);
        return kExitProblems;
    }
}

}  // namespace quizdeck
