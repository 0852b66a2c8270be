// quizdeck: build, check and read back calculator decks from the command line.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>

#include "cli/build_command.h"
#include "cli/command_words.h"
#include "cli/dump_command.h"
#include "cli/exit_status.h"
#include "cli/standard_output.h"
#include "cli/started_alone.h"
#include "platform/console.h"
#include "platform/interrupt_cleanup.h"
#include "platform/wildcards.h"

namespace {

using quizdeck::Encoding;
using quizdeck::InputFormat;

const std::map<std::string, InputFormat> kInputFormats = {
    {"lines", InputFormat::Lines}, {"tsv", InputFormat::Tsv}, {"csv", InputFormat::Csv}};
const std::map<std::string, Encoding> kEncodings = {
    {"utf-8", Encoding::Utf8}, {"windows-1252", Encoding::Windows1252}};
const std::map<std::string, quizdeck::DumpFormat> kDumpFormats = {
    {"lines", quizdeck::DumpFormat::Lines}, {"tsv", quizdeck::DumpFormat::Tsv}};

struct InputOptions {
    std::vector<std::string> inputs;
    std::string format;    // empty: from the content and the extension
    std::string encoding;  // empty: detected
    std::optional<std::string> deck;
    bool list_decks = false;
    std::optional<std::string> separator, row_separator;
    bool html = false, keep_signs = false, split = false;
};

// Quizlet's export dialog names its separators; any other text stands for itself.
std::optional<std::string> separator_text(const std::optional<std::string>& given,
                                          const std::map<std::string, std::string>& words) {
    if (!given) return std::nullopt;
    std::string word = *given;
    for (auto& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto named = words.find(word);
    return named != words.end() ? named->second : *given;
}

template <typename Value>
std::optional<Value> chosen(const std::map<std::string, Value>& choices, std::string word) {
    if (word.empty()) return std::nullopt;
    for (auto& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return choices.at(word);  // CLI11 has already refused any other word
}

template <typename Value>
std::vector<std::string> words(const std::map<std::string, Value>& choices) {
    std::vector<std::string> out;
    for (const auto& [word, value] : choices) out.push_back(word);
    return out;
}

// How an Anki package becomes cards, told under INPUT.
constexpr const char* kPackageInputs =
    " An Anki package (.apkg, .colpkg, or any zip) gives one card a note: its first field the question, its "
    "second the answer, in the order the notes were created, as Anki brings a deck's new cards by default.";

void add_input_options(CLI::App& command, InputOptions& options, const std::string& input_help) {
    command.add_option("INPUT", options.inputs, input_help + kPackageInputs)->required();
    command
        .add_option("--format", options.format,
                    "lines (a question line, then its answer line), tsv or csv; default: an Anki export "
                    "when the first line is one of its #headers, else from the extension (.tsv, .csv), "
                    "else tsv when every non-empty line holds one tab, else lines")
        ->check(CLI::IsMember(words(kInputFormats), CLI::ignore_case).description(""))
        ->type_name("lines|tsv|csv");
    command
        .add_option("--encoding", options.encoding,
                    "utf-8 or windows-1252; default: UTF-8 when the bytes are valid UTF-8, else Windows-1252")
        ->check(CLI::IsMember(words(kEncodings), CLI::ignore_case).description(""))
        ->type_name("utf-8|windows-1252");
    command.add_option("--deck", options.deck,
                       "Anki packages: read only the notes of the deck NAME, as Anki shows it "
                       "(Spanish::Verbs), matched exactly, its subdecks not included; default: every note")
        ->type_name("NAME");
    command.add_flag("--list-decks", options.list_decks,
                     "Anki packages: print each deck that holds notes, its note count, a tab and its name; "
                     "build nothing");
    const auto not_empty = CLI::Validator(
        [](std::string& text) { return text.empty() ? std::string("give a separator, not an empty text") : std::string(); },
        "");
    command
        .add_option("--separator", options.separator,
                    "Between question and answer: tab, comma or any text such as \" - \" "
                    "(Quizlet's export); the input is read as such a list whatever its name")
        ->check(not_empty)
        ->type_name("TEXT");
    command
        .add_option("--row-separator", options.row_separator,
                    "Between rows: newline, semicolon or any text (Quizlet's export); "
                    "the input is read as such a list whatever its name")
        ->check(not_empty)
        ->type_name("TEXT");
    command.add_flag("--html", options.html,
                      "Fields are HTML: tags removed, <br> and blocks a space, &amp; and the like decoded, "
                      "sounds and images left out (an Anki export's #html:true says so itself)");
    command.add_flag("--keep-signs", options.keep_signs,
                      "Keep typographic signs as typed (\xE2\x80\x98 \xE2\x80\x99 \xE2\x80\x9C \xE2\x80\x9D \xE2\x80\x93 "
                      "\xE2\x80\x94 \xE2\x80\xA6 no-break space); default: plain ' \" - ... and space");
    command.add_flag("--split", options.split,
                      "More than 250 cards: write decks of 250 in input order, INPUT-1.8xp as NAME1, "
                      "INPUT-2.8xp as NAME2...");
}

// "quizdeck biuld": name the command the user most likely meant.
int unknown_command(const CLI::App& app, const std::string& typed) {
    const auto commands = quizdeck::command_names(app);
    std::string message = "quizdeck: unknown command \"" + typed + "\"";
    if (const auto meant = quizdeck::likely_command(typed, commands)) {
        message += " (did you mean \"" + *meant + "\"?)";
    } else {
        message += "; the commands are";
        for (std::size_t i = 0; i < commands.size(); ++i) {
            message += (i == 0 ? " " : i + 1 == commands.size() ? " and " : ", ") + commands[i];
        }
        message += " (quizdeck --help tells more)";
    }
    std::fprintf(stderr, "%s\n", message.c_str());
    return quizdeck::kExitUsage;
}

// The first word that is not an option names the command; the tool itself
// takes no option with a value.
std::optional<std::string> command_word(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] != '-') return std::string(argv[i]);
    }
    return std::nullopt;
}

