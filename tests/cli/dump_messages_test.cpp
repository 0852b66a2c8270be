// quizdeck dump called in-process: a deck's cards as text, its facts, and
// one clear line for every damaged deck.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "calcfile/program_file_layout.h"
#include "tests/cli/in_process.h"
#include "tests/support/test_name.h"

namespace {

using namespace cli_testing;
using quizdeck::DumpFormat;
namespace layout = calcfile::layout;

// The empty subclass gives these tests the suite name Dump, since TEST_F takes the suite's name
// from the fixture class.
class Dump : public InWorkFolder {};

TEST_F(Dump, PrintsTheCardsAsLinesOrTsv) {
    ASSERT_EQ(build(build_request({fixture("anki.tsv")})).status, 0);
    const auto lines = dump("anki.8xp");
    EXPECT_EQ(lines.status, 0) << lines.err;
    // The lines format has no quoting: quotes and the tab stand as they are, one side a line. The
    // TSV below must quote the same two sides, because a bare tab would split the field.
    EXPECT_EQ(lines.out, "la m\xC3\xA8re\nthe mother\nun \"mot\"\na\tword\n\xC3\x9F\n[x]\n");
    const auto tsv = dump("anki.8xp", DumpFormat::Tsv);
    EXPECT_EQ(tsv.status, 0);
    EXPECT_EQ(tsv.out, "la m\xC3\xA8re\tthe mother\n\"un \"\"mot\"\"\"\t\"a\tword\"\n\xC3\x9F\t[x]\n");
}

TEST_F(Dump, BuildThenDumpGivesTheInputBack) {
    for (const char* input : {"default.txt", "largest.txt"}) {
        quizdeck::BuildRequest request = build_request({fixture(input)});
        request.output = "r.8xp";
        ASSERT_EQ(build(request).status, 0);
        const auto run = dump("r.8xp");
        EXPECT_EQ(run.status, 0);
        // Compared byte for byte, so each side in these fixtures has to end in a single line feed,
        // as dump writes it. Saving one with other line ends breaks the test though the cards are
        // the same.
        EXPECT_EQ(bytes_of(run.out), testing_support::read_bytes(kFixtures / input)) << input;
    }
    // TSV back into TSV, through a deck.
    ASSERT_EQ(build(build_request({fixture("anki.tsv")})).status, 0);
    write_text("again.tsv", dump("anki.8xp", DumpFormat::Tsv).out);
    quizdeck::BuildRequest again = build_request({"again.tsv"});
    // The name is stored in the deck, and without this it would come from again.tsv. The two decks
    // could then not be equal byte for byte.
    again.name = "ANKI";
    ASSERT_EQ(build(again).status, 0);
    EXPECT_EQ(read_deck("again.8xp"), read_deck("anki.8xp"));
}

TEST_F(Dump, InfoGivesTheNameTypeCountSizesAndChecksum) {
    // File name and stored name differ on purpose, so the "name:" line can only come from inside
    // the deck.
    testing_support::write_bytes(work_ / "Quizdeck.8xp", default_deck("QDECK"));
    const auto run = dump("Quizdeck.8xp", DumpFormat::Lines, true);
    EXPECT_EQ(run.status, 0) << run.err;
    // The sizes fit together: the card set starts at byte 74 and takes 52 bytes, and the 2
    // checksum bytes at 126 and 127 end the file at 128.
    EXPECT_EQ(run.out, "name: QDECK\ntype: 6 (protected program)\ncards: 2\nfile size: 128 bytes\n"
                       "card set size: 52 bytes\nchecksum: 0x1190, which matches the sum of the deck's bytes\n");
}

TEST_F(Dump, InfoShowsABadChecksumAndExitsOne) {
    auto deck = default_deck("QDECK");
    // Byte 127 is the high half of the checksum, stored low byte first: 90 11 becomes 90 12, which
    // reads as 0x1290. The facts still go to standard output, and the fault goes to standard error
    // as well.
    deck[127] = 0x12;
    testing_support::write_bytes(work_ / "bad.8xp", deck);
    const auto run = dump("bad.8xp", DumpFormat::Lines, true);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("checksum: 0x1290, does not hold: the bytes sum to 0x1190\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "bad.8xp: byte 126: checksum does not match the deck's bytes\n");
}

TEST_F(Dump, ADeckCutShortAtAnyLengthIsRefusedWithOneLine) {
    const auto deck = default_deck("QDECK");
    // Runs from 0 to 127 bytes, so each proper prefix of the 128-byte deck is tried and the whole
    // deck is not. Wherever the cut falls, in a header field, the cards or the checksum, the
    // answer is one line with a byte offset and no partial cards.
    for (std::size_t length = 0; length < deck.size(); ++length) {
        SCOPED_TRACE(length);
        testing_support::write_bytes(work_ / "cut.8xp", {deck.begin(), deck.begin() + static_cast<std::ptrdiff_t>(length)});
        const auto run = dump("cut.8xp");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.starts_with("cut.8xp: byte ")) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

TEST_F(Dump, InfoShowsANamesControlCharactersEscaped) {
    // ESC [2J clears a terminal's screen and 0x07 rings its bell, so printing the stored name as
    // it is would act on the user's terminal. Such a name is odd but no damage: the exit status
    // stays 0.
    testing_support::write_bytes(work_ / "odd.8xp", quizdeck::make_deck_file({{"q", "a"}}, "\x1B[2J\x07"));
    const auto run = dump("odd.8xp", DumpFormat::Lines, true);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with("name: \\x1B[2J\\x07\n")) << run.out;
}

// A deck from anywhere (the window takes any first line) dumped as lines,
// then built again from those lines.
struct RoundTripCase {
    // Becomes the test's name through test_name, and GoogleTest wants those names unique within a
    // suite, so keep the texts distinct.
    const char* what;
    std::vector<quizdeck::Card> cards;  // Windows-1252
    const char* note;                   // on standard error, after "r.8xp: note: "; empty: none
};

class DumpThenBuild : public InWorkFolder, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(DumpThenBuild, GivesTheSameDeckAndSaysWhenItNeedsFormatLines) {
    const auto deck = quizdeck::make_deck_file(GetParam().cards, "ROUND");
    testing_support::write_bytes(work_ / "r.8xp", deck);
    const auto dumped = dump("r.8xp");
    EXPECT_EQ(dumped.status, 0);
    // A std::string, so that empty() works and the + below joins text instead of moving a pointer.
    const std::string note = GetParam().note;
    EXPECT_EQ(dumped.err, note.empty() ? "" : "r.8xp: note: " + note +
                                                  "; build these lines with --format lines to get this deck back\n");
    write_text("back.txt", dumped.out);

    quizdeck::BuildRequest request = build_request({"back.txt"});
    // Without the original name the new deck would be called after back.txt and differ from `deck`
    // even with the same cards.
    request.name = "ROUND";
    request.quiet = true;
    const auto guessed = build(request);
    // The deck is read only if the build succeeded; a guess may also fail outright, which counts
    // as not the same.
    const bool same_when_guessed = guessed.status == 0 && read_deck("back.8xp") == deck;
    // Checks both directions: a deck that the guess gets wrong must have had a note, and a deck
    // that it gets right must have had none. A needless warning fails here just like a missing
    // one.
    EXPECT_EQ(same_when_guessed, note.empty()) << guessed.err;

    request.format = quizdeck::InputFormat::Lines;
    const auto as_lines = build(request);
    EXPECT_EQ(as_lines.status, 0) << as_lines.err;
    // Overwrites the deck of the guessed build. The status check before it matters, since a failed
    // build could leave that earlier deck in place to be compared.
    EXPECT_EQ(read_deck("back.8xp"), deck);
}

// The first case has "#1" as its second question and needs no note, so a # alone is not the
// trigger. With a tab on every line, a<TAB>b and its three fellows would read as four cards
// instead of two; with a tab in only one side the note stays general.
INSTANTIATE_TEST_SUITE_P(
    FirstLines, DumpThenBuild,
    ::testing::Values(
        RoundTripCase{"plain cards", {{"chat", "cat"}, {"#1", "one"}}, ""},
        RoundTripCase{"an Anki header", {{"#html:true", "yes"}, {"chat", "cat"}},
                      "the first question, \"#html:true\", would be read as a header of an Anki export"},
        RoundTripCase{"an Anki separator header", {{"#separator:tab", "x"}, {"a", "b"}},
                      "the first question, \"#separator:tab\", would be read as a header of an Anki export"},
        RoundTripCase{"a PDF signature", {{"%PDF-1.4", "pdf"}},
                      "the first question, \"%PDF-1.4\", makes the lines look like a PDF document"},
        RoundTripCase{"a deck signature", {{"**TI83F*", "deck"}},
                      "the first question, \"**TI83F*\", makes the lines look like a calculator deck"},
        RoundTripCase{"a tab on every line", {{"a\tb", "c\td"}, {"e\tf", "g\th"}},
                      "every line holds one tab, so build would read question TAB answer"},
        RoundTripCase{"a tab in one side", {{"a\tb", "c"}}, "build would read some cards otherwise"},
        RoundTripCase{"a separator on every line", {{"a - b", "c - d"}, {"e - f", "g - h"}},
                      "most lines hold \" - \", so build would read one card a line"}),
    [](const auto& param_info) { return testing_support::test_name(param_info.param.what); });

struct CorruptDeckCase {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> corrupt;
    const char* message;
};

class CorruptDeckDump : public InWorkFolder, public ::testing::WithParamInterface<CorruptDeckCase> {};

TEST_P(CorruptDeckDump, ClearMessageAndExitOne) {
    // Each case starts from a fresh, valid 128-byte deck, so the message can only come from that
    // case's own change. Standard output must stay empty: no cards are printed before the fault is
    // found.
    auto deck = default_deck("QDECK");
    GetParam().corrupt(deck);
    testing_support::write_bytes(work_ / "bad.8xp", deck);
    const auto run = dump("bad.8xp");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, std::string("bad.8xp: ") + GetParam().message + "\n");
}

void fix_checksum(std::vector<std::uint8_t>& deck) {
    std::uint32_t sum = 0;
    // The sum stops before the two stored checksum bytes. Adding on the left side, not subtracting
    // from size(), keeps the unsigned comparison from wrapping on a very short deck.
    for (std::size_t i = layout::kChecksumStart; i + layout::kChecksumSize < deck.size(); ++i) sum += deck[i];
    deck[deck.size() - 2] = static_cast<std::uint8_t>(sum & 0xFF);
    // The cast drops everything above bit 15, so the stored value is the sum modulo 65536. A sum
    // of 0x1190 is written as 90, then 11. The deck must hold at least these two bytes.
    deck[deck.size() - 1] = static_cast<std::uint8_t>(sum >> 8);
}

// The expected texts follow from the layout. Flipping the lowest bit of byte 126 turns 0x90 into
// 0x91, hence 0x1191. The length field fills bytes 53 and 54, so a 30-byte file lacks the 55 bytes
// it needs. Its value 71, with 55 bytes before the data and 2 of checksum after it, makes 128.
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
                            // 0x15 is the 21 in the message. The checksum is worked out again
                            // after the change, so the type is the only thing wrong with the deck;
                            // the set marker case below does the same.
                            d[layout::kVariableTypeOffset] = 0x15;
                            fix_checksum(d);
                        },
                        "byte 59: variable type is 21, not a program (5) or protected program (6)"},
        CorruptDeckCase{"bad set marker",
                        [](auto& d) {
                            d[layout::kBodyOffset] = 0x00;
                            fix_checksum(d);
                        },
                        "byte 74: set marker is 0x00, expected 0x9A"},
        CorruptDeckCase{"not a deck", [](auto& d) { d[0] = 'P'; },
                        "byte 0: signature is not \"**TI83F*\": not a TI-83 Plus variable file"}),
    [](const auto& param_info) { return testing_support::test_name(param_info.param.what); });

}  // namespace
