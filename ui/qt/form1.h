// The program's one window: the card editor, the output path and calculator
// name, the Write and About buttons and the typing instructions. Controls sit
// at fixed places; resizing the window moves none of them.
#pragma once

#include <QWidget>

#include <memory>

#include "compile/working_state.h"
#include "ui/qt/qt_message_box.h"
#include "ui/window_layout.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {

class CardEditorWidget;

class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    // The window's size inside its frame, in pixels.
    static constexpr int kClientWidth = window_layout::kClientWidth / window_layout::kTwipsPerPixel;
    static constexpr int kClientHeight = window_layout::kClientHeight / window_layout::kTwipsPerPixel;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Command1_Click();  // Write
    void Command2_Click();  // About

    QPushButton* Command2;
    CardEditorWidget* Text3;
    QLineEdit* Text2;
    QLineEdit* Text1;
    QPushButton* Command1;
    QLabel* Label3;
    QLabel* Label2;
    QLabel* Label1;

    // Lives as long as the window: every Write run works in it.
    std::unique_ptr<compile::WorkingState> state_;
    QtMessageBox messages_;
};

}  // namespace ui
