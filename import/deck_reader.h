// A calculator deck (.8xp) read back into its name and cards, for `dump` and
// for the windows opening a deck: one size cap, the signature and offsets
// from calcfile/'s layout table, every fault as data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "calcfile/program_file_reader.h"
#include "core/card_set_reader.h"
#include "import/input_problem.h"

namespace quizdeck {

// A deck is at most a few kilobytes; a program variable at most 64 KiB.
inline constexpr std::size_t kMaxDeckBytes = 1u << 20;

// Whether the bytes start as a deck does (**TI83F*).
bool starts_as_deck(std::string_view bytes);

// Whether the name says a deck: .8xp, in any case.
bool names_deck(const std::filesystem::path& file);

// A deck's container and its card set, both views of the bytes read, which
// the caller keeps.
struct ReadDeck {
    calcfile::ProgramFile file;
    core::CardSet set;
};

enum class DeckCheck {
    Everything,     // a checksum that does not match is a fault too
    NotChecksum,    // the checksum is left for the caller to tell (dump --info)
};

std::variant<ReadDeck, DeckFault> read_deck(std::span<const std::uint8_t> bytes,
                                            DeckCheck check = DeckCheck::Everything);

// The deck file at `path` ("-": standard input), at most kMaxDeckBytes;
// raises InputFileError.
std::string read_deck_file(const std::string& path);

}  // namespace quizdeck
