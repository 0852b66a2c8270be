/*
 * Checks how a card count is shared out among decks of at most 250, and how file and calculator
 * names are numbered.
 */
#include "cli/split_decks.h"

#include <gtest/gtest.h>

namespace {

using quizdeck::DeckPart;

TEST(SplitDecks, AListThatFitsIsOneDeckAsWithoutSplit) {
    EXPECT_EQ(quizdeck::split_into_decks(250, "french.8xp", "FRENCH"),
              (std::vector<DeckPart>{{"french.8xp", "FRENCH", 0, 250}}));
}

TEST(SplitDecks, DecksOf250InInputOrderNumberedInFileAndName) {
    // The numbers in each part are its first card, counted from 0, and its card count: 250 + 250 +
    // 100 = 600.
    EXPECT_EQ(quizdeck::split_into_decks(600, "lists/french.8xp", "FRENCH"),
              (std::vector<DeckPart>{{"lists/french-1.8xp", "FRENCH1", 0, 250},
                                     {"lists/french-2.8xp", "FRENCH2", 250, 250},
                                     {"lists/french-3.8xp", "FRENCH3", 500, 100}}));
}

TEST(SplitDecks, NamesKeepTheirNumberWithinEightCharacters) {
    EXPECT_EQ(quizdeck::numbered_name("VERBS", 1), "VERBS1");
    // The number replaces trailing letters when there is no room for it.
    EXPECT_EQ(quizdeck::numbered_name("VOCABULA", 2), "VOCABUL2");
    EXPECT_EQ(quizdeck::numbered_name("VOCABULA", 12), "VOCABU12");
    EXPECT_EQ(quizdeck::numbered_name("QDECK", 100), "QDECK100");
    EXPECT_EQ(quizdeck::split_into_decks(251, "-", "QDECK").back().name, "QDECK2");
}

}  // namespace
