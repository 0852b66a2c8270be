// Packages made to cost: a schema that computes its fields, a field far
// larger than its package, half a million notes, a zip of many entries, a
// query that never ends.
// Each is refused in bounded memory and time, or read as it should be; the
// figures for the large ones are in bench/anki_package_bench.cpp.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/address_space.h"
#include "import/anki/collection.h"
#include "import/anki/collection_bytes.h"
#include "import/anki/package.h"
#include "import/zip.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_name.h"
#include "tests/support/tool_run.h"

namespace {

namespace fs = std::filesystem;
using namespace quizdeck::anki;

const fs::path kPackages = QUIZDECK_ANKI_FIXTURES;

using testing_support::kAddressSpaceLimitsWork;

// Far below the gigabytes these packages took before (the half a million
// notes: 149 MB), above the 64 MiB and twice the package they may take.
constexpr long kAddressSpaceKib = 100 * 1024;

struct Limited {
    const char* name;
    const char* file;
    const char* message;  // after "FILE: "
};

void PrintTo(const Limited& c, std::ostream* out) { *out << c.file; }

class UnderAnAddressSpaceLimit : public ::testing::TestWithParam<Limited> {};

TEST_P(UnderAnAddressSpaceLimit, IsToldInOneLineAndNothingWritten) {
    if (!kAddressSpaceLimitsWork) GTEST_SKIP() << "an address-space limit cannot hold a sanitized program";
    const Limited& c = GetParam();
    testing_support::TempFolder work, logs;
    fs::copy_file(kPackages / c.file, work.path() / c.file);
    testing_support::ToolRunOptions options;
    options.address_space_kib = kAddressSpaceKib;
    const auto run = testing_support::run_tool(QUIZDECK_EXECUTABLE, work.path(), {"build", c.file}, logs.path(), options);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err, std::string(c.file) + ": " + c.message + "\n");
    EXPECT_EQ(testing_support::folder_entries(work.path()), std::vector<std::string>{c.file});
}

INSTANTIATE_TEST_SUITE_P(
    HostilePackages, UnderAnAddressSpaceLimit,
    ::testing::Values(
        // Each of its nine notes computed a field of 100 MB.
        Limited{"a field computed by the database", "generated-column.apkg",
                "the package is damaged or truncated: collection.anki21b: the column flds of notes is computed by "
                "the database, which Anki never writes; download or export it again"},
        // 200 MB of one letter, compressed into 200 KB.
        Limited{"a field of 200 MB", "big-field.apkg",
                "the collection asks more than quizdeck gives a package of this size: collection.anki21b needs "
                "more than 48 MiB of memory; export only the deck you need"},
        // Read to the end, each note's text let go once its cards are taken.
        Limited{"half a million notes", "half-a-million-notes.apkg",
                "500000 cards, more than the 250 a deck holds; give --split to write them as several decks"}),
    [](const ::testing::TestParamInfo<Limited>& param) { return testing_support::test_name(param.param.name); });

// A zip's directory is read once, whatever the number of entries before
// the collection.
TEST(HostilePackage, ACollectionAmongAHundredThousandEntriesIsRead) {
    const Package package = read_package_file((kPackages / "many-entries.apkg").string());
    EXPECT_EQ(package.collection, "collection.anki21b");
    EXPECT_EQ(package.notes.size(), 600u);
}

// The work budget ends a query that would not end by itself.
TEST(HostilePackage, AQueryPastItsWorkIsStopped) {
    auto zip = quizdeck::Zip::from_file((kPackages / "oldest.apkg").string(), true, "Anki");
    zip->look_up({"collection.anki2"});
    const auto place = zip->locate("collection.anki2");
    ASSERT_TRUE(place);
    SqliteBuffer bytes("collection.anki2");
    read_collection_bytes(*zip, *place, kCollectionEntries[2], bytes);
    Collection collection(bytes, "collection.anki2");
    try {
        collection.run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT count(*) FROM n");
        ADD_FAILURE() << "the query ended";
    } catch (const PackageError& e) {
        EXPECT_EQ(e.fault(), PackageFault::TooDemanding);
        EXPECT_EQ(e.detail(), "collection.anki2 takes more work to read than a collection of its size needs");
    }
}

// SQLite's heap limit holds only while a package is read.
TEST(HostilePackage, TheHeapLimitIsPutBack) {
    const sqlite3_int64 before = sqlite3_hard_heap_limit64(-1);
    {
        const HeapLimit limit(100u << 20);
        EXPECT_EQ(sqlite3_hard_heap_limit64(-1), 100 << 20);
    }
    EXPECT_EQ(sqlite3_hard_heap_limit64(-1), before);
    EXPECT_THROW(read_package_file((kPackages / "big-field.apkg").string()), PackageError);
    EXPECT_EQ(sqlite3_hard_heap_limit64(-1), before);
}

}  // namespace
