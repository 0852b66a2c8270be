// The command-line tool's commands called in-process, as main calls them, in
// a work folder of their own: paths given inside it, and the messages shown
// with the folder left out, as a user working there reads them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/build_command.h"
#include "cli/deck_file.h"
#include "cli/dump_command.h"
#include "platform/native_path.h"
#include "tests/support/captured_run.h"
#include "tests/support/temp_folder.h"

namespace cli_testing {

namespace fs = std::filesystem;

inline const fs::path kFixtures = QUIZDECK_FIXTURES;

inline std::vector<std::uint8_t> default_deck(std::string_view name) {
    return quizdeck::make_deck_file({{"Question #1", "Answer #1"}, {"Question #2", "Answer #2"}}, name);
}

inline std::vector<std::uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

inline quizdeck::BuildRequest build_request(std::vector<std::string> inputs) {
    quizdeck::BuildRequest request;
    request.inputs = std::move(inputs);
    return request;
}

inline quizdeck::BuildRequest check_request(std::vector<std::string> inputs) {
    quizdeck::BuildRequest request = build_request(std::move(inputs));
    request.write = false;
    return request;
}

class InWorkFolder : public ::testing::Test {
protected:
    testing_support::CapturedRun build(quizdeck::BuildRequest request) {
        for (auto& input : request.inputs) input = in_work(input);
        if (request.output) request.output = in_work(*request.output);
        return shown_from_work(testing_support::run_captured(
            [&](std::FILE* out, std::FILE* err) { return quizdeck::run_build(request, out, err); }));
    }

    testing_support::CapturedRun dump(const std::string& deck, quizdeck::DumpFormat format = quizdeck::DumpFormat::Lines,
                                      bool info = false) {
        const quizdeck::DumpRequest request{in_work(deck), format, info};
        return shown_from_work(testing_support::run_captured(
            [&](std::FILE* out, std::FILE* err) { return quizdeck::run_dump(request, out, err); }));
    }

    // A path the user typed in the work folder; "-" and absolute paths as they are.
    std::string in_work(const std::string& path) const {
        if (path == "-" || path == "/dev/stdout") return path;
        return platform::utf8_from_path(work_.path() / platform::path_from_utf8(path));
    }

    testing_support::CapturedRun shown_from_work(testing_support::CapturedRun run) const {
        const std::string folder = platform::utf8_from_path(work_.path() / "");
        for (auto* text : {&run.out, &run.err}) {
            for (std::size_t at; (at = text->find(folder)) != std::string::npos;) text->erase(at, folder.size());
        }
        return run;
    }

    // Copies a fixture into the work folder, where decks are written beside it.
    std::string fixture(const std::string& name) {
        fs::copy_file(kFixtures / name, work_ / name, fs::copy_options::overwrite_existing);
        return name;
    }

    void write_text(const std::string& name, const std::string& text) {
        testing_support::write_bytes(work_.path() / platform::path_from_utf8(name), bytes_of(text));
    }

    std::vector<std::uint8_t> read_deck(const std::string& name) {
        return testing_support::read_bytes(work_.path() / platform::path_from_utf8(name));
    }

    std::vector<std::string> entries() { return testing_support::folder_entries(work_.path()); }

    testing_support::TempFolder work_;
};

}  // namespace cli_testing
