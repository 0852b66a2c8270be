// What a screen reader calls a box. MSAA and UI Automation name an edit box
// after the label just above it in the stacking order; the window's labels
// lie under every box (each box is drawn over its label's end), so each box
// answers with its name itself.
#pragma once

#include "ui/win32/windows_api.h"

#include <string>

namespace ui::win32 {

// From now on the control's accessible object (MSAA, and UI Automation
// through it) has `name` as its name; everything else stays the system's.
void give_accessible_name(HWND control, const std::wstring& name);

}  // namespace ui::win32
