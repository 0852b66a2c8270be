#include "cli/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <optional>

#include "cli/build_command.h"
#include "cli/command_words.h"
#include "cli/dump_command.h"
#include "cli/exit_status.h"
#include "cli/help_page.h"
#include "cli/standard_output.h"
#include "platform/wildcards.h"
#include "text/ascii.h"

namespace quizdeck {
namespace {

// A mistake in the command line, told as "quizdeck[ COMMAND]: MESSAGE".
struct UsageError {
    const CLI::App* scope;
    std::string message;
};

std::string speaker(const CLI::App* scope) {
    return scope && scope->get_parent() ? "quizdeck " + scope->get_name() : "quizdeck";
}

std::string listed(const std::vector<std::string>& words, const char* last) {
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == words.size() ? last : ", ") + words[i];
    }
    return text;
}

// "quizdeck biuld": name the command the user most likely meant.
UsageError unknown_command(const CLI::App& app, const std::string& typed) {
    const auto commands = command_names(app);
    std::string message = "unknown command \"" + typed + "\"";
    if (const auto meant = likely_meant(typed, commands)) {
        message += " (did you mean \"" + *meant + "\"?)";
    } else {
        message += "; the commands are " + listed(commands, " and ") + " (quizdeck --help tells more)";
    }
    return {&app, message};
}

bool is_command(const CLI::App& app, const std::string& word) {
    const auto commands = command_names(app);
    return std::find(commands.begin(), commands.end(), word) != commands.end();
}

// "quizdeck build --fromat": the option the user most likely meant, by the
// same measure as a command.
UsageError unknown_option(const CLI::App& scope, const std::string& typed) {
    std::vector<std::string> names, bare;
    for (const CLI::Option* option : scope.get_options()) {
        for (const auto& s : option->get_snames()) names.push_back("-" + s);
        for (const auto& l : option->get_lnames()) names.push_back("--" + l);
    }
    for (const auto& name : names) bare.push_back(name.substr(name.find_first_not_of('-')));
    const std::string typed_bare = typed.substr(std::min(typed.find_first_not_of('-'), typed.size()));
    std::string message = "unknown option \"" + typed + "\"";
    if (const auto meant = likely_meant(typed_bare, bare)) {
        message += " (did you mean \"" + names[static_cast<std::size_t>(std::find(bare.begin(), bare.end(), *meant) -
                                                                          bare.begin())] +
                   "\"?)";
    } else {
        message += " (" + std::string(scope.get_parent() ? "quizdeck help " + scope.get_name() : "quizdeck --help") +
                   " lists the options)";
    }
    return {&scope, message};
}

// What a value placeholder says in a message: "FILE", "lines, tsv or csv".
std::string value_words(const CLI::Option& option) {
    std::string type = option.get_type_name();
    if (type.find('|') == std::string::npos) return type;
    std::vector<std::string> words;
    for (std::size_t start = 0, bar; start <= type.size(); start = bar + 1) {
        bar = std::min(type.find('|', start), type.size());
        words.push_back(type.substr(start, bar - start));
    }
    return listed(words, " or ");
}

// The words before CLI11 reads them: the command, then each option of its
// scope known and given its value. CLI11's own reading does the rest.
std::optional<UsageError> first_mistake(const CLI::App& app, const std::vector<std::string>& arguments) {
    // The first word that is not an option names the command; the tool
    // itself takes no option with a value.
    for (const auto& word : arguments) {
        if (word.empty() || word[0] != '-') {
            if (!is_command(app, word)) return unknown_command(app, word);
            break;
        }
    }
    const CLI::App* scope = &app;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        if (word == "--") break;  // only arguments after it
        if (word.size() < 2 || word[0] != '-') {
            if (scope == &app) scope = app.get_subcommand(word);
            continue;
        }
        // --name=VALUE, or -oVALUE and -qo VALUE: short options run together.
        const bool long_form = word[1] == '-';
        const std::size_t equals = word.find('=');
        const std::string name = long_form ? word.substr(0, equals) : word.substr(0, 2);
        const CLI::Option* option = scope->get_option_no_throw(name);
        if (!option || option->get_positional()) return unknown_option(*scope, name);
        // --name= gives no value: CLI11 takes it as missing; -oFILE does.
        bool value_given = long_form ? equals != std::string::npos && equals + 1 < word.size()
                                     : word.size() > 2 && option->get_expected_max() > 0;
        for (std::size_t at = 2; !long_form && at < word.size() && option->get_expected_max() == 0; ++at) {
            option = scope->get_option_no_throw("-" + word.substr(at, 1));
            if (!option || option->get_positional()) return unknown_option(*scope, "-" + word.substr(at, 1));
            value_given = at + 1 < word.size() && option->get_expected_max() > 0;
        }
        if (option->get_expected_max() > 0 && !value_given) {
            if (i + 1 == arguments.size()) {
                return UsageError{scope, (long_form ? name : "-" + option->get_snames().front()) +
                                             " needs a value (" + value_words(*option) + ")"};
            }
            ++i;  // its value, whatever it looks like: -o - and --separator " - "
        }
    }
    return std::nullopt;
}

