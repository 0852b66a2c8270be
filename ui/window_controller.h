// What the main window does, with no toolkit: the Write button, the About
// button, opening a file (given at start or dropped) and the exit cleanup,
// and which message each outcome shows. Each
// toolkit's window creates its controls, hands them over through the small
// interfaces below and forwards its events here; tests drive the same
// controller with recording fakes.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compile/write_command.h"
#include "platform/scratch_lock.h"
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
    // Selects `length` characters of the card editor from `start` (counted
    // as CardEditor counts them), scrolls them into view and gives the
    // editor the focus: the line a Write stopped at, for the user to fix.
    virtual void select_cards(std::size_t start, std::size_t length) = 0;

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

// How soon a window tries the scratch folder's lock again while another
// program holds it: another window's Write takes a fraction of a second.
inline constexpr std::chrono::milliseconds kLockRetryInterval{25};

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
    //
    // The scratch folder's lock is tried once, never waited for in here:
    // while another program holds it (another window's Write, say), nothing
    // is done and nothing comes back. The window then keeps its event loop
    // running and calls press_write() again after kLockRetryInterval, until
    // an outcome comes: the run made with the cards the editor then holds,
    // or, once the lock has been held for the options' lock_patience,
    // "UNKNOWN ERROR!" and Failed.
    std::optional<compile::WriteOutcome> press_write();
    // A Write waits for the lock: another press of the button adds nothing.
    bool write_waiting() const { return write_deadline_.has_value(); }

    // The About button: the About box.
    void press_about();

    // Opens a card file, a deck or an Anki package: its cards go into the
    // editor, its name into the name box and its deck into the path box;
    // its problems, if any, in one message box. A package of several decks
    // asks the deck chooser which one, and opens that deck as --deck would.
    // A file that cannot be read shows why and leaves the window as it was.
    // With AskIfChanged, cards changed since the last open or Write are
    // replaced only after the user says OK. True when the file's cards are
    // in the editor.
    enum class Replace { Always, AskIfChanged };
    bool open_file(const std::filesystem::path& file, Replace replace);

    // One step of opening, for a face whose deck chooser answers later (the
    // page): `input` may be bytes with their name; `deck` picks a deck of a
    // package. A package of several decks with no deck given opens nothing
    // and gives its decks back: the face asks, then calls again with the
    // deck chosen. Otherwise as open_file, `opened` saying whether the
    // cards are in the editor.
    struct OpenStep {
        bool opened = false;
        std::vector<DeckChoice> decks;  // to choose from, when not empty
        std::string question;           // asking which, for the chooser
    };
    OpenStep open_input(const quizdeck::InputToOpen& input, const std::optional<std::string>& deck, Replace replace);

    // The question asked before a drop replaces changed cards.
    static WindowMessage replace_question(const std::filesystem::path& file);

    // The user closes the window: a Write still waiting for the lock is
    // finished first, then the files a stopped run left open are closed and
    // the scratch files deleted, under the scratch folder's lock. Shows
    // nothing but that Write's message, if any. False while another program
    // holds the lock: nothing is done yet, and the window stays open, its
    // event loop running, and asks again after kLockRetryInterval until true
    // comes back: the files deleted, or, once the lock has been held for the
    // options' lock_patience, left where they are (another window's own exit
    // cleanup takes them). Once true, true at once.
    bool try_close() noexcept;

    // The program ends now (a signal, the end of the session): the same as
    // try_close, but with one try for the lock and no waiting; a Write still
    // waiting is given up. Shows nothing; runs once, however often it is
    // called, and not at all after try_close() gave true.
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
    // Until when a Write, and a close, wait for the scratch folder's lock.
    std::optional<std::chrono::steady_clock::time_point> write_deadline_, close_deadline_;
    bool closed_ = false;

    std::optional<compile::WriteOutcome> try_write();
    // Selects the editor's line `line` (from 1), when it has one.
    void select_card_line(std::size_t line);
    // One try at closing; false while another program holds the lock and
    // `until` has not passed.
    bool close_unless_held(std::chrono::steady_clock::time_point until) noexcept;
    // Closes the files, and deletes the scratch files when `lock` is held.
    void finish_closing(const std::filesystem::path* folder, const platform::ScratchLock* lock) noexcept;
};

}  // namespace ui
