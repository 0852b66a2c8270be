// Word processors' signs folded to the plain ones, each counted once.
#include "text/typographic_signs.h"

#include <gtest/gtest.h>

namespace {

// Each row passes typed text through fold_typographic_signs and checks both results, the folded
// text and the number of signs replaced, including rows where nothing may change.
TEST(TypographicSigns, FoldsEachSignToItsPlainForm) {
    // The count is of signs taken out, not of characters put in. In the row with all of them 8
    // signs become 10 characters, since the ellipsis alone gives three dots. Rows with 0 guard
    // against folding too much, such as the low and angle quotes, the bullet or the minus sign.
    struct Case {
        const char* what;
        std::u32string typed;
        std::u32string plain;
        std::size_t replaced;
    } cases[] = {
        {"curly apostrophe", U"it\u2019s", U"it's", 1},
        {"single quotes", U"\u2018oui\u2019", U"'oui'", 2},
        {"double quotes", U"\u201Cyes\u201D", U"\"yes\"", 2},
        {"en dash", U"1914\u20131918", U"1914-1918", 1},
        {"em dash", U"so\u2014yes", U"so-yes", 1},
        {"ellipsis counts once, gives three dots", U"wait\u2026", U"wait...", 1},
        {"non-breaking space", U"10\u00A0km", U"10 km", 1},
        {"all of them", U"\u2018\u2019\u201C\u201D\u2013\u2014\u2026\u00A0", U"''\"\"--... ", 8},
        {"plain text is kept", U"it's \"ok\" - ...", U"it's \"ok\" - ...", 0},
        {"other signs are kept", U"\u201E\u201A\u2039\u203A\u00AB\u00BB\u2022\u2212\u2012\u2015\u202F",
         U"\u201E\u201A\u2039\u203A\u00AB\u00BB\u2022\u2212\u2012\u2015\u202F", 0},
        {"letters and accents are kept", U"p\u00E8re \u20AC e\u0301", U"p\u00E8re \u20AC e\u0301", 0},
        {"empty", U"", U"", 0},
    };
    for (const auto& c : cases) {
        const auto folded = text::fold_typographic_signs(c.typed);
        EXPECT_EQ(folded.text, c.plain) << c.what;
        EXPECT_EQ(folded.replaced, c.replaced) << c.what;
    }
}

}  // namespace
