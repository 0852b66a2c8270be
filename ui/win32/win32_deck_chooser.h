// The list of an Anki package's decks to open one of, on Win32: a modal
// dialog with a list box of the decks and their card counts, OK and Cancel.
#pragma once

#include "ui/win32/windows_api.h"

#include "ui/card_file.h"

namespace ui::win32 {

// The list box's identifier, for the tests that read it.
inline constexpr int kDeckList = 401;

class Win32DeckChooser final : public DeckChooser {
public:
    explicit Win32DeckChooser(HWND owner) : owner_(owner) {}
    std::optional<std::size_t> choose(const std::string& question, const std::vector<DeckChoice>& decks) override;

private:
    HWND owner_;
};

}  // namespace ui::win32
