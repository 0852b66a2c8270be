#include "ui/qt/qt_deck_chooser.h"

#include <QInputDialog>
#include <QLabel>
#include <QListView>
#include <QScreen>
#include <QStringList>

#include <algorithm>

#include "ui/window_texts.h"

namespace ui {

std::optional<std::size_t> QtDeckChooser::choose(const std::string& question, const std::vector<DeckChoice>& decks) {
    QStringList items;
    for (const DeckChoice& deck : decks) items << QString::fromStdString(deck_choice_text(deck));
    QInputDialog dialog(parent_);
    dialog.setObjectName(QStringLiteral("DeckChooser"));
    dialog.setWindowTitle(QString::fromUtf8(kApplicationTitle));
    dialog.setLabelText(QString::fromStdString(question));
    dialog.setOption(QInputDialog::UseListViewForComboBoxItems);
    dialog.setComboBoxItems(items);
    // The question holds the file's name, which is the user's text, not markup.
    for (auto* label : dialog.findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
    dialog.setTextValue(items.front());
    if (auto* list = dialog.findChild<QListView*>()) list->setAccessibleName(QString::fromUtf8(kDeckListName));
    // Over the middle of the window, even before the window system has
    // placed it (a file given at start) or when it sits on another screen.
    if (parent_ != nullptr) {
        dialog.ensurePolished();
        dialog.adjustSize();
        QPoint at = parent_->frameGeometry().center() - dialog.rect().center();
        // Kept on the window's screen, where the window is near its edge.
        if (const QScreen* screen = parent_->screen()) {
            const QRect area = screen->availableGeometry();
            at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - dialog.width())));
            at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - dialog.height())));
        }
        dialog.move(at);
    }
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const auto index = items.indexOf(dialog.textValue());
    if (index < 0) return std::nullopt;
    return static_cast<std::size_t>(index);
}

}  // namespace ui
