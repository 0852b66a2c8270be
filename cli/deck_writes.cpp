#include "cli/deck_writes.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <span>

#include "cli/deck_file.h"
#include "cli/deck_places.h"
#include "import/deck_name.h"
#include "import/input_file.h"
#include "cli/standard_output.h"
#include "platform/file_identity.h"
#include "platform/files_written_together.h"
#include "platform/native_path.h"
#include "text/windows1252.h"

namespace quizdeck {
namespace {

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

// What the user is told when `output` cannot be written.
void report_unwritable(const std::string& output, std::FILE* err) {
    try {
        throw;
    } catch (const platform::NotRegularFileError&) {
        print(err, output + ": not a regular file (a device, FIFO or folder); give a file name or use -o -");
    } catch (const platform::ForeignLinkError&) {
        print(err, output + ": not followed: it is a link another user made in a folder others may write to "
                            "(such as /tmp), so they chose which file it replaces; give -o a file in a folder "
                            "of your own");
    } catch (const platform::FileError& e) {
        const std::string reason = e.reason().empty() ? e.what() : e.reason();
        print(err, output + ": cannot write the deck: " + reason + what_to_do(e.error_number()));
    }
}

// A gathered input's decks, each with the place it goes ("-" has none).
struct PlacedDecks {
    const DeckTargets::InputDecks* gathered;
    std::vector<DeckPlaces::Seen> decks;
};

// The input files of the call by identity, each with its input. Looked at
// only once a deck is found where a file already is: a deck that is not
// there yet replaces no input.
class InputFiles {
public:
    explicit InputFiles(const BuildPlan& plan) : plan_(plan) {}

