// The quizdeck executable run as a user runs it, on the fixture files: exit
// status, messages, the bytes written, and nothing written for a bad input.
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/deck_file.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_name.h"

namespace {

namespace fs = std::filesystem;
using testing_support::read_bytes;
using testing_support::folder_entries;

const fs::path kFixtures = QUIZDECK_FIXTURES;

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string shell_quoted(const std::string& word) {
    std::string out = "'";
    for (const char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

class EndToEnd : public ::testing::Test {
protected:
    // Builds `input` in a child set up by `options` (a file-size limit, an
    // ordinary user) and checks there that the build failed to write `deck`.
    void expect_build_cannot_write(const testing_support::ChildOptions& options, const std::string& input,
                                   const std::string& deck) {
        const auto result = testing_support::run_in_child(options, [&] {
            const auto run = quizdeck({"build", input});
            return run.status == 1 && run.err.find(deck + ": cannot write the deck") != std::string::npos ? 0 : 1;
        });
        ASSERT_TRUE(result.ran) << result.reason;
        EXPECT_EQ(result.exit_code, 0);
    }

    // Runs quizdeck in the work folder; `stdin_file` feeds standard input,
    // and standard output goes to `stdout_file` (by default kept in run.out).
    ToolRun quizdeck(const std::vector<std::string>& args, const std::string& stdin_file = "/dev/null",
                     const std::string& stdout_file = "") {
        std::string command = "cd " + shell_quoted(work_.path().string()) + " && " + QUIZDECK_EXECUTABLE;
        for (const auto& arg : args) command += " " + shell_quoted(arg);
        command += " <" + shell_quoted(stdin_file) + " >" +
                   shell_quoted(stdout_file.empty() ? (logs_ / "out").string() : stdout_file) + " 2>" +
                   shell_quoted(logs_ / "err");
        const int raw = std::system(command.c_str());
        ToolRun run;
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.out = stdout_file.empty() ? read_text(logs_ / "out") : "";
        run.err = read_text(logs_ / "err");
        return run;
    }

    // Copies a fixture into the work folder, where decks are written beside it.
    std::string fixture(const std::string& name) {
        fs::copy_file(kFixtures / name, work_ / name, fs::copy_options::overwrite_existing);
        return name;
    }

    std::vector<std::string> entries() { return folder_entries(work_.path()); }

    testing_support::TempFolder work_;
    testing_support::TempFolder logs_;
};

std::vector<std::uint8_t> default_deck(std::string_view name) {
    return quizdeck::make_deck_file({{"Question #1", "Answer #1"}, {"Question #2", "Answer #2"}}, name);
}

TEST_F(EndToEnd, BuildWritesTheDeckBesideItsInputNamedAfterIt) {
    const auto run = quizdeck({"build", fixture("default.txt")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "wrote default.8xp: 2 cards, calculator name DEFAULT\n");
    EXPECT_EQ(read_bytes(work_ / "default.8xp"), default_deck("DEFAULT"));
}

TEST_F(EndToEnd, DefaultCardsAndNameGiveThe128ByteDeckWithItsChecksum) {
    for (const char* input : {"default.txt", "default_crlf.txt"}) {
        const auto run = quizdeck({"build", fixture(input), "-o", "Quizdeck.8xp", "-n", "QDECK"});
        EXPECT_EQ(run.status, 0) << run.err;
        const auto deck = read_bytes(work_ / "Quizdeck.8xp");
        ASSERT_EQ(deck.size(), 128u) << input;
        EXPECT_EQ(deck[126], 0x90);
        EXPECT_EQ(deck[127], 0x11);
        EXPECT_EQ(deck, default_deck("QDECK"));
    }
}

TEST_F(EndToEnd, LargestDeckIs7584Bytes) {
    const auto run = quizdeck({"build", fixture("largest.txt")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_bytes(work_ / "largest.8xp").size(), 7584u);
}

TEST_F(EndToEnd, TsvAndCsvInputsByExtension) {
    const auto run = quizdeck({"build", fixture("anki.tsv"), fixture("words.csv")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_bytes(work_ / "anki.8xp"),
              quizdeck::make_deck_file({{"la m\xE8re", "the mother"}, {"un \"mot\"", "a\tword"}, {"\xDF", "[x]"}},
                                       "ANKI"));
    EXPECT_EQ(read_bytes(work_ / "words.8xp"),
              quizdeck::make_deck_file({{"question", "answer"}, {"Paris, FR", "capital"}, {"say \"hi\"", "bonjour"}},
                                       "WORDS"));
}

TEST_F(EndToEnd, FormatAndEncodingCanBeGiven) {
    const auto run = quizdeck({"build", fixture("windows1252.txt"), "--format", "lines", "--encoding",
                               "windows-1252", "-o", "out.8xp"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_bytes(work_ / "out.8xp"), quizdeck::make_deck_file({{"caf\xE9", "na\xEFve"}}, "OUT"));
    const auto forced = quizdeck({"check", fixture("windows1252.txt"), "--encoding", "utf-8"});
    EXPECT_EQ(forced.status, 1);
    EXPECT_EQ(forced.err,
              "windows1252.txt:1: not valid UTF-8 (byte 3); leave out --encoding or give --encoding windows-1252\n");
}

TEST_F(EndToEnd, DecomposedAccentsAndABomAreNormalised) {
    const auto run = quizdeck({"build", fixture("decomposed_bom.txt"), "-o", "n.8xp"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_bytes(work_ / "n.8xp"), quizdeck::make_deck_file({{"caf\xE9", "\xC5ngstr\xF6m"}}, "N"));
}

TEST_F(EndToEnd, EveryProblemIsReportedWithFileAndLineAndNothingIsWritten) {
    const auto run = quizdeck({"build", fixture("too_long.txt")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "too_long.txt:4: answer \"an enzyme, too long\" is 19 characters long, more than 14\n"
              "too_long.txt:6: answer \"Extraordinarily\" is 15 characters long, more than 14\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"too_long.txt"});
}

struct BrokenCase {
    const char* fixture;
    const char* messages;
};

class BrokenInput : public EndToEnd, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenInput, ExitsOneWithItsMessagesAndWritesNothing) {
    const auto run = quizdeck({"build", fixture(GetParam().fixture)});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, GetParam().messages);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(entries(), std::vector<std::string>{GetParam().fixture});
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, BrokenInput,
    ::testing::Values(
        BrokenCase{"no_answer.txt", "no_answer.txt:3: question \"Q2\" has no answer: the input ends after it\n"},
        BrokenCase{"empty.txt", "empty.txt:1: no cards: the input is empty\n"},
        BrokenCase{"too_many.txt", "too_many.txt:501: 251 cards, more than the 250 a deck holds; give --split to write them as several decks\n"},
        BrokenCase{"bad_rows.tsv",
                   "bad_rows.tsv:2: row has 1 field, a card needs exactly 2 (question TAB answer)\n"
                   "bad_rows.tsv:3: row has 3 fields, a card needs exactly 2 (question TAB answer)\n"},
        BrokenCase{"unclosed.csv", "unclosed.csv:2: a quoted field is never closed: add the closing \"\n"},
        BrokenCase{"unmappable.tsv",
                   "unmappable.tsv:1: question \"\xC5\x81\xC3\xB3" "d\xC5\xBA\" holds '\xC5\x81' (U+0141), which has no "
                   "Windows-1252 form and cannot go on the calculator\n"
                   "unmappable.tsv:1: question \"\xC5\x81\xC3\xB3" "d\xC5\xBA\" holds '\xC5\xBA' (U+017A), which has no "
                   "Windows-1252 form and cannot go on the calculator\n"
                   "unmappable.tsv:2: answer \"\xCE\x94 delta\" holds '\xCE\x94' (U+0394), which has no "
                   "Windows-1252 form and cannot go on the calculator\n"}),
    [](const auto& param_info) {
        std::string name = param_info.param.fixture;
        for (auto& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST_F(EndToEnd, OtherInputsAreStillBuilt) {
    const auto run = quizdeck({"build", fixture("default.txt"), fixture("no_answer.txt"), fixture("anki.tsv")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "wrote default.8xp: 2 cards, calculator name DEFAULT\n"
              "no_answer.txt:3: question \"Q2\" has no answer: the input ends after it\n"
              "wrote anki.8xp: 3 cards, calculator name ANKI\n");
    EXPECT_EQ(entries(), (std::vector<std::string>{"anki.8xp", "anki.tsv", "default.8xp", "default.txt",
                                                   "no_answer.txt"}));
}

TEST_F(EndToEnd, ABadInputLeavesTheOldDeckAsItWas) {
    testing_support::write_bytes(work_ / "no_answer.8xp", {'o', 'l', 'd'});
    const auto run = quizdeck({"build", fixture("no_answer.txt")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(read_bytes(work_ / "no_answer.8xp"), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
}

TEST_F(EndToEnd, AMissingInputIsReportedAndTheRestBuilt) {
    const auto run = quizdeck({"build", "missing.txt", fixture("default.txt")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "missing.txt: cannot read: No such file or directory\n"
              "wrote default.8xp: 2 cards, calculator name DEFAULT\n");
    EXPECT_TRUE(fs::exists(work_ / "default.8xp"));
}

TEST_F(EndToEnd, AFolderThatCannotBeWrittenIsReportedAndLeavesNoFile) {
    const auto run = quizdeck({"build", fixture("default.txt"), "-o", "no/such/folder/deck.8xp"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("no/such/folder/deck.8xp: cannot write the deck"), std::string::npos) << run.err;
    EXPECT_EQ(entries(), std::vector<std::string>{"default.txt"});
}

TEST_F(EndToEnd, StandardInputAndOutput) {
    const auto run = quizdeck({"build", "-", "-o", "-"}, (kFixtures / "default.txt").string());
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::uint8_t> bytes(run.out.begin(), run.out.end());
    EXPECT_EQ(bytes, default_deck("QDECK"));
    EXPECT_EQ(entries(), std::vector<std::string>{});
}

TEST_F(EndToEnd, NameRules) {
    const auto usual = quizdeck({"build", fixture("default.txt"), "-n", "FRENCH1", "-o", "a.8xp"});
    EXPECT_EQ(usual.status, 0);
    EXPECT_EQ(usual.err, "wrote a.8xp: 2 cards, calculator name FRENCH1\n");
    EXPECT_EQ(read_bytes(work_ / "a.8xp"), default_deck("FRENCH1"));

    const auto unusual = quizdeck({"build", fixture("default.txt"), "-n", "my deck", "-o", "b.8xp"});
    EXPECT_EQ(unusual.status, 0);
    EXPECT_EQ(unusual.err, "default.txt: warning: the name \"my deck\" is not of the calculator's usual form "
                           "(a letter A-Z, then letters A-Z and digits); the calculator may not list the deck\n"
                           "wrote b.8xp: 2 cards, calculator name my deck\n");
    EXPECT_EQ(read_bytes(work_ / "b.8xp"), default_deck("my deck"));

    const auto too_long = quizdeck({"build", fixture("default.txt"), "-n", "NINECHARS", "-o", "c.8xp"});
    EXPECT_EQ(too_long.status, 2);
    EXPECT_EQ(too_long.err, "quizdeck build: name \"NINECHARS\" has 9 characters, the calculator allows at most 8\n");
    EXPECT_FALSE(fs::exists(work_ / "c.8xp"));
}

TEST_F(EndToEnd, CheckCountsCardsAndWritesNothing) {
    const auto run = quizdeck({"check", fixture("default.txt"), fixture("anki.tsv"), fixture("too_long.txt")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "default.txt: 2 cards\nanki.tsv: 3 cards\n");
    EXPECT_NE(run.err.find("too_long.txt:4: "), std::string::npos);
    EXPECT_EQ(entries(), (std::vector<std::string>{"anki.tsv", "default.txt", "too_long.txt"}));
}

TEST_F(EndToEnd, UsageErrorsExitTwo) {
    fixture("default.txt");
    fixture("anki.tsv");
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {},
             {"frobnicate"},
             {"build"},
             {"build", "default.txt", "--format", "xml"},
             {"build", "default.txt", "--encoding", "latin-2"},
             {"build", "default.txt", "anki.tsv", "-o", "x.8xp"},
             {"build", "default.txt", "anki.tsv", "-n", "X"},
             {"build", "-", "-"},
             {"build", "default.txt", "--separator", " - ", "--format", "lines"},
             {"build", "default.txt", "--separator", ""},
             {"build", "default.txt", "--split", "-o", "-"},
             {"dump"},
             {"dump", "a.8xp", "--format", "csv"}}) {
        const auto run = quizdeck(args);
        EXPECT_EQ(run.status, 2) << (args.empty() ? "(no arguments)" : args[0] + " ...") << ": " << run.err;
        EXPECT_FALSE(run.err.empty());
    }
    EXPECT_EQ(entries(), (std::vector<std::string>{"anki.tsv", "default.txt"}));
}

TEST_F(EndToEnd, HelpOnEveryLevelAndVersion) {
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

struct MistypedCase {
    std::vector<std::string> args;
    const char* message;
};

TEST_F(EndToEnd, AnUnknownCommandIsNamedWithTheOneMostLikelyMeant) {
    fixture("default.txt");
    const std::vector<MistypedCase> cases = {
        {{"biuld", "default.txt"}, "quizdeck: unknown command \"biuld\" (did you mean \"build\"?)\n"},
        {{"chekc", "default.txt"}, "quizdeck: unknown command \"chekc\" (did you mean \"check\"?)\n"},
        {{"dmp", "x.8xp"}, "quizdeck: unknown command \"dmp\" (did you mean \"dump\"?)\n"},
        {{"-q", "buil"}, "quizdeck: unknown command \"buil\" (did you mean \"build\"?)\n"},
        {{"help", "biuld"}, "quizdeck: unknown command \"biuld\" (did you mean \"build\"?)\n"},
        {{"frobnicate"},
         "quizdeck: unknown command \"frobnicate\"; the commands are build, check, dump and help "
         "(quizdeck --help tells more)\n"},
        {{"x"},
         "quizdeck: unknown command \"x\"; the commands are build, check, dump and help "
         "(quizdeck --help tells more)\n"},
    };
    for (const auto& c : cases) {
        const auto run = quizdeck(c.args);
        EXPECT_EQ(run.status, 2) << c.args[0];
        EXPECT_EQ(run.err, c.message);
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(entries(), std::vector<std::string>{"default.txt"});
}

TEST_F(EndToEnd, HelpCommandAndShortVersionFlag) {
    for (const std::string command : {"", "build", "check", "dump", "help"}) {
        const auto asked = command.empty() ? quizdeck({"help"}) : quizdeck({"help", command});
        const auto option = command.empty() ? quizdeck({"--help"}) : quizdeck({command, "--help"});
        EXPECT_EQ(asked.status, 0) << command;
        EXPECT_EQ(asked.out, option.out) << command;
        EXPECT_NE(asked.out.find("Usage: quizdeck " + command), std::string::npos) << asked.out;
    }
    EXPECT_EQ(quizdeck({"-V"}).out, "quizdeck 0.1.0\n");
}

TEST_F(EndToEnd, EveryHelpEndsWithExamplesOfItsCommand) {
    for (const std::string command : {"", "build", "check", "dump", "help"}) {
        const auto run = command.empty() ? quizdeck({"--help"}) : quizdeck({command, "--help"});
        const auto examples = run.out.find("\nExamples:\n");
        ASSERT_NE(examples, std::string::npos) << run.out;
        std::istringstream lines(run.out.substr(examples + 11));
        int count = 0;
        for (std::string line; std::getline(lines, line);) {
            if (line.empty()) continue;
            EXPECT_EQ(line.rfind("  quizdeck " + command, 0), 0u) << line;
            ++count;
        }
        EXPECT_GE(count, command == "help" ? 1 : 2) << command;
    }
}

TEST_F(EndToEnd, EachDeckWrittenIsReportedUnlessQuiet) {
    const auto quiet = quizdeck({"build", "-q", fixture("default.txt"), fixture("anki.tsv")});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
    EXPECT_TRUE(fs::exists(work_ / "default.8xp"));
    EXPECT_TRUE(fs::exists(work_ / "anki.8xp"));

    const auto piped = quizdeck({"build", "-"}, (kFixtures / "largest.txt").string());
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.out.size(), 7584u);  // without -o, standard input's deck goes to standard output
    EXPECT_EQ(piped.err, "wrote <stdout>: 250 cards, calculator name QDECK\n");

    const auto one = quizdeck({"build", fixture("windows1252.txt"), "-o", "Caf\xC3\xA9.8xp", "-n", "Caf\xC3\xA9"});
    EXPECT_EQ(one.status, 0);
    EXPECT_NE(one.err.find("wrote Caf\xC3\xA9.8xp: 1 card, calculator name Caf\xC3\xA9\n"), std::string::npos)
        << one.err;
}

// Runs quizdeck with its standard output on a terminal, as a user at a prompt.
TEST_F(EndToEnd, ADeckIsNeverWrittenToATerminal) {
    if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "script (bsdutils) is missing";
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"build", "-"}, {"build", "-", "-o", "-"}}) {
        std::string inner = QUIZDECK_EXECUTABLE;
        for (const auto& arg : args) inner += " " + shell_quoted(arg);
        inner += " <" + shell_quoted((kFixtures / "default.txt").string());
        const std::string command = "cd " + shell_quoted(work_.path().string()) + " && script -qec " +
                                    shell_quoted(inner) + " /dev/null >" + shell_quoted(logs_ / "tty");
        const int raw = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), 2) << args.size();
        const std::string screen = read_text(logs_ / "tty");
        EXPECT_NE(screen.find("quizdeck build: not writing a deck to a terminal; redirect it or give -o FILE"),
                  std::string::npos)
            << screen;
        EXPECT_EQ(screen.find("**TI83F*"), std::string::npos);
    }
    EXPECT_EQ(entries(), std::vector<std::string>{});
}

TEST_F(EndToEnd, DumpPrintsTheCardsAsLinesOrTsv) {
    ASSERT_EQ(quizdeck({"build", fixture("anki.tsv")}).status, 0);
    const auto lines = quizdeck({"dump", "anki.8xp"});
    EXPECT_EQ(lines.status, 0) << lines.err;
    EXPECT_EQ(lines.out, "la m\xC3\xA8re\nthe mother\nun \"mot\"\na\tword\n\xC3\x9F\n[x]\n");
    const auto tsv = quizdeck({"dump", "anki.8xp", "--format", "tsv"});
    EXPECT_EQ(tsv.status, 0);
    EXPECT_EQ(tsv.out, "la m\xC3\xA8re\tthe mother\n\"un \"\"mot\"\"\"\t\"a\tword\"\n\xC3\x9F\t[x]\n");
}

TEST_F(EndToEnd, BuildThenDumpGivesTheInputBack) {
    for (const char* input : {"default.txt", "largest.txt"}) {
        ASSERT_EQ(quizdeck({"build", fixture(input), "-o", "r.8xp"}).status, 0);
        const auto run = quizdeck({"dump", "r.8xp"});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, read_text(kFixtures / input)) << input;
    }
    // TSV back into TSV, through a deck.
    ASSERT_EQ(quizdeck({"build", fixture("anki.tsv")}).status, 0);
    testing_support::write_bytes(work_ / "again.tsv", [&] {
        const auto out = quizdeck({"dump", "anki.8xp", "--format", "tsv"}).out;
        return std::vector<std::uint8_t>(out.begin(), out.end());
    }());
    ASSERT_EQ(quizdeck({"build", "again.tsv", "-n", "ANKI"}).status, 0);
    EXPECT_EQ(read_bytes(work_ / "again.8xp"), read_bytes(work_ / "anki.8xp"));
}

TEST_F(EndToEnd, DumpInfo) {
    testing_support::write_bytes(work_ / "Quizdeck.8xp", default_deck("QDECK"));
    const auto run = quizdeck({"dump", "Quizdeck.8xp", "--info"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "name: QDECK\ntype: 6 (protected program)\ncards: 2\nfile size: 128 bytes\n"
                       "card set size: 52 bytes\nchecksum: 0x1190, holds\n");
}

struct CorruptDeckCase {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> corrupt;
    const char* message;
};

class CorruptDeckDump : public EndToEnd, public ::testing::WithParamInterface<CorruptDeckCase> {};

TEST_P(CorruptDeckDump, ClearMessageAndExitOne) {
    auto deck = default_deck("QDECK");
    GetParam().corrupt(deck);
    testing_support::write_bytes(work_ / "bad.8xp", deck);
    const auto run = quizdeck({"dump", "bad.8xp"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, std::string("bad.8xp: ") + GetParam().message + "\n");
}

void fix_checksum(std::vector<std::uint8_t>& deck) {
    std::uint32_t sum = 0;
    for (std::size_t i = 55; i + 2 < deck.size(); ++i) sum += deck[i];
    deck[deck.size() - 2] = static_cast<std::uint8_t>(sum & 0xFF);
    deck[deck.size() - 1] = static_cast<std::uint8_t>(sum >> 8);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CorruptDeckDump,
    ::testing::Values(
        CorruptDeckCase{"bad checksum", [](auto& d) { d[126] ^= 0x01; },
                        "byte 126: checksum is 0x1191, but the bytes sum to 0x1190"},
        CorruptDeckCase{"truncated to nothing", [](auto& d) { d.clear(); },
                        "byte 0: signature is cut short: the file ends after 0 bytes, the field needs 8"},
        CorruptDeckCase{"truncated in the header", [](auto& d) { d.resize(30); },
                        "byte 53: data section length is cut short: the file ends after 30 bytes, the field needs 55"},
        CorruptDeckCase{"truncated in the body", [](auto& d) { d.resize(100); },
                        "byte 53: data section length is 71, which makes a 128-byte file, but the file has 100 bytes"},
        CorruptDeckCase{"truncated by one byte", [](auto& d) { d.resize(127); },
                        "byte 53: data section length is 71, which makes a 128-byte file, but the file has 127 bytes"},
        CorruptDeckCase{"wrong type",
                        [](auto& d) {
                            d[59] = 0x15;
                            fix_checksum(d);
                        },
                        "byte 59: variable type is 21, not a program (5) or protected program (6)"},
        CorruptDeckCase{"bad set marker",
                        [](auto& d) {
                            d[74] = 0x00;
                            fix_checksum(d);
                        },
                        "byte 74: set marker is 0x00, expected 0x9A"},
        CorruptDeckCase{"not a deck", [](auto& d) { d[0] = 'P'; },
                        "byte 0: signature is not \"**TI83F*\": not a TI-83 Plus variable file"}),
    [](const auto& param_info) { return testing_support::test_name(param_info.param.what); });

TEST_F(EndToEnd, DumpInfoShowsABadChecksumAndExitsOne) {
    auto deck = default_deck("QDECK");
    deck[127] = 0x12;
    testing_support::write_bytes(work_ / "bad.8xp", deck);
    const auto run = quizdeck({"dump", "bad.8xp", "--info"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("checksum: 0x1290, does not hold: the bytes sum to 0x1190\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "bad.8xp: byte 126: checksum does not match the deck's bytes\n");
}

TEST_F(EndToEnd, AFullDiskLeavesNoHalfWrittenDeck) {
    fixture("largest.txt");
    expect_build_cannot_write(testing_support::ChildOptions::with_file_size_limit(4096), "largest.txt", "largest.8xp");
    EXPECT_EQ(entries(), std::vector<std::string>{"largest.txt"});
}

TEST_F(EndToEnd, AWriteProtectedFolderAsAnOrdinaryUser) {
    if (!testing_support::can_drop_privileges()) GTEST_SKIP() << "cannot become an unprivileged user";
    fixture("default.txt");
    work_.open_to_everybody();
    fs::permissions(work_.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(logs_.path(), fs::perms::all);
    expect_build_cannot_write(testing_support::ChildOptions::as_nobody(), "default.txt", "default.8xp");
    EXPECT_EQ(entries(), std::vector<std::string>{"default.txt"});
}

// Hostile inputs and failing disks: nothing is lost, one clear message each.

TEST_F(EndToEnd, AFullDiskKeepsTheOldDeck) {
    fixture("largest.txt");
    const std::vector<std::uint8_t> old_deck = default_deck("OLD");
    testing_support::write_bytes(work_ / "largest.8xp", old_deck);
    expect_build_cannot_write(testing_support::ChildOptions::with_file_size_limit(4096), "largest.txt", "largest.8xp");
    EXPECT_EQ(read_bytes(work_ / "largest.8xp"), old_deck);
    EXPECT_EQ(entries(), (std::vector<std::string>{"largest.8xp", "largest.txt"}));
}

TEST_F(EndToEnd, AWriteProtectedOldDeckIsNotReplaced) {
    if (!testing_support::can_drop_privileges()) GTEST_SKIP() << "cannot become an unprivileged user";
    fixture("default.txt");
    const std::vector<std::uint8_t> old_deck = default_deck("OLD");
    testing_support::write_bytes(work_ / "default.8xp", old_deck);
    work_.open_to_everybody();
    fs::permissions(logs_.path(), fs::perms::all);
    fs::permissions(work_ / "default.8xp", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    expect_build_cannot_write(testing_support::ChildOptions::as_nobody(), "default.txt", "default.8xp");
    EXPECT_EQ(read_bytes(work_ / "default.8xp"), old_deck);
}

TEST_F(EndToEnd, HugeAndBinaryInputsGiveAShortSafeReport) {
    struct Case { const char* name; std::string bytes; const char* expected; } cases[] = {
        {"10 MB on one line", std::string(10 * 1024 * 1024, 'x'), "...\" has no answer"},
        {"100,000 short lines", "", "50000 cards, more than the 250 a deck holds"},
        // Past 250 cards, sides are only counted: 500 side problems, the count, 401 not listed.
        {"100,000 long lines", "", "401 more problems not listed"},
        {"a deck given as card text", "", "cards.txt:1: this is a calculator deck, not card text"},
    };
    for (int i = 0; i < 100000; ++i) cases[1].bytes += "x\n";
    for (int i = 0; i < 100000; ++i) cases[2].bytes += "this line is far too long\n";
    const auto deck = default_deck("QDECK");
    cases[3].bytes.assign(deck.begin(), deck.end());

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::write_bytes(work_ / "cards.txt", {c.bytes.begin(), c.bytes.end()});
        const auto run = quizdeck({"build", "cards.txt"});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err.substr(0, 400);
        EXPECT_LT(run.err.size(), 20000u);
        // Nothing from the input reaches the terminal as a control character.
        for (const char ch : run.err) {
            EXPECT_FALSE((static_cast<unsigned char>(ch) < 0x20 && ch != '\n') || ch == 0x7F) << int(ch);
        }
        EXPECT_EQ(entries(), std::vector<std::string>{"cards.txt"});
    }
}

TEST_F(EndToEnd, ADeckCutShortAtAnyLengthIsRefusedWithOneLine) {
    const auto deck = default_deck("QDECK");
    for (std::size_t length = 0; length < deck.size(); ++length) {
        SCOPED_TRACE(length);
        testing_support::write_bytes(work_ / "cut.8xp", {deck.begin(), deck.begin() + static_cast<std::ptrdiff_t>(length)});
        const auto run = quizdeck({"dump", "cut.8xp"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.starts_with("cut.8xp: byte ")) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

std::string numbered_cards(int first, int last) {
    std::string text;
    for (int i = first; i <= last; ++i) text += "Q" + std::to_string(i) + "\nA" + std::to_string(i) + "\n";
    return text;
}

void write_text(const fs::path& path, const std::string& text) {
    testing_support::write_bytes(path, {text.begin(), text.end()});
}

TEST_F(EndToEnd, SplitWrites600CardsAsThreeDecksInInputOrder) {
    write_text(work_ / "french.txt", numbered_cards(1, 600));
    const auto refused = quizdeck({"build", "french.txt"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "french.txt:501: 600 cards, more than the 250 a deck holds; "
                           "give --split to write them as several decks\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"french.txt"});

    const auto check = quizdeck({"check", "french.txt", "--split"});
    EXPECT_EQ(check.status, 0) << check.err;
    EXPECT_EQ(check.out, "french.txt: 600 cards, 3 decks\n");

    const auto run = quizdeck({"build", "french.txt", "--split"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "wrote french-1.8xp: 250 cards, calculator name FRENCH1\n"
                       "wrote french-2.8xp: 250 cards, calculator name FRENCH2\n"
                       "wrote french-3.8xp: 100 cards, calculator name FRENCH3\n");
    EXPECT_EQ(entries(), (std::vector<std::string>{"french-1.8xp", "french-2.8xp", "french-3.8xp", "french.txt"}));
    const struct { const char* deck; const char* name; int first, last; } parts[] = {
        {"french-1.8xp", "FRENCH1", 1, 250}, {"french-2.8xp", "FRENCH2", 251, 500}, {"french-3.8xp", "FRENCH3", 501, 600}};
    for (const auto& part : parts) {
        SCOPED_TRACE(part.deck);
        const auto dump = quizdeck({"dump", part.deck});
        EXPECT_EQ(dump.status, 0) << dump.err;
        EXPECT_EQ(dump.out, numbered_cards(part.first, part.last));
        const auto info = quizdeck({"dump", part.deck, "--info"});
        EXPECT_NE(info.out.find(part.name), std::string::npos) << info.out;
        EXPECT_NE(info.out.find(std::to_string(part.last - part.first + 1)), std::string::npos) << info.out;
    }

    ASSERT_EQ(quizdeck({"build", "french.txt", "--split", "-n", "VERBS", "-o", "v.8xp"}).status, 0);
    EXPECT_NE(quizdeck({"dump", "v-3.8xp", "--info"}).out.find("VERBS3"), std::string::npos);
    // A list of more than 100 decks is a list gone wrong, not a course.
    std::string huge;
    for (int i = 0; i < 25001; ++i) huge += "q\na\n";
    write_text(work_ / "huge.txt", huge);
    const auto too_many = quizdeck({"check", "huge.txt", "--split"});
    EXPECT_EQ(too_many.status, 1);
    EXPECT_EQ(too_many.err, "huge.txt:50001: 25001 cards, more than the 25000 that --split writes (100 decks): "
                            "split the list into several files\n");
}

TEST_F(EndToEnd, TwoInputsForOneDeckAreRefusedBeforeTheDeckExists) {
    fixture("default.txt");
    fs::copy_file(kFixtures / "anki.tsv", work_ / "default.tsv");
    const std::string absolute = (work_ / "default.tsv").string();
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"build", "default.txt", "default.tsv"},
             {"build", "default.txt", absolute},
             {"build", "./default.txt", "sub/../default.tsv"}}) {
        fs::create_directories(work_ / "sub");
        const auto run = quizdeck(args);
        EXPECT_EQ(run.status, 1) << args[2];
        EXPECT_NE(run.err.find("default.8xp as "), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(work_ / "default.8xp")) << args[2];
    }
}

TEST_F(EndToEnd, AnInputIsNeverItsOwnDeck) {
    fixture("default.txt");
    const std::string before = read_text(work_ / "default.txt");
    for (const std::string& output : {std::string("default.txt"), std::string("./default.txt"),
                                      (work_ / "default.txt").string()}) {
        const auto run = quizdeck({"build", "default.txt", "-o", output});
        EXPECT_EQ(run.status, 1) << output;
        EXPECT_EQ(run.err, "default.txt: the deck would replace its own input; give -o OUTPUT\n");
        EXPECT_EQ(read_text(work_ / "default.txt"), before);
    }
}

TEST_F(EndToEnd, FilesThatAreNoCardTextSayWhatTheyAre) {
    ASSERT_EQ(quizdeck({"build", fixture("default.txt")}).status, 0);
    const struct { const char* input; std::string bytes; const char* message; } cases[] = {
        {"french.8xp", "", "french.8xp:1: this is a calculator deck, not card text: see its cards with quizdeck dump\n"},
#if QUIZDECK_ANKI_PACKAGES
        // A zip is read as an Anki package; eight bytes of one are a zip cut short.
        {"french.zip", std::string("PK\x03\x04\x14\0\0\0", 8),
         "french.zip: the package is damaged or truncated: the zip is truncated (its directory is missing); "
         "download or export it again\n"},
#else
        {"french.zip", std::string("PK\x03\x04\x14\0\0\0", 8),
         "french.zip:1: this is a zip archive (an Anki package is one), not card text: in Anki, export the deck "
         "as Notes in Plain Text and build that file\n"},
#endif
        {"collection.anki2", std::string("SQLite format 3\0", 16),
         "collection.anki2:1: this is an SQLite database (an Anki collection is one), not card text: in Anki, "
         "export the deck as Notes in Plain Text and build that file\n"},
        {"cards.pdf", "%PDF-1.4\n", "cards.pdf:1: this is a PDF document, not card text: copy the cards into a "
                                    "text file and save it as UTF-8\n"},
        {"notepad.txt", std::string("\xFF\xFEQ\0\r\0\n\0", 8),
         "notepad.txt:1: this text is UTF-16, which quizdeck does not read: save it as UTF-8 and build it again\n"},
    };
    for (const auto& c : cases) {
        if (!c.bytes.empty()) write_text(work_ / c.input, c.bytes);
        else fs::copy_file(work_ / "default.8xp", work_ / c.input);
        const auto run = quizdeck({"check", c.input});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.message);
    }
}

TEST_F(EndToEnd, AnkiExportSavedAsTxtIsReadByItsHeaders) {
    fs::copy_file(fs::path(QUIZDECK_IMPORT_FIXTURES) / "anki_default.txt", work_ / "vocab.txt");
    const auto run = quizdeck({"build", "vocab.txt", "-q"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "vocab.txt: warning: 1 side held line breaks or blocks, joined with a space: "
                       "the calculator shows each side on one line\n");
    EXPECT_EQ(read_bytes(work_ / "vocab.8xp"),
              quizdeck::make_deck_file(
                  {{"chat", "cat"}, {"R&D", "recherche"}, {"chien le chien", "dog"}, {"#1", "num\xE9ro un"}}, "VOCAB"));
}

TEST_F(EndToEnd, QuizletSeparatorsAndItsPastedExport) {
    fs::copy_file(fs::path(QUIZDECK_IMPORT_FIXTURES) / "quizlet_dash_semicolon.txt", work_ / "q.txt");
    const auto run = quizdeck({"build", "q.txt", "-q", "--separator", " - ", "--row-separator", "semicolon"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_bytes(work_ / "q.8xp"),
              quizdeck::make_deck_file(
                  {{"chat", "cat"}, {"chien", "dog"}, {"la m\xE8re", "the mother"}, {"moins", "minus - less"}}, "Q"));

    write_text(work_ / "pasted.txt", "chat\tcat\r\nchien\tdog\r\n");
    const auto pasted = quizdeck({"build", "pasted.txt", "-q"});
    EXPECT_EQ(pasted.status, 0) << pasted.err;
    EXPECT_EQ(pasted.err, "pasted.txt: note: every line holds one tab: read as question TAB answer (Quizlet's "
                          "export); give --format lines to read it as lines\n");
    EXPECT_EQ(read_bytes(work_ / "pasted.8xp"), quizdeck::make_deck_file({{"chat", "cat"}, {"chien", "dog"}}, "PASTED"));

    write_text(work_ / "tabs.txt", "chat\tcat\nchien\n");
    const auto tabs = quizdeck({"check", "tabs.txt"});
    EXPECT_EQ(tabs.status, 1);
    EXPECT_EQ(tabs.err, "tabs.txt:1: question \"chat\\x09cat\" holds a tab: for one question TAB answer a line, "
                        "give --format tsv\n");
}

TEST_F(EndToEnd, TypographicSignsArePlainUnlessKept) {
    write_text(work_ / "signs.txt", "it\xE2\x80\x99s\n\xE2\x80\x9Coui\xE2\x80\x9D\xC2\xA0!\n");
    const auto run = quizdeck({"build", "signs.txt", "-q"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("signs.txt: warning: 4 typographic signs"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("--keep-signs"), std::string::npos);
    EXPECT_EQ(read_bytes(work_ / "signs.8xp"), quizdeck::make_deck_file({{"it's", "\"oui\" !"}}, "SIGNS"));

    const auto kept = quizdeck({"build", "signs.txt", "-q", "--keep-signs"});
    EXPECT_EQ(kept.status, 0) << kept.err;
    EXPECT_EQ(kept.err, "");
    EXPECT_EQ(read_bytes(work_ / "signs.8xp"), quizdeck::make_deck_file({{"it\x92s", "\x93oui\x94\xA0!"}}, "SIGNS"));
}

TEST_F(EndToEnd, HtmlGivenForAnyInput) {
    write_text(work_ / "web.tsv", "<b>caf&eacute;</b>\tcoffee<br>[sound:x.mp3]\n");
    const auto run = quizdeck({"build", "web.tsv", "-q", "--html"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "web.tsv: warning: 1 sound or image left out: media cannot go on the calculator\n");
    EXPECT_EQ(read_bytes(work_ / "web.8xp"), quizdeck::make_deck_file({{"caf\xE9", "coffee"}}, "WEB"));
}
// Nothing lost, nothing redirected: links, devices, signals, output errors.

TEST_F(EndToEnd, ALinkedDeckIsWrittenWhereTheLinkPoints) {
    fixture("default.txt");
    fs::create_symlink("elsewhere.8xp", work_ / "link.8xp");
    const auto run = quizdeck({"build", "default.txt", "-o", "link.8xp"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink(work_ / "link.8xp"));
    EXPECT_EQ(read_bytes(work_ / "elsewhere.8xp"), default_deck("LINK"));
}

// Device nodes and a FIFO on a tmpfs over /dev, seen only by this child's
// own mount namespace: the real /dev is never touched, even if the tool
// went wrong.
TEST_F(EndToEnd, DevicesAndFifosAreNotReplacedAndDevStdoutIsStandardOutput) {
    fixture("default.txt");
    const auto result = testing_support::run_in_child({}, [&] {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", "/dev", "tmpfs", 0, "mode=0755") != 0 ||
            ::mknod("/dev/null", S_IFCHR | 0666, ::makedev(1, 3)) != 0 || ::mkfifo("/dev/fifo", 0666) != 0 ||
            ::symlink("/proc/self/fd/1", "/dev/stdout") != 0) {
            return 77;
        }
        const std::string refused = ": not a regular file (a device, FIFO or folder); give a file name or use -o -\n";
        for (const char* node : {"/dev/null", "/dev/fifo"}) {
            const auto run = quizdeck({"build", "default.txt", "-o", node});
            if (run.status != 1 || run.err != node + refused) return 1;
        }
        struct stat info {};
        if (::lstat("/dev/null", &info) != 0 || !S_ISCHR(info.st_mode) || info.st_rdev != ::makedev(1, 3)) return 2;
        if (::lstat("/dev/fifo", &info) != 0 || !S_ISFIFO(info.st_mode)) return 3;

        // Named after its input, as with -o -.
        const auto to_stdout = quizdeck({"build", "default.txt", "-o", "/dev/stdout"});
        if (to_stdout.status != 0 || std::vector<std::uint8_t>(to_stdout.out.begin(), to_stdout.out.end()) !=
                                         default_deck("DEFAULT")) {
            return 4;
        }
        if (::lstat("/dev/stdout", &info) != 0 || !S_ISLNK(info.st_mode)) return 5;
        if (folder_entries("/dev") != std::vector<std::string>{"fifo", "null", "stdout"}) return 6;
        return 0;
    });
    ASSERT_TRUE(result.ran) << result.reason;
    if (result.exit_code == 77) {
        GTEST_SKIP() << "cannot mount a tmpfs in a private mount namespace here (needs CAP_SYS_ADMIN)";
    }
    EXPECT_EQ(result.exit_code, 0);
}

// `ulimit -f` in the user's shell, the signal it raises not ignored: the
// tool reports a full disk instead of dying, and leaves no temporary file.
TEST_F(EndToEnd, AFileSizeLimitIsReportedAsAFullDisk) {
    fixture("largest.txt");
    const std::vector<std::uint8_t> old_deck = default_deck("OLD");
    testing_support::write_bytes(work_ / "largest.8xp", old_deck);
    const auto result = testing_support::run_in_child(
        testing_support::ChildOptions::with_file_size_limit_unhandled(4096), [&] {
            const auto run = quizdeck({"build", "largest.txt"});
            return run.status == 1 && run.err == "largest.8xp: cannot write the deck: File too large "
                                                 "(the disk is full: free some space)\n"
                       ? 0
                       : 1;
        });
    ASSERT_TRUE(result.ran) << result.reason;
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(read_bytes(work_ / "largest.8xp"), old_deck);
    EXPECT_EQ(entries(), (std::vector<std::string>{"largest.8xp", "largest.txt"}));
}

TEST_F(EndToEnd, StandardInputIsNeverItsOwnOutput) {
    const std::string cards = read_text(kFixtures / "default.txt");
    fixture("default.txt");
    fs::create_hard_link(work_ / "default.txt", work_ / "same.txt");
    fs::create_symlink("default.txt", work_ / "link.txt");
    for (const char* output : {"default.txt", "./default.txt", "same.txt", "link.txt"}) {
        SCOPED_TRACE(output);
        const auto run = quizdeck({"build", "-", "-o", output}, (work_ / "default.txt").string());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "<stdin>: the deck would replace its own input; give -o OUTPUT\n");
        EXPECT_EQ(read_text(work_ / "default.txt"), cards);
    }
    EXPECT_EQ(quizdeck({"build", "-", "-o", "other.8xp"}, (work_ / "default.txt").string()).status, 0);
}

TEST_F(EndToEnd, AStandardOutputThatCannotBeWrittenIsReported) {
    fixture("default.txt");
    testing_support::write_bytes(work_ / "default.8xp", default_deck("QDECK"));
    struct Case { const char* name; std::vector<std::string> args; } cases[] = {
        {"check", {"check", "default.txt"}},
        {"dump", {"dump", "default.8xp"}},
        {"dump --info", {"dump", "default.8xp", "--info"}},
        {"build -o -", {"build", "default.txt", "-o", "-"}},
        {"help", {"--help"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = quizdeck(c.args, "/dev/null", "/dev/full");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "quizdeck: cannot write to standard output: No space left on device\n");
    }
}

}  // namespace
