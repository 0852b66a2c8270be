// The end of `quizdeck build`: an input's cards as one deck or, with
// --split, several, gathered input by input; then every deck of the call
// written together, all or none.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/build_plan.h"
#include "cli/split_decks.h"

namespace quizdeck {

// The decks `card_count` cards of `input` make: their files, calculator
// names and cards.
std::vector<DeckPart> decks_for(const BuildPlan& plan, const PlannedInput& input, std::size_t card_count);

// One deck laid out and waiting to be written.
struct PendingDeck {
    std::string output;      // "-" is standard output
    std::string shown_name;  // the calculator name as the user reads it
    std::size_t count = 0;   // its cards
    std::vector<std::uint8_t> bytes;
};

// Every input's decks of one call, in input order.
struct DeckTargets {
    struct InputDecks {
        const PlannedInput* input;
        std::vector<PendingDeck> decks;
    };
    std::vector<InputDecks> inputs;
};

// Lays out the decks of one input and adds them to `targets`; warns on
// `err` of a calculator name the calculator may not list.
void gather_decks(const BuildPlan& plan, const PlannedInput& input, const std::vector<Card>& cards,
                  const std::vector<DeckPart>& decks, DeckTargets& targets, std::FILE* err);

// Writes every deck gathered, in three steps. The targets are checked
// before anything is written: an input whose deck would replace any input
// of the call (the same file, by whatever path) is refused; decks that would
// be one file (of two inputs, or two parts of one set: a link, or names a
// case-blind folder takes as one) refuse the whole call. Then all files are
// written together: when one cannot be, none is, and every old deck stays.
// Then each deck written is reported on `err` unless quiet, and decks left
// from an earlier, larger set of the same names are warned of. Returns false
// when anything was refused or failed (each told on `err`).
bool write_decks(const BuildPlan& plan, const DeckTargets& targets, std::FILE* out, std::FILE* err);

}  // namespace quizdeck
