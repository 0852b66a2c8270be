// The default deck (two cards, QDECK) as TI's own link software saves it
// from a calculator, written out by hand from the file layout: the signature
// tail ends in 0A, the comment is the link program's own, and a deck that was
// in the calculator's archive has the flags byte 80.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/hex.h"

namespace testing_support {

// Saved from the calculator's RAM.
inline constexpr const char* kSavedDeckHex =
    "2A 2A 54 49 38 33 46 2A 1A 0A 0A"                    // signature **TI83F* 1A 0A 0A
    "53 61 76 65 64 20 66 72 6F 6D 20 61 20 54 49 2D"     // comment "Saved from a TI-83 Plus",
    "38 33 20 50 6C 75 73 00 00 00 00 00 00 00 00 00"     //   zero-padded to 42 bytes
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

// The saved deck, from RAM or from the archive: there the flags byte
// (offset 69) is 80, and the checksum that covers it 4496 + 128 = 4624.
inline std::vector<std::uint8_t> saved_deck(bool archived) {
    std::vector<std::uint8_t> deck = from_hex(kSavedDeckHex);
    if (archived) {
        deck[69] = 0x80;
        deck[126] = 0x10;
        deck[127] = 0x12;
    }
    return deck;
}

}  // namespace testing_support
