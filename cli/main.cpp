// quizdeck: build, check and read back calculator decks from the command line.
#include <new>

#include "cli/command_line.h"
#include "cli/exit_status.h"
#include "cli/standard_output.h"
#include "cli/started_alone.h"
#include "platform/console.h"
#include "platform/interrupt_cleanup.h"

int main(int argc, char** argv) {
    platform::install_interrupt_cleanup();
    platform::prepare_standard_streams();
    try {
        std::vector<std::string> arguments = platform::command_line_arguments(argc, argv);
        if (!arguments.empty()) arguments.erase(arguments.begin());  // the program's own name
        const auto run = [](const std::vector<std::string>& words) {
            return quizdeck::run_command_line(words, stdout, stderr);
        };
        // Started from Explorer, the console closes with the program: what it says waits for Enter.
        const int status = platform::console_is_its_own() ? quizdeck::run_started_alone(arguments, run, stdin, stdout)
                                                          : run(arguments);
        return quizdeck::finish_standard_output(status, stdout, stderr);
    } catch (const std::bad_alloc&) {
        // The commands catch it themselves, naming the file they read.
        quizdeck::report_out_of_memory(nullptr, stderr);
        return quizdeck::kExitProblems;
    }
}
