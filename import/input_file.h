// Reading an input or a deck whole: a file, or standard input for "-".
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace quizdeck {

inline constexpr std::string_view kStandardStream = "-";

// Larger inputs are refused rather than read into memory: a deck holds at
// most 250 cards of 14 characters a side.
inline constexpr std::size_t kMaxInputBytes = 16u << 20;

class InputFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;  // the reason, e.g. "No such file or directory"
};

// The whole content of `path` ("-": standard input); raises InputFileError.
std::string read_input_file(const std::string& path, std::size_t max_bytes = kMaxInputBytes);

// Whether the file at `path` starts as a calculator deck does (**TI83F*);
// false when it cannot be read.
bool is_deck_file(const std::string& path);

// Whether this build reads Anki packages (-DQUIZDECK_ANKI_PACKAGES).
inline constexpr bool kReadsAnkiPackages = QUIZDECK_READS_ANKI_PACKAGES;

// Whether the name says an Anki package: .apkg and .colpkg, in any case.
// A package is read from its file, so its media need not fit in memory.
bool names_anki_package(const std::string& path);

// How messages name an input: the path as given, or "<stdin>".
std::string display_name(const std::string& path);

}  // namespace quizdeck
