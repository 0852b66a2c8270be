// Arbitrary bytes as a card file for the command-line tool: the encoding
// detection, NFC, the line, TSV and CSV readers, Anki's text export, lists
// with their own separators, HTML fields and cloze deletions. The first byte picks the
// format, encoding and options. Whatever comes in, the import either lists problems
// or gives cards within the calculator's limits; those cards make a deck
// that reads back, and dumping it as TSV and importing that again gives the
// very same deck.
#include <cstdint>
#include <string_view>

#include "calcfile/program_file_layout.h"
#include "calcfile/program_file_reader.h"
#include "import/cloze.h"
#include "import/card_import.h"
#include "cli/deck_file.h"
#include "import/deck_text.h"
#include "core/card_set_reader.h"
#include "fuzz/property.h"
#include "import/file_kind.h"
#include "import/html_field.h"
#include "text/text_decoding.h"
#include "text/utf8.h"
#include "text/windows1252.h"

using fuzzing::require;

namespace {

void check_decoding(std::string_view bytes) {
    const auto decoded = text::decode_text(bytes);
    if (decoded.encoding == text::Encoding::Utf8) {
        std::string_view expected = bytes;
        if (expected.starts_with("\xEF\xBB\xBF")) expected.remove_prefix(3);
        require(text::encode_utf8(decoded.text) == expected, "UTF-8 decodes to the same text");
    } else {
        require(!text::decode_utf8(bytes).has_value(), "Windows-1252 only for bytes that are not UTF-8");
        require(decoded.text.size() == bytes.size(), "one character per Windows-1252 byte");
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            require(decoded.text[i] == text::cp1252_to_unicode(static_cast<std::uint8_t>(bytes[i])),
                    "Windows-1252 byte maps by the table");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > 20000) return 0;
    const std::uint8_t selector = data[0];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    check_decoding(bytes);

    // Bits 0-1: format (none, lines, tsv, csv); 2-3: encoding; 4: HTML;
    // 5: separators " - " and ";"; 6: keep signs; 7: an Anki header first.
    quizdeck::ImportOptions options;
    static constexpr quizdeck::InputFormat kFormats[] = {quizdeck::InputFormat::Lines, quizdeck::InputFormat::Tsv,
                                                         quizdeck::InputFormat::Csv};
    if (selector % 4 != 0) options.format = kFormats[selector % 4 - 1];
    if ((selector / 4) % 4 == 1) options.encoding = quizdeck::Encoding::Utf8;
    if ((selector / 4) % 4 == 2) options.encoding = quizdeck::Encoding::Windows1252;
    options.html = selector & 0x10;
    if (selector & 0x20) {
        options.format.reset();
        options.separator = " - ";
        options.row_separator = ";";
    }
    options.keep_signs = selector & 0x40;
    const std::string input = (selector & 0x80 ? std::string("#separator:tab\n") : std::string()) + std::string(bytes);

    // An HTML field always comes out as one trimmed line with single spaces.
    const auto html_side = quizdeck::html_field_to_side(bytes);
    require(html_side.text.find_first_of("\t\n\r\f") == std::string::npos, "an HTML side is one line");
    require(html_side.text.find("  ") == std::string::npos, "white space collapsed");
    require(html_side.text.empty() || (html_side.text.front() != ' ' && html_side.text.back() != ' '), "an HTML side is trimmed");

    // Cloze marks are only taken away; each card a field makes hides something on its question, and a
    // card it does not make shows the field as every card list reads it.
    const std::string shown = quizdeck::anki::cloze_text(bytes);
    require(shown.size() <= bytes.size(), "cloze marks are only taken away");
    const auto cards = quizdeck::anki::cloze_cards(bytes);
    std::uint16_t missing = 1;
    for (std::size_t i = 0; i < cards.size() && i < 8; ++i) {
        require(quizdeck::anki::cloze_question(bytes, cards[i]).find('[') != std::string::npos,
                "a card's question hides its deletions");
        quizdeck::anki::cloze_answer(bytes, cards[i]);
    }
    for (const auto card : cards) missing += card == missing;
    if (missing != 0) require(quizdeck::anki::cloze_question(bytes, missing) == shown, "no deletion of another card hidden");

    const quizdeck::ImportedCards imported = quizdeck::import_cards(input, options);
    if (!imported.problems.empty()) {
        for (const auto& problem : imported.problems) require(problem.line >= 1, "problems name a line");
        return 0;
    }
    require(!imported.cards.empty() && imported.cards.size() <= 250, "1 to 250 cards");
    for (const auto& card : imported.cards) {
        for (const auto* side : {&card.question, &card.answer}) {
            require(side->size() <= 14, "sides within 14 characters");
            require(side->find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos,
                    "no line break or NUL inside a side");
        }
    }

    const auto deck = quizdeck::make_deck_file(imported.cards, "FUZZ");
    const auto file = calcfile::read_program_file(deck);
    const auto set = core::read_card_set(file.body, calcfile::layout::kBodyOffset);
    require(set.questions.size() == imported.cards.size(), "the deck holds every card");

    // What dump shows, imported again, is the same deck byte for byte.
    const std::string tsv = quizdeck::format_tsv(set);
    // (Unless its first card starts like a zip or a PDF, which the import refuses as such.)
    if (quizdeck::non_text_kind(tsv)) return 0;
    quizdeck::ImportOptions as_dumped;
    as_dumped.format = quizdeck::InputFormat::Tsv;
    as_dumped.encoding = quizdeck::Encoding::Utf8;
    as_dumped.keep_signs = true;  // the deck's signs are the ones to keep
    const auto again = quizdeck::import_cards(tsv, as_dumped);
    require(again.problems.empty(), "a dump imports without problems");
    require(quizdeck::make_deck_file(again.cards, "FUZZ") == deck, "dump then build gives the same deck");
    return 0;
}
