// The list of an Anki package's decks to open one of, on Qt: a list dialog
// with each deck's card count.
#pragma once

#include "ui/card_file.h"

class QWidget;

namespace ui {

class QtDeckChooser final : public DeckChooser {
public:
    explicit QtDeckChooser(QWidget* parent) : parent_(parent) {}
    std::optional<std::size_t> choose(const std::string& question, const std::vector<DeckChoice>& decks) override;

private:
    QWidget* parent_;
};

}  // namespace ui
