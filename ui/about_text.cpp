/*
 * Builds the About text afresh on each call from two fixed paragraphs, leaving line wrapping to
 * whatever displays it.
 */
#include "ui/about_text.h"

namespace ui {

std::string about_text() {
    // Adjacent literals are joined with nothing between them, so each piece but the last has to
    // end in its own space, or two words would run together.
    const std::string what_it_is =
        "This utility makes quizdecks: sets of study cards for Memoriquest, the quiz program for "
        "the TI-83+. Its source code does not come with it, but you may have it on request. "
        "Errors are trapped well, though not perfectly: an error most likely comes from a wrong "
        "input, so check your cards first; if it still happens, please report it to the author.";
    // The MIT licence in plain words; LICENSE holds it in full.
    const std::string terms =
        "Copyright (c) 2026 The Quizdeck developers. This is free software under the MIT licence: "
        "you may use, copy, change, publish, pass on and even sell it, free of charge or not, as long "
        "as this copyright notice and these terms go with every copy. It comes as it is, without "
        "warranty of any kind; the authors are not liable for any damage, loss or claim that comes "
        "from it or from using it.";
    return what_it_is + "\n\n" + terms;
}

}  // namespace ui
