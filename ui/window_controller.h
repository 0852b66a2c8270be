// What the main window does, with no toolkit: the Write button, the About
// button, opening a file (given at start or dropped) and the exit cleanup,
// and which message each outcome shows. Each
// toolkit's window creates its controls, hands them over through the small
// interfaces below and forwards its events here; tests drive the same
// controller with recording fakes.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "compile/write_command.h"
#include "ui/card_editor.h"
#include "ui/card_file.h"
#include "ui/window_messages.h"

namespace ui {

// The boxes whose texts the controller reads and sets, besides the card
// editor's text, which it reads through CardEditor. Text is UTF-8 with CR LF
// line breaks; a toolkit hands over a lone surrogate as U+FFFD.
class WindowBoxes {
public:
    virtual ~WindowBoxes() = default;

    // Replaces the card editor's whole text.
    virtual void set_cards(std::string_view utf8) = 0;
    // Removes the card editor's last CR LF, keeping the rest of its text,
    // the caret and the undo history.
    virtual void drop_final_line_break() = 0;

    // The name box.
    virtual std::string name() const = 0;
    virtual void set_name(std::string_view utf8) = 0;

    // The path box, as the native file name it holds.
    virtual std::filesystem::path path() const = 0;
    virtual void set_path(const std::filesystem::path& path) = 0;
};

// What a window may be given in place of its own parts, for tests and for
// other faces: where the Write command works, and the message box to use
// instead of the toolkit's (nullptr: the toolkit's).
struct WindowSeams {
    compile::WriteOptions write;
    WindowMessageBox* messages = nullptr;
    DeckChooser* decks = nullptr;
};

class WindowController {
public:
    // `options` says where the Write command keeps its scratch files (and the
    // exit cleanup looks for them) and how hard it flushes the deck.
    // `decks` asks which deck of a package of several to open.
    WindowController(const CardEditor& editor, WindowBoxes& boxes, WindowMessageBox& messages, DeckChooser& decks,
                     compile::WriteOptions options = {});
    ~WindowController();

    // The Write button: the cards and the name through the text boundary
    // (a character with no calculator form stops it with one warning), then
    // the Write command with its one message or none, and the final line
    // break it drops taken off the editor.
    compile::WriteOutcome press_write();

    // The About button: the About box.
    void press_about();

    // Opens a card file, a deck or an Anki package: its cards go into the
    // editor, its name into the name box and its deck into the path box;
    // its problems, if any, in one message box. A file that cannot be read
    // shows why and leaves the window as it was. With AskIfChanged, cards
    // changed since the last open or Write are replaced only after the user
    // says OK. True when the file's cards are in the editor.
    enum class Replace { Always, AskIfChanged };
    bool open_file(const std::filesystem::path& file, Replace replace);

    // The question asked before a drop replaces changed cards.
    static WindowMessage replace_question(const std::filesystem::path& file);

    // The window closes: the files a stopped run left open are closed and
    // the scratch files deleted. Shows nothing; runs once, however often it
    // is called (a close after a signal, say).
    void close() noexcept;

private:
    const CardEditor& editor_;
    WindowBoxes& boxes_;
    WindowMessageBox& messages_;
    DeckChooser& decks_;
    compile::WriteOptions options_;
    // The editor's text when it was last opened or written.
    std::u32string unchanged_;
    // Lives as long as the window: every Write run works in it.
    std::unique_ptr<compile::WorkingState> state_;
    bool closed_ = false;
};

}  // namespace ui
