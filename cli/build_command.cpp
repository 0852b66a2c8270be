#include "cli/build_command.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "cli/deck_file.h"
#include "import/deck_name.h"
#include "cli/exit_status.h"
#include "import/input_file.h"
#if QUIZDECK_ANKI_PACKAGES
#include "cli/package_input.h"
#include "import/anki_package.h"
#endif
#include "import/problem_message.h"
#include "cli/split_decks.h"
#include "platform/console.h"
#include "platform/file_channels.h"
#include "platform/native_path.h"
#include "text/windows1252.h"
#include "platform/standard_input.h"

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
    return platform::utf8_from_path(default_deck_path(platform::path_from_utf8(input)));
}

// Two paths that name one file, existing or not, relative or absolute.
std::string identity(const std::string& path) {
    std::error_code error;
    const auto absolute = fs::absolute(platform::path_from_utf8(path), error);
    if (error) return path;
    const auto canonical = fs::weakly_canonical(absolute, error);
    return platform::utf8_from_path(error ? absolute.lexically_normal() : canonical);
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

// "/dev/stdout" is standard output by another name: written to like "-", not
// replaced by a regular file.
std::optional<std::string> output_as_given(const std::optional<std::string>& output) {
    if (output == std::string("/dev/stdout")) return std::string(kStandardStream);
    return output;
}

}  // namespace

