/*
 * Registers the build and check subcommands with CLI11 and runs the request their options fill in.
 * The option callbacks write straight into a BuildRequest owned by the caller, so it must stay in
 * place from registration until parsing is over. run_build then turns that request into a plan, or
 * a refusal, and takes the planned inputs one at a time through build_input. For build, the decks
 * of the good inputs gather in one DeckTargets and are handed over for writing only after the last
 * input is done; for check, the same steps end in a count.
 */
#include "cli/build_command.h"

#include <CLI/CLI.hpp>

#include <map>
#include <new>

#include "cli/build_plan.h"
#include "cli/card_source.h"
#include "cli/command_words.h"
#include "cli/deck_writes.h"
#include "cli/exit_status.h"
#include "cli/standard_output.h"
#include "platform/console.h"
#include "text/ascii.h"

namespace quizdeck {
namespace {

// The words an option takes, in the order help lists them.
template <typename Value>
using Choices = std::vector<std::pair<std::string, Value>>;

// add_choice keeps a reference to this table inside a callback that runs at parse time, so it has
// to be an object that lives as long as the program, not a temporary.
const Choices<InputFormat> kInputFormats = {
    {"lines", InputFormat::Lines}, {"tsv", InputFormat::Tsv}, {"csv", InputFormat::Csv}};
const Choices<Encoding> kEncodings = {{"utf-8", Encoding::Utf8}, {"windows-1252", Encoding::Windows1252}};

// Drops the values and keeps the words in table order. add_choice uses the result twice, for the
// validator and for the type name in help, so both follow from the one table.
template <typename Value>
std::vector<std::string> words(const Choices<Value>& choices) {
    std::vector<std::string> out;
    for (const auto& [word, value] : choices) out.push_back(word);
    return out;
}

// An option whose value is one of `choices`, in any case.
template <typename Value>
void add_choice(CLI::App& command, const AddedOptions& options, const std::string& name, std::optional<Value>& chosen,
                const Choices<Value>& choices, const std::string& help) {
    // An option that is not wanted is not added at all, and its field stays empty just as if the
    // user had not given it.
    if (!options.wants(name)) return;
    std::string type_name;
    // The bar goes before each word but the first: kInputFormats gives lines|tsv|csv.
    for (const auto& word : words(choices)) type_name += (type_name.empty() ? "" : "|") + word;
    // The callback runs during parsing, after this function has returned. It holds chosen and
    // choices by reference, so chosen must belong to a request that is still alive then. Without
    // the option on the command line the callback does not run and chosen stays empty, which is
    // how a default is told from a choice.
    command
        .add_option_function<std::string>(
            name,
            // The check below has made the word one of its own, in its case.
            [&chosen, &choices](const std::string& word) {
                for (const auto& [choice, value] : choices) {
                    // The words in a table differ, so one entry at most matches: --format CSV
                    // arrives here as csv and sets InputFormat::Csv.
                    if (choice == word) chosen = value;
                }
            },
            help)
        ->check(one_of(words(choices)))
        ->type_name(type_name);
}

// Quizlet's export dialog names its separators; any other text stands for itself.
void add_separator(CLI::App& command, const AddedOptions& options, const std::string& name,
                   std::optional<std::string>& separator, const std::map<std::string, std::string>& named,
                   const std::string& help) {
    if (!options.wants(name)) return;
    // named is captured by copy, unlike the table in add_choice, because the callers pass a braced
    // list whose temporary map is gone before parsing starts. separator is still a reference into
    // the request.
    command
        .add_option_function<std::string>(
            name,
            [&separator, named](const std::string& text) {
                // The leading :: is needed, as the parameter text hides the namespace of that
                // name.
                const auto word = named.find(::text::ascii_lower(text));
                // Only the lookup ignores case. TAB finds tab and gives a tab character, while " x
                // " is not a name and is kept exactly as typed, with its spaces.
                separator = word != named.end() ? word->second : text;
            },
            help)
        ->type_name("TEXT");
}

// How an Anki package becomes cards, told under INPUT.
constexpr const char* kPackageInputs =
    " An Anki package (.apkg, .colpkg, or any zip) gives its cards as Anki asks them: the question is the "
    "card's front as Anki shows it, on one line, the answer what its back shows beyond the front; one card a "
    "note (its first whose front shows text), and a cloze note one card for each cloze number, asking the "
    "text with [...] for the deletion; new cards in the order Anki asks them (by their due position, so as "
    "Reposition left them), cards already studied after them. A workbook (.xlsx, .xlsm, .ods, told by its "
    "content) gives its first sheet as a CSV of it would: a row a card, column A the question, B the answer; "
    "a problem names its cell (Sheet1!B7).";

void add_inputs(CLI::App& command, BuildRequest& request, const std::string& help) {
    // kPackageInputs begins with a space so that it can follow the last sentence of help.
    // required() makes CLI11 refuse a command line without an INPUT while parsing.
    command.add_option("INPUT", request.inputs, help + kPackageInputs)->required();
}

// The options build and check share: what to read and how.
void add_input_options(CLI::App& command, BuildRequest& request, const AddedOptions& options) {
    // The word passed as the name and the field beside it are tied together only here, and the
    // field's type picks the table's type: InputFormat goes with kInputFormats.
    add_choice(command, options, "--format", request.format, kInputFormats,
               "lines (a question line, then its answer line), tsv or csv; default: an Anki export "
               "when the first line is one of its #headers, else csv after Excel's sep= line, else from "
               "the extension (.tsv, .csv), else tsv when most non-empty lines hold one tab, else one card "
               "a line when most hold \" - \", \"::\", \" = \" or \": \" (or are a Markdown table, or Q: and A: "
               "lines), else lines");
    add_choice(command, options, "--encoding", request.encoding, kEncodings,
               "utf-8 or windows-1252; default: UTF-8 when the bytes are valid UTF-8, else Windows-1252");
    add_value(command, options, "--deck", request.deck,
              "Anki packages: read only the cards of the deck NAME (Spanish::Verbs) and its subdecks, "
              "the name matched as Anki matches it (in any case), a card found by its deck or, in a "
              "filtered deck, its home deck; a deck of reverse cards asks them reversed; the deck file and calculator name are the deck's last level (Verbs.8xp, VERBS) "
              "when no output is named; default: every note",
              "NAME");
    add_flag(command, options, "--all-cards", request.all_cards,
             "Anki packages: every card Anki makes of a note (a reversed card too, each template whose "
             "front is not empty), not only the first; every card 1 before any card 2, as Anki asks them");
    add_flag(command, options, "--list-decks", request.list_decks,
             "Anki packages: print each deck that holds notes, its note count, a tab and its name; "
             "build nothing");
    add_value(command, options, "--sheet", request.sheet,
              "Workbooks (.xlsx, .xlsm, .ods): read the sheet of that name (exactly, then in any case) or "
              "number, counting the tabs from 1; default: the first",
              "NAME|N");
    add_flag(command, options, "--list-sheets", request.list_sheets,
             "Workbooks: print each sheet, the cards it gives, a tab and its name; build nothing");
    add_separator(command, options, "--separator", request.separator, {{"tab", "\t"}, {"comma", ","}},
                  "Between question and answer: tab, comma or any text such as \" - \" "
                  "(Quizlet's export); the input is read as such a list whatever its name");
    add_separator(command, options, "--row-separator", request.row_separator, {{"newline", "\n"}, {"semicolon", ";"}},
                  "Between rows: newline, semicolon or any text (Quizlet's export); "
                  "the input is read as such a list whatever its name");
    add_value(command, options, "--fields", request.fields,
              "Which columns are the question and the answer, by number from 1 counting every column: "
              "--fields 2,3 (tsv, csv, Anki's text export, which names no fields; a file of no such format "
              "is read as tsv, as Anki 2.1.49 and earlier exported); an Anki package's note fields, by "
              "number or name (--fields French,English), in place of its card templates, one card a note; "
              "a workbook's columns by number, letters (--fields B,C) or the headings of its first row, "
              "which is then no card; default: the first two (a package: its card templates)",
              "Q,A");
    add_flag(command, options, "--html", request.html,
             "Fields are HTML: tags removed, <br> and blocks a space, &amp; and the like decoded, "
             "sounds and images left out (an Anki export's #html:true says so itself)");
    // The signs are spelled as UTF-8 bytes in hex escapes. Such an escape takes in all hex digits
    // that follow it, so keep a space or another escape after each one.
    add_flag(command, options, "--keep-signs", request.keep_signs,
             "Keep typographic signs as typed (\xE2\x80\x98 \xE2\x80\x99 \xE2\x80\x9C \xE2\x80\x9D \xE2\x80\x93 "
             "\xE2\x80\x94 \xE2\x80\xA6 no-break space); default: plain ' \" - ... and space");
    add_flag(command, options, "--split", request.split,
             "More than 250 cards: write decks of 250 in input order, INPUT-1.8xp as NAME1, "
             "INPUT-2.8xp as NAME2...");
}

// What check says of a good input.
std::string card_count_line(const PlannedInput& input, std::size_t cards, std::size_t decks) {
    // With 1 card and 1 deck this gives "words.txt: 1 card"; with 600 cards and 3 decks,
    // "words.txt: 600 cards, 3 decks". A single deck goes unmentioned.
    std::string line = input.shown + ": " + std::to_string(cards) + (cards == 1 ? " card" : " cards");
    if (decks > 1) line += ", " + std::to_string(decks) + " decks";
    return line;
}

// One input through the pipeline: opened as cards, its decks
// laid out to be written with the others' (or, for check, counted). False when it had problems, each told.
bool build_input(const BuildPlan& plan, const PlannedInput& input, DeckTargets& targets, std::FILE* out,
                 std::FILE* err) {
    // A refusal settled in the plan is told only when its input's turn comes, so messages keep the
    // order of the inputs and the other inputs still go ahead.
    if (input.refusal) {
        print(err, *input.refusal);
        return false;
    }
    // Both listings return before any deck is laid out, so they add nothing to targets. If both
    // are asked for, the decks are listed and the sheets are not.
    if (plan.list_decks) return list_decks(plan, input, out, err);
    if (plan.list_sheets) return list_sheets(plan, input, out, err);
    const auto cards = cards_from(plan, input, err);
    if (!cards) return false;
    // Laid out for check as well as build, since check reports the number of decks from it.
    const auto decks = decks_for(plan, input, cards->cards.size());
    if (plan.write) {
        gather_decks(plan, input, cards->cards, decks, targets, err);
        return true;
    }
    if (!plan.quiet) print(out, card_count_line(input, cards->cards.size(), decks.size()));
    return true;
}

}  // namespace

CLI::App* add_build_command(CLI::App& app, BuildRequest& request, const AddedOptions& options) {
    // Set while the command is added, before parsing. build and check therefore need a request
    // each: with a shared one, the command added last would decide for both.
    request.write = true;
    auto* build = app.add_subcommand("build", "Compile each INPUT into a deck");
    // With no options wanted, the bare subcommand has just its name and description, and not even
    // INPUT is required.
    if (!options.any()) return build;
    add_inputs(*build, request,
               "Card files, Anki packages or workbooks to read; - is standard input, whose deck goes to "
               "standard output unless -o is given.");
    // What a student sets most comes first.
    add_value(*build, options, "-o,--output", request.output,
              "Deck to write (one INPUT only); - is standard output; default: INPUT with .8xp", "FILE");
    add_value(*build, options, "-n,--name", request.name,
              "Calculator name, at most 8 characters (one INPUT only); default: the deck file's "
              "stem (the input's, for standard output), letters and digits, upper-cased, or QDECK",
              "NAME");
    add_flag(*build, options, "-q,--quiet", request.quiet, "Do not report each deck written on standard error");
    add_input_options(*build, request, options);
    build->footer("Examples:\n"
                  "  quizdeck build french.txt              french.8xp, calculator name FRENCH\n"
                  "  quizdeck build unit1.tsv unit2.csv     one deck per input\n"
                  "  quizdeck build anki-export.txt         Anki's Notes in Plain Text\n"
                  "  quizdeck build quizlet.txt --separator \" - \" --row-separator semicolon\n"
                  "  quizdeck build words.txt --split       words-1.8xp, words-2.8xp..., 250 each\n"
                  "  quizdeck build - -n VERBS < cards.txt > verbs.8xp\n"
                  "  quizdeck build --deck Spanish::Verbs Spanish.apkg   Verbs.8xp, VERBS\n"
                  "  quizdeck build --all-cards Vocab.apkg  reversed cards too\n"
                  "  quizdeck build words.xlsx --sheet Verbs --fields Word,Meaning");
    return build;
}

CLI::App* add_check_command(CLI::App& app, BuildRequest& request, const AddedOptions& options) {
    // check adds neither --output nor --name, so those two fields of its request are left as the
    // caller made them.
    request.write = false;
    auto* check = app.add_subcommand("check", "Check each INPUT as build would; write nothing");
    if (!options.any()) return check;
    add_inputs(*check, request, "Card files, Anki packages or workbooks to read; - is standard input.");
    add_flag(*check, options, "-q,--quiet", request.quiet,
             "Do not print a line for each good input; only problems are told");
    add_input_options(*check, request, options);
    check->footer("Examples:\n"
                  "  quizdeck check *.txt                      \"FILE: N cards\" for each good input\n"
                  "  quizdeck check words.csv --encoding windows-1252\n"
                  "  quizdeck check --list-decks Spanish.apkg  a package's decks and note counts\n"
                  "  quizdeck check --list-sheets words.xlsx   a workbook's sheets and card counts");
    return check;
}

// Returns the refusal's own status when there is no plan. Otherwise it returns kExitProblems if an
// input or the writing failed, and kExitSuccess if none did.
int run_build(const BuildRequest& request, std::FILE* out, std::FILE* err) {
    const auto planned = plan_build(request, platform::is_terminal(out));
    if (const auto* refusal = std::get_if<BuildRefusal>(&planned)) {
        for (const auto& line : refusal->lines) print(err, line);
        return refusal->status;
    }
    // A reference into planned, as is the reading pointer below, so planned must outlive the
    // writing too. The refusal has returned above, so std::get finds a plan here.
    const BuildPlan& plan = std::get<BuildPlan>(planned);
    DeckTargets targets;
    int status = kExitSuccess;
    // Remembers which input was in hand, for the out-of-memory report. A pointer needs no
    // allocation, which a copy of the input might.
    const PlannedInput* reading = nullptr;
    try {
        for (const PlannedInput& input : plan.inputs) {
            reading = &input;
            // One bad input does not end the loop, and nothing sets the status back to success: if
            // the second of three fails, the third is still read and the call ends with
            // kExitProblems.
            if (!build_input(plan, input, targets, out, err)) status = kExitProblems;
        }
    } catch (const std::bad_alloc&) {
        // Out of memory: the call stops before any deck is written.
        report_out_of_memory(reading ? &reading->shown : nullptr, err);
        return kExitProblems;
    }
    // Runs even when some inputs had problems, so the decks gathered from the good ones are still
    // handed on. A failure here changes the status in the same way.
    if (plan.write && !write_decks(plan, targets, out, err)) status = kExitProblems;
    return status;
}

}  // namespace quizdeck
