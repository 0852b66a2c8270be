/*
 * Shows either a usage text or the messages of one build of all the files given, then holds the
 * console open until Enter. The build's status is kept across the wait and returned.
 */
#include "cli/started_alone.h"

#include "cli/exit_status.h"

namespace quizdeck {

int run_started_alone(const std::vector<std::string>& arguments, const CommandLineRun& run, std::FILE* in,
                      std::FILE* out) {
    int status = kExitSuccess;
    if (arguments.empty()) {
        std::fputs("quizdeck.exe is Quizdeck's command-line tool: it turns card files into TI-83 Plus decks\n"
                   "(.8xp). Run it from a command prompt or PowerShell in the folder of your cards:\n"
                   "\n"
                   "  .\\quizdeck.exe build cards.txt\n"
                   "  .\\quizdeck.exe help\n"
                   "\n"
                   "Or drop card files on quizdeck.exe: each becomes a deck beside it.\n"
                   "The window is quizdeck-gui.exe, in the same folder.\n",
                   out);
    } else {
        std::vector<std::string> build{"build"};
        build.insert(build.end(), arguments.begin(), arguments.end());
        status = run(build);
        // Puts the build's messages out before the prompt below.
        std::fflush(stderr);
    }
    std::fputs("\nPress Enter to close this window.\n", out);
    std::fflush(out);
    // Reads the whole line, not one key; the end of input also stops it, so a closed `in` cannot
    // hang the program.
    for (int c = std::fgetc(in); c != EOF && c != '\n'; c = std::fgetc(in)) {
    }
    return status;
}

}  // namespace quizdeck
