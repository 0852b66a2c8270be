// Something in an input that keeps it from becoming a deck. The readers
// collect every one of them; describe() puts one into words for the user.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quizdeck {

enum class Side { Question, Answer };

enum class ProblemKind {
    EmptyInput,             // no cards at all
    InvalidUtf8,            // UTF-8 was asked for; `count` is the bad byte's offset
    UnterminatedQuote,      // a quoted field runs to the end of the input
    TextAfterClosingQuote,  // "abc"x
    WrongFieldCount,        // a row without exactly two fields; `count` fields
    QuestionWithoutAnswer,  // an odd number of lines; `text` is the question
    SideTooLong,            // `text`, `count` characters
    NoWindows1252Form,      // `character` in `text`
    NulCharacter,           // U+0000 in `text`: it would end the side early
    LineBreakInSide,        // a quoted field holding a line break
    TooManyCards,           // `count` cards
};

struct InputProblem {
    ProblemKind kind;
    std::size_t line = 1;
    Side side = Side::Question;
    std::u32string text{};  // the side concerned, as read (after NFC)
    std::size_t count = 0;
    char32_t character = 0;
    char separator = '\t';  // for WrongFieldCount: tab or comma

    bool operator==(const InputProblem&) const = default;
};

// The message after "FILE:LINE: ", in UTF-8.
std::string describe(const InputProblem& problem);

}  // namespace quizdeck