int run_build(const BuildRequest& request, std::FILE* out, std::FILE* err) {
    const char* command = request.write ? "quizdeck build" : "quizdeck check";
    const std::optional<std::string> requested_output = output_as_given(request.output);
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
    // A deck read from standard input goes to standard output unless -o is given.
    const bool to_stdout = requested_output ? *requested_output == kStandardStream : from_stdin > 0;
    if (request.write && to_stdout && platform::is_terminal(out)) {
        print(err, std::string(command) + ": not writing a deck to a terminal; redirect it or give -o FILE");
        return kExitUsage;
    }

    if (request.split && requested_output == std::string(kStandardStream)) {
        print(err, std::string(command) + ": --split writes files; give -o FILE or no -o");
        return kExitUsage;
    }

    // Two inputs that would write one deck: told before anything is read or written.
    if (request.write && !requested_output) {
        std::map<std::string, std::string> first_input_of;
        bool clash = false;
        for (const std::string& input : request.inputs) {
            if (input == kStandardStream) continue;
            const auto [it, added] = first_input_of.emplace(identity(output_for(input)), input);
            if (!added) {
                print(err, display_name(input) + ": would write " + output_for(input) + " as " + it->second +
                               " does; build one of them on its own with -o");
                clash = true;
            }
        }
        if (clash) return kExitProblems;
    }

    int status = kExitSuccess;
    platform::FileChannels channels;
    std::set<std::string> outputs_written;
    for (const std::string& input : request.inputs) {
        const std::string shown = display_name(input);
        const std::string output = requested_output ? *requested_output : output_for(input);
        if (request.write && output != kStandardStream &&
            (input == kStandardStream ? platform::is_standard_input(platform::path_from_utf8(output))
                                      : identity(output) == identity(input))) {
            print(err, shown + ": the deck would replace its own input; give -o OUTPUT");
            status = kExitProblems;
            continue;
        }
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
        if (request.deck || request.list_decks) {
            print(err, shown + ": " + (request.list_decks ? "--list-decks" : "--deck") +
                           " is for Anki packages, which this build of quizdeck does not read: in Anki, export "
                           "the deck as Notes in Plain Text and build that file");
            status = kExitProblems;
            continue;
        }
#endif
        if (!package && (request.deck || request.list_decks)) {
            print(err, shown + ": not an Anki package: " + (request.list_decks ? "--list-decks" : "--deck") +
                           " is for .apkg and .colpkg files");
            status = kExitProblems;
            continue;
        }

        ImportOptions options;
        options.format = request.format;
        options.encoding = request.encoding;
        if (input != kStandardStream) options.path = input;
        options.separator = request.separator;
        options.row_separator = request.row_separator;
        options.html = request.html;
        options.keep_signs = request.keep_signs;
        if (request.split) options.max_cards = kMaxSplitCards;
        ImportedCards imported;
#if QUIZDECK_ANKI_PACKAGES
        if (package && request.list_decks) {
            if (request.inputs.size() > 1) print(out, shown + ":");
            if (!list_package_decks(input, shown, named_package ? nullptr : &bytes, out, err)) {
                status = kExitProblems;
            }
            continue;
        }
        if (package) {
            auto read = read_package_cards(input, shown, named_package ? nullptr : &bytes, request.deck, options, err);
            std::string().swap(bytes);
            if (!read) {
                status = kExitProblems;
                continue;
            }
            imported = std::move(*read);
        }
#endif
        if (!package) imported = import_cards(bytes, options);
        std::string().swap(bytes);  // the cards are all that is needed now
        if (!package) {
            for (const auto& note : imported.notes) print(err, shown + ": " + describe(note));
        }
        if (!imported.problems.empty()) {
            // A whole book pasted in would bury the terminal; the first
            // hundred problems say what to fix.
            const std::size_t listed = std::min(imported.problems.size(), kMaxProblemsListed);
            for (std::size_t i = 0; i < listed; ++i) {
                const auto& problem = imported.problems[i];
                print(err, shown + ":" + std::to_string(problem.line) + ": " + describe(problem));
            }
            const std::size_t more = imported.problems.size() - listed + imported.problems_not_kept;
            if (more > 0) print(err, shown + ": " + std::to_string(more) + " more problems not listed");
            status = kExitProblems;
            continue;
        }

        const std::string name_base = explicit_name ? *explicit_name
                                                    : default_deck_name(output == kStandardStream
                                                                                        ? fs::path()
                                                                                        : platform::path_from_utf8(output));
        const auto parts = request.split ? split_into_decks(imported.cards.size(), output, name_base)
                                         : std::vector<DeckPart>{{output, name_base, 0, imported.cards.size()}};
        if (!request.write) {
            std::string line = shown + ": " + std::to_string(imported.cards.size()) +
                               (imported.cards.size() == 1 ? " card" : " cards");
            if (parts.size() > 1) line += ", " + std::to_string(parts.size()) + " decks";
            print(out, line);
            continue;
        }

        if (!is_usual_calculator_name(parts.front().name)) {
            print(err, shown + ": warning: the name \"" + (request.name ? *request.name : name_base) +
                           "\" is not of the calculator's usual form (a letter A-Z, then letters A-Z "
                           "and digits); the calculator may not list the deck");
        }
        for (const DeckPart& part : parts) {
            if (part.output != kStandardStream) {
                const std::string id = identity(part.output);
                const bool own_input = input == kStandardStream
                                           ? platform::is_standard_input(platform::path_from_utf8(part.output))
                                           : id == identity(input);
                if (own_input) {
                    print(err, shown + ": the deck would replace its own input; give -o OUTPUT");
                    status = kExitProblems;
                    continue;
                }
                if (!outputs_written.insert(id).second) {
                    print(err, shown + ": " + part.output + " was already written by an earlier input of this run; "
                                                            "build this one on its own with -o");
                    status = kExitProblems;
                    continue;
                }
            }
            const std::vector<Card> cards(imported.cards.begin() + static_cast<std::ptrdiff_t>(part.first),
                                          imported.cards.begin() + static_cast<std::ptrdiff_t>(part.first + part.count));
            if (!write_deck(part.output, make_deck_file(cards, part.name), channels, request.durability, out, err)) {
                status = kExitProblems;
            } else if (!request.quiet) {
                const std::string written_name = request.name && parts.size() == 1
                                                     ? *request.name
                                                     : text::windows1252_to_utf8(part.name);
                print(err, "wrote " + (part.output == kStandardStream ? std::string("<stdout>") : part.output) +
                               ": " + std::to_string(part.count) + (part.count == 1 ? " card" : " cards") +
                               ", calculator name " + written_name);
            }
        }
    }
    return status;
}

}  // namespace quizdeck
