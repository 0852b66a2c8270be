// Arbitrary text through the one NFC of both faces, with ICU's NFC as the
// judge: every two bytes are one character of the Basic Multilingual Plane
// (little-endian), except that surrogate values stand for the characters
// from U+1D100 on (musical symbols, which compose too). The result must be
// ICU's, and composing it again must change nothing.
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <string>

#include "fuzz/property.h"
#include "text/nfc.h"

using fuzzing::require;

namespace {

std::u32string icu_nfc(const std::u32string& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    const auto source = icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(text.data()),
                                                      static_cast<int32_t>(text.size()));
    const icu::UnicodeString result = nfc->normalize(source, status);
    require(U_SUCCESS(status), "ICU normalises the text");
    std::u32string out(static_cast<std::size_t>(result.countChar32()), U'\0');
    result.toUTF32(reinterpret_cast<UChar32*>(out.data()), static_cast<int32_t>(out.size()), status);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4000) return 0;
    std::u32string text;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const char32_t value = static_cast<char32_t>(data[i] | (data[i + 1] << 8));
        text.push_back(value >= 0xD800 && value <= 0xDFFF ? 0x1D100 + (value - 0xD800) : value);
    }
    const std::u32string composed = text::nfc(text);
    require(composed == icu_nfc(text), "NFC equals ICU's");
    require(text::nfc(composed) == composed, "NFC of NFC text changes nothing");
    return 0;
}