bool is_command(const CLI::App& app, const std::string& word) {
    const auto commands = quizdeck::command_names(app);
    return std::find(commands.begin(), commands.end(), word) != commands.end();
}

}  // namespace

static int run(int argc, const char* const* argv) {
    CLI::App app{"Builds TI-83 Plus quiz decks (.8xp) from card lists, checks them and reads them back.",
                 "quizdeck"};
    app.set_version_flag("-V,--version", std::string("quizdeck ") + QUIZDECK_VERSION);
    app.require_subcommand(1);
    app.footer("Examples:\n"
               "  quizdeck build french.txt       write french.8xp, calculator name FRENCH\n"
               "  quizdeck check *.txt            check card files, write nothing\n"
               "  quizdeck help build             the options of one command");

    InputOptions build_inputs;
    std::optional<std::string> output, name;
    auto* build = app.add_subcommand("build", "Compile each INPUT into a deck");
    add_input_options(*build, build_inputs,
                      "Card files or Anki packages to read; - is standard input, whose deck goes to "
                      "standard output unless -o is given.");
    build->add_option("-o,--output", output,
                      "Deck to write (one INPUT only); - is standard output; default: INPUT with .8xp")
        ->type_name("FILE");
    build->add_option("-n,--name", name,
                      "Calculator name, at most 8 characters (one INPUT only); "
                      "default: the output's stem, letters and digits, upper-cased, or QDECK")
        ->type_name("NAME");
    bool quiet = false;
    build->add_flag("-q,--quiet", quiet, "Do not report each deck written on standard error");
    build->footer("Examples:\n"
                  "  quizdeck build french.txt                  french.8xp, calculator name FRENCH\n"
                  "  quizdeck build unit1.tsv unit2.csv         one deck per input\n"
                  "  quizdeck build anki-export.txt             Anki's Notes in Plain Text, by its #headers\n"
                  "  quizdeck build quizlet.txt --separator \" - \" --row-separator semicolon\n"
                  "  quizdeck build words.txt --split           words-1.8xp, words-2.8xp... of 250 cards\n"
                  "  quizdeck build - -n VERBS < cards.txt > verbs.8xp\n"
                  "  quizdeck build --deck \"Spanish::Verbs\" Spanish.apkg   one deck of an Anki package");

    InputOptions check_inputs;
    auto* check = app.add_subcommand("check", "Check each INPUT as build would; write nothing");
    add_input_options(*check, check_inputs, "Card files or Anki packages to read; - is standard input.");
    check->footer("Examples:\n"
                  "  quizdeck check *.txt                       \"FILE: N cards\" for each good input\n"
                  "  quizdeck check words.csv --encoding windows-1252\n"
                  "  quizdeck check --list-decks Spanish.apkg   the decks of an Anki package, note counts");

    quizdeck::DumpRequest dump_request;
    auto* dump = app.add_subcommand("dump", "Print the cards of a deck as UTF-8 text");
    dump->add_option("DECK", dump_request.deck, "The .8xp deck to read; - is standard input")->required();
    std::string dump_format;
    dump->add_option("--format", dump_format, "lines (default) or tsv")
        ->check(CLI::IsMember(words(kDumpFormats), CLI::ignore_case).description(""))
        ->type_name("lines|tsv");
    dump->add_flag("--info", dump_request.info,
                   "Print the calculator name, variable type, card count, sizes and checksum instead");
    dump->footer("Examples:\n"
                 "  quizdeck dump VERBS.8xp                    the cards, a question line then its answer\n"
                 "  quizdeck dump VERBS.8xp --format tsv > verbs.tsv\n"
                 "  quizdeck dump VERBS.8xp --info");

    std::string help_topic;
    auto* help = app.add_subcommand("help", "Show the help of quizdeck or of one COMMAND");
    help->add_option("COMMAND", help_topic, "The command to explain");
    help->footer("Examples:\n"
                 "  quizdeck help build");

    // Hidden: the words tab completion offers (the shell scripts in
    // packaging/completions ask for them).
    if (argc >= 2 && std::string(argv[1]) == "--completion-words") {
        quizdeck::print_completion_words(app, argc >= 3 ? argv[2] : "", stdout);
        return quizdeck::kExitSuccess;
    }
    if (const auto word = command_word(argc, argv); word && !is_command(app, *word)) {
        return unknown_command(app, *word);
    }

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? quizdeck::kExitSuccess : quizdeck::kExitUsage;
    }

    if (*help) {
        // app.help() would explain the help command itself, now that it ran.
        if (help_topic.empty()) {
            std::fputs(app.get_formatter()->make_help(&app, "quizdeck", CLI::AppFormatMode::Normal).c_str(), stdout);
        } else if (is_command(app, help_topic)) {
            std::fputs(app.get_subcommand(help_topic)->help("quizdeck").c_str(), stdout);
        } else {
            return unknown_command(app, help_topic);
        }
        return quizdeck::kExitSuccess;
    }
    if (*build || *check) {
        const InputOptions& inputs = *build ? build_inputs : check_inputs;
        quizdeck::BuildRequest request;
        request.inputs = platform::expand_wildcards(inputs.inputs);
        request.format = chosen(kInputFormats, inputs.format);
        request.encoding = chosen(kEncodings, inputs.encoding);
        request.separator = separator_text(inputs.separator, {{"tab", "\t"}, {"comma", ","}});
        request.row_separator = separator_text(inputs.row_separator, {{"newline", "\n"}, {"semicolon", ";"}});
        if (request.row_separator == std::string("\n")) {
            request.row_separator.reset();  // one row a line, however the lines end
            if (!request.separator) request.separator = "\t";
        }
        request.html = inputs.html;
        request.keep_signs = inputs.keep_signs;
        request.split = inputs.split;
        if ((request.separator || request.row_separator) && request.format) {
            std::fprintf(stderr, "quizdeck: --format and --separator/--row-separator cannot go together: "
                                 "the separators say how to read the input\n");
            return quizdeck::kExitUsage;
        }
        request.write = static_cast<bool>(*build);
        request.deck = inputs.deck;
        request.list_decks = inputs.list_decks;
        request.output = output;
        request.name = name;
        request.quiet = quiet;
        return quizdeck::run_build(request, stdout, stderr);
    }
    dump_request.format = chosen(kDumpFormats, dump_format).value_or(quizdeck::DumpFormat::Lines);
    return quizdeck::run_dump(dump_request, stdout, stderr);
}

int main(int argc, char** argv) {
    platform::install_interrupt_cleanup();
    platform::prepare_standard_streams();
    const std::vector<std::string> arguments = platform::command_line_arguments(argc, argv);
    const auto run_arguments = [&](const std::vector<std::string>& words) {
        std::vector<const char*> pointers{arguments.empty() ? "quizdeck" : arguments[0].c_str()};
        for (const auto& word : words) pointers.push_back(word.c_str());
        return run(static_cast<int>(pointers.size()), pointers.data());
    };
    const std::vector<std::string> words(arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end());
    const int status = platform::console_is_its_own()
                           ? quizdeck::run_started_alone(words, run_arguments, stdin, stdout)
                           : run_arguments(words);
    return quizdeck::finish_standard_output(status, stdout, stderr);
}
