// How one field becomes a calculator side, whatever read it (a package's
// notes too): HTML (or only cloze marks), typographic signs folded, NFC,
// then Windows-1252 and the card rules, so the 14-character limit counts
// characters as the calculator shows them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/input_problem.h"

namespace quizdeck {

struct SideRules {
    bool html = false;            // the field is HTML (see html_field.h)
    bool cloze = false;           // cloze deletions become their answers, as in Anki's own text
    bool keep_signs = false;      // keep typographic signs as typed
    bool tab_is_problem = false;  // a tab means a list meant as question TAB answer
    bool collapse_spaces = false; // runs of spaces become one space, the ends trimmed
    bool keep_text = false;       // also give the side as read (ConvertedSide::text)
};

// What was done to an input's sides on the way, told as notes.
struct SideTally {
    std::size_t joined = 0;  // sides whose lines were joined
    std::size_t media = 0;   // sounds and images left out
    std::size_t signs = 0;   // typographic signs folded
    unsigned sign_kinds = 0; // which kinds (text::SignKind bits)
    std::size_t mathjax = 0;       // notes (lines) holding MathJax, \(...\) or \[...\], kept as typed
    std::size_t mathjax_line = 0;  // the first of them
    std::size_t mathjax_last = 0;  // the last counted, so that a note's two sides count once
};

// Whether an HTML field holds MathJax, as Anki's editor writes a formula:
// \(...\) inline, \[...\] on a line of its own.
bool holds_mathjax(std::string_view utf8_field);

struct ConvertedSide {
    std::optional<std::string> bytes;  // Windows-1252, or nothing when the side has problems
    bool empty = false;                // the side is empty once converted
    bool media_only = false;           // ... and held sounds or images, left out
    // The side as read, every rule's text steps taken (markup removed, signs
    // folded, spaces tidied, NFC) but not the calculator's: what a user would
    // fix. Only when the rules ask for it; nothing for a side too large to
    // be read whole, only measured.
    std::optional<std::u32string> text;
};

// Whether field_to_side gives `utf8_field` as it stands, without a problem:
// printable ASCII that no rule changes.
bool is_plain_side(std::string_view utf8_field, const SideRules& rules);

// A UTF-8 field through every rule: HTML (or cloze marks), sign folding,
// the spaces of word processors (see text/spaces.h), NFC, Windows-1252 and
// the card rules. Problems are added at `line`.
ConvertedSide field_to_side(std::string_view utf8_field, std::size_t line, Side side, const SideRules& rules,
                            SideTally& tally, std::vector<InputProblem>& problems);

// The notes for a tally: sides joined, media left out, signs replaced.
std::vector<ImportNote> notes_of(const SideTally& tally);

// One side as the deck stores it, or nothing when it has problems (added to
// `problems`, at `line`).
std::optional<std::string> side_to_windows1252(std::u32string_view text, std::size_t line, Side side,
                                               std::vector<InputProblem>& problems);

// The start of a UTF-8 side as a problem quotes it: kKeptTextLength
// characters at the most, cut where a character starts, normalised.
std::u32string quoted_start(std::string_view utf8_side);

}  // namespace quizdeck
