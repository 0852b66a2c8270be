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
    // Keyboard layouts with dead keys deliver the grave accent through the
    // input method rather than as a key press; it is still typed.
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    // Passes one typed character through the typing aid; false when the
    // editor should insert it the ordinary way.
    bool compose(char32_t typed);
};

}  // namespace ui
