// The About text every toolkit shows: what the program is, then the terms it
// is passed on under, which are those of LICENSE.
#include "ui/about_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

struct Paragraphs {
    std::string first, second;
};

Paragraphs split_about() {
    const std::string text = ui::about_text();
    const auto gap = text.find("\n\n");
    EXPECT_NE(gap, std::string::npos);
    // The 2 skips both line feeds, so neither half contains the separator.
    return {text.substr(0, gap), text.substr(gap + 2)};
}

TEST(AboutText, TwoParagraphsSeparatedByTwoLineFeedsOnly) {
    const std::string text = ui::about_text();
    // Exactly two line feeds, together with the adjacent pair found next, means there is no other
    // line break in the text.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
    EXPECT_NE(text.find("\n\n"), std::string::npos);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_STREQ(ui::kAboutTitle, "About Quizdeck Creater Utility");
}

TEST(AboutText, FirstParagraphSaysWhatTheProgramIsAndWhereErrorsComeFrom) {
    const auto about = split_about();
    for (const char* point : {"Memoriquest", "TI-83+", "on request", "wrong input", "report it to the author"}) {
        EXPECT_NE(about.first.find(point), std::string::npos) << point;
    }
}

TEST(AboutText, SecondParagraphStatesTheLicenceOfLicenseFileAndTheDisclaimer) {
    const auto about = split_about();
    std::ifstream license(QUIZDECK_LICENSE_FILE);
    ASSERT_TRUE(license) << QUIZDECK_LICENSE_FILE;
    std::stringstream full;
    full << license.rdbuf();
    const std::string holder = "Copyright (c) 2026 The Quizdeck developers";
    EXPECT_NE(full.str().find(holder), std::string::npos);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(full.str().rfind("MIT License", 0), 0u);
    // The same holder string is sought in the licence file and here, so changing the line in one
    // place alone fails the test.
    for (const std::string& point : {holder, std::string("MIT licence"), std::string("without warranty"),
                                    std::string("not liable")}) {
        EXPECT_NE(about.second.find(point), std::string::npos) << point;
    }
}

}  // namespace
