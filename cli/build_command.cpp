#include "cli/build_command.h"

#include <algorithm>
#include <cerrno>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <set>

#include "cli/deck_file.h"
#include "cli/deck_name.h"
#include "cli/exit_status.h"
#include "cli/input_file.h"
#if QUIZDECK_ANKI_PACKAGES
#include "cli/package_input.h"
#include "import/anki_package.h"
#endif
#include "platform/file_channels.h"

namespace quizdeck {
namespace {

namespace fs = std::filesystem;

constexpr int kDeckChannel = 1;

void print(std::FILE* stream, const std::string& line) {
    std::fputs(line.c_str(), stream);
    std::fputc('\n', stream);
}

std::string output_for(const std::string& input) {
    if (input == kStandardStream) return std::string(kStandardStream);
    return fs::path(input).replace_extension(".8xp").string();
}

// Two paths that name one file, existing or not.
std::string identity(const std::string& path) {
    std::error_code error;
    const auto canonical = fs::weakly_canonical(path, error);
    return error ? path : canonical.string();
}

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
    case EDQUOT:
        return " (the disk is full: free some space)";
    case EISDIR:
        return " (that is a folder: give a file name)";
    default:
        return "";
    }
}

bool write_deck(const std::string& output, const std::vector<std::uint8_t>& bytes,
                platform::FileChannels& channels, platform::Durability durability,
                std::FILE* out, std::FILE* err) {
    if (output == kStandardStream) {
        if (std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fflush(out) != 0) {
            print(err, "<stdout>: cannot write the deck: " + std::string(std::strerror(errno)));
            return false;
        }
        return true;
    }
    try {
        platform::write_file_atomically(channels, kDeckChannel, output, bytes, durability);
        return true;
    } catch (const platform::FileError& e) {
        const std::string reason = e.error_number() ? std::strerror(e.error_number()) : e.what();
        print(err, output + ": cannot write the deck: " + reason + what_to_do(e.error_number()));
        return false;
    }
}

// The cards of a card text; every problem is printed, "FILE:LINE: ...".
ImportedCards text_cards(const std::string& input, const std::string& bytes, const BuildRequest& request,
                         std::FILE* err) {
    const std::string shown = display_name(input);
    const InputFormat format = request.format ? *request.format : format_for_path(input);
    ImportedCards imported = import_cards(bytes, format, request.encoding);
    // A whole book pasted in would bury the terminal; the first hundred
    // problems say what to fix.
    const std::size_t listed = std::min(imported.problems.size(), kMaxProblemsListed);
    for (std::size_t i = 0; i < listed; ++i) {
        const auto& problem = imported.problems[i];
        print(err, shown + ":" + std::to_string(problem.line) + ": " + describe(problem));
    }
    if (listed < imported.problems.size()) {
        print(err, shown + ": " + std::to_string(imported.problems.size() - listed) + " more problems not listed");
    }
    return imported;
}

}  // namespace

int run_build(const BuildRequest& request, std::FILE* out, std::FILE* err) {
    const char* command = request.write ? "quizdeck build" : "quizdeck check";
    if (request.inputs.size() > 1 && (request.output || request.name)) {
        print(err, std::string(command) + ": -o and -n need a single INPUT");
        return kExitUsage;
    }
    std::size_t from_stdin = 0;
    for (const auto& input : request.inputs) from_stdin += input == kStandardStream;
    if (from_stdin > 1) {
        print(err, std::string(command) + ": standard input (-) can be read only once");
        return kExitUsage;
    }
    std::optional<std::string> explicit_name;
    if (request.name) {
        try {
            explicit_name = explicit_deck_name(*request.name);
        } catch (const DeckNameError& e) {
            print(err, std::string(command) + ": " + e.what());
            return kExitUsage;
        }
    }
    if (request.write && request.output == std::string(kStandardStream) && ::isatty(::fileno(out))) {
        print(err, std::string(command) + ": not writing a deck to a terminal; redirect it or give -o FILE");
        return kExitUsage;
    }

    int status = kExitSuccess;
    platform::FileChannels channels;
    std::set<std::string> outputs_written;
    for (const std::string& input : request.inputs) {
        const std::string shown = display_name(input);
        std::vector<Card> cards;
#if QUIZDECK_ANKI_PACKAGES
        // A package is read from its file: its media need not fit in memory.
        const bool named_package = input != kStandardStream && is_package_path(input) && !request.format;
#else
        const bool named_package = false;
#endif
        std::string bytes;
        if (!named_package) {
            try {
                bytes = read_input_file(input);
            } catch (const InputFileError& e) {
                print(err, shown + ": cannot read: " + e.what());
                status = kExitProblems;
                continue;
            }
        }
#if QUIZDECK_ANKI_PACKAGES
        const bool package = named_package || (!request.format && anki::looks_like_zip(bytes));
#else
        const bool package = false;
#endif
        if (!package && (request.deck || request.list_decks)) {
            print(err, shown + ": not an Anki package: " +
                           (request.list_decks ? "--list-decks" : "--deck") +
                           " is for .apkg and .colpkg files");
            status = kExitProblems;
            continue;
        }
#if QUIZDECK_ANKI_PACKAGES
        if (package && request.list_decks) {
            if (request.inputs.size() > 1) print(out, shown + ":");
            if (!list_package_decks(input, shown, named_package ? nullptr : &bytes, out, err)) {
                status = kExitProblems;
            }
            continue;
        }
        if (package) {
            PackageOptions options{.deck = request.deck};
            auto read = read_package_cards(input, shown, named_package ? nullptr : &bytes, options, err);
            if (!read) {
                status = kExitProblems;
                continue;
            }
            cards = std::move(*read);
        }
#endif
        if (!package) {
            ImportedCards imported = text_cards(input, bytes, request, err);
            if (!imported.problems.empty()) {
                status = kExitProblems;
                continue;
            }
            cards = std::move(imported.cards);
        }
        if (!request.write) {
            print(out, shown + ": " + std::to_string(cards.size()) + (cards.size() == 1 ? " card" : " cards"));
            continue;
        }


        const std::string output = request.output ? *request.output : output_for(input);
        if (output != kStandardStream) {
            const std::string id = identity(output);
            if (input != kStandardStream && id == identity(input)) {
                print(err, shown + ": the deck would replace its own input; give -o OUTPUT");
                status = kExitProblems;
                continue;
            }
            if (!outputs_written.insert(id).second) {
                print(err, shown + ": " + output + " was already written by an earlier input of this run; "
                                                   "build this one on its own with -o");
                status = kExitProblems;
                continue;
            }
        }
        const std::string name = explicit_name ? *explicit_name
                                               : default_deck_name(output == kStandardStream ? fs::path()
                                                                                             : fs::path(output));
        if (!is_usual_calculator_name(name)) {
            print(err, shown + ": warning: the name \"" + (request.name ? *request.name : name) +
                           "\" is not of the calculator's usual form (a letter A-Z, then letters A-Z "
                           "and digits); the calculator may not list the deck");
        }
        if (!write_deck(output, make_deck_file(cards, name), channels, request.durability, out, err)) {
            status = kExitProblems;
        }
    }
    return status;
}

}  // namespace quizdeck
