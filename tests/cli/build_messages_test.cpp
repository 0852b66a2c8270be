// quizdeck build and check called in-process: what each tells the user, the
// decks it writes, and nothing written for a bad input.
#include <gtest/gtest.h>

#include <algorithm>

#include "import/input_file.h"
#include "tests/cli/in_process.h"
#include "tests/support/test_name.h"

namespace {

using namespace cli_testing;
using quizdeck::BuildRequest;

// Adds nothing to its base; it only gives these tests their suite name. The tests rely on
// fixture() both putting its file in the work folder and returning the name to pass on, so
// entries() lists the inputs beside whatever the run wrote. Status 0 means all went well, 1 that
// an input or a deck failed, 2 that the request itself was refused.
class Build : public InWorkFolder {};

// With neither output nor name given, both come from the input's stem: default.txt gives
// default.8xp and, upper-cased, DEFAULT. The report goes to the error stream, which leaves
// standard output free for a deck.
TEST_F(Build, WritesTheDeckBesideItsInputNamedAfterIt) {
    const auto run = build(build_request({fixture("default.txt")}));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "wrote default.8xp: 2 cards, calculator name DEFAULT\n");
    EXPECT_EQ(read_deck("default.8xp"), default_deck("DEFAULT"));
}

TEST_F(Build, DefaultCardsAndNameGiveThe128ByteDeckWithItsChecksum) {
    // The two fixtures must end in the same bytes: a carriage return kept at the end of a line
    // would lengthen a side and change the size, the split and the checksum.
    for (const char* input : {"default.txt", "default_crlf.txt"}) {
        BuildRequest request = build_request({fixture(input)});
        request.output = "Quizdeck.8xp";
        request.name = "QDECK";
        const auto run = build(request);
        EXPECT_EQ(run.status, 0) << run.err;
        const auto deck = read_deck("Quizdeck.8xp");
        ASSERT_EQ(deck.size(), 128u) << input;
        // The last two of the 128 bytes hold the checksum, low byte first: 0x90 + 0x11 * 256 =
        // 4496. Written as literals, they pin the value apart from what default_deck() returns.
        EXPECT_EQ(deck[126], 0x90);
        EXPECT_EQ(deck[127], 0x11);
        EXPECT_EQ(deck, default_deck("QDECK"));
    }
}

// An output of "-" has no stem to take a name from, so the name falls back to the input's. With a
// real output file it follows that file instead, as out.8xp gives OUT further down.
TEST_F(Build, ADeckOnStandardOutputIsNamedAfterItsInput) {
    BuildRequest request = build_request({fixture("default.txt")});
    request.output = "-";
    const auto run = build(request);
    EXPECT_EQ(run.status, 0) << run.err;
    // The whole of standard output is compared with the deck, so one stray character of a message
    // there would fail this, and would spoil a deck sent through a pipe.
    EXPECT_EQ(bytes_of(run.out), default_deck("DEFAULT"));
    EXPECT_EQ(run.err, "wrote <stdout>: 2 cards, calculator name DEFAULT\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"default.txt"});
}

// 250 cards with both sides at 14 characters: each side takes 15 bytes with its closing zero, so
// the body is 4 + 250 * 15 + 2 + 250 * 15 + 2 = 7508 bytes. The 74 bytes before it and the 2 of
// the checksum make 7584.
TEST_F(Build, LargestDeckIs7584Bytes) {
    const auto run = build(build_request({fixture("largest.txt")}));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_deck("largest.8xp").size(), 7584u);
}

// Two inputs in one call, each read by the format its extension calls for. The expected cards are
// written in Windows-1252, the bytes a deck holds, so \xE8 is one character here although a UTF-8
// input spells it with two bytes.
TEST_F(Build, TsvAndCsvInputsByExtension) {
    const auto run = build(build_request({fixture("anki.tsv"), fixture("words.csv")}));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_deck("anki.8xp"),
              quizdeck::make_deck_file({{"la m\xE8re", "the mother"}, {"un \"mot\"", "a\tword"}, {"\xDF", "[x]"}},
                                       "ANKI"));
    // The first row, question and answer, is expected as a card: a row that looks like headings is
    // not skipped. The comma in "Paris, FR" has to stay inside its field.
    EXPECT_EQ(read_deck("words.8xp"),
              quizdeck::make_deck_file({{"question", "answer"}, {"Paris, FR", "capital"}, {"say \"hi\"", "bonjour"}},
                                       "WORDS"));
}