// The command CLI11 was reading when it stopped: the deepest one given.
const CLI::App* scope_of(const CLI::App& app) {
    const auto given = app.get_subcommands();
    return given.empty() ? &app : given.front();
}

// What a missing argument is, for the one line that asks for it.
std::string required_words(const CLI::App& app, const CLI::App* scope) {
    if (scope == &app) {
        return "a command is required: build, check or dump";
    }
    for (const CLI::Option* option : scope->get_options()) {
        if (!option->get_positional() || !option->get_required() || option->count() > 0) continue;
        if (option->get_name() == "DECK") return "a DECK is required: a .8xp file, or - for standard input";
        return "an " + option->get_name() +
               " is required: a card file, an Anki package, or - for standard input";
    }
    return "an argument is missing (quizdeck help " + scope->get_name() + " tells more)";
}

// CLI11's error in the tool's words.
UsageError reworded(const CLI::App& app, const CLI::ParseError& error) {
    const CLI::App* scope = scope_of(app);
    if (dynamic_cast<const CLI::RequiredError*>(&error)) return {scope, required_words(app, scope)};
    if (dynamic_cast<const CLI::ExtrasError*>(&error)) {
        const auto extra = app.remaining(true);
        return {scope, "unexpected \"" + (extra.empty() ? std::string() : extra.front()) + "\" (" +
                           (scope == &app ? std::string("quizdeck --help") : "quizdeck help " + scope->get_name()) +
                           " tells more)"};
    }
    // "--html=maybe": a flag given a value it does not take.
    if (dynamic_cast<const CLI::ConversionError*>(&error)) {
        const std::string what = error.what();
        const std::size_t from = what.find(": "), equals = what.find(" = ");
        if (from != std::string::npos && equals != std::string::npos && equals > from) {
            return {scope, what.substr(from + 2, equals - from - 2) + ": \"" + what.substr(equals + 3) +
                               "\" is not a value it takes"};
        }
    }
    // Our own checks word their messages already ("--format: ..."); CLI11's
    // speak of subcommands where the tool says commands.
    std::string message = error.what();
    for (std::size_t at; (at = message.find("subcommand")) != std::string::npos;) message.replace(at, 10, "command");
    if (!message.empty()) message[0] = ::text::ascii_lower(message[0]);
    return {scope, message};
}

int usage(const UsageError& error, std::FILE* err) {
    print(err, speaker(error.scope) + ": " + error.message);
    return kExitUsage;
}

// What a run with only some options gives back when it must be made again
// with every option (see run).
constexpr std::optional<int> kWithEveryOption = std::nullopt;

