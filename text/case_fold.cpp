/*
 * Folds each character by binary search in a table that must stay sorted by source character; one
 * without an entry is kept as it is.
 */
#include "text/case_fold.h"

#include <algorithm>

#include "text/case_fold_tables.h"

namespace text {

std::u32string case_fold(std::u32string_view text) {
    using case_fold_data::Folding;
    const Folding* begin = case_fold_data::kFoldings;
    const Folding* end = begin + case_fold_data::kFoldingCount;
    std::u32string out;
    out.reserve(text.size());
    for (const char32_t c : text) {
        const Folding* found = std::lower_bound(begin, end, c, [](const Folding& f, char32_t x) { return f.from < x; });
        if (found == end || found->from != c) {
            out.push_back(c);
            continue;
        }
        for (const char32_t to : found->to) {
            // A zero is an unfilled slot of a shorter folding, not a character to write.
            if (to != 0) out.push_back(to);
        }
    }
    return out;
}

}  // namespace text
