// The card editor (`Text3`): a plain multi-line text box whose typed
// characters pass the accent typing aid before they go in.
#pragma once

#include <QPlainTextEdit>

namespace ui {

class CardEditorWidget : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CardEditorWidget(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace ui
