// `quizdeck dump`: a deck read back, checked, and printed as UTF-8 text.
#pragma once

#include <cstdio>
#include <string>

namespace quizdeck {

enum class DumpFormat { Lines, Tsv };

struct DumpRequest {
    std::string deck;  // "-" is standard input
    DumpFormat format = DumpFormat::Lines;
    bool info = false;  // the name, type, count, sizes and checksum instead of the cards
};

int run_dump(const DumpRequest& request, std::FILE* out, std::FILE* err);

}  // namespace quizdeck
