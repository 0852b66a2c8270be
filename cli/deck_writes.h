// The end of `quizdeck build`: an input's cards as one deck or, with
// --split, several, and the decks written.
#pragma once

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "cli/build_plan.h"
#include "cli/split_decks.h"
#include "platform/file_channels.h"

namespace quizdeck {

// The decks `card_count` cards of `input` make: their files, calculator
// names and cards.
std::vector<DeckPart> decks_for(const BuildPlan& plan, const PlannedInput& input, std::size_t card_count);

// What the decks of one run are written through, and every deck already written.
struct DeckTargets {
    platform::FileChannels channels;
    std::set<std::string> written;  // file identities
};

// Writes the decks of one input, each reported on `err` unless quiet.
// Returns false when any could not be written (each told on `err`).
bool write_decks(const BuildPlan& plan, const PlannedInput& input, const std::vector<Card>& cards,
                 const std::vector<DeckPart>& decks, DeckTargets& targets, std::FILE* out, std::FILE* err);

}  // namespace quizdeck
