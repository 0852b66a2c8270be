// text::nfc against ICU's NFC, the judge: equal on every code point alone,
// on every canonical decomposition and composition pair ICU knows, on every
// decomposable character of Unicode's own UnicodeData.txt, and on many
// seeded random strings of combining marks, Hangul jamo and Latin letters.
#include "text/nfc.h"

#include <gtest/gtest.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::u32string utf32(const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    std::u32string out(static_cast<std::size_t>(text.countChar32()), U'\0');
    text.toUTF32(reinterpret_cast<UChar32*>(out.data()), static_cast<int32_t>(out.size()), status);
    EXPECT_TRUE(U_SUCCESS(status));
    return out;
}

icu::UnicodeString unicode_string(const std::u32string& text) {
    return icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(text.data()),
                                        static_cast<int32_t>(text.size()));
}

const icu::Normalizer2& icu_normalizer(bool compose) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer =
        compose ? icu::Normalizer2::getNFCInstance(status) : icu::Normalizer2::getNFDInstance(status);
    EXPECT_TRUE(U_SUCCESS(status));
    return *normalizer;
}

std::u32string icu_nfc(const std::u32string& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString result = icu_normalizer(true).normalize(unicode_string(text), status);
    EXPECT_TRUE(U_SUCCESS(status));
    return utf32(result);
}

std::u32string icu_nfd(const std::u32string& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString result = icu_normalizer(false).normalize(unicode_string(text), status);
    EXPECT_TRUE(U_SUCCESS(status));
    return utf32(result);
}

std::string hex(const std::u32string& text) {
    std::ostringstream out;
    out << std::hex << std::uppercase;
    for (const char32_t ch : text) out << (out.tellp() > 0 ? " " : "") << static_cast<unsigned>(ch);
    return out.str();
}

// Reports at most a few disagreements, each with the input's code points.
class NfcAgainstIcu : public ::testing::Test {
protected:
    void expect_same(const std::u32string& text) {
        ++checked_;
        const std::u32string ours = text::nfc(text);
        const std::u32string judge = icu_nfc(text);
        if (ours == judge) return;
        if (++failures_ <= 10) {
            ADD_FAILURE() << "input " << hex(text) << "\n  ours " << hex(ours) << "\n  ICU  " << hex(judge);
        }
    }
    void TearDown() override {
        EXPECT_EQ(failures_, 0u) << "of " << checked_ << " texts";
        EXPECT_GT(checked_, 0u);
    }
    std::size_t checked_ = 0;
    std::size_t failures_ = 0;
};

bool is_scalar(char32_t ch) { return ch <= 0x10FFFF && !(ch >= 0xD800 && ch <= 0xDFFF); }

TEST(Nfc, DataIsOfTheUnicodeVersionOfIcu) {
    char version[U_MAX_VERSION_STRING_LENGTH];
    UVersionInfo info;
    u_getUnicodeVersion(info);
    u_versionToString(info, version);
    // ICU writes "15.0", the data "15.0.0".
    EXPECT_TRUE(std::string(text::nfc_unicode_version()).starts_with(version)) << text::nfc_unicode_version();
}

TEST_F(NfcAgainstIcu, EveryCodePointAloneAndAfterALetter) {
    for (char32_t ch = 0; ch <= 0x10FFFF; ++ch) {
        if (!is_scalar(ch)) continue;
        expect_same({ch});
        expect_same({U'a', ch});
    }
}

// Every character with a canonical decomposition, taken apart (its NFD),
// taken apart with marks after it, and followed by each mark that may
// compose with it; every pair that composes, on its own and with a blocking
// mark between.
TEST_F(NfcAgainstIcu, EveryCanonicalDecompositionAndCompositionPair) {
    const icu::Normalizer2& nfc = icu_normalizer(true);
    std::vector<char32_t> seconds;  // characters that compose with the one before
    for (char32_t ch = 0; ch <= 0x10FFFF; ++ch) {
        if (is_scalar(ch) && nfc.hasBoundaryBefore(static_cast<UChar32>(ch)) == false) seconds.push_back(ch);
    }
    ASSERT_FALSE(seconds.empty());

    std::size_t pairs = 0;
    for (char32_t ch = 0; ch <= 0x10FFFF; ++ch) {
        if (!is_scalar(ch)) continue;
        icu::UnicodeString raw;
        if (!nfc.getRawDecomposition(static_cast<UChar32>(ch), raw)) continue;
        const std::u32string decomposed = icu_nfd({ch});
        expect_same(decomposed);
        expect_same(decomposed + U"\u0323\u0301");
        expect_same(U"\u0301" + decomposed);
        const std::u32string parts = utf32(raw);
        if (parts.size() == 2) {
            ++pairs;
            expect_same(parts);
            expect_same({parts[0], 0x0334, parts[1]});  // a mark of class 1 between
            expect_same({parts[0], U'x', parts[1]});    // a starter between
        }
    }
    EXPECT_GT(pairs, 900u);
    // Each starter that begins a composition, with every composing character.
    for (const char32_t first : {U'A', U'e', U'o', U'u', U'\u00DC', U'\u03B1', U'\u1100', U'\uAC00', U'\u0915'}) {
        for (const char32_t second : seconds) expect_same({first, second});
    }
}

// Latin, Greek and IPA letters with each combining diacritical mark, alone,
// followed by an acute, and behind a cedilla (a mark of lower class).
TEST_F(NfcAgainstIcu, EveryLetterWithEveryCombiningMark) {
    for (char32_t base = 0x20; base < 0x250; ++base) {
        for (char32_t mark = 0x300; mark < 0x370; ++mark) {
            expect_same({base, mark});
            expect_same({base, mark, 0x301});
            expect_same({base, 0x327, mark});
        }
    }
}

