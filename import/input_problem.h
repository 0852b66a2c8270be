// Something in an input that keeps it from becoming a deck, and the notes
// worth telling the user about an input that does. The readers collect them
// as data with the line they concern; the command-line tool puts them into
// words.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "text/text_decoding.h"

namespace quizdeck {

enum class Side { Question, Answer };

// What an input that is no card text at all looks like.
enum class FileKind {
    Deck,     // a calculator file (**TI83F*)
    Zip,      // a zip archive, such as an Anki package
    Sqlite,   // an SQLite database, such as an Anki collection
    Pdf,      // a PDF document
    Utf16,    // UTF-16 text without a byte order mark (a NUL every other byte)
    OldOffice,  // an old binary Office file (D0 CF 11 E0...), such as Excel's .xls
};

enum class ProblemKind {
    EmptyInput,             // no cards at all
    InvalidUtf8,            // UTF-8 was asked for; `count` is the bad byte's offset
    InvalidUtf16,           // UTF-16 text cut short or with a lone surrogate; `count` is its offset
    UnterminatedQuote,      // a quoted field runs to the end of the input
    TextAfterClosingQuote,  // "abc"x
    WrongFieldCount,        // a row without exactly two fields; `count` fields
                            // (with --fields: fewer than `limit`, the last column asked for)
    QuestionWithoutAnswer,  // an odd number of lines; `text` is the question
    SideTooLong,            // `text`, `count` characters
    NoWindows1252Form,      // `character` in `text`
    NulCharacter,           // U+0000 in `text`: it would end the side early
    LineBreakInSide,        // a quoted field holding a line break
    TooManyCards,           // `count` cards, more than `limit`
    NotCardText,            // the input is a `file_kind`, not text
    TabInLine,              // a line of a question/answer list holds a tab
    NoSeparatorInRow,       // a row of a list with its own separator lacks it; `text` is the separator
    BreaksTabPattern,       // in a list of question TAB answer lines, a line with `count` tabs
    UnknownColumn,          // --fields names `text`, which is no column (`columns`: the names there are)
    ErrorCell,              // a spreadsheet's cell shows the error `text` (#N/A, #DIV/0!)
    DateCell,               // a spreadsheet's cell holds a date or a time, `text` in ISO 8601
    FormulaWithoutValue,    // a spreadsheet's cell holds the formula `text` and no value saved with it
    BreaksCardLines,        // in a list of one card a line, a line that does not follow `pattern`
};

struct InputProblem {
    ProblemKind kind;
    std::size_t line = 1;
    Side side = Side::Question;
    std::u32string text{};  // the side concerned, as read (after NFC); long ones cut to kKeptTextLength
    std::size_t count = 0;
    char32_t character = 0;
    char separator = '\t';  // for WrongFieldCount: tab or comma
    std::size_t limit = 0;  // for TooManyCards
    FileKind file_kind = FileKind::Deck;
    std::string columns{};  // for UnknownColumn: the columns' names, UTF-8, joined by ", "
    // In a spreadsheet: the cell concerned, as a formula names it ("Sheet1!B7"),
    // which the faces name in place of the line (`line` is its row).
    std::string cell{};
    std::string pattern{};  // for BreaksCardLines: the separator (UTF-8), "|" for a table, "Q:" for pairs

    bool operator==(const InputProblem&) const = default;
};

// A message quotes at most 100 characters of a side and marks the cut; one
// more than that is kept so that the mark can be placed.
inline constexpr std::size_t kKeptTextLength = 101;

// The first thing wrong with a deck read back: where (a byte offset from
// the start of the file), in which field, and what.
struct DeckFault {
    std::size_t offset = 0;
    std::string field;
    std::string description;
    bool operator==(const DeckFault&) const = default;
};

// How an input was read in the end.
enum class ReadAs { Lines, Tsv, Csv, AnkiText, Separated, CardLines, Sheet };

// Things done to an input on the way that the user should know about.
enum class NoteKind {
    ReadAsTsv,         // every line held one tab: read as term TAB definition
    SeparatorFound,    // a .csv whose rows split on `separator`, not on commas
    ReadAsUtf16,       // UTF-16 text with a byte order mark (`encoding`), read as `read_as`
    ReadAsCardLines,   // most lines followed `pattern`: read as one card a line
    FormatsTried,      // a file read as lines, with problems, that no other format fitted either
    Windows1252Lines,  // a UTF-8 input whose `lines` (the first of `count`) are Windows-1252
    SidesJoined,       // `count` sides held <br> or block ends, now one space
    MediaRemoved,      // `count` sounds and images left out
    SignsReplaced,     // `count` typographic signs replaced by plain ones (`sign_kinds`)
    OneFieldSkipped,   // `count` notes of one field left out: no card
    EmptySkipped,      // `count` notes with every field empty left out
    MediaOnlySkipped,  // `count` notes with a side that held only media left out
    HiddenRowsRead,    // `count` hidden rows of a sheet read as the others
    MathJaxAsTyped,    // `count` notes held MathJax formulas, kept as typed; `line` is the first
    ImageOcclusionSkipped,  // `count` Image Occlusion notes left out
    NoDeletionSkipped,      // `count` notes of a cloze note type without a deletion left out
    NumberQuestions,   // every note's first field is a number (note type `pattern`): `columns` might be meant
};

// Why a note of Anki's text export makes no card.
enum class NoCard {
    OneField,        // a note type of one field: no answer
    ImageOcclusion,  // Anki's Image Occlusion: its deletions are parts of a picture
    NoDeletion,      // a cloze note type whose text holds no deletion
};

struct ImportNote {
    NoteKind kind;
    std::size_t count = 0;
    std::size_t line = 0;               // the line it concerns, 0 for the whole input
    std::vector<std::size_t> lines{};   // Windows1252Lines: the lines named
    text::Encoding encoding = text::Encoding::Utf8;
    ReadAs read_as = ReadAs::Lines;
    char separator = ',';               // SeparatorFound
    unsigned sign_kinds = 0;            // SignsReplaced: text::SignKind bits
    std::string pattern{};              // ReadAsCardLines: as InputProblem::pattern; NumberQuestions: the note type
    std::vector<std::size_t> columns{}; // NumberQuestions: the two columns after the number, for --fields
    bool operator==(const ImportNote&) const = default;
};

}  // namespace quizdeck
