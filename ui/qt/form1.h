// The program's one window: the card editor, the output path and calculator
// name, the Write and About buttons and the typing instructions. Controls sit
// at fixed places; resizing the window moves none of them. What the buttons
// and closing do is the window controller's; this class makes the widgets
// and forwards their events.
#pragma once

#include <QTimer>
#include <QWidget>

#include <memory>

#include "ui/qt/qt_card_editor.h"
#include "ui/qt/qt_deck_chooser.h"
#include "ui/qt/qt_message_box.h"
#include "ui/qt/qt_window_boxes.h"
#include "ui/lock_retries.h"
#include "ui/window_controller.h"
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
    // With `seams`: where the Write command keeps its scratch files (by
    // default the shared scratch folder) and which message box to show.
    explicit Form1(WindowSeams seams, QWidget* parent = nullptr);
    ~Form1() override;

    // The window's size inside its frame, in pixels.
    static constexpr int kClientWidth = window_layout::kClientWidth / window_layout::kTwipsPerPixel;
    static constexpr int kClientHeight = window_layout::kClientHeight / window_layout::kTwipsPerPixel;

    WindowController& controller() { return *controller_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    // A file dropped anywhere on the window opens, as it does on the boxes.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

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

    std::unique_ptr<QtCardEditor> editor_;
    std::unique_ptr<QtWindowBoxes> boxes_;
    QtMessageBox messages_;
    QtDeckChooser decks_;
    std::unique_ptr<WindowController> controller_;
    // While another program holds the scratch folder's lock, a Write and a
    // close are tried again from the event loop, which runs on meanwhile.
    class RetryQTimer final : public RetryTimer {
    public:
        RetryQTimer() {
            timer.setSingleShot(true);  // never again while a message box of the last try is open
            timer.setInterval(kLockRetryInterval);
        }
        void start() override { timer.start(); }
        void stop() override { timer.stop(); }
        QTimer timer;
    };
    RetryQTimer write_retry_, close_retry_;
    std::unique_ptr<LockRetries> retries_;
};

}  // namespace ui