// A run with `every_option` false adds, of the command it runs, only the
// options its words name; whatever it would do other than run the command
// (help, a mistake told) it leaves to a run with every option, as their
// words need, and returns kWithEveryOption.
std::optional<int> run(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* err, bool every_option) {
    CLI::App app{"Builds TI-83 Plus quiz decks (.8xp) from card lists, checks them and reads them back.",
                 "quizdeck"};
    // A run adds the options of the one command it runs or explains ("help
    // build"), the others by name and summary (all that their messages and
    // the tool's own help need); only the words for tab completion take
    // every command's. A run whose first word is the command it runs adds
    // that command alone: the others' names are wanted only for a mistyped
    // command and for help.
    const std::string first = arguments.empty() ? std::string() : arguments[0];
    const std::string& named = first == "help" && arguments.size() >= 2 ? arguments[1] : first;
    const bool completion = first == "--completion-words";
    const bool runs_one = first == "build" || first == "check" || first == "dump";
    const bool partial = runs_one && !every_option;

    // Set before the commands are added: each takes the same help option.
    // A run of one command has neither help nor the version: a word asking
    // for them is one it does not know, and the run is made again.
    const std::string version = std::string("quizdeck ") + QUIZDECK_VERSION;
    if (partial) {
        app.set_help_flag();
    } else {
        app.set_help_flag("-h,--help", "Show this help");
        app.set_version_flag("-V,--version", version, "Show the version");
    }
    app.require_subcommand(1);
    app.footer("Examples:\n"
               "  quizdeck build french.txt       write french.8xp, calculator name FRENCH\n"
               "  quizdeck check *.txt            check card files, write nothing\n"
               "  quizdeck help build             the options of one command");

    const auto options_of = [&](const char* command) {
        if (named != command && !completion) return AddedOptions::none();
        return partial ? AddedOptions::named_in(arguments) : AddedOptions::every();
    };
    const auto added = [&](const char* command) { return !runs_one || first == command; };
    BuildRequest build_request, check_request;
    const CLI::App* build = added("build") ? add_build_command(app, build_request, options_of("build")) : nullptr;
    const CLI::App* check = added("check") ? add_check_command(app, check_request, options_of("check")) : nullptr;
    DumpRequest dump_request;
    if (added("dump")) add_dump_command(app, dump_request, options_of("dump"));

    std::string help_topic;
    CLI::App* help = nullptr;
    if (added("help")) {
        help = app.add_subcommand("help", "Show the help of quizdeck or of one COMMAND");
        help->add_option("COMMAND", help_topic, "The command to explain");
        help->footer("Examples:\n"
                     "  quizdeck help build");
    }

    // Hidden: the words tab completion offers (the shell scripts in
    // packaging/completions ask for them).
    if (!arguments.empty() && arguments[0] == "--completion-words") {
        print_completion_words(app, arguments.size() >= 2 ? arguments[1] : "", out);
        return kExitSuccess;
    }
    // The plain asks for the version and for help are answered here: CLI11
    // answers them by throwing, which costs a start-up more than the rest.
    const auto is_help = [](const std::string& word) { return word == "-h" || word == "--help"; };
    if (arguments.size() == 1 && (arguments[0] == "-V" || arguments[0] == "--version")) {
        print(out, version);
        return kExitSuccess;
    }
    if (arguments.size() == 1 && is_help(arguments[0])) {
        std::fputs(help_page(app).c_str(), out);
        return kExitSuccess;
    }
    if (arguments.size() == 2 && is_help(arguments[1]) && is_command(app, arguments[0])) {
        if (partial) return kWithEveryOption;
        std::fputs(help_page(*app.get_subcommand(arguments[0])).c_str(), out);
        return kExitSuccess;
    }
    if (const auto mistake = first_mistake(app, arguments)) {
        if (partial) return kWithEveryOption;  // "did you mean" weighs every option
        return usage(*mistake, err);
    }

    try {
        std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());  // as CLI11 takes them
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        if (partial) return kWithEveryOption;
        std::fputs(help_page(*scope_of(app)).c_str(), out);
        return kExitSuccess;
    } catch (const CLI::CallForVersion& asked) {
        if (partial) return kWithEveryOption;
        print(out, asked.what());
        return kExitSuccess;
    } catch (const CLI::ParseError& e) {
        if (partial) return kWithEveryOption;
        return usage(reworded(app, e), err);
    }

    if (help && *help) {
        if (help_topic.empty()) {
            std::fputs(help_page(app).c_str(), out);
        } else if (is_command(app, help_topic)) {
            std::fputs(help_page(*app.get_subcommand(help_topic)).c_str(), out);
        } else {
            return usage(unknown_command(app, help_topic), err);
        }
        return kExitSuccess;
    }
    const bool builds = build && *build;
    if (builds || (check && *check)) {
        BuildRequest& request = builds ? build_request : check_request;
        request.inputs = platform::expand_wildcards(request.inputs);  // Windows' shells leave * and ? to us
        return run_build(request, out, err);
    }
    return run_dump(dump_request, out, err);
}

}  // namespace

int run_command_line(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* err) {
    if (const auto status = run(arguments, out, err, false)) return *status;
    return *run(arguments, out, err, true);
}

}  // namespace quizdeck
