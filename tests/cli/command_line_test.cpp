// The whole command line in-process: every mistake in it told in the tool's
// own words with exit status 2, and help that fits a terminal.
#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "cli/build_command.h"
#include "cli/command_words.h"
#include "cli/dump_command.h"

#include "tests/cli/in_process.h"

namespace {

using namespace cli_testing;

// Hands back the exit status with both captured streams. This function shares its name with the
// namespace, but a name before :: is looked up among namespaces and types only, so the call inside
// still finds the namespace.
testing_support::CapturedRun quizdeck(const std::vector<std::string>& args) {
    return testing_support::run_captured(
        [&](std::FILE* out, std::FILE* err) { return quizdeck::run_command_line(args, out, err); });
}

// The message is the whole of standard error, prefix and final newline included, as it is compared
// for equality.
struct WordingCase {
    std::vector<std::string> args;
    const char* message;
};

class CommandLine : public InWorkFolder {
protected:
    // Besides the exact message, each case demands an empty standard output, so that a script
    // reading it never takes an error for a result. The joined words only label a failure.
    void expect_refused(const std::vector<WordingCase>& cases) {
        for (const auto& c : cases) {
            std::string line;
            for (const auto& arg : c.args) line += " " + arg;
            const auto run = quizdeck(c.args);
            EXPECT_EQ(run.status, 2) << line;
            EXPECT_EQ(run.err, c.message) << line;
            EXPECT_EQ(run.out, "") << line;
        }
    }
};

// A near miss gets one suggestion, while words close to no command get the list of commands
// instead. An option in front, as in -q buil, does not hide the mistake, and the word after help
// is judged in the same way as a command.
TEST_F(CommandLine, AnUnknownCommandIsNamedWithTheOneMostLikelyMeant) {
    const std::string input = in_work(fixture("default.txt"));
    expect_refused({
        {{"biuld", input}, "quizdeck: unknown command \"biuld\" (did you mean \"build\"?)\n"},
        {{"chekc", input}, "quizdeck: unknown command \"chekc\" (did you mean \"check\"?)\n"},
        {{"dmp", "x.8xp"}, "quizdeck: unknown command \"dmp\" (did you mean \"dump\"?)\n"},
        {{"-q", "buil"}, "quizdeck: unknown command \"buil\" (did you mean \"build\"?)\n"},
        {{"help", "biuld"}, "quizdeck: unknown command \"biuld\" (did you mean \"build\"?)\n"},
        {{"frobnicate"},
         "quizdeck: unknown command \"frobnicate\"; the commands are build, check, dump and help "
         "(quizdeck --help tells more)\n"},
        {{"x"},
         "quizdeck: unknown command \"x\"; the commands are build, check, dump and help "
         "(quizdeck --help tells more)\n"},
    });
    // The input is still the only file in the folder, so no refused run has left a deck behind.
    EXPECT_EQ(entries(), std::vector<std::string>{"default.txt"});
}

// The prefix tells where the option was met: "quizdeck:" before a command, "quizdeck build:" after
// one. From -qx only -x is reported, since -q is an option of build. The -o given to check is
// unknown there although build has it.
TEST_F(CommandLine, AnUnknownOptionIsNamedWithTheOneMostLikelyMeant) {
    const std::string input = in_work(fixture("default.txt"));
    expect_refused({
        {{"--verison"}, "quizdeck: unknown option \"--verison\" (did you mean \"--version\"?)\n"},
        {{"-x"}, "quizdeck: unknown option \"-x\" (quizdeck --help lists the options)\n"},
        {{"--hepl", "build"}, "quizdeck: unknown option \"--hepl\" (did you mean \"--help\"?)\n"},
        {{"build", input, "--fromat", "lines"},
         "quizdeck build: unknown option \"--fromat\" (did you mean \"--format\"?)\n"},
        {{"build", input, "--quite"}, "quizdeck build: unknown option \"--quite\" (did you mean \"--quiet\"?)\n"},
        {{"build", input, "--outptu", "x.8xp"},
         "quizdeck build: unknown option \"--outptu\" (did you mean \"--output\"?)\n"},
        {{"build", "-x", input}, "quizdeck build: unknown option \"-x\" (quizdeck help build lists the options)\n"},
        {{"build", "-qx", input}, "quizdeck build: unknown option \"-x\" (quizdeck help build lists the options)\n"},
        {{"check", input, "-o", "x.8xp"},
         "quizdeck check: unknown option \"-o\" (quizdeck help check lists the options)\n"},
        {{"dump", "x.8xp", "--inof"}, "quizdeck dump: unknown option \"--inof\" (did you mean \"--info\"?)\n"},
    });
    EXPECT_EQ(entries(), std::vector<std::string>{"default.txt"});
}

// An empty value, as in --separator=, counts as a missing one, and the brackets show what is
// expected. The allowed values depend on the command: csv is refused by dump, whose list is lines
// or tsv. The dump cases create no deck first, so complaints about the words must come before any
// about the file.
TEST_F(CommandLine, WhatIsMissingOrWrongIsSaid) {
    const std::string input = in_work(fixture("default.txt"));
    expect_refused({
        {{}, "quizdeck: a command is required: build, check or dump\n"},
        {{"build"}, "quizdeck build: an INPUT is required: a card file, an Anki package, or - for standard input\n"},
        {{"check", "--html"},
         "quizdeck check: an INPUT is required: a card file, an Anki package, or - for standard input\n"},
        {{"dump"}, "quizdeck dump: a DECK is required: a .8xp file, or - for standard input\n"},
        {{"build", input, "-o"}, "quizdeck build: -o needs a value (FILE)\n"},
        {{"build", input, "--format"}, "quizdeck build: --format needs a value (lines, tsv or csv)\n"},
        {{"build", input, "--separator="}, "quizdeck build: --separator needs a value (TEXT)\n"},
        {{"build", input, "--format", "xml"}, "quizdeck build: --format: \"xml\" is not one of lines, tsv or csv\n"},
        {{"build", input, "--encoding", "latin-2"},
         "quizdeck build: --encoding: \"latin-2\" is not one of utf-8 or windows-1252\n"},
        {{"dump", "a.8xp", "--format", "csv"}, "quizdeck dump: --format: \"csv\" is not one of lines or tsv\n"},
        {{"dump", "a.8xp", "b.8xp"}, "quizdeck dump: unexpected \"b.8xp\" (quizdeck help dump tells more)\n"},
        {{"build", input, "--html=maybe"}, "quizdeck build: --html: \"maybe\" is not a value it takes\n"},
    });
    EXPECT_EQ(entries(), std::vector<std::string>{"default.txt"});
}

// The word after --separator is taken as its value even when it holds a dash, and so is a lone
// dash after the equals sign. The row separator's name is accepted in either case.
TEST_F(CommandLine, OptionValuesMayLookLikeOptions) {
    fs::copy_file(fs::path(QUIZDECK_IMPORT_FIXTURES) / "quizlet_dash_semicolon.txt", work_ / "q.txt");
    const auto run = quizdeck({"check", in_work("q.txt"), "--separator", " - ", "--row-separator", "semicolon"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(shown_from_work(run).out, "q.txt: 4 cards\n");
    const auto upper = quizdeck({"check", in_work("q.txt"), "--separator=-", "--row-separator=SEMICOLON"});
    EXPECT_EQ(upper.status, 0) << upper.err;
}

TEST_F(CommandLine, ShortOptionsRunTogetherAndTakeTheirValueAttached) {
    const std::string input = in_work(fixture("default.txt"));
    // In -qo the q takes no value, so o may take the rest of the word or the whole next word. Each
    // list has at least three words, which the use of args[2] in the message relies on.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"build", input, "-o" + in_work("a.8xp")},
             {"build", "-qo" + in_work("b.8xp"), input},
             {"build", "-qo", in_work("c.8xp"), input},
             {"build", input, "-nVERBS", "--output=" + in_work("d.8xp")}}) {
        const auto run = quizdeck(args);
        EXPECT_EQ(run.status, 0) << args[2] << ": " << run.err;
    }
    EXPECT_EQ(entries(), (std::vector<std::string>{"a.8xp", "b.8xp", "c.8xp", "d.8xp", "default.txt"}));
    // Only this deck was given a name, with -nVERBS, so its content shows that the attached value
    // arrived whole.
    EXPECT_EQ(read_deck("d.8xp"), default_deck("VERBS"));
}

// A run adds only the options its words name: each option is added when a
// word names it, in each way a word can, and not otherwise.
TEST(AddedOptions, EachOptionIsAddedWhenNamed) {
    using quizdeck::AddedOptions;
    using Names = std::vector<std::string>;  // an option's: "-o", "--output"
    // Sets up all three commands but gives the added options only to the one asked about, then
    // lists that command's options with their names. The names are copied as strings, so the
    // result outlives the app and the requests, which end with the call.
    const auto options_of = [](const std::string& command, const AddedOptions& added) {
        CLI::App app;
        quizdeck::BuildRequest build, check;
        quizdeck::DumpRequest dump;
        quizdeck::add_build_command(app, build, command == "build" ? added : AddedOptions::none());
        quizdeck::add_check_command(app, check, command == "check" ? added : AddedOptions::none());
        quizdeck::add_dump_command(app, dump, command == "dump" ? added : AddedOptions::none());
        std::vector<Names> options;
        for (const CLI::Option* option : app.get_subcommand(command)->get_options()) {
            // An argument has no dashed names, so this word is the one it is known by. For an
            // option it can repeat a name added below, which is then merely tried twice.
            Names names{option->get_name()};
            for (const auto& s : option->get_snames()) names.push_back("-" + s);
            for (const auto& l : option->get_lnames()) names.push_back("--" + l);
            options.push_back(names);
        }
        return options;
    };
    const auto has = [](const std::vector<Names>& options, const std::string& name) {
        return std::any_of(options.begin(), options.end(),
                           [&](const Names& names) { return std::find(names.begin(), names.end(), name) != names.end(); });
    };
    for (const std::string command : {"build", "check", "dump"}) {
        // The baseline is a run with an input and no options. What it already holds is there in
        // every run, so later sizes are measured against it.
        const auto arguments = options_of(command, AddedOptions::named_in({command, "cards.txt"}));
        std::size_t named_options = 0;
        for (const Names& names : options_of(command, AddedOptions::every())) {
            for (const std::string& name : names) {
                if (name[0] != '-' || has(arguments, name)) continue;  // arguments and help: always added
                ++named_options;
                const bool is_long = name[1] == '-';
                // -q, build's own, run together with the option named.
                const std::string cluster = "-q" + name.substr(1);
                // With build and -o the word -qo names two options, so the list grows by 2 and not
                // by 1. For -q itself the word is -qq, which still names one, and for check and
                // dump no extra is expected.
                const std::size_t quiet_too = command == "build" && name != "-q" ? 1 : 0;
                // A long name is tried alone and with a value attached, a short one alone and
                // behind -q.
                for (const std::string& word : is_long ? Names{name, name + "=x"} : Names{name, cluster}) {
                    const auto added = options_of(command, AddedOptions::named_in({command, word, "cards.txt"}));
                    EXPECT_TRUE(has(added, name)) << command << " " << word;
                    EXPECT_EQ(added.size(), arguments.size() + 1 + (word == cluster ? quiet_too : 0))
                        << command << " " << word << ": only what it names";
                }
                // Words after -- must not be read as options, so the list stays at its baseline
                // size.
                EXPECT_EQ(options_of(command, AddedOptions::named_in({command, "--", name})).size(), arguments.size())
                    << command << ": " << name << " after -- is an argument";
            }
        }
        // Keeps the loops above from passing without having tried anything.
        EXPECT_GE(named_options, 2u) << command;
    }
}

TEST_F(CommandLine, HelpAskedAnywhereInARunListsEveryOption) {
    const std::string input = in_work(fixture("default.txt"));
    const std::string page = quizdeck({"help", "build"}).out;
    // None of the runs below names --row-separator, so a page that listed only the options named
    // in the run would differ from this one.
    ASSERT_NE(page.find("--row-separator"), std::string::npos);
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"build", input, "--help"}, {"build", "-qh", input}, {"build", "--format", "tsv", "-h", input}}) {
        const auto run = quizdeck(args);
        EXPECT_EQ(run.status, 0) << args[2];
        EXPECT_EQ(run.out, page) << args[2];
    }
    EXPECT_EQ(entries(), std::vector<std::string>{"default.txt"});
}

