// A workbook takes at most three times its size and 8 MiB to be read: a 16
// MiB one (the most an input may be) is read, or refused as too demanding,
// under an address-space limit of what the test held and that much more.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>

#include "tests/support/address_space.h"
#include "import/sheet/sheet_cards.h"
#include "import/sheet/workbook.h"
#include "tests/support/child_process.h"

namespace {

namespace fs = std::filesystem;
using namespace quizdeck::sheet;
using quizdeck::WorkbookFault;

using testing_support::kAddressSpaceLimitsWork;

// What the allocator holds beyond what is asked of it (a vector growing by
// half holds both buffers for a moment); the bound itself is 56 MiB here.
constexpr long kAllocatorSlack = 16l << 20;

enum Outcome { kRead = 0, kRefusedAsTooDemanding = 1, kRefusedOtherwise = 2, kOutOfMemory = 3 };

int read_under_the_limit(const std::string& bytes) {
    try {
        const Workbook workbook = read_workbook(bytes);
        import_sheet(workbook.sheets.front(), {});
        return kRead;
    } catch (const WorkbookError& e) {
        return e.fault() == WorkbookFault::TooDemanding ? kRefusedAsTooDemanding : kRefusedOtherwise;
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
}

int outcome_of(const char* file) {
    std::ifstream in(fs::path(QUIZDECK_SHEET_MADE) / file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_GE(bytes.size(), 15u << 20);
    EXPECT_LE(bytes.size(), 16u << 20);
    const long bound = static_cast<long>(memory_for_workbook(bytes.size()));
    const auto run = testing_support::run_in_child(
        testing_support::ChildOptions::with_address_space_more(bound + kAllocatorSlack),
        [&] { return read_under_the_limit(bytes); });
    EXPECT_TRUE(run.ran) << run.reason;
    return run.exit_code;
}

TEST(WorkbookMemory, SixteenMiBBesideAPhotographIsRead) {
    if (!kAddressSpaceLimitsWork) GTEST_SKIP() << "an address-space limit cannot hold a sanitized program";
    EXPECT_EQ(outcome_of("large-with-picture.xlsx"), kRead);
}

TEST(WorkbookMemory, SixteenMiBOfTextIsRefusedWithinTheBound) {
    if (!kAddressSpaceLimitsWork) GTEST_SKIP() << "an address-space limit cannot hold a sanitized program";
    EXPECT_EQ(outcome_of("large-text.xlsx"), kRefusedAsTooDemanding);
}

}  // namespace
