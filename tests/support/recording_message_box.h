// A message box that remembers what it was asked to show.
#pragma once

#include <vector>

#include "compile/message_box.h"

namespace testing_support {

class RecordingMessageBox : public compile::MessageBox {
public:
    void show(const compile::Message& message) override { shown.push_back(message); }
    std::vector<compile::Message> shown;
};

}  // namespace testing_support
