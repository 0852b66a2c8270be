// The window's own words and defaults, the same on every toolkit: captions,
// the card editor's starting text, the typing instructions, the default
// calculator name and deck file name. UTF-8.
#pragma once

#include <cstddef>

namespace ui {

// The title of every message box that brings none of its own.
inline constexpr const char* kApplicationTitle = "Quizdeck";

inline constexpr const char* kWindowTitle = "Form1";
inline constexpr const char* kWriteCaption = "Write Quizdeck";
inline constexpr const char* kAboutCaption = "About/Copyright";
inline constexpr const char* kPathCaption = "Path";
inline constexpr const char* kNameCaption = "On Calc Name";

// Four lines, each ended by a line break (CR LF in the editor).
inline constexpr const char* kDefaultCardLines[] = {"Question #1", "Answer #1", "Question #2", "Answer #2"};
inline constexpr const char* kDefaultCalculatorName = "QDECK";
inline constexpr std::size_t kMaxCalculatorNameLength = 8;
inline constexpr const char* kDefaultDeckFileName = "Quizdeck.8xp";

// The instructions under the Write button; the grave accent is the
// "paragraph mark" the user types.
inline constexpr const char* kTypingInstructions =
    "Type the base letter followed by a paragraph mark (`) to do an accent. To do a paragraph "
    "mark (Why though?) do \\` EXAMPLE: a ``=\u00E1, EXAMPLE: a `=\u00E0, EXAMPLE: C `=\u00C7";

}  // namespace ui
