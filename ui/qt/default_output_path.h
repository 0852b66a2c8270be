// Where the deck goes unless the user says otherwise: "Quizdeck.8xp" on the
// user's desktop, or in the home folder when there is no desktop folder.
#pragma once

#include <QString>

namespace ui {

inline constexpr const char* kDefaultDeckFileName = "Quizdeck.8xp";

QString default_output_path();

}  // namespace ui
