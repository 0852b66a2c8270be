// Where the deck goes unless the user says otherwise: "Quizdeck.8xp" on the
// user's Desktop.
#pragma once

#include <string>

namespace ui::win32 {

std::wstring default_output_path();

}  // namespace ui::win32
