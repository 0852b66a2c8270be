// The window's two retries while another program holds the scratch folder's
// lock: a Write, and a close, tried again after kLockRetryInterval while the
// window's event loop runs on. Each toolkit gives two one-shot timers; when
// they start and stop, and what each try does, is decided here once.
#pragma once

#include "ui/window_controller.h"

namespace ui {

// A one-shot timer of the toolkit's, kLockRetryInterval long: the window
// calls back into LockRetries when it ends.
class RetryTimer {
public:
    virtual ~RetryTimer() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
};

class LockRetries {
public:
    LockRetries(WindowController& controller, RetryTimer& write, RetryTimer& close)
        : controller_(controller), write_(write), close_(close) {}

    // The Write button; a press while a Write waits for the lock adds nothing.
    void press_write();
    // The write timer ended: one more try. A timer starts again only after a
    // try, so none ends inside a message box the try opened.
    void write_timer_ended();
    // The user closes the window, or the close timer ended: true once the
    // window may go (its scratch files seen to); false while the lock is
    // held, the close timer started for the next try. A Write still waiting
    // is made, or fails, by the close.
    bool close();

private:
    WindowController& controller_;
    RetryTimer& write_;
    RetryTimer& close_;
};

}  // namespace ui
