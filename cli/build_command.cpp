#include "cli/build_command.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include "cli/deck_file.h"
#include "cli/deck_name.h"
#include "cli/exit_status.h"
#include "cli/input_file.h"
#include "platform/console.h"
#include "platform/file_channels.h"
#include "platform/native_path.h"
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
    return platform::utf8_from_path(platform::path_from_utf8(input).replace_extension(".8xp"));
}

// Two paths that name one file, existing or not.
std::string identity(const std::string& path) {
    std::error_code error;
    const auto canonical = fs::weakly_canonical(platform::path_from_utf8(path), error);
    return error ? path : platform::utf8_from_path(canonical);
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

    int status = kExitSuccess;
    platform::FileChannels channels;
    std::set<std::string> outputs_written;
    for (const std::string& input : request.inputs) {
        const std::string shown = display_name(input);
        std::string bytes;
        try {
            bytes = read_input_file(input);
        } catch (const InputFileError& e) {
            print(err, shown + ": cannot read: " + e.what());
            status = kExitProblems;
            continue;
        }

        const InputFormat format = request.format ? *request.format : format_for_path(platform::path_from_utf8(input));
        const ImportedCards imported = import_cards(bytes, format, request.encoding);
        if (!imported.problems.empty()) {
            // A whole book pasted in would bury the terminal; the first
            // hundred problems say what to fix.
            const std::size_t listed = std::min(imported.problems.size(), kMaxProblemsListed);
            for (std::size_t i = 0; i < listed; ++i) {
                const auto& problem = imported.problems[i];
                print(err, shown + ":" + std::to_string(problem.line) + ": " + describe(problem));
            }
            if (listed < imported.problems.size()) {
                print(err, shown + ": " + std::to_string(imported.problems.size() - listed) +
                               " more problems not listed");
            }
            status = kExitProblems;
            continue;
        }
        if (!request.write) {
            print(out, shown + ": " + std::to_string(imported.cards.size()) +
                           (imported.cards.size() == 1 ? " card" : " cards"));
            continue;
        }

        const std::string output = requested_output ? *requested_output : output_for(input);
        if (output != kStandardStream) {
            const std::string id = identity(output);
            const bool own_input = input == kStandardStream ? platform::is_standard_input(platform::path_from_utf8(output))
                                                            : id == identity(input);
            if (own_input) {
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
                                               : default_deck_name(output == kStandardStream
                                                                                       ? fs::path()
                                                                                       : platform::path_from_utf8(output));
        if (!is_usual_calculator_name(name)) {
            print(err, shown + ": warning: the name \"" + (request.name ? *request.name : name) +
                           "\" is not of the calculator's usual form (a letter A-Z, then letters A-Z "
                           "and digits); the calculator may not list the deck");
        }
        if (!write_deck(output, make_deck_file(imported.cards, name), channels, request.durability, out, err)) {
            status = kExitProblems;
        } else if (!request.quiet) {
            const std::size_t cards = imported.cards.size();
            print(err, "wrote " + (output == kStandardStream ? std::string("<stdout>") : output) + ": " +
                           std::to_string(cards) + (cards == 1 ? " card" : " cards") + ", calculator name " +
                           (request.name ? *request.name : name));
        }
    }
    return status;
}

}  // namespace quizdeck
