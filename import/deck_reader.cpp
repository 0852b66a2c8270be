/*
 * Recognises a deck by its first bytes or its extension, and reads one in two steps: the container
 * first, then the card set in the container's body. A fault in either step comes back as a
 * DeckFault value.
 */
#include "import/deck_reader.h"

#include "calcfile/program_file_layout.h"
#include "import/input_file.h"
#include "platform/native_path.h"
#include "text/ascii.h"

namespace quizdeck {

bool starts_as_deck(std::string_view bytes) { return bytes.starts_with(calcfile::layout::kSignature); }

bool names_deck(const std::filesystem::path& file) {
    return text::ascii_lower(platform::utf8_from_path(file.extension())) == ".8xp";
}

std::variant<ReadDeck, DeckFault> read_deck(std::span<const std::uint8_t> bytes, DeckCheck check) {
    try {
        ReadDeck deck;
        deck.file = check == DeckCheck::Everything ? calcfile::read_program_file(bytes)
                                                   : calcfile::parse_program_file(bytes);
        deck.set = core::read_card_set(deck.file.body, calcfile::layout::kBodyOffset);
        return deck;
    } catch (const core::ReadFault& fault) {
        return DeckFault{fault.offset(), fault.field(), fault.description()};
    }
}

std::string read_deck_file(const std::string& path) { return read_input_file(path, kMaxDeckBytes); }

}  // namespace quizdeck
