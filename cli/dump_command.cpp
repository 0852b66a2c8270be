#include "cli/dump_command.h"

#include <CLI/CLI.hpp>

#include <cstdint>
#include <span>

#include "calcfile/program_file_layout.h"
#include "calcfile/program_file_reader.h"
#include "cli/deck_text.h"
#include "cli/exit_status.h"
#include "cli/input_file.h"
#include "cli/standard_output.h"
#include "core/card_set_reader.h"
#include "text/windows1252.h"

namespace quizdeck {
namespace {

// A deck is at most a few kilobytes; a program variable at most 64 KiB.
constexpr std::size_t kMaxDeckBytes = 1u << 20;

std::string fault_text(const std::string& shown, const core::ReadFault& fault) {
    return shown + ": byte " + std::to_string(fault.offset()) + ": " + fault.field() + " " + fault.description();
}

std::string hex16(std::uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(value));
    return text;
}

int print_info(const std::string& shown, std::span<const std::uint8_t> bytes, std::FILE* out,
               std::FILE* err) {
    const calcfile::ProgramFile file = calcfile::parse_program_file(bytes);
    const core::CardSet set = core::read_card_set(file.body, calcfile::layout::kBodyOffset);
    print(out, "name: " + text::windows1252_to_utf8(file.name));
    print(out, std::string("type: ") + std::to_string(file.type) +
                   (file.type == calcfile::layout::kProtectedProgramType ? " (protected program)" : " (program)"));
    print(out, "cards: " + std::to_string(set.count));
    print(out, "file size: " + std::to_string(bytes.size()) + " bytes");
    print(out, "card set size: " + std::to_string(file.body.size()) + " bytes");
    if (file.checksum_holds()) {
        print(out, "checksum: " + hex16(file.stored_checksum) + ", holds");
        return kExitSuccess;
    }
    print(out, "checksum: " + hex16(file.stored_checksum) + ", does not hold: the bytes sum to " +
                   hex16(file.computed_checksum));
    print(err, shown + ": byte " + std::to_string(calcfile::layout::kBodyOffset + file.body.size()) +
                   ": checksum does not match the deck's bytes");
    return kExitProblems;
}

}  // namespace

CLI::App* add_dump_command(CLI::App& app, DumpRequest& request) {
    auto* dump = app.add_subcommand("dump", "Print the cards of a deck as UTF-8 text");
    dump->add_option("DECK", request.deck, "The .8xp deck to read; - is standard input")->required();
    dump->add_option_function<std::string>(
            "--format",
            // The check below has made the word one of its own, in its case.
            [&request](const std::string& word) { request.format = word == "tsv" ? DumpFormat::Tsv : DumpFormat::Lines; },
            "lines (default) or tsv")
        ->check(CLI::IsMember({"lines", "tsv"}, CLI::ignore_case).description(""))
        ->type_name("lines|tsv");
    dump->add_flag("--info", request.info,
                   "Print the calculator name, variable type, card count, sizes and checksum instead");
    dump->footer("Examples:\n"
                 "  quizdeck dump VERBS.8xp                    the cards, a question line then its answer\n"
                 "  quizdeck dump VERBS.8xp --format tsv > verbs.tsv\n"
                 "  quizdeck dump VERBS.8xp --info");
    return dump;
}

int run_dump(const DumpRequest& request, std::FILE* out, std::FILE* err) {
    const std::string shown = display_name(request.deck);
    std::string content;
    try {
        content = read_input_file(request.deck, kMaxDeckBytes);
    } catch (const InputFileError& e) {
        print(err, shown + ": cannot read: " + e.what());
        return kExitProblems;
    }
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(content.data()), content.size());

    try {
        if (request.info) return print_info(shown, bytes, out, err);
        const calcfile::ProgramFile file = calcfile::read_program_file(bytes);
        const core::CardSet set = core::read_card_set(file.body, calcfile::layout::kBodyOffset);
        const auto cards = cards_as_text(set);
        std::string text;
        if (request.format == DumpFormat::Tsv) {
            text = format_tsv(cards);
        } else {
            std::size_t bad_card = 0;
            const auto lines = format_lines(cards, &bad_card);
            if (!lines) {
                print(err, shown + ": card " + std::to_string(bad_card) +
                               " holds a line break, which the lines format cannot show; use --format tsv");
                return kExitProblems;
            }
            text = *lines;
        }
        // A failed write is reported once, when the command finishes.
        std::fwrite(text.data(), 1, text.size(), out);
        return kExitSuccess;
    } catch (const core::ReadFault& fault) {
        print(err, fault_text(shown, fault));
        return kExitProblems;
    }
}

}  // namespace quizdeck
