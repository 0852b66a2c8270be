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
#include "import/problem_message.h"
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

// What the user is told when `path` cannot be written.
void report_unwritable(const std::string& path, std::FILE* err) {
    const std::string output = terminal_safe(path);
    try {
        throw;
    } catch (const platform::NotRegularFileError&) {
        print(err, output + ": not a regular file (a device, FIFO or folder); give a file name or use -o -");
    } catch (const platform::ForeignLinkError&) {
        print(err, output + ": not followed: it is a link another user made in a folder others may write to "
                            "(such as /tmp), so they chose which file it replaces; give -o a file in a folder "
                            "of your own");
    } catch (const platform::FileError& e) {
        const std::string reason = terminal_safe(std::string_view(e.reason().empty() ? e.what() : e.reason()));
        print(err, output + ": cannot write the deck: " + reason + what_to_do(e.error_number()));
    }
}

// A gathered input's decks, each with the place it goes ("-" has none).
struct PlacedDecks {
    const DeckTargets::InputDecks* gathered;
    std::vector<DeckPlaces::Seen> decks;
};

// The decks that may be written, and whether every input's may.
struct CheckedTargets {
    std::vector<const PlacedDecks*> writable;
    bool all = true;
};

// The inputs whose decks replace no input of the call (its own or
// another's); each other one is told, and left out.
CheckedTargets inputs_left_whole(const BuildPlan& plan, const std::vector<PlacedDecks>& placed,
                                 DeckClashes& clashes, std::FILE* err) {
    CheckedTargets checked;
    for (const auto& decks : placed) {
        const auto& gathered = *decks.gathered;
        bool replaces = false;
        for (std::size_t i = 0; i < gathered.decks.size() && !replaces; ++i) {
            const auto input = clashes.input_replaced(decks.decks[i]);
            if (!input) continue;
            const PlannedInput& replaced = plan.inputs[*input];
            print(err, &replaced == gathered.input
                           ? gathered.input->shown + ": the deck would replace its own input; give -o OUTPUT"
                           : gathered.input->shown + ": its deck " + terminal_safe(gathered.decks[i].output) +
                                 " would replace the input " + replaced.shown + "; give -o OUTPUT");
            replaces = true;
        }
        if (replaces) {
            checked.all = false;
        } else {
            checked.writable.push_back(&decks);
        }
    }
    return checked;
}

// Whether no two decks of `writable` would be one file; each pair that
// would is told.
bool decks_apart(const std::vector<const PlacedDecks*>& writable, DeckClashes& clashes, std::FILE* err) {
    // Each deck numbered in the call's order, to name the one met before.
    std::vector<std::pair<const PlacedDecks*, std::size_t>> numbered;
    bool apart = true;
    for (const auto* decks : writable) {
        const auto& gathered = *decks->gathered;
        for (std::size_t i = 0; i < gathered.decks.size(); ++i) {
            const PendingDeck& deck = gathered.decks[i];
            if (deck.output == kStandardStream) continue;
            const auto before = clashes.deck_met_before(decks->decks[i], numbered.size());
            numbered.emplace_back(decks, i);
            if (!before) continue;
            const auto& [owner, part] = numbered[*before];
            const std::string shown = terminal_safe(deck.output);
            if (owner->gathered->input != gathered.input) {
                print(err, gathered.input->shown + ": its deck " + shown + " would also be a deck of " +
                               owner->gathered->input->shown + "; build them in separate calls, or one of them with -o");
            } else {
                print(err, gathered.input->shown + ": its decks " + terminal_safe(owner->gathered->decks[part].output) +
                               " and " + shown + " would be one file (one is a link to the other); remove the " +
                               "link, or give -o OUTPUT");
            }
            apart = false;
        }
    }
    return apart;
}

// What the decks of the call would overwrite, before anything is written:
// an input whose deck would replace an input of the call is refused alone;
// decks that would be one file refuse the whole call (none).
std::optional<CheckedTargets> check_targets(const BuildPlan& plan, const std::vector<PlacedDecks>& placed,
                                            DeckPlaces& places, std::FILE* err) {
    std::vector<std::string> input_paths;
    for (const PlannedInput& input : plan.inputs) input_paths.push_back(input.path);
    DeckClashes clashes(places, std::move(input_paths));
    CheckedTargets checked = inputs_left_whole(plan, placed, clashes, err);
    if (!decks_apart(checked.writable, clashes, err)) return std::nullopt;
    return checked;
}

// What the commit did with the deck on standard output, if any.
struct Committed {
    const PendingDeck* to_stdout = nullptr;
    bool on_stdout = false;
};

// Every deck written together, all or none; standard output's deck only
// once the files are in place. None when nothing was written (each failure told).
std::optional<Committed> commit(const BuildPlan& plan, const std::vector<const PlacedDecks*>& writable,
                                std::FILE* out, std::FILE* err) {
    platform::FilesWrittenTogether files(plan.durability);
    bool planned = true;
    Committed committed;
    for (const auto* placed_decks : writable) {
        for (const PendingDeck& deck : placed_decks->gathered->decks) {
            if (deck.output == kStandardStream) {
                committed.to_stdout = &deck;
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
    const std::size_t decks = files.size() + (committed.to_stdout ? 1 : 0);
    const char* nothing_written = "quizdeck build: no deck written: the decks of one call are written all or none";
    if (!planned) {
        if (decks > 1) print(err, nothing_written);
        return std::nullopt;
    }
    try {
        files.commit();
    } catch (const platform::FileError& e) {
        report_unwritable(platform::utf8_from_path(e.path()), err);
        if (decks > 1) print(err, nothing_written);
        return std::nullopt;
    }
    // A failed write is reported once, when the command finishes.
    const PendingDeck* deck = committed.to_stdout;
    committed.on_stdout = deck && std::fwrite(deck->bytes.data(), 1, deck->bytes.size(), out) == deck->bytes.size() &&
                          std::fflush(out) == 0;
    return committed;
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
            print(err, gathered->input->shown + ": warning: " + terminal_safe(older) +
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

// "wrote FILE: ..." for each deck in place (unless quiet), then the decks
// an earlier, larger set left.
void report_written(const BuildPlan& plan, const std::vector<const PlacedDecks*>& written, const Committed& committed,
                    std::FILE* err) {
    for (const auto* placed_decks : written) {
        for (const PendingDeck& deck : placed_decks->gathered->decks) {
            if (plan.quiet || (&deck == committed.to_stdout && !committed.on_stdout)) continue;
            print(err, wrote_line(deck.output == kStandardStream ? std::string("<stdout>") : terminal_safe(deck.output),
                                  deck.count, terminal_safe(deck.shown_name)));
        }
    }
    if (plan.split) warn_of_older_parts(written, err);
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
        print(err, input.shown + ": warning: the name \"" + terminal_safe(name) +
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
    // Where each deck goes, looked at once (and each folder once) for every check.
    DeckPlaces places;
    std::vector<PlacedDecks> placed;
    for (const auto& gathered : targets.inputs) {
        auto& decks = placed.emplace_back(PlacedDecks{&gathered, {}}).decks;
        for (const PendingDeck& deck : gathered.decks) {
            decks.push_back(deck.output != kStandardStream ? places.look_at(deck.output) : DeckPlaces::Seen{});
        }
    }
    const auto checked = check_targets(plan, placed, places, err);
    if (!checked) return false;
    const auto committed = commit(plan, checked->writable, out, err);
    if (!committed) return false;
    report_written(plan, checked->writable, *committed, err);
    return checked->all && (!committed->to_stdout || committed->on_stdout);
}

}  // namespace quizdeck
