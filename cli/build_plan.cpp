#include "cli/build_plan.h"

#include <filesystem>
#include <map>

#include "import/deck_name.h"
#include "cli/exit_status.h"
#include "import/input_file.h"
#include "import/problem_message.h"
#include "cli/deck_places.h"
#include "cli/split_decks.h"
#include "platform/native_path.h"
#include "platform/file_identity.h"

namespace quizdeck {
namespace {

// INPUT with .8xp; for one deck of a package, that deck's last level beside
// INPUT: Spanish::Verbs gives Verbs.8xp.
std::string deck_beside(const std::string& input, const std::optional<std::string>& deck) {
    if (input == kStandardStream) return std::string(kStandardStream);
    const auto path = platform::path_from_utf8(input);
    return platform::utf8_from_path(deck ? default_deck_path(path, *deck) : default_deck_path(path));
}

// "/dev/stdout" is standard output by another name: written to like "-", not
// replaced by a regular file.
std::optional<std::string> output_as_given(const std::optional<std::string>& output) {
    if (output == std::string("/dev/stdout")) return std::string(kStandardStream);
    return output;
}

// "2,3" or "French,English": the question's column, then the answer's.
std::optional<FieldChoice> field_choice(const std::string& typed) {
    const std::size_t comma = typed.find(',');
    if (comma == std::string::npos || typed.find(',', comma + 1) != std::string::npos) return std::nullopt;
    FieldChoice choice{typed.substr(0, comma), typed.substr(comma + 1)};
    if (choice.question.empty() || choice.answer.empty()) return std::nullopt;
    return choice;
}

BuildRefusal usage(const BuildRequest& request, const std::string& message) {
    return {{std::string(request.write ? "quizdeck build" : "quizdeck check") + ": " + message}, kExitUsage};
}

// The options read together, as one command line: nothing here looks at a file.
std::optional<BuildRefusal> usage_error(const BuildRequest& request, bool output_is_terminal) {
    for (const auto* separator : {&request.separator, &request.row_separator}) {
        if (*separator && (*separator)->empty()) {
            return usage(request, std::string(separator == &request.separator ? "--separator" : "--row-separator") +
                                      ": give a separator, not an empty text");
        }
    }
    if ((request.separator || request.row_separator) && request.format) {
        return BuildRefusal{{"quizdeck: --format and --separator/--row-separator cannot go together: "
                             "the separators say how to read the input"},
                            kExitUsage};
    }
    if (request.inputs.size() > 1 && (request.output || request.name)) {
        return usage(request, "-o and -n need a single INPUT");
    }
    if (request.fields && !field_choice(*request.fields)) {
        return usage(request, "--fields: give two columns, the question's then the answer's, such as --fields 2,3 "
                              "or --fields French,English");
    }
    if (request.fields && (request.separator || request.row_separator)) {
        return usage(request, "--fields takes columns of tsv, csv and Anki exports, not of a list read with "
                              "--separator or --row-separator");
    }
    if ((request.sheet || request.list_sheets) && (request.deck || request.all_cards || request.list_decks)) {
        return usage(request, "--sheet and --list-sheets are for workbooks, --deck, --all-cards and --list-decks for "
                              "Anki packages: they cannot go together");
    }
    if (request.sheet && request.sheet->empty()) return usage(request, "--sheet: give a sheet's name or number");
    if (request.fields && request.all_cards) {
        return usage(request, "--fields and --all-cards cannot go together: --fields makes one card a note");
    }
    std::size_t from_stdin = 0;
    for (const auto& input : request.inputs) from_stdin += input == kStandardStream;
    if (from_stdin > 1) return usage(request, "standard input (-) can be read only once");
    if (request.name) {
        try {
            explicit_deck_name(*request.name);
        } catch (const DeckNameError& e) {
            return usage(request, e.what());
        }
    }
    // A deck read from standard input goes to standard output unless -o is given.
    const auto output = output_as_given(request.output);
    const bool to_stdout = output ? *output == kStandardStream : from_stdin > 0;
    if (request.write && to_stdout && output_is_terminal) {
        return usage(request, "not writing a deck to a terminal; redirect it or give -o FILE");
    }
    if (request.split && output == std::string(kStandardStream)) {
        return usage(request, "--split writes files; give -o FILE or no -o");
    }
    return std::nullopt;
}

// Two inputs that would write one deck: told before anything is read or written.
std::optional<BuildRefusal> clashing_decks(const BuildRequest& request, const std::vector<PlannedInput>& inputs,
                                           const std::vector<DeckPlaces::Seen>& decks, DeckClashes& clashes) {
    if (!request.write || request.output) return std::nullopt;
    BuildRefusal clash{{}, kExitProblems};
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (inputs[i].path == kStandardStream) continue;
        if (const auto first = clashes.deck_met_before(decks[i], i)) {
            clash.lines.push_back(inputs[i].shown + ": would write " + terminal_safe(inputs[i].output) + " as " +
                                  terminal_safe(inputs[*first].path) + " does; build one of them on its own with -o");
        }
    }
    if (clash.lines.empty()) return std::nullopt;
    return clash;
}

ImportOptions import_options(const BuildRequest& request) {
    ImportOptions options;
    options.format = request.format;
    options.encoding = request.encoding;
    options.separator = request.separator;
    options.row_separator = request.row_separator;
    if (options.row_separator == std::string("\n")) {
        options.row_separator.reset();  // one row a line, however the lines end
        if (!options.separator) options.separator = "\t";
    }
    if (request.fields) options.fields = field_choice(*request.fields);
    options.html = request.html;
    options.keep_signs = request.keep_signs;
    if (request.split) options.max_cards = kMaxSplitCards;
    return options;
}

}  // namespace

