// How fast card text goes through the text layer: NFC on text that needs no
// work (letters below U+0300, the quick path), on Windows-1252 signs that
// take the whole algorithm, and on decomposed letters that compose; and the
// conversion to Windows-1252; and reading a word list in Windows-1252 and in
// UTF-8. Each on 1 Mi characters (items are characters).
#include <benchmark/benchmark.h>

#include <string>

#include "text/nfc.h"
#include "text/text_decoding.h"
#include "text/typographic_signs.h"
#include "text/utf8.h"
#include "text/windows1252.h"

namespace {

constexpr std::size_t kCharacters = 1u << 20;

std::u32string repeated(std::u32string_view line) {
    std::u32string out;
    while (out.size() < kCharacters) out += line;
    return out;
}

void nfc_on(benchmark::State& state, std::u32string_view line) {
    const std::u32string input = repeated(line);
    for (auto _ : state) benchmark::DoNotOptimize(text::nfc(input));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

void BM_NfcPrecomposedLatin(benchmark::State& state) { nfc_on(state, U"le p\u00E8re No\u00EBl\n"); }
void BM_NfcWindowsSigns(benchmark::State& state) { nfc_on(state, U"it\u2019s 5 \u20AC \u201Cok\u201D\n"); }
void BM_NfcDecomposed(benchmark::State& state) { nfc_on(state, U"le pe\u0300re Noe\u0308l\n"); }

void BM_ToWindows1252(benchmark::State& state) {
    const std::u32string input = repeated(U"it\u2019s 5 \u20AC p\u00E8re\n");
    for (auto _ : state) benchmark::DoNotOptimize(text::to_windows1252(input));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

void BM_DecodeUtf8(benchmark::State& state) {
    const std::string input = text::encode_utf8(repeated(U"it\u2019s 5 \u20AC p\u00E8re\n"));
    for (auto _ : state) benchmark::DoNotOptimize(text::decode_utf8(input));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

// A word list saved by an older Windows editor as it is read: whether it is UTF-8, then its UTF-8.
void BM_ReadWindows1252WordList(benchmark::State& state) {
    const std::string input = std::get<std::string>(text::to_windows1252(repeated(U"caf\u00E9\nd\u00E9j\u00E0 vu\nm\u00FCde\n")));
    for (auto _ : state) {
        std::string bytes = input;
        bytes.reserve(bytes.size() + bytes.size() / 2);
        benchmark::DoNotOptimize(text::read_as_utf8(bytes).text().data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

// The same word list in UTF-8: the check that it is.
void BM_ReadUtf8WordList(benchmark::State& state) {
    const std::string input = text::encode_utf8(repeated(U"caf\u00E9\nd\u00E9j\u00E0 vu\nm\u00FCde\n"));
    for (auto _ : state) {
        std::string bytes = input;
        benchmark::DoNotOptimize(text::read_as_utf8(bytes).text().data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

void BM_FoldTypographicSigns(benchmark::State& state) {
    const std::u32string input = repeated(U"it\u2019s \u201Cok\u201D\u2026\n");
    for (auto _ : state) benchmark::DoNotOptimize(text::fold_typographic_signs(input));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

BENCHMARK(BM_NfcPrecomposedLatin);
BENCHMARK(BM_NfcWindowsSigns);
BENCHMARK(BM_NfcDecomposed);
BENCHMARK(BM_ToWindows1252);
BENCHMARK(BM_DecodeUtf8);
BENCHMARK(BM_FoldTypographicSigns);
BENCHMARK(BM_ReadWindows1252WordList);
BENCHMARK(BM_ReadUtf8WordList);

}  // namespace
