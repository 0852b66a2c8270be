/*
 * Reads an input's bytes into memory and answers small questions about a path before that. Errors
 * from the platform's file calls arrive as platform::FileError and leave as InputFileError with
 * the same reason, except in is_deck_file, where they simply mean no. Nothing is remembered
 * between calls, so each function opens the path anew.
 */
#include "import/input_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "import/file_kind.h"
#include "platform/file_channels.h"
#include "platform/native_path.h"
#include "text/ascii.h"

namespace quizdeck {

// Opening is the whole test: the file is closed at once and nothing is read from it.
void check_regular_file(const std::string& path) {
    try {
        std::fclose(platform::open_regular_file_for_reading(platform::path_from_utf8(path)));
    } catch (const platform::FileError& e) {
        throw InputFileError(e.reason());
    }
}

std::string read_input_file(const std::string& path, std::size_t max_bytes, FilesTaken taken) {
    const bool standard = path == kStandardStream;
    std::FILE* file = stdin;
    if (!standard) {
        try {
            const auto native = platform::path_from_utf8(path);
            file = taken == FilesTaken::RegularOnly ? platform::open_regular_file_for_reading(native)
                                                    : platform::open_file_for_reading(native);
        } catch (const platform::FileError& e) {
            throw InputFileError(e.reason());
        }
    }
    // The guard closes the file on every way out, a thrown error included; standard input belongs
    // to the process and stays open.
    const auto closer = [standard](std::FILE* f) {
        if (!standard) std::fclose(f);
    };
    const std::unique_ptr<std::FILE, decltype(closer)> guard(file, closer);

    std::string content;
    // One allocation of the right size: a doubling string would hold up to
    // twice the input. Room for half as much again lets Windows-1252 text
    // become UTF-8 where it is (import_cards); pages never written cost no memory.
    if (!standard) {
        const auto size = platform::open_file_size(file);
        // A size over the limit reserves nothing and is not refused here: the loop below counts
        // the bytes that really arrive, which also covers standard input.
        if (size && *size <= max_bytes) content.reserve(static_cast<std::size_t>(*size + *size / 2));
        // Read straight into the buffer below: the stream needs no buffer of its own.
        std::setvbuf(file, nullptr, _IONBF, 0);
    }
    char buffer[65536];
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, file);
        content.append(buffer, n);
        // Checked after the append, so content overshoots the limit by one buffer at most, and an
        // input of exactly max_bytes passes.
        if (content.size() > max_bytes) {
            throw InputFileError("larger than " + std::to_string(max_bytes >> 20) +
                                 " MiB; a deck holds at most 250 cards of 14 characters a side");
        }
        // fread comes back short only at the end or on an error; ferror below tells the two apart.
        if (n < sizeof buffer) break;
    }
    if (std::ferror(file)) throw InputFileError(std::strerror(errno));
    return content;
}

bool is_deck_file(const std::string& path) {
    std::FILE* file = nullptr;
    try {
        file = platform::open_file_for_reading(platform::path_from_utf8(path));
    } catch (const platform::FileError&) {
        return false;
    }
    // Eight bytes are just the length of "**TI83F*"; a shorter file cannot match and gives false.
    char start[8];
    const std::size_t n = std::fread(start, 1, sizeof start, file);
    std::fclose(file);
    return non_text_kind(std::string_view(start, n)) == FileKind::Deck;
}

bool names_anki_package(const std::string& path) {
    // Only the last extension counts: "French.APKG" is a package by name, "French.apkg.zip" is
    // not.
    const std::string extension = text::ascii_lower(std::filesystem::path(path).extension().string());
    return extension == ".apkg" || extension == ".colpkg";
}

std::string display_name(const std::string& path) { return path == kStandardStream ? "<stdin>" : path; }

}  // namespace quizdeck