// First the right format and encoding are forced and the deck is built, then the wrong encoding is
// forced on the same file, which must be refused rather than read by a guess.
TEST_F(Build, FormatAndEncodingCanBeGiven) {
    BuildRequest request = build_request({fixture("windows1252.txt")});
    request.format = quizdeck::InputFormat::Lines;
    request.encoding = quizdeck::Encoding::Windows1252;
    request.output = "out.8xp";
    const auto run = build(request);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_deck("out.8xp"), quizdeck::make_deck_file({{"caf\xE9", "na\xEFve"}}, "OUT"));

    // The fixture is already in the work folder, so its plain name is enough. In "caf\xE9" the bad
    // byte has offset 3, counted from 0; in UTF-8, E9 opens a three-byte sequence that the text
    // does not complete.
    BuildRequest forced = check_request({"windows1252.txt"});
    forced.encoding = quizdeck::Encoding::Utf8;
    const auto refused = build(forced);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err,
              "windows1252.txt:1: not valid UTF-8 (byte 3); leave out --encoding or give --encoding windows-1252\n");
}

// What a guessed list of lines that breaks the rules of lines is told first.
#define FORMATS_TRIED \
    " note: read as lines (a question line, then its answer line): no other format fits most lines "\
                 "(question TAB answer; one card a line split at \" - \", \"::\", \" = \" or \": \"; a Markdown table; "\
                 "\"Q:\" and \"A:\" lines)\n"

// A letter followed by a combining accent has to become the single Windows-1252 byte, such as
// \xE9, since the combining mark alone has no such form. A byte order mark left in place would
// show up as part of the first question.
TEST_F(Build, DecomposedAccentsAndABomAreNormalised) {
    BuildRequest request = build_request({fixture("decomposed_bom.txt")});
    request.output = "n.8xp";
    const auto run = build(request);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_deck("n.8xp"), quizdeck::make_deck_file({{"caf\xE9", "\xC5ngstr\xF6m"}}, "N"));
}

// Reading goes on after the first problem, so one run tells them all. The answers stand on the
// even lines; "Extraordinarily", at 15 characters, is just one over the limit of 14.
TEST_F(Build, EveryProblemIsReportedWithFileAndLineAndNothingIsWritten) {
    const auto run = build(build_request({fixture("too_long.txt")}));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "too_long.txt:" FORMATS_TRIED
              "too_long.txt:4: answer \"an enzyme, too long\" is 19 characters long, more than 14\n"
              "too_long.txt:6: answer \"Extraordinarily\" is 15 characters long, more than 14\n");
    // Only the input may be left: this catches a half-written deck or a temporary file as well as
    // a finished one.
    EXPECT_EQ(entries(), std::vector<std::string>{"too_long.txt"});
}

// The fixture name serves three times: as the input, as the only entry expected in the folder
// afterwards, and as the source of the test's name, so it must be different in each case.
struct BrokenCase {
    const char* fixture;
    const char* messages;
};

// The parameter comes in through WithParamInterface because InWorkFolder already brings in the
// ::testing::Test base; TestWithParam would add a second one.
class BrokenInput : public InWorkFolder, public ::testing::WithParamInterface<BrokenCase> {};

// The messages are compared as a whole, so a missing, extra or reordered line fails the case. A
// new fixture needs its complete error text in the table.
TEST_P(BrokenInput, ExitsOneWithItsMessagesAndWritesNothing) {
    const auto run = build(build_request({fixture(GetParam().fixture)}));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, GetParam().messages);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(entries(), std::vector<std::string>{GetParam().fixture});
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, BrokenInput,
    ::testing::Values(
        BrokenCase{"no_answer.txt", "no_answer.txt:" FORMATS_TRIED "no_answer.txt:3: question \"Q2\" has no answer: the input ends after it\n"},
        BrokenCase{"empty.txt", "empty.txt:1: no cards: the input is empty\n"},
        BrokenCase{"too_many.txt", "too_many.txt:501: 251 cards, more than the 250 a deck holds; give --split to write them as several decks\n"},
        BrokenCase{"bad_rows.tsv",
                   "bad_rows.tsv:2: row has 1 field, a card needs exactly 2 (question TAB answer)\n"
                   "bad_rows.tsv:3: row has 3 fields, a card needs exactly 2 (question TAB answer); give --fields "
                   "1,2 (or the columns that hold them) to take two\n"},
        BrokenCase{"unclosed.csv", "unclosed.csv:2: a quoted field is never closed: add the closing \"\n"},
        BrokenCase{"unmappable.tsv",
                   "unmappable.tsv:1: question \"\xC5\x81\xC3\xB3" "d\xC5\xBA\" holds '\xC5\x81' (U+0141), which has no "
                   "Windows-1252 form and cannot go on the calculator\n"
                   "unmappable.tsv:1: question \"\xC5\x81\xC3\xB3" "d\xC5\xBA\" holds '\xC5\xBA' (U+017A), which has no "
                   "Windows-1252 form and cannot go on the calculator\n"
                   "unmappable.tsv:2: answer \"\xCE\x94 delta\" holds '\xCE\x94' (U+0394), which has no "
                   "Windows-1252 form and cannot go on the calculator\n"}),
    [](const auto& param_info) { return testing_support::test_name(param_info.param.fixture); });

