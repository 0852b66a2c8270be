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
#include "core/card_set_body.h"
#include "tests/support/decks.h"
#include "tests/support/temp_folder.h"

namespace {

struct Deck {
    std::string name;
    std::vector<std::uint8_t> body;
};

void PrintTo(const Deck& deck, std::ostream* out) { *out << deck.name; }

Deck default_deck() {
    auto buffer = std::make_unique<core::BodyBuffer>();
    const auto n = core::build_body("Question #1\r\nQuestion #2", "Answer #1\r\nAnswer #2", 2, *buffer);
    return {"QDECK", {buffer->begin(), buffer->begin() + static_cast<std::ptrdiff_t>(n)}};
}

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
    EXPECT_EQ(entry->data[0] | (entry->data[1] << 8), static_cast<int>(deck.body.size()));
    EXPECT_TRUE(std::equal(deck.body.begin(), deck.body.end(), entry->data + 2));
    EXPECT_STREQ(content->comment, "Memoriquest Quizdeck");
    EXPECT_EQ(content->checksum, content->stored_checksum) << "libtifiles computed another checksum";
    tifiles_content_delete_regular(content);
}

TEST_P(TifilesReader, SeesTheChecksumFailWhenOneBodyByteIsWrong) {
    const Deck& deck = GetParam();
    auto bytes = calcfile::make_program_file(deck.name, deck.body);
    bytes[calcfile::layout::kBodyOffset + 5] ^= 0x01;  // checksum no longer holds
    testing_support::TempFolder folder;
    const auto path = folder / "bad.8xp";
    testing_support::write_bytes(path, bytes);

    FileContent* content = tifiles_content_create_regular(CALC_TI83P);
    const int read = tifiles_file_read_regular(path.c_str(), content);
    EXPECT_TRUE(read != 0 || content->checksum != content->stored_checksum);
    tifiles_content_delete_regular(content);
}

INSTANTIATE_TEST_SUITE_P(Decks, TifilesReader, ::testing::Values(default_deck(), largest_deck()),
                         [](const auto& param_info) { return param_info.param.name; });

}  // namespace
