#include "ui/lock_retries.h"

namespace ui {

void LockRetries::press_write() {
    if (controller_.write_waiting()) return;  // the Write pressed before is still to be made
    write_timer_ended();
}

void LockRetries::write_timer_ended() {
    if (!controller_.press_write()) write_.start();
}

bool LockRetries::close() {
    write_.stop();
    close_.stop();
    if (controller_.try_close()) return true;
    close_.start();
    return false;
}

}  // namespace ui
