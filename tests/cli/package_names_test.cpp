// Names read from an Anki package reach the terminal with their control
// characters escaped, as the sides in problem messages do.
#include <gtest/gtest.h>

#include "tests/cli/in_process.h"

namespace {

using namespace cli_testing;

class PackageNames : public InWorkFolder {
protected:
    std::string package(const std::string& name) {
        fs::copy_file(fs::path(QUIZDECK_ANKI_FIXTURES) / name, work_ / name);
        return name;
    }
};

TEST_F(PackageNames, ListedDeckNamesShowTheirControlCharactersEscaped) {
    quizdeck::BuildRequest request = check_request({package("control-names.apkg")});
    request.list_decks = true;
    const auto run = build(request);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "1\tVerbs\\x1B[2J\\x07\n");
}

TEST_F(PackageNames, AMissingDeckIsNamedEscaped) {
    quizdeck::BuildRequest request = check_request({package("control-names.apkg")});
    request.deck = "Nouns\x1B[2J";
    const auto run = build(request);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "control-names.apkg: no deck named \"Nouns\\x1B[2J\" (\"::\" between levels, in any case); "
                       "quizdeck check --list-decks control-names.apkg lists them\n");
}

// Anki leaves control characters out of a deck's name, so a name typed with
// them finds the deck that holds them.
TEST_F(PackageNames, ControlCharactersPlayNoPartInADecksName) {
    quizdeck::BuildRequest request = check_request({package("control-names.apkg")});
    request.deck = "Verbs\x1B[2J";
    EXPECT_EQ(build(request).status, 0);
}

}  // namespace
