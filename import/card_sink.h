// Where every reader hands what it reads: each card's question and answer
// with the lines they start on, as the input holds them (UTF-8), and each
// problem it finds on the way. What becomes of them (the side rules, the
// card limit, the problems kept) is the sink's business.
#pragma once

#include <cstddef>
#include <limits>
#include <string_view>

#include "import/input_problem.h"

namespace quizdeck {

class CardSink {
public:
    virtual void card(std::size_t question_line, std::string_view question, std::size_t answer_line,
                      std::string_view answer) = 0;
    virtual void problem(InputProblem&& problem) = 0;

    // The most cards worth reading. A reader that can count cards without
    // reading them may stop one past these and tell count_more the rest.
    virtual std::size_t max_cards() const { return std::numeric_limits<std::size_t>::max(); }
    virtual void count_more(std::size_t cards) { static_cast<void>(cards); }
    // A reader that has counted them says how many cards are coming, at most
    // max_cards(), before the first: room for them is made once.
    virtual void expect(std::size_t cards) { static_cast<void>(cards); }

    // A note that makes no card, and why (Anki's text export).
    virtual void note_without_card(NoCard why, std::size_t line) {
        static_cast<void>(why);
        static_cast<void>(line);
    }
    // Something done to the input that the user should know about.
    virtual void tell(ImportNote&& note) { static_cast<void>(note); }

protected:
    ~CardSink() = default;
};

}  // namespace quizdeck
