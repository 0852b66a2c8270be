// The window's words that are neither a control's caption nor a default
// (those are in ui/window_layout.h), the same on every toolkit. UTF-8.
#pragma once

#include <array>

namespace ui {

inline constexpr const char* kWindowTitle = "Form1";

// The title of every message box that brings none of its own.
inline constexpr const char* kApplicationTitle = "Quizdeck";

// The deck's file name in the default output path.
inline constexpr const char* kDefaultDeckFileName = "Quizdeck.8xp";

// What a screen reader calls the list of a package's decks.
inline constexpr const char* kDeckListName = "Decks";

// What the file chooser of Ctrl+O shows first: the files students bring
// (text and spreadsheet exports, Anki packages) and decks. Any other file
// the user picks under "All files" is still read by what it holds.
inline constexpr const char* kOpenFilesName = "Cards and decks";
inline constexpr std::array<const char*, 6> kOpenFilePatterns = {"*.txt", "*.tsv", "*.csv", "*.apkg", "*.colpkg",
                                                                 "*.8xp"};
inline constexpr const char* kAllFilesName = "All files";

}  // namespace ui
