// Records and dismisses every message box the window opens while a test
// drives it, so a click that shows a box does not wait for a user.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QTimer>

struct SeenMessageBox {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    QStringList buttons;
    QFont font;
};

class MessageBoxWatcher : public QObject {
public:
    MessageBoxWatcher() {
        connect(&timer_, &QTimer::timeout, this, [this] { dismiss_open_box(); });
        timer_.start(10);
    }

    const QList<SeenMessageBox>& seen() const { return seen_; }

private:
    void dismiss_open_box() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        SeenMessageBox seen{box->windowTitle(), box->text(), box->icon(), {}, box->font()};
        for (QAbstractButton* button : box->buttons()) seen.buttons << button->text();
        seen_ << seen;
        box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->reject();
    }

    QTimer timer_;
    QList<SeenMessageBox> seen_;
};
