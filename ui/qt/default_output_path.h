// Where the deck goes unless the user says otherwise: "Quizdeck.8xp" on the
// user's desktop, or in the home folder when there is no desktop folder.
#pragma once

#include <QString>

#include "ui/window_texts.h"

namespace ui {

QString default_output_path();

}  // namespace ui
