// The page's window: the controls' layout for the page to build, and the
// window's events (a typed key, Write, About) run through the same rules as
// the desktop windows. The page's JavaScript only creates the elements and
// forwards events here; every card rule stays in C++.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <span>
#include <fstream>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "calcfile/program_file_reader.h"
#include "core/card_set_reader.h"
#include "import/file_kind.h"
#include "platform/file_mode.h"
#include "text/utf8.h"
#include "text/windows1252.h"
#include "ui/accent_key_handler.h"
#include "ui/window_controller.h"
#include "ui/window_layout.h"
#include "ui/window_texts.h"
#include "web/page_editor.h"

namespace web {
namespace {

using emscripten::val;
namespace layout = ui::window_layout;

// The page's files live in the browser's memory only: the scratch files of
// a Write run, and the deck until it is handed to the browser as a download.
const std::filesystem::path kScratchFolder = "/scratch";
const std::filesystem::path kDeckFolder = "/decks";

const char* kind_name(layout::Kind kind) {
    switch (kind) {
        case layout::Kind::Button: return "button";
        case layout::Kind::Label: return "label";
        case layout::Kind::TextBox: return "textbox";
        case layout::Kind::Editor: return "editor";
    }
    return "";
}

const char* icon_name(compile::MessageIcon icon) {
    switch (icon) {
        case compile::MessageIcon::None: return "none";
        case compile::MessageIcon::Information: return "information";
        case compile::MessageIcon::Warning: return "warning";
    }
    return "none";
}

// The deck's file name: what follows the path box's last / or \ (the path
// box may hold a Windows path, as the desktop window's default does).
std::string deck_file_name(const std::string& path_box) {
    const auto slash = path_box.find_last_of("/\\");
    return slash == std::string::npos ? path_box : path_box.substr(slash + 1);
}

std::string read_whole_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The page's message box: `show` is the page's function (text, icon,
// title), which opens a modal dialog; a question goes to the browser's own
// modal confirm box, whose answer comes back at once.
class PageMessages final : public ui::WindowMessageBox {
public:
    explicit PageMessages(val show) : show_(std::move(show)) {}
    void show(const ui::WindowMessage& message) override {
        show_(message.text, std::string(icon_name(message.icon)), message.title.value_or(ui::kApplicationTitle));
    }
    bool confirm(const ui::WindowMessage& message) override {
        return val::global("window").call<bool>("confirm", message.text);
    }

private:
    val show_;
};

// The page asks which deck of a package to open in a dialog of its own,
// whose answer comes after the call (PageWindow::open_file): the controller
// never asks this one.
class UnaskedDeckChooser final : public ui::DeckChooser {
public:
    std::optional<std::size_t> choose(const std::string&, const std::vector<ui::DeckChoice>&) override {
        return std::nullopt;
    }
};

// The name box, the path box and the editor's text as the controller sees
// them. The path box names the download; the deck is written to the page's
// deck folder under that name.
class PageBoxes final : public ui::WindowBoxes {
public:
    PageBoxes(PageEditor& editor, val name_box, val path_box, val reveal_cards)
        : editor_(editor),
          name_box_(std::move(name_box)),
          path_box_(std::move(path_box)),
          reveal_cards_(std::move(reveal_cards)) {}

    void set_cards(std::string_view utf8) override { editor_.set_value(std::string(utf8)); }
    void drop_final_line_break() override { editor_.drop_final_line_break(); }
    // The page scrolls the selection into view and focuses the editor once
    // the message about it is closed.
    void select_cards(std::size_t start, std::size_t length) override {
        editor_.set_selection_start(start);
        editor_.set_selection_length(length);
        if (reveal_cards_.typeOf().as<std::string>() == "function") reveal_cards_();
    }
    std::string name() const override { return name_box_["value"].as<std::string>(); }
    void set_name(std::string_view utf8) override { name_box_.set("value", std::string(utf8)); }
    std::filesystem::path path() const override {
        return kDeckFolder / deck_file_name(path_box_["value"].as<std::string>());
    }
    void set_path(const std::filesystem::path& path) override { path_box_.set("value", path.filename().string()); }

private:
    PageEditor& editor_;
    val name_box_;
    val path_box_;
    val reveal_cards_;
};

}  // namespace

// The controls in creation order, in CSS pixels (15 twips to one), with
// their texts: for the page to create its elements from.
val window_layout() {
    val controls = val::array();
    for (const layout::Control* control : layout::kControls) {
        const layout::Box px = layout::to_pixels(control->box);
        val c = val::object();
        c.set("name", std::string(control->name));
        c.set("kind", std::string(kind_name(control->kind)));
        c.set("left", px.left);
        c.set("top", px.top);
        c.set("width", px.width);
        c.set("height", px.height);
        c.set("tabIndex", control->tab_index);
        // The path box names the download; the page has no folders.
        c.set("text", control == &layout::Text1 ? std::string(ui::kDefaultDeckFileName) : std::string(control->text));
        if (control == &layout::Text2) c.set("maxLength", layout::kMaxNameLength);
        // A label names the box it stands before, for a screen reader.
        for (const layout::LabelFor& pair : layout::kLabelsFor) {
            if (pair.label == control) c.set("labelFor", std::string(pair.box->name));
        }
        controls.call<void>("push", c);
    }
    val window = val::object();
    window.set("title", std::string(ui::kWindowTitle));
    window.set("applicationTitle", std::string(ui::kApplicationTitle));
    window.set("width", layout::kClientWidth / layout::kTwipsPerPixel);
    window.set("height", layout::kClientHeight / layout::kTwipsPerPixel);
    window.set("fontFamily", std::string(layout::kWindowFont.family));
    window.set("fontPixelSize", layout::kWindowFont.pixel_size);
    window.set("cardEditorName", std::string(layout::kCardEditorName));
    window.set("controls", controls);
    return window;
}

// Whether opening these bytes (a Uint8Array) takes the build that reads Anki
// packages (a zip or an SQLite database), when this build does not. Only
// their start is copied in: the kind of a file of any size is told by its
// first bytes, and the page's memory never grows for a large one.
bool needs_package_reader(const val& bytes) {
#if QUIZDECK_ANKI_PACKAGES
    (void)bytes;
    return false;
#else
    constexpr int kHead = 512;
    const auto start = emscripten::convertJSArrayToNumberVector<std::uint8_t>(bytes.call<val>("subarray", 0, kHead));
    const auto kind = quizdeck::non_text_kind(std::string(start.begin(), start.end()));
    return kind == quizdeck::FileKind::Zip || kind == quizdeck::FileKind::Sqlite;
#endif
}

class PageWindow {
public:
    // `elements`: {editor, name, path} (the textarea and the two inputs) and
    // revealCards, the page's function that shows the editor's selection;
    // `show_message`: the page's modal message box.
    PageWindow(val elements, val show_message)
        : editor_(elements["editor"]),
          boxes_(editor_, elements["name"], elements["path"], elements["revealCards"]),
          messages_(std::move(show_message)),
          controller_(editor_, boxes_, messages_, decks_, prepared_options()) {}

