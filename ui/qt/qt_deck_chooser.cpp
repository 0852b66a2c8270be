#include "ui/qt/qt_deck_chooser.h"

#include <QInputDialog>
#include <QLabel>
#include <QStringList>

#include "ui/window_texts.h"

namespace ui {

std::optional<std::size_t> QtDeckChooser::choose(const std::string& file, const std::vector<DeckChoice>& decks) {
    QStringList items;
    for (const DeckChoice& deck : decks) items << QString::fromStdString(deck_choice_text(deck));
    QInputDialog dialog(parent_);
    dialog.setObjectName(QStringLiteral("DeckChooser"));
    dialog.setWindowTitle(QString::fromUtf8(kApplicationTitle));
    dialog.setLabelText(QString::fromStdString(deck_choice_question(file)));
    dialog.setOption(QInputDialog::UseListViewForComboBoxItems);
    dialog.setComboBoxItems(items);
    // The question holds the file's name, which is the user's text, not markup.
    for (auto* label : dialog.findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
    dialog.setTextValue(items.front());
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const auto index = items.indexOf(dialog.textValue());
    if (index < 0) return std::nullopt;
    return static_cast<std::size_t>(index);
}

}  // namespace ui
