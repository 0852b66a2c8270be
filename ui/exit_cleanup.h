// What the window leaves behind when it closes: nothing of the Write
// command's scratch files, wherever the platform lets them go.
#pragma once

#include <filesystem>

namespace ui {

// Deletes the one file `Path`; every error (no such file, no permission,
// file in use) is ignored.
void RKill(const std::filesystem::path& Path) noexcept;

// Deletes the three scratch files by name from the folder the Write command
// keeps them in, whether or not a run ever made them. Shows nothing.
void exit_cleanup() noexcept;

}  // namespace ui
