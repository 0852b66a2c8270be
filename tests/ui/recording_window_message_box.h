// A window message box that remembers what it was asked to show and gives
// the answer the test chose to every question.
#pragma once

#include <vector>

#include "ui/window_messages.h"

namespace testing_support {

class RecordingWindowMessageBox : public ui::WindowMessageBox {
public:
    void show(const ui::WindowMessage& message) override { shown.push_back(message); }
    bool confirm(const ui::WindowMessage& message) override {
        asked.push_back(message);
        return answer;
    }

    std::vector<ui::WindowMessage> shown;
    std::vector<ui::WindowMessage> asked;
    bool answer = true;  // what confirm() answers: OK
};

}  // namespace testing_support
