#include "cli/deck_writes.h"

#include <cerrno>

#include "cli/deck_file.h"
#include "cli/deck_name.h"
#include "cli/input_file.h"
#include "cli/standard_output.h"
#include "platform/atomic_file.h"
#include "platform/native_path.h"
#include "text/windows1252.h"

namespace quizdeck {
namespace {

constexpr int kDeckChannel = 1;

// A hint after the system's reason, naming what the user can change.
std::string what_to_do(int error_number) {
    switch (error_number) {
    case EACCES:
    case EPERM:
    case EROFS:
        return " (check that you may write to that folder, and to the old deck if there is one)";
    case ENOENT:
    case ENOTDIR:
        return " (the folder does not exist: create it or give another -o)";
    case ENOSPC:
    case EFBIG:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return " (the disk is full: free some space)";
    case EISDIR:
        return " (that is a folder: give a file name)";
    case EBUSY:
        return " (another program has the deck open: close it there and try again)";
    default:
        return "";
    }
}

bool write_deck(const std::string& output, const std::vector<std::uint8_t>& bytes,
                platform::FileChannels& channels, platform::Durability durability,
                std::FILE* out, std::FILE* err) {
    if (output == kStandardStream) {
        // A failed write is reported once, when the command finishes.
        return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() && std::fflush(out) == 0;
    }
    try {
        platform::write_file_atomically(channels, kDeckChannel, platform::path_from_utf8(output), bytes, durability);
        return true;
    } catch (const platform::NotRegularFileError&) {
        print(err, output + ": not a regular file (a device, FIFO or folder); give a file name or use -o -");
        return false;
    } catch (const platform::FileError& e) {
        const std::string reason = e.reason().empty() ? e.what() : e.reason();
        print(err, output + ": cannot write the deck: " + reason + what_to_do(e.error_number()));
        return false;
    }
}

// Whether `deck` may be written for `input`: not over the input itself, nor
// over a deck this run wrote for another input.
bool may_write(const PlannedInput& input, const DeckPart& deck, DeckTargets& targets, std::FILE* err) {
    if (deck.output == kStandardStream) return true;
    if (replaces_input(input.path, deck.output)) {
        print(err, input.shown + ": the deck would replace its own input; give -o OUTPUT");
        return false;
    }
    if (!targets.written.insert(file_identity(deck.output)).second) {
        print(err, input.shown + ": " + deck.output +
                       " was already written by an earlier input of this run; build this one on its own with -o");
        return false;
    }
    return true;
}

// The calculator name given, or the one the deck's file gives (Windows-1252):
// a deck on standard output is named after its input, as it would be beside it.
std::string deck_name(const BuildPlan& plan, const PlannedInput& input) {
    if (plan.name) return *plan.name;
    const std::string& file = input.output != kStandardStream ? input.output : input.path;
    return default_deck_name(file == kStandardStream ? std::filesystem::path() : platform::path_from_utf8(file));
}

}  // namespace

std::vector<DeckPart> decks_for(const BuildPlan& plan, const PlannedInput& input, std::size_t card_count) {
    const std::string name = deck_name(plan, input);
    return plan.split ? split_into_decks(card_count, input.output, name)
                      : std::vector<DeckPart>{{input.output, name, 0, card_count}};
}

bool write_decks(const BuildPlan& plan, const PlannedInput& input, const std::vector<Card>& cards,
                 const std::vector<DeckPart>& decks, DeckTargets& targets, std::FILE* out, std::FILE* err) {
    if (!is_usual_calculator_name(decks.front().name)) {
        const std::string name = plan.typed_name ? *plan.typed_name : deck_name(plan, input);
        print(err, input.shown + ": warning: the name \"" + name +
                       "\" is not of the calculator's usual form (a letter A-Z, then letters A-Z "
                       "and digits); the calculator may not list the deck");
    }
    bool written = true;
    for (const DeckPart& deck : decks) {
        if (!may_write(input, deck, targets, err)) {
            written = false;
            continue;
        }
        const std::vector<Card> part(cards.begin() + static_cast<std::ptrdiff_t>(deck.first),
                                     cards.begin() + static_cast<std::ptrdiff_t>(deck.first + deck.count));
        if (!write_deck(deck.output, make_deck_file(part, deck.name), targets.channels, plan.durability, out, err)) {
            written = false;
        } else if (!plan.quiet) {
            const std::string shown_name = plan.typed_name && decks.size() == 1
                                               ? *plan.typed_name
                                               : text::windows1252_to_utf8(deck.name);
            print(err, "wrote " + (deck.output == kStandardStream ? std::string("<stdout>") : deck.output) + ": " +
                           std::to_string(deck.count) + (deck.count == 1 ? " card" : " cards") +
                           ", calculator name " + shown_name);
        }
    }
    return written;
}

}  // namespace quizdeck
