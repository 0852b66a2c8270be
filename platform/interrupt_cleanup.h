// Readies a program that writes decks for the ways it can be stopped short.
// Called once, at the start of main, by the window and by the command-line
// tool alike.
#pragma once

namespace platform {

// After this call:
// - an interrupt (Ctrl-C, a kill asking the program to end, a closed
//   terminal) first removes the temporary file of a deck being written, then
//   ends the program as it would have ended anyway; the old deck stays;
// - a file-size limit (`ulimit -f`) no longer ends the program: the write
//   fails with an error, which the caller reports like a full disk.
// An interrupt the program was started to ignore stays ignored.
void install_interrupt_cleanup();

}  // namespace platform
