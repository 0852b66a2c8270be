// quizdeck build and check called in-process, as main calls them: what each
// tells the user, the decks it writes, and nothing written for a bad input.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/build_command.h"
#include "cli/deck_file.h"
#include "tests/support/captured_run.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_name.h"

namespace {

namespace fs = std::filesystem;
using testing_support::read_bytes;

const fs::path kFixtures = QUIZDECK_FIXTURES;

std::vector<std::uint8_t> default_deck(std::string_view name) {
    return quizdeck::make_deck_file({{"Question #1", "Answer #1"}, {"Question #2", "Answer #2"}}, name);
}

std::vector<std::uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

class BuildMessages : public ::testing::Test {
protected:
    // Runs the request with every path in it taken inside the work folder,
    // and the messages given with the folder left out, as a user there sees them.
    testing_support::CapturedRun build(quizdeck::BuildRequest request) {
        for (auto& input : request.inputs) input = in_work(input);
        if (request.output) request.output = in_work(*request.output);
        auto run = testing_support::run_captured(
            [&](std::FILE* out, std::FILE* err) { return quizdeck::run_build(request, out, err); });
        run.out = without_folder(run.out);
        run.err = without_folder(run.err);
        return run;
    }

    std::string in_work(const std::string& path) const {
        return path == "-" || path == "/dev/stdout" ? path : (work_ / path).string();
    }

    std::string without_folder(std::string text) const {
        const std::string folder = (work_ / "").string();
        for (std::size_t at; (at = text.find(folder)) != std::string::npos;) text.erase(at, folder.size());
        return text;
    }

    // Copies a fixture into the work folder, where decks are written beside it.
    std::string fixture(const std::string& name) {
        fs::copy_file(kFixtures / name, work_ / name, fs::copy_options::overwrite_existing);
        return name;
    }

    testing_support::TempFolder work_;
};

TEST_F(BuildMessages, ADeckOnStandardOutputIsNamedAfterItsInput) {
    quizdeck::BuildRequest request;
    request.inputs = {fixture("default.txt")};
    request.output = "-";
    const auto run = build(request);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(bytes_of(run.out), default_deck("DEFAULT"));
    EXPECT_EQ(run.err, "wrote <stdout>: 2 cards, calculator name DEFAULT\n");
}

}  // namespace