// The bad input stands between two good ones, so the test shows that reading goes on after it and
// that an earlier success does not hide it: the status is 1 although two decks are written.
TEST_F(Build, OtherInputsAreStillBuilt) {
    const auto run = build(build_request({fixture("default.txt"), fixture("no_answer.txt"), fixture("anki.tsv")}));
    EXPECT_EQ(run.status, 1);
    // The decks of one call are written together, once every input is read.
    EXPECT_EQ(run.err,
              "no_answer.txt:" FORMATS_TRIED
              "no_answer.txt:3: question \"Q2\" has no answer: the input ends after it\n"
              "wrote default.8xp: 2 cards, calculator name DEFAULT\n"
              "wrote anki.8xp: 3 cards, calculator name ANKI\n");
    // The names are expected in alphabetical order, whereas the reports above follow the order of
    // the inputs.
    EXPECT_EQ(entries(), (std::vector<std::string>{"anki.8xp", "anki.tsv", "default.8xp", "default.txt",
                                                   "no_answer.txt"}));
}

// The old file's content is no valid deck, and need not be: what counts is that the output is
// neither emptied nor removed before the input has proved good.
TEST_F(Build, ABadInputLeavesTheOldDeckAsItWas) {
    write_text("no_answer.8xp", "old");
    const auto run = build(build_request({fixture("no_answer.txt")}));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(read_deck("no_answer.8xp"), bytes_of("old"));
}

// The missing input comes first, so a run that stopped at the first failure would not write
// default.8xp.
TEST_F(Build, AMissingInputIsReportedAndTheRestBuilt) {
    const auto run = build(build_request({"missing.txt", fixture("default.txt")}));
    EXPECT_EQ(run.status, 1);
#ifdef _WIN32
    // The reason is the system's own, worded by each Windows in its own way.
    EXPECT_TRUE(run.err.starts_with("missing.txt: cannot read: ")) << run.err;
    // Only the start and the end of the text are fixed. The leading line break in the expected
    // ending makes sure that the report of the deck stands on a line of its own after the system's
    // reason.
    EXPECT_TRUE(run.err.ends_with("\nwrote default.8xp: 2 cards, calculator name DEFAULT\n")) << run.err;
#else
    EXPECT_EQ(run.err,
              "missing.txt: cannot read: No such file or directory\n"
              "wrote default.8xp: 2 cards, calculator name DEFAULT\n");
#endif
    EXPECT_TRUE(fs::exists(work_ / "default.8xp"));
}

// The missing folders are not created on the way. Only the part of the message before the system's
// reason is looked for, so the test holds on each platform.
TEST_F(Build, AFolderThatCannotBeWrittenIsReportedAndLeavesNoFile) {
    BuildRequest request = build_request({fixture("default.txt")});
    request.output = "no/such/folder/deck.8xp";
    const auto run = build(request);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("no/such/folder/deck.8xp: cannot write the deck"), std::string::npos) << run.err;
    EXPECT_EQ(entries(), std::vector<std::string>{"default.txt"});
}

// A name can be accepted silently, accepted with a warning, or refused. The three requests share
// the one copied input and write to separate outputs, so each result can be checked by itself.
TEST_F(Build, NameRules) {
    BuildRequest usual = build_request({fixture("default.txt")});
    usual.name = "FRENCH1";
    usual.output = "a.8xp";
    const auto usual_run = build(usual);
    EXPECT_EQ(usual_run.status, 0);
    EXPECT_EQ(usual_run.err, "wrote a.8xp: 2 cards, calculator name FRENCH1\n");
    EXPECT_EQ(read_deck("a.8xp"), default_deck("FRENCH1"));

    // The lower-case letters and the space only draw a warning: the name goes into the deck
    // exactly as given and the status stays 0.
    BuildRequest unusual = build_request({"default.txt"});
    unusual.name = "my deck";
    unusual.output = "b.8xp";
    const auto unusual_run = build(unusual);
    EXPECT_EQ(unusual_run.status, 0);
    EXPECT_EQ(unusual_run.err, "default.txt: warning: the name \"my deck\" is not of the calculator's usual form "
                               "(a letter A-Z, then letters A-Z and digits); the calculator may not list the deck\n"
                               "wrote b.8xp: 2 cards, calculator name my deck\n");
    EXPECT_EQ(read_deck("b.8xp"), default_deck("my deck"));

    // The name field of a deck has 8 bytes. Nine characters are refused with status 2 instead of
    // being cut, so the user does not find a deck under another name.
    BuildRequest too_long = build_request({"default.txt"});
    too_long.name = "NINECHARS";
    too_long.output = "c.8xp";
    const auto too_long_run = build(too_long);
    EXPECT_EQ(too_long_run.status, 2);
    EXPECT_EQ(too_long_run.err,
              "quizdeck build: name \"NINECHARS\" has 9 characters, the calculator allows at most 8\n");
    EXPECT_FALSE(fs::exists(work_ / "c.8xp"));
}

