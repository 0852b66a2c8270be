/*
 * Decides whether an input is an Anki package or card text and passes it to the matching reader.
 * read_source runs first, and its CardSource steers the other steps: with from_file set, bytes
 * stays empty and the package functions get a null pointer beside the path; otherwise they get the
 * bytes in memory. A failure is worded on the error stream and returned as an empty optional or
 * false.
 */
#include "cli/card_source.h"

#include <algorithm>

#include "import/input_file.h"
#include "cli/package_input.h"
#include "import/problem_message.h"
#include "cli/standard_output.h"

namespace quizdeck {
namespace {

// Works on a copy, as the plan's options are shared by all inputs. Standard input has no path of
// its own to set.
ImportOptions options_for(const BuildPlan& plan, const PlannedInput& input) {
    ImportOptions options = plan.options;
    if (input.path != kStandardStream) options.path = input.path;
    return options;
}

}  // namespace

std::optional<CardSource> read_source(const BuildPlan& plan, const PlannedInput& input, std::FILE* err) {
    CardSource source;
    // A package is read from its file: its media need not fit in memory.
    source.from_file = input.path != kStandardStream && is_package_path(input.path) && !plan.options.format;
    if (!source.from_file) {
        try {
            source.bytes = read_input_file(input.path);
        } catch (const InputFileError& e) {
            print(err, input.shown + ": cannot read: " + e.what());
            return std::nullopt;
        }
    }
    // Packages on standard input or under another name are recognised by their bytes. A format
    // given by the user rules out both tests, so the input is then taken as card text.
    source.package = source.from_file || (!plan.options.format && looks_like_package(source.bytes));
    // Options that only make sense for packages stop card text here, before it is parsed. If
    // several were given, the message names one: --list-decks before --deck before --all-cards.
    if (!source.package && (plan.deck || plan.list_decks || plan.all_cards)) {
        const std::string option = plan.list_decks ? "--list-decks" : plan.deck ? "--deck" : "--all-cards";
        print(err, input.shown + ": " +
                       (kReadsAnkiPackages ? "not an Anki package: " + option + " is for .apkg and .colpkg files"
                                           : option + " is for Anki packages, which this build of quizdeck does "
                                                      "not read: in Anki, export the deck as Notes in Plain Text "
                                                      "and build that file"));
        return std::nullopt;
    }
    return source;
}

std::optional<ImportedCards> cards_from(const BuildPlan& plan, const PlannedInput& input, CardSource source,
                                        std::FILE* err) {
    const ImportOptions options = options_for(plan, input);
    if (source.package) {
        // The pointer refers to this function's own source, so it is valid only during the call.
        return read_package_cards(input.path, input.shown, source.from_file ? nullptr : &source.bytes,
                                  PackageChoice{plan.deck, plan.all_cards}, options, err);
    }
    // The cards are all that is needed afterwards: the bytes are handed over, and freed.
    ImportedCards imported = import_owned_cards(std::move(source.bytes), options);
    if (!report_problems(input.shown, imported, ProblemPlace::Line, err)) return std::nullopt;
    return imported;
}

// Does not test source.package: when the plan lists decks, read_source has already refused
// anything else.
bool list_decks(const BuildPlan& plan, const PlannedInput& input, const CardSource& source, std::FILE* out,
                std::FILE* err) {
    if (plan.inputs.size() > 1) print(out, input.shown + ":");
    return list_package_decks(input.path, input.shown, source.from_file ? nullptr : &source.bytes, out, err);
}

bool report_problems(const std::string& shown, const ImportedCards& imported, ProblemPlace place, std::FILE* err,
                     const std::string& too_many_hint) {
    for (const auto& note : imported.notes) {
        print(err, shown + (note.line ? ":" + std::to_string(note.line) : "") + ": " + describe(note));
    }
    // A whole book pasted in would bury the terminal; the first hundred
    // problems say what to fix.
    const std::size_t listed = std::min(imported.problems.size(), kMaxProblemsListed);
    for (std::size_t i = 0; i < listed; ++i) {
        const InputProblem& problem = imported.problems[i];
        const bool count = problem.kind == ProblemKind::TooManyCards;
        const std::string where = place == ProblemPlace::Line ? ":" + std::to_string(problem.line) + ": "
                                  : count                     ? std::string(": ")
                                                              : ": note " + std::to_string(problem.line) + ": ";
        print(err, shown + where + describe(problem) + (count ? too_many_hint : std::string()));
    }
    // Adds those the importer counted but did not keep: 130 kept with 100 listed, plus 20 not
    // kept, gives 50.
    const std::size_t more = imported.problems.size() - listed + imported.problems_not_kept;
    if (more > 0) print(err, shown + ": " + std::to_string(more) + " more problems not listed");
    return imported.problems.empty();
}

}  // namespace quizdeck
