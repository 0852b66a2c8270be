// From the bytes of an input file to the cards of a deck, with every problem
// found on the way. Text is decoded, normalised to NFC and converted to
// Windows-1252 before any card rule runs, so the 14-character limit counts
// characters as the calculator shows them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/input_problem.h"
#include "text/text_decoding.h"

namespace quizdeck {

using text::Encoding;

enum class InputFormat { Lines, Tsv, Csv };

// .tsv and .csv (any case) name their formats; everything else is lines.
InputFormat format_for_path(const std::filesystem::path& path);

struct Card {
    std::string question;  // Windows-1252
    std::string answer;
    bool operator==(const Card&) const = default;
};

struct ImportedCards {
    std::vector<Card> cards;             // meaningful only when there are no problems
    std::vector<InputProblem> problems;  // every problem, in line order
    Encoding encoding = Encoding::Utf8;
};

ImportedCards import_cards(std::string_view bytes, InputFormat format,
                           std::optional<Encoding> encoding = std::nullopt);

// One side as the deck stores it, or nothing when it has problems (added to
// `problems`, at `line`).
std::optional<std::string> side_to_windows1252(std::u32string_view text, std::size_t line, Side side,
                                               std::vector<InputProblem>& problems);

}  // namespace quizdeck
