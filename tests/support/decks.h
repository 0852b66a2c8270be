// Card texts that many tests use, in the editor's Windows-1252 CR LF form.
#pragma once

#include <string>

namespace testing_support {

// The editor's starting text: four lines, each ended by CR LF.
inline const std::string kDefaultCardText = "Question #1\r\nAnswer #1\r\nQuestion #2\r\nAnswer #2\r\n";

// Side n of the largest deck: 14 characters, distinct for every card.
inline std::string largest_question(int card) { return "Question " + std::to_string(1000 + card) + "?"; }
inline std::string largest_answer(int card) { return "Answer   " + std::to_string(1000 + card) + "!"; }

// 250 cards, every side 14 characters: the largest deck the calculator takes.
inline std::string largest_card_text() {
    std::string text;
    for (int card = 0; card < 250; ++card) {
        text += (card ? "\r\n" : "") + largest_question(card) + "\r\n" + largest_answer(card);
    }
    return text;
}

// The same deck's questions and answers, each side joined by CR LF.
inline std::string largest_side(bool questions) {
    std::string text;
    for (int card = 0; card < 250; ++card) {
        text += (card ? "\r\n" : "") + (questions ? largest_question(card) : largest_answer(card));
    }
    return text;
}

}  // namespace testing_support
