// Debian's libtifiles, written independently of this project, must read our
// decks as one protected program with the right name and data, checksum good.
#include <gtest/gtest.h>

#include <memory>

// The library's headers are C and use its restrict keyword.
#define restrict __restrict__
extern "C" {
#include <tifiles.h>
}
#undef restrict

#include "calcfile/program_file_layout.h"
#include "calcfile/program_file_reader.h"
#include "core/card_set_body.h"
#include "tests/calcfile/saved_decks.h"
#include "tests/support/decks.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_name.h"

namespace {

// Writes decks to temporary .8xp files and compares what libtifiles reads from them with what went
// in: type, name, data, comment and checksum. The generated decks share a fixture that opens the
// library once for the suite, and each is tried both intact and with one body bit flipped. The
// saved decks then go through libtifiles and read_program_file alike, and the two results are
// compared field by field. Reading needs the library initialised first.
struct Deck {
    std::string name;
    std::vector<std::uint8_t> body;
};

// GoogleTest finds this by argument-dependent lookup and names a failing deck by it, instead of
// dumping the bytes of the struct.
void PrintTo(const Deck& deck, std::ostream* out) { *out << deck.name; }

// build_body returns how many bytes it used, and only that prefix of the buffer becomes the body.
// What follows it in the buffer must not reach the file.
Deck default_deck() {
    auto buffer = std::make_unique<core::BodyBuffer>();
    const auto n = core::build_body("Question #1\r\nQuestion #2", "Answer #1\r\nAnswer #2", 2, *buffer);
    return {"QDECK", {buffer->begin(), buffer->begin() + static_cast<std::ptrdiff_t>(n)}};
}

// Takes two limits together: 250 cards, and a name of eight characters, which fills the name field
// and leaves no padding zero to end it.
Deck largest_deck() {
    auto buffer = std::make_unique<core::BodyBuffer>();
    const auto n = core::build_body(testing_support::largest_side(true), testing_support::largest_side(false),
                                    250, *buffer);
    return {"BIGDECK8", {buffer->begin(), buffer->begin() + static_cast<std::ptrdiff_t>(n)}};
}

class TifilesReader : public ::testing::TestWithParam<Deck> {
protected:
    static void SetUpTestSuite() { tifiles_library_init(); }
    static void TearDownTestSuite() { tifiles_library_exit(); }
};

TEST_P(TifilesReader, ReadsOneProtectedProgramWithItsNameAndBody) {
    const Deck& deck = GetParam();
    testing_support::TempFolder folder;
    const auto path = folder / "deck.8xp";
    testing_support::write_bytes(path, calcfile::make_program_file(deck.name, deck.body));

    FileContent* content = tifiles_content_create_regular(CALC_TI83P);
    ASSERT_NE(content, nullptr);
    ASSERT_EQ(tifiles_file_read_regular(path.c_str(), content), 0) << "libtifiles rejected the deck";
    ASSERT_EQ(content->num_entries, 1);
    const VarEntry* entry = content->entries[0];
    EXPECT_EQ(entry->type, 6);  // protected program
    EXPECT_STREQ(entry->name, deck.name.c_str());
    // libtifiles keeps the variable data: the 2-byte program length, then the body.
    ASSERT_EQ(entry->size, deck.body.size() + 2);
    // The length is stored low byte first: a body of 52 bytes is 34 00, and 0x34 | (0x00 << 8)
    // gives 52 again.
    EXPECT_EQ(entry->data[0] | (entry->data[1] << 8), static_cast<int>(deck.body.size()));
    EXPECT_TRUE(std::equal(deck.body.begin(), deck.body.end(), entry->data + 2));
    EXPECT_STREQ(content->comment, "Memoriquest Quizdeck");
    // One sum is computed from the data read, the other is taken from the file, so equality shows
    // that both programs add up the same bytes.
    EXPECT_EQ(content->checksum, content->stored_checksum) << "libtifiles computed another checksum";
    tifiles_content_delete_regular(content);
}

TEST_P(TifilesReader, SeesTheChecksumFailWhenOneBodyByteIsWrong) {
    const Deck& deck = GetParam();
    auto bytes = calcfile::make_program_file(deck.name, deck.body);
    // Flipping the lowest bit moves the byte sum by exactly one, which a 16-bit checksum cannot
    // miss. In the default deck the u of Question, 75, becomes 74.
    bytes[calcfile::layout::kBodyOffset + 5] ^= 0x01;  // checksum no longer holds
    testing_support::TempFolder folder;
    const auto path = folder / "bad.8xp";
    testing_support::write_bytes(path, bytes);

    FileContent* content = tifiles_content_create_regular(CALC_TI83P);
    const int read = tifiles_file_read_regular(path.c_str(), content);
    // Either outcome counts as noticing: the read fails, or it succeeds with differing sums. The
    // sums are compared only when the read returned 0.
    EXPECT_TRUE(read != 0 || content->checksum != content->stored_checksum);
    tifiles_content_delete_regular(content);
}

// The deck names serve directly as test names because they hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Decks, TifilesReader, ::testing::Values(default_deck(), largest_deck()),
                         [](const auto& param_info) { return param_info.param.name; });

// The decks TI's link software saves from a calculator (signature tail
// 1A 0A 0A, the archive flag) are what libtifiles reads too; it and this
// tool's reader must agree on every one.
struct SavedDeck {
    const char* what;
    bool archived;
    // What libtifiles should report for the flags byte: ATTRB_ARCHIVED where that byte is 80.
    int attribute;
};

void PrintTo(const SavedDeck& deck, std::ostream* out) { *out << deck.what; }

using TifilesSavedDeck = ::testing::TestWithParam<SavedDeck>;

TEST_P(TifilesSavedDeck, AsThisToolReadsThem) {
    const auto bytes = testing_support::saved_deck(GetParam().archived);
    testing_support::TempFolder folder;
    const auto path = folder / "saved.8xp";
    testing_support::write_bytes(path, bytes);

    // This suite is a plain alias without suite set-up, so the test opens and closes the library
    // itself.
    tifiles_library_init();
    FileContent* content = tifiles_content_create_regular(CALC_TI83P);
    ASSERT_NE(content, nullptr);
    ASSERT_EQ(tifiles_file_read_regular(path.c_str(), content), 0) << "libtifiles rejected the saved deck";
    ASSERT_EQ(content->num_entries, 1);
    const VarEntry* entry = content->entries[0];
    const auto ours = calcfile::read_program_file(bytes);
    EXPECT_EQ(entry->type, ours.type);
    EXPECT_EQ(entry->name, ours.name);
    EXPECT_EQ(entry->attr, GetParam().attribute);
    ASSERT_EQ(entry->size, ours.body.size() + 2);
    EXPECT_TRUE(std::equal(ours.body.begin(), ours.body.end(), entry->data + 2));
    EXPECT_EQ(content->checksum, content->stored_checksum);
    tifiles_content_delete_regular(content);
    tifiles_library_exit();
}

INSTANTIATE_TEST_SUITE_P(
    LinkSoftware, TifilesSavedDeck,
    ::testing::Values(SavedDeck{"from RAM", false, ATTRB_NONE}, SavedDeck{"from the archive", true, ATTRB_ARCHIVED}),
    [](const auto& param_info) { return testing_support::test_name(param_info.param.what); });

}  // namespace