// The empty string stands for the tool's own page, asked for without a command.
const char* const kPages[] = {"", "build", "check", "dump", "help"};

// Blank lines are kept, as the help tests use them to find the end of a section. A final newline
// adds no extra line.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Counts code points by skipping UTF-8 continuation bytes, which have the form 10xxxxxx. The two
// bytes C3 A9 of é count as one: C3 is counted and A9 is not.
std::size_t columns(const std::string& line) {
    std::size_t n = 0;
    for (const char c : line) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

TEST_F(CommandLine, EveryHelpPageFitsEightyColumnsInTheToolsOwnWords) {
    for (const std::string command : kPages) {
        SCOPED_TRACE(command);
        const auto run = command.empty() ? quizdeck({"help"}) : quizdeck({"help", command});
        EXPECT_EQ(run.status, 0);
        for (const auto& line : lines_of(run.out)) EXPECT_LE(columns(line), 80u) << line;
        // These are words from CLI11's generated help, which must not show through.
        for (const char* jargon : {"REQUIRED", "TEXT ...", "SUBCOMMAND", "Subcommand", "subcommand"}) {
            EXPECT_EQ(run.out.find(jargon), std::string::npos) << jargon << " in\n" << run.out;
        }
    }
}

TEST_F(CommandLine, BuildHelpListsWhatAStudentNeedsFirst) {
    std::vector<std::string> options;
    bool in_options = false;
    for (const auto& line : lines_of(quizdeck({"help", "build"}).out)) {
        if (line == "Options:") in_options = true;
        else if (line.empty()) in_options = false;
        else if (in_options && line.starts_with("  -")) options.push_back(line.substr(2, line.find(' ', 2) - 2));
    }
    // Must stop the test here, since begin() + 3 and back() below need that many entries.
    ASSERT_GE(options.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(options.begin(), options.begin() + 3),
              (std::vector<std::string>{"-o,", "-n,", "-q,"}));
    EXPECT_EQ(options.back(), "-h,");
}

TEST_F(CommandLine, HelpOnEveryLevelAndVersion) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--help"}, {"build", "--help"}, {"check", "--help"}, {"dump", "--help"}}) {
        const auto run = quizdeck(args);
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.out.find("Usage: quizdeck"), std::string::npos) << run.out;
    }
    const auto version = quizdeck({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "quizdeck 0.1.0\n");
}

