/*
 * Builds a command's help as one string from what CLI11 knows of it: usage line, description, then
 * its commands, arguments and options, and the footer. help_page collects names and descriptions
 * into entries, put_entries sets each group in two columns, and wrapped breaks the descriptions.
 * Widths are counted in characters rather than bytes. The footer is added as it stands, unwrapped.
 */
#include "cli/help_page.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <sstream>

namespace quizdeck {
namespace {

// Columns a UTF-8 text takes: one a character.
std::size_t columns(const std::string& text) {
    // Skips UTF-8 continuation bytes (binary 10xxxxxx), so a two-byte letter counts once.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The widest a name column gets; a longer name puts its text on the next line.
constexpr std::size_t kMaxNameColumn = 22;

struct Entry {
    std::string name;  // "-o, --output FILE"
    std::string text;
};

void put_entries(std::string& page, const std::string& heading, const std::vector<Entry>& entries) {
    if (entries.empty()) return;
    // Stays 0 when every name is too long; the texts then start at column 4, each below its name.
    std::size_t name_column = 0;
    for (const auto& entry : entries) {
        if (columns(entry.name) <= kMaxNameColumn) name_column = std::max(name_column, columns(entry.name));
    }
    // Two spaces before the name and two after it: a widest name of 10 puts the texts at 14.
    const std::size_t indent = 2 + name_column + 2;
    page += "\n" + heading + ":\n";
    for (const auto& entry : entries) {
        std::string line = "  " + entry.name;
        // Only a name over kMaxNameColumn can be wider than name_column. In the other branch the
        // line is therefore at least two columns short of the indent, and the unsigned subtraction
        // cannot wrap around.
        if (columns(entry.name) > name_column) {
            page += line + "\n" + wrapped(entry.text, indent) + "\n";
        } else {
            line += std::string(indent - columns(line), ' ');
            page += line + wrapped(entry.text, indent, kHelpWidth, false) + "\n";
        }
    }
}

std::string option_name(const CLI::Option& option) {
    std::string name;
    for (const auto& s : option.get_snames()) name += (name.empty() ? "-" : ", -") + s;
    for (const auto& l : option.get_lnames()) name += (name.empty() ? "--" : ", --") + l;
    // An option that takes no value, such as a flag, shows its names alone.
    if (option.get_expected_max() > 0 && !option.get_type_name().empty()) name += " " + option.get_type_name();
    return name;
}

std::string positional_name(const CLI::Option& option) {
    // A required argument taking several values reads "NAME...", an optional one "[NAME...]".
    const bool many = option.get_expected_max() > 1;
    const std::string name = option.get_name() + (many ? "..." : "");
    return option.get_required() ? name : "[" + name + "]";
}

std::string usage_line(const CLI::App& command) {
    const bool top = command.get_parent() == nullptr;
    std::string usage = "Usage: quizdeck" + (top ? std::string() : " " + command.get_name());
    if (top) usage += " COMMAND";
    usage += " [OPTIONS]";
    for (const CLI::Option* option : command.get_options()) {
        if (option->get_positional()) usage += " " + positional_name(*option);
    }
    return usage;
}

}  // namespace

std::string wrapped(const std::string& text, std::size_t indent, std::size_t width, bool indent_first) {
    // Reading by words collapses every run of white space, line breaks included, so a text laid
    // out by hand would lose its layout here.
    std::istringstream words(text);
    std::string out = indent_first ? std::string(indent, ' ') : std::string();
    std::size_t at = indent;
    bool line_empty = true;
    for (std::string word; words >> word;) {
        // The 1 is the space before the word: at column 75 a word of 4 ends at 80 and fits, one of
        // 5 starts a new line. A word wider than the whole line is not split.
        if (!line_empty && at + 1 + columns(word) > width) {
            out += "\n" + std::string(indent, ' ');
            at = indent;
            line_empty = true;
        }
        if (!line_empty) {
            out += ' ';
            ++at;
        }
        out += word;
        at += columns(word);
        line_empty = false;
    }
    return out;
}

std::string help_page(const CLI::App& command) {
    std::string page = usage_line(command) + "\n\n" + wrapped(command.get_description(), 0) + "\n";

    std::vector<Entry> commands, arguments, options;
    // The accept-all filter lists every command defined; the overload without a filter gives only
    // those parsed from the command line.
    for (const CLI::App* sub : command.get_subcommands([](const CLI::App*) { return true; })) {
        commands.push_back({sub->get_name(), sub->get_description()});
    }
    const CLI::Option* help = command.get_help_ptr();
    for (const CLI::Option* option : command.get_options()) {
        if (option == help) continue;
        if (option->get_positional()) {
            arguments.push_back({positional_name(*option), option->get_description()});
        } else {
            options.push_back({option_name(*option), option->get_description()});
        }
    }
    if (help) options.push_back({option_name(*help), help->get_description()});  // last: everyone knows it

    put_entries(page, "Commands", commands);
    put_entries(page, "Arguments", arguments);
    put_entries(page, "Options", options);
    if (!command.get_footer().empty()) page += "\n" + command.get_footer() + "\n";
    return page;
}

}  // namespace quizdeck