// Both inputs exist and can be built, so each refusal can only come from the combination of
// options. The status is 2, and not the 1 of a bad input.
TEST_F(Build, UsageErrorsAreToldBeforeAnythingIsRead) {
    fixture("default.txt");
    fixture("anki.tsv");
    BuildRequest two_outputs = build_request({"default.txt", "anki.tsv"});
    two_outputs.output = "x.8xp";
    BuildRequest two_names = build_request({"default.txt", "anki.tsv"});
    two_names.name = "X";
    BuildRequest separator_and_format = build_request({"default.txt"});
    separator_and_format.separator = " - ";
    separator_and_format.format = quizdeck::InputFormat::Lines;
    // An empty separator counts as one that was given: it is refused, and does not fall back to
    // guessing the format as when the option is left out.
    BuildRequest empty_separator = build_request({"default.txt"});
    empty_separator.separator = "";
    BuildRequest split_to_stdout = build_request({"default.txt"});
    split_to_stdout.split = true;
    split_to_stdout.output = "-";
    const struct {
        const char* what;
        BuildRequest request;
        const char* message;
    } cases[] = {
        {"-o with two inputs", two_outputs, "quizdeck build: -o and -n need a single INPUT\n"},
        {"-n with two inputs", two_names, "quizdeck build: -o and -n need a single INPUT\n"},
        {"standard input twice", build_request({"-", "-"}), "quizdeck build: standard input (-) can be read only once\n"},
        {"separators with a format", separator_and_format,
         "quizdeck: --format and --separator/--row-separator cannot go together: the separators say how to read "
         "the input\n"},
        {"an empty separator", empty_separator, "quizdeck build: --separator: give a separator, not an empty text\n"},
        {"--split to standard output", split_to_stdout,
         "quizdeck build: --split writes files; give -o FILE or no -o\n"},
    };
    for (const auto& c : cases) {
        const auto run = build(c.request);
        EXPECT_EQ(run.status, 2) << c.what;
        EXPECT_EQ(run.err, c.message) << c.what;
        EXPECT_EQ(run.out, "") << c.what;
    }
    // Checked once, after all the cases, so a file written by any of them shows up here.
    EXPECT_EQ(entries(), (std::vector<std::string>{"anki.tsv", "default.txt"}));
}

// The counts are the result of a check and go to standard output, where build writes its reports
// to the error stream. The good inputs are still counted although the third one makes the status
// 1.
TEST_F(Build, CheckCountsCardsAndWritesNothing) {
    const auto run = build(check_request({fixture("default.txt"), fixture("anki.tsv"), fixture("too_long.txt")}));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "default.txt: 2 cards\nanki.tsv: 3 cards\n");
    EXPECT_NE(run.err.find("too_long.txt:4: "), std::string::npos);
    EXPECT_EQ(entries(), (std::vector<std::string>{"anki.tsv", "default.txt", "too_long.txt"}));
}

// Quiet drops the "wrote" lines but not the decks, and later tests show that it keeps warnings and
// notes.
TEST_F(Build, EachDeckWrittenIsReportedUnlessQuiet) {
    BuildRequest quiet = build_request({fixture("default.txt"), fixture("anki.tsv")});
    quiet.quiet = true;
    const auto quiet_run = build(quiet);
    EXPECT_EQ(quiet_run.status, 0);
    EXPECT_EQ(quiet_run.err, "");
    EXPECT_TRUE(fs::exists(work_ / "default.8xp"));
    EXPECT_TRUE(fs::exists(work_ / "anki.8xp"));

    // The output and the name are given in UTF-8 and must come back so in the message. The report
    // is searched for, not compared whole, so remarks on how the input was read may stand beside
    // it. One card also checks the singular.
    BuildRequest one = build_request({fixture("windows1252.txt")});
    one.output = "Caf\xC3\xA9.8xp";
    one.name = "Caf\xC3\xA9";
    const auto one_run = build(one);
    EXPECT_EQ(one_run.status, 0);
    EXPECT_NE(one_run.err.find("wrote Caf\xC3\xA9.8xp: 1 card, calculator name Caf\xC3\xA9\n"), std::string::npos)
        << one_run.err;
}

std::string numbered_cards(int first, int last) {
    std::string text;
    for (int i = first; i <= last; ++i) text += "Q" + std::to_string(i) + "\nA" + std::to_string(i) + "\n";
    return text;
}

