// `quizdeck dump`: a deck read back, checked, and printed as UTF-8 text.
#pragma once

#include <cstdio>
#include <string>

namespace CLI {
class App;
}

namespace quizdeck {

class AddedOptions;

enum class DumpFormat { Lines, Tsv };

struct DumpRequest {
    std::string deck;  // "-" is standard input
    DumpFormat format = DumpFormat::Lines;
    bool info = false;  // the name, type, count, sizes and checksum instead of the cards
};

// The command and its options, filling `request` as the command line is read.
// With AddedOptions::none(), only the command's name and summary.
CLI::App* add_dump_command(CLI::App& app, DumpRequest& request, const AddedOptions& options);

int run_dump(const DumpRequest& request, std::FILE* out, std::FILE* err);

}  // namespace quizdeck