// Unicode's own list: every character UnicodeData.txt gives a canonical
// decomposition, as itself and as its decomposition written out.
TEST_F(NfcAgainstIcu, EveryDecomposableCharacterOfUnicodeData) {
    std::ifstream data("/usr/share/unicode/UnicodeData.txt");
    if (!data) GTEST_SKIP() << "Debian's unicode-data package is not installed";
    std::string line;
    std::size_t decomposable = 0;
    while (std::getline(data, line)) {
        std::vector<std::string> fields;
        std::istringstream row(line);
        for (std::string field; std::getline(row, field, ';');) fields.push_back(field);
        if (fields.size() < 6 || fields[5].empty() || fields[5][0] == '<') continue;
        ++decomposable;
        std::u32string mapping;
        std::istringstream parts(fields[5]);
        for (std::string part; parts >> part;) mapping.push_back(static_cast<char32_t>(std::stoul(part, nullptr, 16)));
        expect_same({static_cast<char32_t>(std::stoul(fields[0], nullptr, 16))});
        expect_same(mapping);
        expect_same(mapping + U"\u0308");
    }
    EXPECT_GT(decomposable, 2000u);
}

// Random strings from a pool where composition gets interesting: Latin
// letters, their precomposed forms, marks of several classes, Hangul jamo
// and syllables, Indic and Greek characters that compose, singletons and
// excluded characters.
TEST_F(NfcAgainstIcu, SeededRandomStrings) {
    std::vector<char32_t> pool;
    const auto add_range = [&pool](char32_t first, char32_t last) {
        for (char32_t ch = first; ch <= last; ++ch) pool.push_back(ch);
    };
    add_range(U'A', U'Z');
    add_range(U'a', U'z');
    add_range(0x00C0, 0x017F);  // Latin-1 and Latin Extended-A letters
    add_range(0x0300, 0x036F);  // combining diacritical marks, classes 1 to 240
    add_range(0x0591, 0x05C7);  // Hebrew points, many classes
    add_range(0x0391, 0x03C9);  // Greek
    add_range(0x1F00, 0x1F10);  // precomposed Greek
    add_range(0x1100, 0x1112);  // Hangul leading jamo
    add_range(0x1161, 0x1175);  // vowel jamo
    add_range(0x11A7, 0x11C3);  // trailing jamo and the ones either side
    add_range(0xAC00, 0xAC1F);  // syllables, with and without a trailing jamo
    add_range(0x0915, 0x0915);
    add_range(0x093C, 0x093C);  // Devanagari nukta, a composition exclusion's part
    add_range(0x09C7, 0x09D7);  // Bengali vowel signs that compose as starters
    add_range(0x0B47, 0x0B57);  // Oriya likewise
    add_range(0x1E00, 0x1E20);  // Latin Extended Additional
    for (const char32_t ch : {0x0340u, 0x0341u, 0x0343u, 0x0344u, 0x0374u, 0x037Eu, 0x0387u, 0x212Au, 0x212Bu,
                              0x2126u, 0x0F73u, 0x0F75u, 0x0F81u, 0x1D15Eu, 0x1D165u, 0x1D16Du, 0x2ADCu, 0x0338u,
                              0x00A0u, 0x2019u, 0x20ACu, 0x1F600u}) {
        pool.push_back(ch);
    }

    std::mt19937 random(20261222);
    std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
    std::uniform_int_distribution<int> length(1, 12);
    for (int round = 0; round < 200000; ++round) {
        std::u32string text;
        const int n = length(random);
        for (int i = 0; i < n; ++i) text.push_back(pool[pick(random)]);
        expect_same(text);
    }
}

TEST_F(NfcAgainstIcu, LongRunsOfMarks) {
    std::u32string marks;
    for (int i = 0; i < 5000; ++i) marks += (i % 3 == 0) ? U"\u0301" : (i % 3 == 1 ? U"\u0323" : U"\u031B");
    expect_same(U"e" + marks);
    expect_same(marks + U"a");
    std::u32string jamo;
    for (int i = 0; i < 3000; ++i) jamo += U"\u1100\u1161\u11A8\u1161";
    expect_same(jamo);
}

TEST(Nfc, KnownSpellings) {
    struct Case {
        const char* what;
        std::u32string text;
        std::u32string composed;
    } cases[] = {
        {"a combining acute joins its letter", U"cafe\u0301", U"caf\u00E9"},
        {"the Angstrom sign is A with a ring", U"\u212Bngstr\u00F6m", U"\u00C5ngstr\u00F6m"},
        {"the Kelvin sign is K", U"5 \u212A", U"5 K"},
        {"S with a caron", U"S\u030Cto", U"\u0160to"},
        {"the grave tone mark is the grave accent", U"a\u0340", U"\u00E0"},
        {"one accent a letter, the second stays", U"e\u0301\u0301", U"\u00E9\u0301"},
        {"marks of different classes compose in any order", U"a\u0323\u0302", U"\u1EAD"},
        {"and reversed", U"a\u0302\u0323", U"\u1EAD"},
        {"Hangul jamo make a syllable", U"\u1112\u1161\u11AB", U"\uD55C"},
        {"an excluded composite stays apart", U"\u0915\u093C", U"\u0915\u093C"},
        {"text of plain letters is kept", U"Question #1", U"Question #1"},
        {"empty", U"", U""},
    };
    for (const auto& c : cases) EXPECT_EQ(text::nfc(c.text), c.composed) << c.what;
}

}  // namespace