    // A character typed into the card editor (`key` is the keyboard event's
    // key, one character). True when the page must not insert it itself: the
    // typing aid has put its character in, or used the key up.
    bool typed_key(const std::string& key) {
        const auto chars = text::decode_utf8(key);
        if (!chars || chars->size() != 1) return false;
        const ui::AidedKey aided = ui::aided_key(editor_, (*chars)[0]);
        if (aided.as_typed) return false;  // typed goes in as the browser types it
        if (!aided.consumed) editor_.insert(text::encode_utf8(std::u32string(1, aided.character)));
        return true;
    }

    // The Write button. Returns {fileName, bytes, cards, name} for the page
    // to save (the deck's card count and calculator name, for its status
    // line), or null when a message stopped the run.
    val press_write() {
        if (controller_.press_write() != compile::WriteOutcome::Written) return val::null();
        const std::filesystem::path deck = boxes_.path();
        const std::string bytes = read_whole_file(deck);
        std::filesystem::remove(deck);
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
        const calcfile::ProgramFile written = calcfile::parse_program_file(std::span(data, bytes.size()));
        val result = val::object();
        result.set("fileName", deck.filename().string());
        result.set("cards", core::read_card_set(written.body).count);
        result.set("name", text::windows1252_to_utf8(written.name));
        result.set("bytes", val::global("Uint8Array").new_(emscripten::typed_memory_view(
                                bytes.size(), reinterpret_cast<const unsigned char*>(bytes.data()))));
        return result;
    }

    // The About button.
    void press_about() { controller_.press_about(); }

    // The cards the last open_file put into the editor, for the page's
    // status line; -1 when it put none there.
    int opened_cards() const {
        if (!opened_) return -1;
        const std::u32string cards = editor_.text();
        return static_cast<int>(std::count(cards.begin(), cards.end(), U'\n') / 2);  // a line a side
    }

    // A file opened or dropped on the page: `bytes` are its contents, `deck`
    // the deck picked from a package's list ("": none yet). Returns null, or
    // {question, decks, names} when the user is to pick a deck first (the
    // list's texts and the decks' names); the page then calls again with
    // the name picked. Cards changed since the last open or Write are
    // replaced only after the user says so.
    val open_file(const std::string& name, const std::string& bytes, const std::string& deck) {
        const std::filesystem::path file = std::filesystem::path(name).filename().empty()
                                               ? std::filesystem::path("cards")
                                               : std::filesystem::path(name).filename();
        const auto step = controller_.open_input(quizdeck::InputToOpen{file, bytes},
                                                 deck.empty() ? std::nullopt : std::optional<std::string>(deck),
                                                 ui::WindowController::Replace::AskIfChanged);
        opened_ = step.opened;
        if (step.decks.empty()) return val::null();
        val texts = val::array();
        val names = val::array();
        for (const ui::DeckChoice& choice : step.decks) {
            texts.call<void>("push", ui::deck_choice_text(choice));
            names.call<void>("push", choice.name);
        }
        val result = val::object();
        result.set("question", step.question);
        result.set("decks", texts);
        result.set("names", names);
        return result;
    }

private:
    // The folders the page writes in, made before the controller first writes.
    static compile::WriteOptions prepared_options() {
        // The browser's in-memory file system starts with a umask that
        // leaves a new file unwritable even to its owner; take a user's usual.
        platform::use_usual_file_mode_mask();
        std::filesystem::create_directories(kScratchFolder);
        std::filesystem::create_directories(kDeckFolder);
        return {.scratch_folder = kScratchFolder, .durability = platform::Durability::NoFlush};
    }

    PageEditor editor_;
    PageBoxes boxes_;
    PageMessages messages_;
    UnaskedDeckChooser decks_;
    ui::WindowController controller_;
    bool opened_ = false;
};

}  // namespace web

EMSCRIPTEN_BINDINGS(quizdeck_page) {
    emscripten::function("windowLayout", &web::window_layout);
    emscripten::class_<web::PageWindow>("PageWindow")
        .constructor<emscripten::val, emscripten::val>()
        .function("typedKey", &web::PageWindow::typed_key)
        .function("pressWrite", &web::PageWindow::press_write)
        .function("pressAbout", &web::PageWindow::press_about)
        .function("openFile", &web::PageWindow::open_file)
        .function("openedCards", &web::PageWindow::opened_cards);
    emscripten::function("needsPackageReader", &web::needs_package_reader);
}
