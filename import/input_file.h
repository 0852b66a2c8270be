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

// Which files a reader takes: any the system opens (the command line reads
// a pipe, as bash's <(...) gives), or regular files alone (a window, which
// must never wait in open(2) for a named pipe's writer).
enum class FilesTaken { Any, RegularOnly };

// The whole content of `path` ("-": standard input); raises InputFileError.
std::string read_input_file(const std::string& path, std::size_t max_bytes = kMaxInputBytes,
                            FilesTaken taken = FilesTaken::Any);

// Raises InputFileError unless `path` is a regular file that can be opened.
void check_regular_file(const std::string& path);

// Whether the file at `path` starts as a calculator deck does (**TI83F*);
// false when it cannot be read.
bool is_deck_file(const std::string& path);

// Whether this build reads Anki packages (-DQUIZDECK_ANKI_PACKAGES).
inline constexpr bool kReadsAnkiPackages = QUIZDECK_READS_ANKI_PACKAGES;

// Whether this build reads spreadsheets (-DQUIZDECK_WORKBOOKS).
inline constexpr bool kReadsWorkbooks = QUIZDECK_READS_WORKBOOKS;

// Whether the name says an Anki package: .apkg and .colpkg, in any case.
// A package is read from its file, so its media need not fit in memory.
bool names_anki_package(const std::string& path);

// How messages name an input: the path as given, or "<stdin>".
std::string display_name(const std::string& path);

}  // namespace quizdeck