TEST_F(Build, SplitWrites600CardsAsThreeDecksInInputOrder) {
    write_text("french.txt", numbered_cards(1, 600));
    const auto refused = build(build_request({"french.txt"}));
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "french.txt:501: 600 cards, more than the 250 a deck holds; "
                           "give --split to write them as several decks\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"french.txt"});

    // A check with splitting tells how many decks there would be and still writes none.
    BuildRequest check = check_request({"french.txt"});
    check.split = true;
    const auto checked = build(check);
    EXPECT_EQ(checked.status, 0) << checked.err;
    EXPECT_EQ(checked.out, "french.txt: 600 cards, 3 decks\n");

    BuildRequest split = build_request({"french.txt"});
    split.split = true;
    const auto run = build(split);
    EXPECT_EQ(run.status, 0) << run.err;
    // The part's number goes before the extension in the file name and straight after the
    // calculator name: FRENCH has 6 characters, so FRENCH1 stays within the 8 allowed.
    EXPECT_EQ(run.err, "wrote french-1.8xp: 250 cards, calculator name FRENCH1\n"
                       "wrote french-2.8xp: 250 cards, calculator name FRENCH2\n"
                       "wrote french-3.8xp: 100 cards, calculator name FRENCH3\n");
    EXPECT_EQ(entries(), (std::vector<std::string>{"french-1.8xp", "french-2.8xp", "french-3.8xp", "french.txt"}));
    const struct { const char* deck; const char* name; int first, last; } parts[] = {
        {"french-1.8xp", "FRENCH1", 1, 250}, {"french-2.8xp", "FRENCH2", 251, 500}, {"french-3.8xp", "FRENCH3", 501, 600}};
    // Each deck is read back and compared with its own range of cards, so a card lost, repeated or
    // out of order at a border such as 250 and 251 is found.
    for (const auto& part : parts) {
        SCOPED_TRACE(part.deck);
        const auto cards = dump(part.deck);
        EXPECT_EQ(cards.status, 0) << cards.err;
        EXPECT_EQ(cards.out, numbered_cards(part.first, part.last));
        const auto info = dump(part.deck, quizdeck::DumpFormat::Lines, true);
        EXPECT_NE(info.out.find(part.name), std::string::npos) << info.out;
        // Both ends of a range belong to it, hence the 1 added: cards 501 to 600 are 600 - 501 + 1
        // = 100.
        EXPECT_NE(info.out.find(std::to_string(part.last - part.first + 1)), std::string::npos) << info.out;
    }

    // A given output and name are numbered in the same way: v.8xp becomes v-1.8xp to v-3.8xp, and
    // the third deck is named VERBS3.
    BuildRequest named = build_request({"french.txt"});
    named.split = true;
    named.name = "VERBS";
    named.output = "v.8xp";
    ASSERT_EQ(build(named).status, 0);
    EXPECT_NE(dump("v-3.8xp", quizdeck::DumpFormat::Lines, true).out.find("VERBS3"), std::string::npos);
    // A list of more than 100 decks is a list gone wrong, not a course.
    std::string huge;
    for (int i = 0; i < 25001; ++i) huge += "q\na\n";
    write_text("huge.txt", huge);
    BuildRequest too_many = check_request({"huge.txt"});
    too_many.split = true;
    const auto too_many_run = build(too_many);
    EXPECT_EQ(too_many_run.status, 1);
    EXPECT_EQ(too_many_run.err, "huge.txt:50001: 25001 cards, more than the 25000 that --split writes (100 decks): "
                                "split the list into several files\n");
}

// Both inputs have the stem default and so lead to the same deck. Neither is built: letting the
// first or the last win would silently lose the cards of the other.
TEST_F(Build, TwoInputsForOneDeckAreRefusedBeforeTheDeckExists) {
    fixture("default.txt");
    fs::copy_file(kFixtures / "anki.tsv", work_ / "default.tsv");
    const std::string absolute = platform::utf8_from_path(work_ / "default.tsv");
    // The second and third pairs spell the paths differently, one as an absolute path and one
    // through dots, so comparing the typed text alone would miss the clash.
    for (const std::vector<std::string>& inputs : std::vector<std::vector<std::string>>{
             {"default.txt", "default.tsv"}, {"default.txt", absolute}, {"./default.txt", "sub/../default.tsv"}}) {
        // The folder has to exist, since on POSIX systems sub/../default.tsv cannot be opened when
        // sub is missing.
        fs::create_directories(work_ / "sub");
        const auto run = build(build_request(inputs));
        EXPECT_EQ(run.status, 1) << inputs[1];
        EXPECT_NE(run.err.find("default.8xp as "), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(work_ / "default.8xp")) << inputs[1];
    }
}

// The output is the input under three spellings: plain, with a leading dot, and absolute. The
// file's bytes are compared with those taken before the loop, as a deck written over it would
// destroy the user's card list.
TEST_F(Build, AnInputIsNeverItsOwnDeck) {
    fixture("default.txt");
    const auto before = read_deck("default.txt");
    for (const std::string& output : {std::string("default.txt"), std::string("./default.txt"),
                                      platform::utf8_from_path(work_ / "default.txt")}) {
        BuildRequest request = build_request({"default.txt"});
        request.output = output;
        const auto run = build(request);
        EXPECT_EQ(run.status, 1) << output;
        EXPECT_EQ(run.err, "default.txt: the deck would replace its own input; give -o OUTPUT\n");
        EXPECT_EQ(read_deck("default.txt"), before);
    }
}

