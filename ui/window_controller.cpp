#include "ui/window_controller.h"

#include <algorithm>
#include <exception>
#include <new>
#include <variant>

#include "text/utf8.h"
#include "text/windows1252.h"
#include "ui/about_text.h"
#include "ui/card_text_conversion.h"
#include "ui/exit_cleanup.h"
#include "platform/native_path.h"

namespace ui {
namespace {

// Hands the Write command's messages on to the window's message box.
class WriteCommandMessages final : public compile::MessageBox {
public:
    explicit WriteCommandMessages(WindowMessageBox& messages) : messages_(messages) {}
    void show(const compile::Message& message) override { messages_.show(from_write_command(message)); }

private:
    WindowMessageBox& messages_;
};

WindowMessage no_calculator_form(const text::NoWindows1252Form& found, bool in_name) {
    return {no_calculator_form_warning(found, in_name), compile::MessageIcon::Warning, std::nullopt};
}

// True when `after` is `before` without its last CR LF.
bool lost_final_line_break(const std::string& before, const std::string& after) {
    return after.size() + 2 == before.size() && before.ends_with("\r\n") &&
           before.compare(0, after.size(), after) == 0;
}

}  // namespace

WindowMessage from_write_command(const compile::Message& message) {
    std::optional<std::string> title;
    if (message.title) title = text::windows1252_to_utf8(*message.title);
    return {text::windows1252_to_utf8(message.text), message.icon, std::move(title)};
}

WindowController::WindowController(const CardEditor& editor, WindowBoxes& boxes, WindowMessageBox& messages,
                                   DeckChooser& decks, compile::WriteOptions options)
    : editor_(editor),
      boxes_(boxes),
      messages_(messages),
      decks_(decks),
      options_(std::move(options)),
      unchanged_(editor.text()),
      state_(std::make_unique<compile::WorkingState>()) {}

WindowController::~WindowController() = default;

std::optional<compile::WriteOutcome> WindowController::press_write() {
    if (!write_deadline_) write_deadline_ = std::chrono::steady_clock::now() + options_.lock_patience;
    const auto outcome = try_write();
    if (outcome) write_deadline_.reset();
    return outcome;
}

std::optional<compile::WriteOutcome> WindowController::try_write() {
    const auto cards = card_text_to_windows1252(text::encode_utf8(editor_.text()));
    if (const auto* found = std::get_if<text::NoWindows1252Form>(&cards)) {
        messages_.show(no_calculator_form(*found, false));
        select_card_line(found->line);
        return compile::WriteOutcome::Stopped;
    }
    const auto name = card_text_to_windows1252(boxes_.name());
    if (const auto* found = std::get_if<text::NoWindows1252Form>(&name)) {
        messages_.show(no_calculator_form(*found, true));
        return compile::WriteOutcome::Stopped;
    }

    // One try for the lock; the event loop runs on while another program
    // holds it. A folder or lock file that cannot be had at all is the
    // Write command's to report, as is giving up the wait.
    std::optional<platform::ScratchLock> lock;
    bool failed = false;
    try {
        lock = platform::try_lock_scratch_folder(options_.folder());
    } catch (const std::exception&) {
        failed = true;
    }
    if (!lock && !failed && std::chrono::steady_clock::now() < *write_deadline_) return std::nullopt;

    const std::string& before = std::get<std::string>(cards);
    std::string editor_text = before;
    WriteCommandMessages write_messages(messages_);
    compile::WriteOutcome outcome;
    if (lock) {
        outcome = compile::write_command(*state_, editor_text, std::get<std::string>(name), boxes_.path(),
                                         write_messages, *lock, options_);
    } else {
        compile::WriteOptions no_wait = options_;
        no_wait.lock_patience = std::chrono::milliseconds(0);
        outcome = compile::write_command(*state_, editor_text, std::get<std::string>(name), boxes_.path(),
                                         write_messages, no_wait);
    }

    // The command drops one final line break from the editor: take just that
    // off, so the rest of the text, the caret and the undo history stay.
    if (editor_text != before) {
        if (lost_final_line_break(before, editor_text)) {
            boxes_.drop_final_line_break();
        } else {
            boxes_.set_cards(text::windows1252_to_utf8(editor_text));
        }
    }
    if (outcome == compile::WriteOutcome::Written) unchanged_ = editor_.text();
    if (outcome == compile::WriteOutcome::Stopped) select_card_line(state_->stopped_at_line);
    return outcome;
}

void WindowController::select_card_line(std::size_t line) {
    if (line == 0) return;
    // Lines end where the Write command's split ends them: at a CR, with
    // the LF after it.
    const std::u32string cards = editor_.text();
    std::size_t start = 0;
    for (std::size_t at = 1; at < line; ++at) {
        const std::size_t end = cards.find(U'\r', start);
        if (end == std::u32string::npos) return;
        start = end + (cards.compare(end, 2, U"\r\n") == 0 ? 2 : 1);
    }
    const std::size_t end = std::min(cards.find(U'\r', start), cards.size());
    boxes_.select_cards(start, end - start);
}

WindowMessage WindowController::replace_question(const std::filesystem::path& file) {
    return {"The cards were changed since they were last opened or written. Replace them with the cards of " +
                platform::utf8_from_path(file.filename()) + "?",
            compile::MessageIcon::Warning, std::nullopt};
}

bool WindowController::open_file(const std::filesystem::path& file, Replace replace) {
    const quizdeck::InputToOpen input{file, std::nullopt};
    const OpenStep step = open_input(input, std::nullopt, replace);
    if (step.decks.empty()) return step.opened;
    const auto chosen = decks_.choose(step.question, step.decks);
    if (!chosen || *chosen >= step.decks.size()) return false;
    return open_input(input, step.decks[*chosen].name, replace).opened;
}

WindowController::OpenStep WindowController::open_input(const quizdeck::InputToOpen& input,
                                                        const std::optional<std::string>& deck, Replace replace) {
    const std::string shown = platform::utf8_from_path(input.path.filename());
    OpenedFile opened;
    try {
        opened = read_card_file(input, deck);
    } catch (const std::bad_alloc&) {
        messages_.show({shown + ": cannot open: there is not enough memory to read it", compile::MessageIcon::Warning,
                        std::nullopt});
        return {};
    } catch (const std::exception& e) {
        messages_.show({shown + ": cannot open: " + e.what(), compile::MessageIcon::Warning, std::nullopt});
        return {};
    }
    if (opened.outcome == OpenedFile::Outcome::ChooseDeck) {
        return {false, std::move(opened.decks), std::move(opened.question)};
    }
    if (opened.outcome == OpenedFile::Outcome::NotRead) {
        if (opened.message) messages_.show(*opened.message);
        return {};
    }
    if (replace == Replace::AskIfChanged && editor_.text() != unchanged_ &&
        !messages_.confirm(replace_question(input.path))) {
        return {};
    }
    boxes_.set_cards(opened.cards);
    boxes_.set_name(opened.name);
    boxes_.set_path(opened.deck);
    unchanged_ = editor_.text();
    if (opened.message) messages_.show(*opened.message);
    return {true, {}, {}};
}

void WindowController::press_about() {
    messages_.show({about_text(), compile::MessageIcon::Information, std::string(kAboutTitle)});
}

bool WindowController::try_close() noexcept {
    if (closed_) return true;
    // The Write pressed last is made, or fails, before the files go.
    try {
        if (write_deadline_ && !press_write()) return false;
    } catch (...) {
        write_deadline_.reset();  // out of memory, say: the window still closes
    }
    if (!close_deadline_) close_deadline_ = std::chrono::steady_clock::now() + options_.lock_patience;
    return close_unless_held(*close_deadline_);
}

void WindowController::close() noexcept {
    if (closed_) return;
    write_deadline_.reset();
    close_unless_held(std::chrono::steady_clock::time_point::min());
}

bool WindowController::close_unless_held(std::chrono::steady_clock::time_point until) noexcept {
    try {
        const std::filesystem::path folder = options_.folder();
        const auto lock = platform::try_lock_scratch_folder(folder);
        if (!lock && std::chrono::steady_clock::now() < until) return false;
        // Never in the middle of another window's Write run, which needs its
        // scratch files until it ends: held too long, they are left.
        finish_closing(lock ? &folder : nullptr, lock ? &*lock : nullptr);
    } catch (...) {
        finish_closing(nullptr, nullptr);  // no folder or no lock file: no run made files there
    }
    return true;
}

void WindowController::finish_closing(const std::filesystem::path* folder, const platform::ScratchLock* lock) noexcept {
    closed_ = true;
    // A run that stopped early may leave its files open; Windows deletes no
    // file that is still open.
    state_->channels.close_all();
    if (folder && lock) exit_cleanup(*folder, *lock);
}

}  // namespace ui
