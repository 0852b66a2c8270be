/*
 * Works on the option and command words themselves, before or beside CLI11's own reading. Raw
 * arguments are first reduced to the option names they mention, and the two add helpers ask that
 * set before registering an option, so the set has to be made before a command is filled. Mistyped
 * words are matched by edit distance against a list the caller supplies. Completion reads names
 * and value types back from the finished CLI11 objects, so it can print only the options that were
 * added.
 */
#include "cli/command_words.h"

#include <algorithm>

#include "text/ascii.h"

namespace quizdeck {
namespace {

// Edits from a to b: insertions, deletions, changes, and swaps of two
// neighbouring letters ("biuld" is one swap from "build").
std::size_t edit_distance(const std::string& a, const std::string& b) {
    // d[i][j] is the distance from the first i letters of a to the first j of b; row and column 0
    // are pure deletions and insertions.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            // The swap looks two rows and columns back, hence i and j above 1. For "biuld" and
            // "build", d[3][3] is d[1][1] + 1 = 1, where two changes would give 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

}  // namespace

AddedOptions AddedOptions::named_in(const std::vector<std::string>& words) {
    AddedOptions options(Kind::Named);
    for (const std::string& word : words) {
        if (word == "--") break;  // only arguments after it
        if (word.size() < 2 || word[0] != '-') continue;
        if (word[1] == '-') {
            // Without a '=', find gives npos and substr keeps the whole word.
            options.named_.push_back(word.substr(0, word.find('=')));
        } else {
            // Short options run together; a value run into its option
            // ("-oFILE") names more letters than it should, which costs only
            // their adding.
            for (std::size_t at = 1; at < word.size(); ++at) options.named_.push_back({'-', word[at]});
        }
    }
    return options;
}

bool AddedOptions::wants(std::string_view names) const {
    if (kind_ != Kind::Named) return kind_ == Kind::Every;
    // "-o,--output" is tried as "-o", then "--output"; the last name has no comma, so start ends
    // one past the size and stops the loop. Names must match exactly.
    for (std::size_t start = 0; start <= names.size();) {
        const std::size_t comma = std::min(names.find(',', start), names.size());
        const std::string_view name = names.substr(start, comma - start);
        if (std::find(named_.begin(), named_.end(), name) != named_.end()) return true;
        start = comma + 1;
    }
    return false;
}

void add_flag(CLI::App& command, const AddedOptions& options, const std::string& names, bool& set,
              const std::string& help) {
    // CLI11 keeps a reference to `set`, which must outlive the parse; an option not added leaves
    // it untouched.
    if (options.wants(names)) command.add_flag(names, set, help);
}

void add_value(CLI::App& command, const AddedOptions& options, const std::string& names,
               std::optional<std::string>& value, const std::string& help, const std::string& type_name) {
    if (options.wants(names)) command.add_option(names, value, help)->type_name(type_name);
}

std::optional<std::string> likely_meant(const std::string& typed, const std::vector<std::string>& words) {
    std::optional<std::string> best;
    std::size_t best_distance = 0;
    for (const auto& word : words) {
        const std::size_t distance = edit_distance(typed, word);
        // Strictly less, so the earliest of equally near words wins.
        if (!best || distance < best_distance) {
            best = word;
            best_distance = distance;
        }
    }
    // Two slips in a word of four letters or more; fewer in shorter words,
    // where two edits turn any word into another.
    const std::size_t allowed = best && best->size() >= 4 ? 2 : 1;
    // A distance as long as the typed word means nothing of it need remain: "up" is two edits from
    // "dump", within the limit, yet refused. This also refuses an empty word.
    if (!best || best_distance > allowed || best_distance >= typed.size()) return std::nullopt;
    return best;
}

CLI::Validator one_of(std::vector<std::string> words) {
    // An empty result tells CLI11 the value is accepted. Only the value is lowered, so `words`
    // must be lower case. The empty description keeps get_type_name to the bare type name, which
    // completion splits at '|'.
    return CLI::Validator(
        [words](std::string& value) {
            const std::string lowered = text::ascii_lower(value);
            if (std::find(words.begin(), words.end(), lowered) != words.end()) {
                value = lowered;
                return std::string();
            }
            std::string message = "\"" + value + "\" is not one of ";
            for (std::size_t i = 0; i < words.size(); ++i) {
                message += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i];
            }
            return message;
        },
        "");
}

std::vector<std::string> command_names(const CLI::App& app) {
    std::vector<std::string> names;
    // Without a filter CLI11 returns only the commands already parsed; this one takes them all.
    for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
        names.push_back(sub->get_name());
    }
    return names;
}

void print_completion_words(const CLI::App& app, const std::string& command, std::FILE* out) {
    const CLI::App* scope = &app;
    if (command.empty()) {
        // The scope stays the app, so its own options follow the commands.
        for (const auto& name : command_names(app)) std::fprintf(out, "%s\n", name.c_str());
    } else {
        try {
            scope = app.get_subcommand(command);
        } catch (const CLI::OptionNotFound&) {
            return;
        }
    }
    for (const CLI::Option* option : scope->get_options()) {
        // An empty group is how CLI11 marks an option hidden.
        if (option->get_positional() || option->get_group().empty()) continue;
        std::string value;
        if (option->get_expected_max() > 0) {
            const std::string type = option->get_type_name();
            if (type.find('|') != std::string::npos) {
                // "lines|tsv|csv" is printed as "lines tsv csv".
                value = type;
                std::replace(value.begin(), value.end(), '|', ' ');
            } else {
                value = type == "FILE" || type.empty() ? "FILE" : "WORD";
            }
        }
        std::vector<std::string> names;
        for (const auto& s : option->get_snames()) names.push_back("-" + s);
        for (const auto& l : option->get_lnames()) names.push_back("--" + l);
        for (const auto& name : names) {
            std::fprintf(out, "%s%s%s\n", name.c_str(), value.empty() ? "" : " ", value.c_str());
        }
    }
}

}  // namespace quizdeck