std::variant<BuildPlan, BuildRefusal> plan_build(const BuildRequest& request, bool output_is_terminal) {
    if (auto refusal = usage_error(request, output_is_terminal)) return *refusal;

    // Each deck's place, looked at once: whether two inputs share it, and
    // whether it is its own input.
    const auto output = output_as_given(request.output);
    std::vector<PlannedInput> inputs;
    std::vector<DeckPlaces::Seen> decks;
    DeckPlaces places;
    DeckClashes clashes(places, request.inputs);
    for (const std::string& input : request.inputs) {
        // Names are shown with their control characters escaped: a file name
        // could otherwise retitle or clear the user's terminal.
        inputs.push_back({input, terminal_safe(display_name(input)), output ? *output : deck_beside(input, request.deck),
                          std::nullopt});
        decks.push_back(request.write && inputs.back().output != kStandardStream ? places.look_at(inputs.back().output)
                                                                                 : DeckPlaces::Seen{});
    }
    if (auto refusal = clashing_decks(request, inputs, decks, clashes)) return *refusal;

    BuildPlan plan;
    plan.options = import_options(request);
    if (request.name) plan.name = explicit_deck_name(*request.name);
    plan.typed_name = request.name;
    plan.deck = request.deck;
    plan.all_cards = request.all_cards;
    plan.list_decks = request.list_decks;
    plan.sheet = request.sheet;
    plan.list_sheets = request.list_sheets;
    plan.split = request.split;
    plan.write = request.write;
    plan.quiet = request.quiet;
    plan.durability = request.durability;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        PlannedInput& planned = inputs[i];
        const std::string& input = planned.path;
        // By the file, not its name: a bind mount, a hard link or another
        // spelling on a case-blind disk reach an input by a path of their own.
        const auto replaced = plan.write ? clashes.input_replaced(decks[i]) : std::nullopt;
        if (!replaced) continue;
        if (*replaced != i) {
            planned.refusal = planned.shown + ": its deck " + terminal_safe(planned.output) + " would replace the input " +
                              inputs[*replaced].shown + "; give -o OUTPUT";
        } else if (input != kStandardStream && is_deck_file(input)) {
            // "quizdeck build french.8xp": a deck given as input is told as such first.
            planned.refusal = planned.shown + ":1: " +
                              describe(InputProblem{.kind = ProblemKind::NotCardText, .file_kind = FileKind::Deck});
        } else {
            planned.refusal = planned.shown + ": the deck would replace its own input; give -o OUTPUT";
        }
    }
    plan.inputs = std::move(inputs);
    return plan;
}

}  // namespace quizdeck
