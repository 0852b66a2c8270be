// How long the largest deck (250 cards, 14 characters a side) takes: the
// whole Write command with its scratch files, and the in-memory layout alone.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "calcfile/program_file_layout.h"
#include "compile/write_command.h"
#include "core/card_set_body.h"
#include "tests/support/decks.h"

namespace {

// Swallows the messages of the Write command, so that no dialog can hold up the timed loop.
class NullMessageBox : public compile::MessageBox {
public:
    void show(const compile::Message&) override { ++shown; }
    int shown = 0;
};

// mkdtemp fills in the six X inside the string's own buffer, so the pattern then holds the real
// path. The caller removes the folder.
std::filesystem::path make_temp_folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quizdeck-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
}

// Working state, options and target path are shared by all passes, so later ones overwrite the
// same deck. The card text is copied anew in each pass, and that copy is part of the measured
// time.
void write_largest_deck(benchmark::State& state, platform::Durability durability) {
    const auto folder = make_temp_folder();
    const std::string cards = testing_support::largest_card_text();
    auto working = std::make_unique<compile::WorkingState>();
    NullMessageBox messages;
    compile::WriteOptions options;
    options.scratch_folder = folder;
    options.durability = durability;
    for (auto _ : state) {
        std::string editor = cards;
        const auto outcome = compile::write_command(*working, editor, "BIGDECK", folder / "deck.8xp", messages, options);
        if (outcome != compile::WriteOutcome::Written) state.SkipWithError("the Write failed");
    }
    std::filesystem::remove_all(folder);
}

// These two differ only in durability, so the gap between their times is the cost of flushing.
void BM_WriteCommandLargestDeck(benchmark::State& state) { write_largest_deck(state, platform::Durability::NoFlush); }
void BM_WriteCommandLargestDeckFlushed(benchmark::State& state) { write_largest_deck(state, platform::Durability::Flush); }

// The body buffer and the file vector live outside the loop, so later passes reuse their memory.
// The counters do too, which is why reset() is needed in each pass: without it, position and
// checksum would carry on from the previous file.
void BM_BodyAndFileLayoutLargestDeck(benchmark::State& state) {
    const std::string qtext = testing_support::largest_side(true);
    const std::string atext = testing_support::largest_side(false);
    auto body = std::make_unique<core::BodyBuffer>();
    calcfile::ChannelCounters counters;
    std::vector<std::uint8_t> file;
    for (auto _ : state) {
        const std::size_t bodylen = core::build_body(qtext, atext, 250, *body);
        calcfile::ByteChannel channel(counters, file);
        channel.reset();
        calcfile::write_program_file(channel, "BIGDECK", std::span(body->data(), bodylen));
        benchmark::DoNotOptimize(file.data());
    }
}

}  // namespace

// Five repetitions, of which only the summary figures such as mean and median are printed.
BENCHMARK(BM_WriteCommandLargestDeck)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_WriteCommandLargestDeckFlushed)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BodyAndFileLayoutLargestDeck)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
