// The deck a build makes of an input, and the calculator name written into
// its variable entry: the same for the command-line tool and the windows.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quizdeck {

inline constexpr std::string_view kFallbackName = "QDECK";

// The deck written for `input` unless told otherwise: beside it, with its
// extension replaced by ".8xp" (a deck's own path for a deck).
std::filesystem::path default_deck_path(const std::filesystem::path& input);

// The deck written for one deck of an Anki package: beside `input`, named
// after the deck's last level (Spanish::Verbs gives Verbs.8xp), characters
// no file system takes as "_"; default_deck_path(input) when nothing is left.
std::filesystem::path default_deck_path(const std::filesystem::path& input, std::string_view anki_deck);

// The output file's stem, ASCII letters and digits only, upper-cased, cut to
// 8 characters; "QDECK" when nothing is left.
std::string default_deck_name(const std::filesystem::path& output);

class DeckNameError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A name typed by the user (UTF-8) as the deck will hold it (Windows-1252),
// otherwise unchanged, as the window's name box takes it. Raises
// DeckNameError for more than 8 characters or one with no Windows-1252 form.
std::string explicit_deck_name(std::string_view utf8);

// The calculator's usual form: a letter A-Z, then letters A-Z and digits.
// The calculator may refuse or hide a program with any other name.
bool is_usual_calculator_name(std::string_view name);

}  // namespace quizdeck
