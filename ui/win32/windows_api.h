// <windows.h> for the window's code. Its MessageBox macro (MessageBoxA or
// MessageBoxW) would rename the Write command's compile::MessageBox wherever
// both are seen; the window calls MessageBoxW by its own name.
#pragma once

#include <windows.h>

#undef MessageBox
