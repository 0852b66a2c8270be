// What the shell learns about quizdeck's words: the command or option a
// mistyped one was meant to be, and the commands and options that tab
// completion offers.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quizdeck {

// The word `typed` most likely meant, of `words` (commands, or option names
// without their dashes): the one fewest edits away (a swap of two
// neighbouring letters counts as one edit), if it is close enough to be a
// slip of the fingers rather than another word.
std::optional<std::string> likely_meant(const std::string& typed, const std::vector<std::string>& words);

// The commands, one a line, when `command` is empty; otherwise that command's
// options, one a line: the option, then what its value is, "FILE" for a file,
// "WORD" for free text or the words it may be, nothing for a flag. The
// completion scripts read this, so a new option completes without editing them.
void print_completion_words(const CLI::App& app, const std::string& command, std::FILE* out);

// An option's check that its value is one of `words`, in any case: the value
// becomes that word, and any other is refused as "\"xml\" is not one of
// lines, tsv or csv".
CLI::Validator one_of(std::vector<std::string> words);

// Which of a command's options a run adds. CLI11 makes each option's parser
// as the option is added, most of the work of a short run: a run that only
// runs a command adds the options its words name (the command's arguments
// are always added); help, tab completion and the messages that list
// options take every option; a run of another command, none.
class AddedOptions {
public:
    static AddedOptions every() { return AddedOptions(Kind::Every); }
    static AddedOptions none() { return AddedOptions(Kind::None); }
    // The options `words` name: "--format=tsv" names --format, "-qo" -q and -o.
    static AddedOptions named_in(const std::vector<std::string>& words);

    bool any() const { return kind_ != Kind::None; }
    // Whether the option of `names` ("-o,--output", as CLI11 takes them) is added.
    bool wants(std::string_view names) const;

private:
    enum class Kind { None, Named, Every };
    explicit AddedOptions(Kind kind) : kind_(kind) {}
    Kind kind_;
    std::vector<std::string> named_;  // "-o", "--output"
};

// An option of `names` ("-q,--quiet"), added when the run adds it: a flag
// that sets `set`, or one value for `value`, shown as `type_name` in help.
void add_flag(CLI::App& command, const AddedOptions& options, const std::string& names, bool& set,
              const std::string& help);
void add_value(CLI::App& command, const AddedOptions& options, const std::string& names,
               std::optional<std::string>& value, const std::string& help, const std::string& type_name);

// The names of the commands `app` has, in the order it lists them.
std::vector<std::string> command_names(const CLI::App& app);

}  // namespace quizdeck
