// Arbitrary bytes as a .8xp file. The reader must stay inside the buffer
// (AddressSanitizer watches) and either return cards whose strings account
// for every byte of the body, or one fault that points inside the file.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "calcfile/program_file_layout.h"
#include "calcfile/program_file_reader.h"
#include "core/card_set_reader.h"
#include "fuzz/property.h"

using fuzzing::require;


extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    try {
        const auto file = calcfile::read_program_file(bytes);
        require(file.checksum_holds(), "a file that reads has a good checksum");
        require(file.body.data() >= data && file.body.data() + file.body.size() <= data + size, "body inside the file");
        const auto cards = core::read_card_set(file.body, calcfile::layout::kBodyOffset);
        require(cards.questions.size() == cards.answers.size(), "as many answers as questions");
        require(static_cast<std::size_t>(cards.count) == cards.questions.size(), "count matches");
        std::size_t q = 0, a = 0;
        for (const auto& s : cards.questions) q += s.size() + 1;
        for (const auto& s : cards.answers) a += s.size() + 1;
        require(cards.split_offset == 4 + q, "split offset accounts for the questions");
        require(file.body.size() == 8 + q + a, "body holds exactly the strings and markers");
    } catch (const core::ReadFault& fault) {
        // A field cut short is reported where it starts, which may lie past the
        // end of a truncated file, but never past the largest file the
        // length fields can describe.
        require(!fault.field().empty() && !fault.description().empty(), "a fault names its field and what is wrong");
        require(fault.offset() <= std::max<std::size_t>(size, calcfile::layout::kChecksumStart + 0xFFFF + 2),
                "fault offset within reach of the file's own lengths");
    }
    return 0;
}