TEST_F(Build, FilesThatAreNoCardTextSayWhatTheyAre) {
    // This deck is more than a setup check: the case with no bytes of its own copies default.8xp
    // to get a real deck as its input.
    ASSERT_EQ(build(build_request({fixture("default.txt")})).status, 0);
    // Bytes that contain zeros are given with their length, because a string built from the bare
    // literal would end at the first zero. The SQLite header, for one, is 15 characters and a
    // zero, 16 in all.
    const struct { const char* input; std::string bytes; const char* message; } cases[] = {
        {"french.8xp", "", "french.8xp:1: this is a calculator deck, not card text: see its cards with quizdeck dump\n"},
        // A zip is read as an Anki package; eight bytes of one are a zip cut short.
        {"french.zip", std::string("PK\x03\x04\x14\0\0\0", 8),
         quizdeck::kReadsAnkiPackages
             ? "french.zip: the package is damaged or truncated: the zip is truncated (its directory is missing); "
               "download or export it again\n"
             : "french.zip:1: this is a zip archive (an Anki package is one), and this build of quizdeck does not "
               "read Anki packages: in Anki, export the deck as Notes in Plain Text and build that file\n"},
        {"collection.anki2", std::string("SQLite format 3\0", 16),
         "collection.anki2:1: this is an SQLite database (an Anki collection is one), not card text: in Anki, "
         "export the deck as Notes in Plain Text and build that file\n"},
        {"cards.pdf", "%PDF-1.4\n", "cards.pdf:1: this is a PDF document, not card text: copy the cards into a "
                                    "text file and save it as UTF-8\n"},
        {"notepad.txt", std::string("Q\0\r\0\n\0A\0", 8),
         "notepad.txt:1: this text is UTF-16 without a byte order mark, which quizdeck cannot tell apart: save it "
         "as UTF-8 and build it again\n"},
    };
    for (const auto& c : cases) {
        if (!c.bytes.empty()) write_text(c.input, c.bytes);
        else fs::copy_file(work_ / "default.8xp", work_ / c.input);
        const auto run = build(check_request({c.input}));
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.message);
    }
}

// The extension alone would suggest plain lines; the headers inside the file decide. The card "#1"
// shows that a # at the start of a question does not make its row a header, and "chien le chien"
// is the side whose line break became a space.
TEST_F(Build, AnkiExportSavedAsTxtIsReadByItsHeaders) {
    fs::copy_file(fs::path(QUIZDECK_IMPORT_FIXTURES) / "anki_default.txt", work_ / "vocab.txt");
    BuildRequest request = build_request({"vocab.txt"});
    request.quiet = true;
    const auto run = build(request);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "vocab.txt: warning: 1 side held line breaks or blocks, joined with a space: "
                       "the calculator shows each side on one line\n");
    EXPECT_EQ(read_deck("vocab.8xp"),
              quizdeck::make_deck_file(
                  {{"chat", "cat"}, {"R&D", "recherche"}, {"chien le chien", "dog"}, {"#1", "num\xE9ro un"}}, "VOCAB"));
}

// The given separators are used first, then the format is guessed from tabs, then a guess that
// must not be made.
TEST_F(Build, QuizletSeparatorsAndItsPastedExport) {
    fs::copy_file(fs::path(QUIZDECK_IMPORT_FIXTURES) / "quizlet_dash_semicolon.txt", work_ / "q.txt");
    BuildRequest request = build_request({"q.txt"});
    request.quiet = true;
    request.separator = " - ";
    request.row_separator = ";";  // --row-separator semicolon
    const auto run = build(request);
    EXPECT_EQ(run.status, 0) << run.err;
    // A row is split at its first separator only: the last card keeps " - " inside its answer,
    // "minus - less".
    EXPECT_EQ(read_deck("q.8xp"),
              quizdeck::make_deck_file(
                  {{"chat", "cat"}, {"chien", "dog"}, {"la m\xE8re", "the mother"}, {"moins", "minus - less"}}, "Q"));

    // Each line holds exactly one tab, which is enough to read a .txt file as question and answer.
    // The note about that guess is told even when quiet, since a wrong guess would change the
    // cards.
    write_text("pasted.txt", "chat\tcat\r\nchien\tdog\r\n");
    BuildRequest pasted = build_request({"pasted.txt"});
    pasted.quiet = true;
    const auto pasted_run = build(pasted);
    EXPECT_EQ(pasted_run.status, 0) << pasted_run.err;
    EXPECT_EQ(pasted_run.err, "pasted.txt: note: every line holds one tab: read as question TAB answer (Quizlet's "
                              "export); give --format lines to read it as lines\n");
    EXPECT_EQ(read_deck("pasted.8xp"), quizdeck::make_deck_file({{"chat", "cat"}, {"chien", "dog"}}, "PASTED"));

    // One line without a tab is enough to keep the file read as lines. The first line is then a
    // question with a tab in it, which is refused and shown as \x09 so that the tab stays visible.
    write_text("tabs.txt", "chat\tcat\nchien\n");
    const auto tabs = build(check_request({"tabs.txt"}));
    EXPECT_EQ(tabs.status, 1);
    EXPECT_EQ(tabs.err, "tabs.txt:1: question \"chat\\x09cat\" holds a tab: for one question TAB answer a line, "
                        "give --format tsv (for more columns, such as an old Anki export's, --fields 1,2)\n");
}

