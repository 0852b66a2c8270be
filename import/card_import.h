// From the bytes of an input file to the cards of a deck, with every problem
// found on the way. Whatever the format, each reader hands over questions
// and answers with their lines; every side then goes through the same rules:
// HTML (when the input holds HTML), typographic signs folded, NFC, then
// Windows-1252, so the 14-character limit counts characters as the
// calculator shows them.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/card_set_body.h"
#include "import/anki_text.h"
#include "import/card_line_reader.h"
#include "import/delimited_reader.h"
#include "import/card_sides.h"
#include "import/deck_text.h"
#include "import/input_problem.h"
#include "text/text_decoding.h"

namespace quizdeck {

using text::Encoding;

// The formats a user can name. Anki's text export and lists with their own
// separators are recognised by their content or by their options.
enum class InputFormat { Lines, Tsv, Csv };

// .tsv and .csv (any case) name their formats; everything else is lines.
InputFormat format_for_path(const std::filesystem::path& path);

struct Card {
    std::string question;  // Windows-1252
    std::string answer;
    bool operator==(const Card&) const = default;
};

struct ImportOptions {
    std::optional<InputFormat> format;        // default: detected (see import_cards)
    std::optional<Encoding> encoding;         // default: detected
    std::filesystem::path path;               // the input's name, for its extension; may be empty
    // A list with its own separators, as Quizlet's export dialog writes it:
    // given either, the input is read as such a list.
    std::optional<std::string> separator;     // between question and answer (UTF-8); default a tab
    std::optional<std::string> row_separator; // between rows; default a line break
    std::optional<FieldChoice> fields;        // default: the first two (an Anki export: the first two note fields)
    bool html = false;                        // fields are HTML (an Anki export says so itself)
    bool keep_signs = false;                  // keep ’ “ ” – — … and no-break spaces as typed
    std::size_t max_cards = static_cast<std::size_t>(core::kMaxCards);
    // Also give every card as read, whether its sides keep the calculator's
    // rules or not (ImportedCards::as_read), for a card editor in which the
    // user fixes them; the problems are found and kept as always.
    bool keep_cards_as_read = false;
};

// Problems kept for one input; the rest are only counted.
inline constexpr std::size_t kMaxProblemsKept = 1000;

struct ImportedCards {
    std::vector<Card> cards;             // meaningful only when there are no problems
    // With ImportOptions::keep_cards_as_read: every card up to max_cards, in
    // order, each side as read (see ConvertedSide::text), problems or not.
    // A card is left out only where a side cannot be one line of an editor
    // (it holds a line break or U+0000) or was too large to be read whole.
    std::vector<TextCard> as_read;
    std::vector<std::size_t> as_read_lines;  // where each of as_read came from: its question's line, or its note
    std::vector<InputProblem> problems;  // in line order, at most kMaxProblemsKept
    std::size_t problems_not_kept = 0;
    std::vector<ImportNote> notes;       // what was done on the way, for the user to know
    std::size_t card_count = 0;          // cards found, also past max_cards
    Encoding encoding = Encoding::Utf8;
    ReadAs read_as = ReadAs::Lines;
};

// Without a format: an input whose first line is one of Anki's "#key:value"
// headers is Anki's text export; an input (not named .tsv) whose first line
// is Excel's "sep=X" is CSV split by X; otherwise .tsv and .csv name their
// formats (a .csv split by a tab, '|', ';' or ':' rather than commas is read
// so, with a note), an input of no format of its own is TSV when --fields is given,
// and any other input is lines, unless most non-empty lines hold exactly
// one tab (Quizlet's default export pasted into a file), which is read as
// question TAB answer with a note, each line that does not being a problem,
// or most follow a pattern of one card a line (card_line_reader.h), read so
// with a note. A file read as lines that has problems gets a note naming the
// formats it was tried for.
// With a separator or row separator, the input is a list with those
// separators, whatever its name. An input that is a deck, a zip, an SQLite
// database, a PDF or UTF-16 text without a byte order mark gets one problem
// that says so. Runs of spaces are collapsed, and each side trimmed, in
// every format but the two dump writes: lines and TSV. Past max_cards, sides are no longer converted; the
// cards are only counted.
ImportedCards import_cards(std::string_view bytes, const ImportOptions& options);
// The same for bytes that are not needed after: Windows-1252 text becomes
// UTF-8 where it is, held once, when their capacity has room (see
// read_input_file).
ImportedCards import_owned_cards(std::string&& bytes, const ImportOptions& options);

// The same with only the format (and encoding) given.
ImportedCards import_cards(std::string_view bytes, InputFormat format,
                           std::optional<Encoding> encoding = std::nullopt);

class CardSink;

// The cards a reader outside this file hands over (a spreadsheet's rows):
// `read` gives them to the sink, each side of them going through `rules`,
// and the cards, problems and notes come back as import_cards gives them.
ImportedCards import_read_cards(const ImportOptions& options, const SideRules& rules,
                                const std::function<void(CardSink&)>& read);

// How import_cards reads an input's text, decided from the text and the
// options alone, as the comment above import_cards tells.
struct Reading {
    ReadAs read_as = ReadAs::Lines;
    bool tab_lines = false;        // Tsv: Quizlet's default export pasted into a file, nothing quoted
    std::string separator;         // AnkiText: without a #separator header; Separated: question to answer;
                                   // Csv: between fields (a comma unless the rows split otherwise)
    std::size_t separator_line = 0; // Csv: the bytes of Excel's "sep=X" first line, which is no row
    AnkiHeaders headers;           // AnkiText
    CardLinePattern card_lines;    // CardLines
    SideRules rules;
    bool skip_empty_notes = false; // a note whose two sides are empty is no card (Anki's own text)
};
Reading choose_reading(std::string_view utf8_text, const ImportOptions& options);

// Notes whose two fields are HTML, as an Anki package holds them: each goes
// through the rules of an HTML field; a note whose fields are both empty is
// skipped. `line` is where a note's problems are reported (its place in the
// package); options.format and the separators play no part.
struct HtmlNote {
    std::size_t line;
    std::string_view question, answer;  // UTF-8
    // The cards come back sorted by this, stably (an Anki package: the order
    // Anki asks them in); all alike, they keep the order they were added in.
    std::array<std::int64_t, 2> order{};
};

// The cards of such notes, given a note at a time as they are read: its
// sides are converted (or, past options.max_cards, counted) as it comes, so
// nothing of it need be kept after. `options` must outlive the importer.
class HtmlNoteImporter {
public:
    explicit HtmlNoteImporter(const ImportOptions& options);
    HtmlNoteImporter(const HtmlNoteImporter&) = delete;
    HtmlNoteImporter& operator=(const HtmlNoteImporter&) = delete;
    ~HtmlNoteImporter();

    void add(const HtmlNote& note);
    ImportedCards finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace quizdeck