// Both ways of asking for a page must print the same text, and its usage line must name the
// command.
TEST_F(CommandLine, HelpCommandAndShortVersionFlag) {
    for (const std::string command : kPages) {
        const auto asked = command.empty() ? quizdeck({"help"}) : quizdeck({"help", command});
        const auto option = command.empty() ? quizdeck({"--help"}) : quizdeck({command, "--help"});
        EXPECT_EQ(asked.status, 0) << command;
        EXPECT_EQ(asked.out, option.out) << command;
        EXPECT_NE(asked.out.find("Usage: quizdeck " + command), std::string::npos) << asked.out;
    }
    EXPECT_EQ(quizdeck({"-V"}).out, "quizdeck 0.1.0\n");
}

TEST_F(CommandLine, EveryHelpEndsWithExamplesOfItsCommand) {
    for (const std::string command : kPages) {
        const auto run = command.empty() ? quizdeck({"--help"}) : quizdeck({command, "--help"});
        const auto examples = run.out.find("\nExamples:\n");
        ASSERT_NE(examples, std::string::npos) << run.out;
        int count = 0;
        // The heading with its two newlines is 11 characters long. Everything after it that is not
        // blank must be an example, so the examples have to be the last section of the page.
        for (const auto& line : lines_of(run.out.substr(examples + 11))) {
            if (line.empty()) continue;
            // rfind with position 0 can match only at the start of the line, so 0 means that the
            // line begins with the command.
            EXPECT_EQ(line.rfind("  quizdeck " + command, 0), 0u) << line;
            ++count;
        }
        // The help command's own page may do with a single example.
        EXPECT_GE(count, command == "help" ? 1 : 2) << command;
    }
}

}  // namespace