// The input holds one curly apostrophe, two curly quotes and one no-break space, the 4 signs of
// the warning. Kept as typed, they become the Windows-1252 bytes 92, 93, 94 and A0.
TEST_F(Build, TypographicSignsArePlainUnlessKept) {
    write_text("signs.txt", "it\xE2\x80\x99s\n\xE2\x80\x9Coui\xE2\x80\x9D\xC2\xA0!\n");
    BuildRequest request = build_request({"signs.txt"});
    request.quiet = true;
    const auto run = build(request);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "signs.txt: warning: replaced curly apostrophes (\xE2\x80\x98 \xE2\x80\x99) by ', curly quotes "
                       "(\xE2\x80\x9C \xE2\x80\x9D) by \" and no-break spaces by plain spaces (4 signs), as the "
                       "calculator would show other signs in their place; give --keep-signs to keep them as typed\n");
    EXPECT_NE(run.err.find("--keep-signs"), std::string::npos);
    EXPECT_EQ(read_deck("signs.8xp"), quizdeck::make_deck_file({{"it's", "\"oui\" !"}}, "SIGNS"));

    // The same request runs again over the deck just written, so this also shows that an existing
    // deck is replaced. With the signs kept there is nothing to warn about.
    request.keep_signs = true;
    const auto kept = build(request);
    EXPECT_EQ(kept.status, 0) << kept.err;
    EXPECT_EQ(kept.err, "");
    EXPECT_EQ(read_deck("signs.8xp"), quizdeck::make_deck_file({{"it\x92s", "\x93oui\x94\xA0!"}}, "SIGNS"));
}

// The entity becomes \xE9 and the tags go. Once the sound is left out nothing follows the <br>, so
// the answer is "coffee" without a trailing space, and the only warning is the one about the
// sound.
TEST_F(Build, HtmlGivenForAnyInput) {
    write_text("web.tsv", "<b>caf&eacute;</b>\tcoffee<br>[sound:x.mp3]\n");
    BuildRequest request = build_request({"web.tsv"});
    request.quiet = true;
    request.html = true;
    const auto run = build(request);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "web.tsv: warning: 1 sound or image left out: media cannot go on the calculator\n");
    EXPECT_EQ(read_deck("web.8xp"), quizdeck::make_deck_file({{"caf\xE9", "coffee"}}, "WEB"));
}

// Large or unsuitable input must give a report of bounded size. The 100,000 long lines raise 501
// problems, of which 401 are only counted, so 100 are listed.
TEST_F(Build, HugeAndBinaryInputsGiveAShortSafeReport) {
    struct Case { const char* name; std::string bytes; const char* expected; } cases[] = {
        {"10 MB on one line", std::string(10 * 1024 * 1024, 'x'), "...\" has no answer"},
        {"100,000 short lines", "", "50000 cards, more than the 250 a deck holds"},
        // Past 250 cards, sides are only counted: 500 side problems, the count, 401 not listed.
        {"100,000 long lines", "", "401 more problems not listed"},
        {"a deck given as card text", "", "cards.txt:1: this is a calculator deck, not card text"},
    };
    // The long contents are filled in by index, so the order of the table's rows matters: 1 is the
    // short lines, 2 the long ones and 3 the deck. Each line in row 2 has 25 characters, over the
    // limit for a side.
    for (int i = 0; i < 100000; ++i) cases[1].bytes += "x\n";
    for (int i = 0; i < 100000; ++i) cases[2].bytes += "this line is far too long\n";
    const auto deck = default_deck("QDECK");
    cases[3].bytes.assign(deck.begin(), deck.end());

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_text("cards.txt", c.bytes);
        const auto run = build(build_request({"cards.txt"}));
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err.substr(0, 400);
        EXPECT_LT(run.err.size(), 20000u);
        // Nothing from the input reaches the terminal as a control character.
        for (const char ch : run.err) {
            // The cast matters where char is signed: the bytes of a UTF-8 character would be
            // negative there and would count as control characters.
            EXPECT_FALSE((static_cast<unsigned char>(ch) < 0x20 && ch != '\n') || ch == 0x7F) << int(ch);
        }
        EXPECT_EQ(entries(), std::vector<std::string>{"cards.txt"});
    }
}

