// quizdeck: build, check and read back calculator decks from the command line.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>

#include "cli/build_command.h"
#include "cli/command_words.h"
#include "cli/dump_command.h"
#include "cli/exit_status.h"
#include "cli/standard_output.h"
#include "platform/console.h"
#include "platform/interrupt_cleanup.h"

namespace {

// "quizdeck biuld": name the command the user most likely meant.
int unknown_command(const CLI::App& app, const std::string& typed) {
    const auto commands = quizdeck::command_names(app);
    std::string message = "quizdeck: unknown command \"" + typed + "\"";
    if (const auto meant = quizdeck::likely_command(typed, commands)) {
        message += " (did you mean \"" + *meant + "\"?)";
    } else {
        message += "; the commands are";
        for (std::size_t i = 0; i < commands.size(); ++i) {
            message += (i == 0 ? " " : i + 1 == commands.size() ? " and " : ", ") + commands[i];
        }
        message += " (quizdeck --help tells more)";
    }
    std::fprintf(stderr, "%s\n", message.c_str());
    return quizdeck::kExitUsage;
}

// The first word that is not an option names the command; the tool itself
// takes no option with a value.
std::optional<std::string> command_word(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] != '-') return std::string(argv[i]);
    }
    return std::nullopt;
}

bool is_command(const CLI::App& app, const std::string& word) {
    const auto commands = quizdeck::command_names(app);
    return std::find(commands.begin(), commands.end(), word) != commands.end();
}

}  // namespace

static int run(int argc, const char* const* argv) {
    CLI::App app{"Builds TI-83 Plus quiz decks (.8xp) from card lists, checks them and reads them back.",
                 "quizdeck"};
    app.set_version_flag("-V,--version", std::string("quizdeck ") + QUIZDECK_VERSION);
    app.require_subcommand(1);
    app.footer("Examples:\n"
               "  quizdeck build french.txt       write french.8xp, calculator name FRENCH\n"
               "  quizdeck check *.txt            check card files, write nothing\n"
               "  quizdeck help build             the options of one command");

    quizdeck::BuildRequest build_request, check_request;
    auto* build = quizdeck::add_build_command(app, build_request);
    auto* check = quizdeck::add_check_command(app, check_request);
    quizdeck::DumpRequest dump_request;
    quizdeck::add_dump_command(app, dump_request);

    std::string help_topic;
    auto* help = app.add_subcommand("help", "Show the help of quizdeck or of one COMMAND");
    help->add_option("COMMAND", help_topic, "The command to explain");
    help->footer("Examples:\n"
                 "  quizdeck help build");

    // Hidden: the words tab completion offers (the shell scripts in
    // packaging/completions ask for them).
    if (argc >= 2 && std::string(argv[1]) == "--completion-words") {
        quizdeck::print_completion_words(app, argc >= 3 ? argv[2] : "", stdout);
        return quizdeck::kExitSuccess;
    }
    if (const auto word = command_word(argc, argv); word && !is_command(app, *word)) {
        return unknown_command(app, *word);
    }

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? quizdeck::kExitSuccess : quizdeck::kExitUsage;
    }

    if (*help) {
        // app.help() would explain the help command itself, now that it ran.
        if (help_topic.empty()) {
            std::fputs(app.get_formatter()->make_help(&app, "quizdeck", CLI::AppFormatMode::Normal).c_str(), stdout);
        } else if (is_command(app, help_topic)) {
            std::fputs(app.get_subcommand(help_topic)->help("quizdeck").c_str(), stdout);
        } else {
            return unknown_command(app, help_topic);
        }
        return quizdeck::kExitSuccess;
    }
    if (*build) return quizdeck::run_build(build_request, stdout, stderr);
    if (*check) return quizdeck::run_build(check_request, stdout, stderr);
    return quizdeck::run_dump(dump_request, stdout, stderr);
}

int main(int argc, char** argv) {
    platform::install_interrupt_cleanup();
    platform::prepare_standard_streams();
    const std::vector<std::string> arguments = platform::command_line_arguments(argc, argv);
    std::vector<const char*> argument_pointers;
    for (const auto& argument : arguments) argument_pointers.push_back(argument.c_str());
    return quizdeck::finish_standard_output(
        run(static_cast<int>(argument_pointers.size()), argument_pointers.data()), stdout, stderr);
}