    const PlannedInput* owner_of(const platform::FileIdentity& file) {
        if (!files_) {
            files_.emplace();
            for (const PlannedInput& input : plan_.inputs) {
                const auto id = input.path == kStandardStream
                                    ? platform::standard_input_identity()
                                    : platform::file_identity(platform::path_from_utf8(input.path));
                if (id) files_->emplace(*id, &input);
            }
        }
        const auto found = files_->find(file);
        return found != files_->end() ? found->second : nullptr;
    }

private:
    const BuildPlan& plan_;
    std::optional<std::map<platform::FileIdentity, const PlannedInput*>> files_;
};

// Whether the decks of `placed` may be written: none of them over any input.
bool replaces_no_input(const PlacedDecks& placed, InputFiles& inputs, std::FILE* err) {
    const auto& gathered = *placed.gathered;
    for (std::size_t i = 0; i < gathered.decks.size(); ++i) {
        const auto& file = placed.decks[i].file;
        const PlannedInput* input = file ? inputs.owner_of(*file) : nullptr;
        if (input == nullptr) continue;
        if (input == gathered.input) {
            print(err, gathered.input->shown + ": the deck would replace its own input; give -o OUTPUT");
        } else {
            print(err, gathered.input->shown + ": its deck " + gathered.decks[i].output + " would replace the input " +
                           input->shown + "; give -o OUTPUT");
        }
        return false;
    }
    return true;
}

// Decks of two inputs that would be one file: each pair told.
bool no_two_inputs_share_a_deck(const std::vector<const PlacedDecks*>& writable, std::FILE* err) {
    std::map<DeckPlace, const PlannedInput*> owner;
    bool apart = true;
    for (const auto* placed : writable) {
        const auto& gathered = *placed->gathered;
        for (std::size_t i = 0; i < gathered.decks.size(); ++i) {
            const PendingDeck& deck = gathered.decks[i];
            if (deck.output == kStandardStream) continue;
            const auto [it, added] = owner.emplace(placed->decks[i].place, gathered.input);
            if (!added && it->second != gathered.input) {
                print(err, gathered.input->shown + ": its deck " + deck.output + " would also be a deck of " +
                               it->second->shown + "; build them in separate calls, or one of them with -o");
                apart = false;
            }
        }
    }
    return apart;
}

// Decks named as a later part of this set that an earlier build with more
// cards left: the calculator would get them beside the new set.
void warn_of_older_parts(const std::vector<const PlacedDecks*>& written, std::FILE* err) {
    // Checked after the writes: a deck of this call is never an older one.
    std::set<std::string> now;
    for (const auto* placed : written) {
        for (const PendingDeck& deck : placed->gathered->decks) now.insert(deck.output);
    }
    for (const auto* placed : written) {
        const auto* gathered = placed->gathered;
        const std::string& output = gathered->input->output;
        if (output == kStandardStream) continue;
        const std::size_t parts = gathered->decks.size();
        for (std::size_t n = parts == 1 ? 1 : parts + 1;; ++n) {
            const std::string older = numbered_output(output, n);
            std::error_code ignored;
            if (now.count(older) != 0 || !std::filesystem::exists(platform::path_from_utf8(older), ignored)) break;
            print(err, gathered->input->shown + ": warning: " + older +
                           " is from an earlier, larger set; delete it, or the calculator gets old cards beside "
                           "the new set");
        }
    }
}

// The calculator name given, or the one the deck's file gives (Windows-1252):
// a deck on standard output is named after its input, as it would be beside it.
std::string deck_name(const BuildPlan& plan, const PlannedInput& input) {
    if (plan.name) return *plan.name;
    const std::string& file = input.output != kStandardStream ? input.output : input.path;
    return default_deck_name(file == kStandardStream ? std::filesystem::path() : platform::path_from_utf8(file));
}

// "wrote FILE: N cards, calculator name NAME", formatted from one whole literal: built up from
// pieces, the compiler stores the words as 8-byte immediates and cuts them ("calculator nam").
std::string wrote_line(const std::string& output, std::size_t count, const std::string& name) {
    const char* format = "wrote %s: %zu %s, calculator name %s";
    const char* cards = count == 1 ? "card" : "cards";
    const int size = std::snprintf(nullptr, 0, format, output.c_str(), count, cards, name.c_str());
    std::string line(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    std::snprintf(line.data(), line.size() + 1, format, output.c_str(), count, cards, name.c_str());
    return line;
}

}  // namespace

std::vector<DeckPart> decks_for(const BuildPlan& plan, const PlannedInput& input, std::size_t card_count) {
    const std::string name = deck_name(plan, input);
    return plan.split ? split_into_decks(card_count, input.output, name)
                      : std::vector<DeckPart>{{input.output, name, 0, card_count}};
}

void gather_decks(const BuildPlan& plan, const PlannedInput& input, const std::vector<Card>& cards,
                  const std::vector<DeckPart>& decks, DeckTargets& targets, std::FILE* err) {
    if (!is_usual_calculator_name(decks.front().name)) {
        const std::string name = plan.typed_name ? *plan.typed_name : deck_name(plan, input);
        print(err, input.shown + ": warning: the name \"" + name +
                       "\" is not of the calculator's usual form (a letter A-Z, then letters A-Z "
                       "and digits); the calculator may not list the deck");
    }
    auto& gathered = targets.inputs.emplace_back(DeckTargets::InputDecks{&input, {}});
    for (const DeckPart& deck : decks) {
        const std::span<const Card> part(cards.data() + deck.first, deck.count);
        gathered.decks.push_back({deck.output,
                                  plan.typed_name && decks.size() == 1 ? *plan.typed_name
                                                                       : text::windows1252_to_utf8(deck.name),
                                  deck.count, make_deck_file(part, deck.name)});
    }
}

bool write_decks(const BuildPlan& plan, const DeckTargets& targets, std::FILE* out, std::FILE* err) {
    bool all_written = true;
    // Where each deck goes, looked at once (and each folder once) for both checks.
    DeckPlaces places;
    std::vector<PlacedDecks> placed;
    for (const auto& gathered : targets.inputs) {
        auto& decks = placed.emplace_back(PlacedDecks{&gathered, {}}).decks;
        for (const PendingDeck& deck : gathered.decks) {
            decks.push_back(deck.output != kStandardStream ? places.look_at(deck.output) : DeckPlaces::Seen{});
        }
    }
    InputFiles inputs(plan);
    std::vector<const PlacedDecks*> writable;
    for (const auto& decks : placed) {
        if (replaces_no_input(decks, inputs, err)) {
            writable.push_back(&decks);
        } else {
            all_written = false;
        }
    }
    if (!no_two_inputs_share_a_deck(writable, err)) return false;

    platform::FilesWrittenTogether files(plan.durability);
    bool planned = true;
    const PendingDeck* to_stdout = nullptr;
    for (const auto* placed_decks : writable) {
        for (const PendingDeck& deck : placed_decks->gathered->decks) {
            if (deck.output == kStandardStream) {
                to_stdout = &deck;
                continue;
            }
            try {
                files.add(platform::path_from_utf8(deck.output), deck.bytes);
            } catch (const platform::FileError&) {
                report_unwritable(deck.output, err);
                planned = false;
            }
        }
    }
    const std::size_t decks = files.size() + (to_stdout ? 1 : 0);
    const char* nothing_written = "quizdeck build: no deck written: the decks of one call are written all or none";
    if (!planned) {
        if (decks > 1) print(err, nothing_written);
        return false;
    }
    try {
        files.commit();
    } catch (const platform::FileError& e) {
        report_unwritable(platform::utf8_from_path(e.path()), err);
        if (decks > 1) print(err, nothing_written);
        return false;
    }
    // A failed write is reported once, when the command finishes.
    const bool on_stdout = to_stdout && std::fwrite(to_stdout->bytes.data(), 1, to_stdout->bytes.size(), out) ==
                                            to_stdout->bytes.size() && std::fflush(out) == 0;
    if (to_stdout && !on_stdout) all_written = false;

    for (const auto* placed_decks : writable) {
        for (const PendingDeck& deck : placed_decks->gathered->decks) {
            if (plan.quiet || (&deck == to_stdout && !on_stdout)) continue;
            print(err, wrote_line(deck.output == kStandardStream ? std::string("<stdout>") : deck.output,
                                  deck.count, deck.shown_name));
        }
    }
    if (plan.split) warn_of_older_parts(writable, err);
    return all_written;
}

}  // namespace quizdeck
