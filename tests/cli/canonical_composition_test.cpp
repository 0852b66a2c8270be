// The tool's composition table against ICU's full NFC: wherever NFC gives
// Windows-1252 text the two agree exactly, and wherever it does not, the
// tool's result is not Windows-1252 either, so the text is refused.
#include "cli/canonical_composition.h"

#include <gtest/gtest.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include "core/windows1252.h"

namespace {

// The casts hand ICU the same 32-bit units under its own type name. The output is sized with
// countChar32, which counts code points and not UTF-16 units, so a character above U+FFFF takes
// one slot and toUTF32 fills the string exactly.
std::u32string icu_nfc(const std::u32string& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    const auto source = icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(text.data()),
                                                      static_cast<int32_t>(text.size()));
    const icu::UnicodeString result = nfc->normalize(source, status);
    EXPECT_TRUE(U_SUCCESS(status));
    std::u32string out(static_cast<std::size_t>(result.countChar32()), U'\0');
    result.toUTF32(reinterpret_cast<UChar32*>(out.data()), static_cast<int32_t>(out.size()), status);
    return out;
}

// True for empty text, and false at the first character with no Windows-1252 byte.
bool is_windows1252(const std::u32string& text) {
    for (const char32_t ch : text) {
        if (!core::unicode_to_cp1252(ch)) return false;
    }
    return true;
}

// ICU's result picks the rule. For e and U+0301 it is U+00E9, which fits, so both results must be
// equal. For b and U+0301 no composed letter exists and the mark stays, so ours need only hold
// some character outside Windows-1252 too. The text must not be empty, as the failure messages
// read its first and last characters.
void expect_agreement(const std::u32string& text) {
    const std::u32string ours = quizdeck::compose_canonically(text);
    const std::u32string full = icu_nfc(text);
    if (is_windows1252(full)) {
        EXPECT_EQ(ours, full) << "text of " << text.size() << " code points starting U+" << std::hex
                              << static_cast<unsigned>(text[0]);
    } else {
        EXPECT_FALSE(is_windows1252(ours)) << "accepted U+" << std::hex << static_cast<unsigned>(text.back());
    }
}

// Byte 0xE9 is U+00E9, which NFD splits into e and U+0301, and composing must give the one letter
// back. Characters that do not decompose must come through unchanged.
TEST(CanonicalComposition, EveryWindows1252LetterFromItsDecomposition) {
    for (int byte = 0; byte < 256; ++byte) {
        const char32_t ch = core::cp1252_to_unicode(static_cast<std::uint8_t>(byte));
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
        const icu::UnicodeString decomposed = nfd->normalize(icu::UnicodeString(static_cast<UChar32>(ch)), status);
        std::u32string text(static_cast<std::size_t>(decomposed.countChar32()), U'\0');
        decomposed.toUTF32(reinterpret_cast<UChar32*>(text.data()), static_cast<int32_t>(text.size()), status);
        EXPECT_EQ(quizdeck::compose_canonically(text), std::u32string(1, ch)) << "byte " << byte;
    }
}

TEST(CanonicalComposition, AgreesWithNfcOnEveryCodePointAlone) {
    for (char32_t ch = 0; ch <= 0x10FFFF; ++ch) {
        // Surrogates are not characters on their own, so ICU has no normal form to compare with.
        if (ch >= 0xD800 && ch <= 0xDFFF) continue;
        expect_agreement(std::u32string(1, ch));
    }
}

// The marks are the whole block U+0300 to U+036F. A second accent and a cedilla in front are tried
// as well, because a mark that composes alone can give another result when a second one stands
// beside it.
TEST(CanonicalComposition, AgreesWithNfcOnEveryLetterAndCombiningMark) {
    for (char32_t base = 0x20; base < 0x250; ++base) {
        for (char32_t mark = 0x300; mark < 0x370; ++mark) {
            expect_agreement({base, mark});
            expect_agreement({base, mark, 0x301});
            expect_agreement({base, 0x327, mark});
        }
    }
}

// These answers are written out by hand, so they hold without ICU. They cover letters with a
// separate mark and single signs, such as U+212A, that stand for an ordinary letter.
TEST(CanonicalComposition, KnownSpellings) {
    EXPECT_EQ(quizdeck::compose_canonically(U"cafe\u0301"), U"caf\u00E9");
    EXPECT_EQ(quizdeck::compose_canonically(U"\u212Bngstr\u00F6m"), U"\u00C5ngstr\u00F6m");
    EXPECT_EQ(quizdeck::compose_canonically(U"5 \u212A"), U"5 K");
    EXPECT_EQ(quizdeck::compose_canonically(U"S\u030Cto"), U"\u0160to");
    EXPECT_EQ(quizdeck::compose_canonically(U"a\u0340"), U"\u00E0");  // the grave tone mark is the grave accent
    EXPECT_EQ(quizdeck::compose_canonically(U"e\u0301\u0301"), U"\u00E9\u0301");  // one accent per letter
}

}  // namespace
