// The meta entry's protocol buffer, written out by hand (no NUL byte in
// any case, so each is a plain literal): field 1 (a varint)
// is the package format version; every other field is passed over by its
// wire type.
#include "import/anki/package_meta.h"

#include <gtest/gtest.h>

#include <string>

#include "import/anki/package_error.h"
#include "tests/support/test_name.h"

namespace {

using quizdeck::anki::meta_version;

struct MetaCase {
    const char* what;
    std::string bytes;
    std::uint64_t version;
};

class MetaVersion : public ::testing::TestWithParam<MetaCase> {};

TEST_P(MetaVersion, IsFieldOne) { EXPECT_EQ(meta_version(GetParam().bytes), GetParam().version); }

INSTANTIATE_TEST_SUITE_P(
    Cases, MetaVersion,
    ::testing::Values(MetaCase{"current Anki writes version 3", "\x08\x03", 3},
                      MetaCase{"no field at all", "", 0},
                      MetaCase{"a varint of two bytes", "\x08\x81\x01", 129},
                      MetaCase{"other fields of each wire type are passed over",
                               "\x10\x07"                                // field 2, a varint
                               "\x19\x01\x02\x03\x04\x05\x06\x07\x08"    // field 3, 64 bits
                               "\x22\x02xy"                              // field 4, two bytes
                               "\x2D\x01\x02\x03\x04"                    // field 5, 32 bits
                               "\x08\x02",
                               2},
                      MetaCase{"the last version field counts", "\x08\x01\x08\x02", 2}),
    [](const auto& param_info) { return testing_support::test_name(param_info.param.what); });

class DamagedMeta : public ::testing::TestWithParam<MetaCase> {};

TEST_P(DamagedMeta, IsRefused) {
    try {
        meta_version(GetParam().bytes);
        FAIL() << "no fault";
    } catch (const quizdeck::anki::PackageError& e) {
        EXPECT_EQ(e.fault(), quizdeck::anki::PackageFault::Damaged);
        EXPECT_EQ(e.detail(), "the meta entry is damaged");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedMeta,
    ::testing::Values(MetaCase{"a varint cut short", "\x08\x83", 0},
                      MetaCase{"a length past the end", "\x12\x05xy", 0},
                      MetaCase{"64 bits cut short", "\x19\x01\x02", 0},
                      MetaCase{"a group, which Anki never writes", "\x0B", 0},
                      MetaCase{"a varint of eleven bytes", "\x08\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x01", 0}),
    [](const auto& param_info) { return testing_support::test_name(param_info.param.what); });

}  // namespace
