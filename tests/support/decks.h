// Card texts that many tests use, in the editor's Windows-1252 CR LF form.
#pragma once

#include <string>

namespace testing_support {

// The editor's starting text: four lines, each ended by CR LF.
inline const std::string kDefaultCardText = "Question #1\r\nAnswer #1\r\nQuestion #2\r\nAnswer #2\r\n";

// The deck the window writes from its defaults: the text above, calculator
// name QDECK. 128 bytes, written out field by field from the file layout.
// (Between the BEGIN and END lines, so scripts can read it too.)
// BEGIN default deck
inline constexpr const char* kDefaultDeckHex =
    "2A 2A 54 49 38 33 46 2A 1A 0A 00"                    // signature **TI83F* 1A 0A 00
    "4D 65 6D 6F 72 69 71 75 65 73 74 20 51 75 69 7A"     // comment "Memoriquest Quizdeck",
    "64 65 63 6B 00 00 00 00 00 00 00 00 00 00 00 00"     //   zero-padded to 42 bytes
    "00 00 00 00 00 00 00 00 00 00"
    "47 00"                                               // data section length 19 + 52
    "0D 00"                                               // entry header length 13
    "36 00"                                               // variable data length 2 + 52
    "06"                                                  // protected program
    "51 44 45 43 4B 00 00 00"                             // name QDECK
    "00 00"                                               // version, flags
    "36 00"                                               // variable data length again
    "34 00"                                               // program length 52
    "9A 02 1C 00"                                         // set marker, 2 cards, split at 28
    "51 75 65 73 74 69 6F 6E 20 23 31 00"                 // Question #1
    "51 75 65 73 74 69 6F 6E 20 23 32 00"                 // Question #2
    "AC 00"                                               // end of the questions
    "41 6E 73 77 65 72 20 23 31 00"                       // Answer #1
    "41 6E 73 77 65 72 20 23 32 00"                       // Answer #2
    "AF 00"                                               // end of the answers
    "90 11";                                              // checksum 4496
// END default deck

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