// What the text readers tell: lines read as Windows-1252, a deck as input,
// --fields, UTF-16 and Excel's separators.
TEST_F(Build, TheLinesReadAsWindows1252AreNamedInOneWarning) {
    write_text("mixed.txt", "\xC3\xA9t\xC3\xA9\nsummer\nf\xEAte\nparty\nno\xEBl\nChristmas\n");
    BuildRequest request = build_request({"mixed.txt"});
    request.quiet = true;
    const auto run = build(request);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "mixed.txt:3: read as Windows-1252, as were lines 3 and 5: these lines are not UTF-8, the "
                       "rest of the file is; check their accents\n");
    EXPECT_EQ(read_deck("mixed.8xp"),
              quizdeck::make_deck_file({{"\xE9t\xE9", "summer"}, {"f\xEAte", "party"}, {"no\xEBl", "Christmas"}}, "MIXED"));
}

// The deck built from this input would be french.8xp too, but the message about the kind of file
// has to win: advice to choose another output would not help here.
TEST_F(Build, ADeckAsItsOwnInputIsToldAsADeck) {
    const auto deck = default_deck("FRENCH");
    write_text("french.8xp", std::string(deck.begin(), deck.end()));
    const auto run = build(build_request({"french.8xp"}));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "french.8xp:1: this is a calculator deck, not card text: see its cards with quizdeck dump\n");
}

TEST_F(Build, FieldsTakeTwoColumnsOrSayWhatIsWrong) {
    // The second row ends with a tab, and the empty field after it counts: both rows have 3
    // fields, as the messages below say. Taking columns 1 and 2 leaves the third out without
    // complaint.
    write_text("old.txt", "chien\tdog\tanimaux\nchat\tcat\t\n");
    BuildRequest request = build_request({"old.txt"});
    request.quiet = true;
    request.fields = "1,2";
    const auto run = build(request);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_deck("old.8xp"), quizdeck::make_deck_file({{"chien", "dog"}, {"chat", "cat"}}, "OLD"));

    BuildRequest four = check_request({"old.txt"});
    four.fields = "1,4";
    const auto short_rows = build(four);
    EXPECT_EQ(short_rows.status, 1);
    EXPECT_EQ(short_rows.err, "old.txt:1: row has 3 fields, and --fields takes column 4\n"
                              "old.txt:2: row has 3 fields, and --fields takes column 4\n");

    // Column names need an input that names its columns. Both names are reported, so the user does
    // not meet the second problem only after mending the first.
    BuildRequest named = check_request({"old.txt"});
    named.fields = "French,English";
    const auto unnamed = build(named);
    EXPECT_EQ(unnamed.status, 1);
    EXPECT_EQ(unnamed.err, "old.txt:1: --fields names the column \"French\", but the input does not name its columns "
                           "(Anki's text export holds no field names): give column numbers, counting every column, "
                           "such as --fields 2,3\n"
                           "old.txt:1: --fields names the column \"English\", but the input does not name its columns "
                           "(Anki's text export holds no field names): give column numbers, counting every column, "
                           "such as --fields 2,3\n");

    // A single column is wrong whatever the input holds, so it is a usage error with status 2, and
    // the message names the check command that was asked for.
    BuildRequest one = check_request({"old.txt"});
    one.fields = "1";
    const auto usage = build(one);
    EXPECT_EQ(usage.status, 2);
    EXPECT_EQ(usage.err, "quizdeck check: --fields: give two columns, the question's then the answer's, such as "
                         "--fields 2,3 or --fields French,English\n");
}

TEST_F(Build, Utf16AndSeparatorsAreToldInTheNoteNamingTheFormat) {
    // The byte order mark FF FE and five two-byte units, low byte first, make 12 bytes. The
    // literal is split after \xFE because the a that follows is a hex digit.
    write_text("unicode.txt", std::string("\xFF\xFE" "a\0\t\0b\0\r\0\n\0", 12));
    const auto utf16 = build(check_request({"unicode.txt"}));
    EXPECT_EQ(utf16.status, 0) << utf16.err;
    EXPECT_EQ(utf16.err, "unicode.txt: note: every line holds one tab: read as question TAB answer (Quizlet's export) "
                         "(UTF-16 LE text, as Excel's Unicode Text and Notepad's Unicode are); give --format lines to "
                         "read it as lines\n");

    // Neither row holds a comma, so splitting at commas would give rows of one field. The check
    // succeeds with a note on the separator, and the Windows-1252 \xE9 adds no message of its own.
    write_text("excel.csv", "chat;cat\r\n\xE9t\xE9;summer\r\n");
    const auto excel = build(check_request({"excel.csv"}));
    EXPECT_EQ(excel.status, 0) << excel.err;
    EXPECT_EQ(excel.err, "excel.csv: note: the rows are split by semicolons, not by commas: read with those between "
                         "the fields (Excel's CSV in French or German settings)\n");
}

}  // namespace
