// Opening a file in the window: the start-up argument, a file dropped on it,
// and the page's uploads. The file opens through the same opener as
// `quizdeck build FILE` (the same format detection and problems), and comes
// back as the editor's text, one line a side, with the name and deck path a
// build would give it. Cards with problems a build would refuse (a side too
// long, a character with no calculator form) come into the editor too, as
// read, for the user to fix there; the problems are listed in the message,
// each at its editor line. A deck (.8xp) comes back as its own cards, name
// and path, so that Write saves it where it was.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "import/open_input.h"
#include "ui/window_messages.h"

namespace ui {

// One deck of an Anki package, or one sheet of a workbook, as the chooser
// offers it.
struct DeckChoice {
    std::string name;   // as Anki shows it: "Spanish::Verbs" (UTF-8)
    std::size_t notes;  // its notes and its subdecks', each a card
    bool operator==(const DeckChoice&) const = default;
};

// How a list of decks shows one: "Spanish::Verbs (12 cards)".
std::string deck_choice_text(const DeckChoice& deck);

// What the list asks: "Spanish.apkg holds several decks. Open which one?", or
// "Words.xlsx holds several sheets. Open which one?" for the sheets of a workbook.
std::string deck_choice_question(const std::string& file, quizdeck::InputKind kind);

// Asks which deck of a package, or which sheet of a workbook, to open.
class DeckChooser {
public:
    virtual ~DeckChooser() = default;
    // The index of the deck chosen, or nothing when the user cancels.
    // `question` is deck_choice_question's, for the file being opened.
    virtual std::optional<std::size_t> choose(const std::string& question, const std::vector<DeckChoice>& decks) = 0;
};

// The problems listed by name and line in the one message box; the rest are
// counted.
inline constexpr std::size_t kProblemsShown = 5;

struct OpenedFile {
    enum class Outcome {
        Opened,      // the cards below are the file's; `message` lists its problems, if any
        NotRead,     // nothing could be read; `message` says why
        ChooseDeck,  // a package of several decks, a workbook of several sheets: `decks` to choose from
                     // (`question` asks which), then open again with one
    };
    Outcome outcome = Outcome::NotRead;
    std::string cards;  // UTF-8, each side a line ended by CR LF
    std::string name;   // the calculator name (UTF-8)
    std::filesystem::path deck;
    std::optional<WindowMessage> message;
    std::vector<DeckChoice> decks;
    std::string question;
};

// Opens `input`, its bytes or its file; `deck` picks one deck of a package.
// Throws std::bad_alloc when memory runs out.
OpenedFile read_card_file(const quizdeck::InputToOpen& input, const std::optional<std::string>& deck = std::nullopt);

}  // namespace ui
