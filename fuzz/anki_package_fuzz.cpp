// Arbitrary bytes as an Anki package: the zip, the zstd stream and the SQLite
// collection inside. Bytes that start like an SQLite database are first put
// into a zip as its collection, so that the fuzzer reaches the database
// reader without having to find a zip's checksums. Whatever comes in, the
// reader either gives a package or says what is wrong with it; its notes
// each give cards or are counted once as skipped, and the cards it gives
// fit the calculator; a deck read on its own gives notes with cards there.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/property.h"
#include "fuzz/zip_of.h"
#include "import/anki/package.h"
#include "import/anki/package_cards.h"
#include "import/zip.h"

using fuzzing::require;

namespace {

constexpr std::string_view kSqliteMagic{"SQLite format 3\0", 16};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 200000) return 0;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string wrapped;
    if (bytes.starts_with(kSqliteMagic)) {
        wrapped = fuzzing::zip_of({{"collection.anki2", bytes}});
        if (wrapped.empty()) return 0;
        bytes = wrapped;
    }

    quizdeck::anki::Package package;
    try {
        package = quizdeck::anki::read_package(bytes);
    } catch (const quizdeck::anki::PackageError& e) {
        if (e.fault() == quizdeck::anki::PackageFault::NotZip) {
            require(!quizdeck::anki::looks_like_zip(bytes), "only bytes that do not start like a zip are not a zip");
        }
        return 0;
    }
    for (std::size_t i = 1; i < package.notes.size(); ++i) {
        require(package.notes[i - 1].id < package.notes[i].id, "notes by id, each once");
    }
    for (const auto& note : package.notes) {
        require(note.type == quizdeck::anki::kNoNoteType || note.type < package.note_types.size(),
                "a note's type exists");
    }

    quizdeck::ImportOptions options;
    quizdeck::anki::CardChoice every;
    every.all_cards = true;
    for (const bool all_cards : {false, true}) {
        const auto found = quizdeck::anki::import_package(package, all_cards ? every : quizdeck::anki::CardChoice{},
                                                          options);
        require(found.notes == package.notes.size(), "every note looked at");
        require(found.with_cards + found.one_field + found.empty + found.media_only + found.image_occlusion +
                        found.no_such_field + found.no_deletion ==
                    found.notes,
                "every note gives cards or is counted once as skipped");
        require(found.imported.card_count >= found.with_cards, "a note that gives cards gives at least one");
    }
    const auto all = quizdeck::anki::import_package(package, {}, options);
    if (all.imported.problems.empty()) {
        require(all.imported.cards.size() == all.imported.card_count, "every card counted");
        require(all.imported.cards.size() <= options.max_cards, "no more cards than a deck holds");
        for (const auto& card : all.imported.cards) {
            require(card.question.size() <= 14 && card.answer.size() <= 14, "sides within the calculator's limit");
            require(card.question.find('\x1F') == std::string::npos && card.answer.find('\x1F') == std::string::npos,
                    "sides hold no field separator");
        }
    }
    // Notes made into cards as they are read give what the notes read whole give.
    quizdeck::anki::PackageCardMaker maker({}, options);
    quizdeck::anki::PackageQuery streamed;
    streamed.each_note = [&maker](const quizdeck::anki::Package& read, quizdeck::anki::Note&& note) {
        maker.add(read, note);
    };
    require(quizdeck::anki::read_package(bytes, streamed).notes.empty(), "notes given as read are not kept");
    const auto as_read = maker.finish();
    require(as_read.notes == all.notes && as_read.imported.card_count == all.imported.card_count &&
                as_read.imported.cards == all.imported.cards &&
                as_read.imported.problems.size() == all.imported.problems.size(),
            "notes given as read give the same cards");
    std::size_t last = 0;
    for (const auto& problem : all.imported.problems) {
        require(problem.line >= last, "problems in note order");
        last = problem.line;
    }
    // Each deck read on its own gives only notes of the whole, each with its cards there.
    for (std::size_t deck = 0; deck < package.decks.size() && deck < 8; ++deck) {
        quizdeck::anki::Package some;
        try {
            some = quizdeck::anki::read_package(bytes, {package.decks[deck].name});
        } catch (const quizdeck::anki::PackageError&) {
            continue;  // the deck's cards are damaged where the whole package did not need them
        }
        require(!some.chosen.empty(), "a deck's own name picks it");
        require(some.notes.size() <= package.notes.size(), "a deck holds no more notes than the package");
        for (const auto& note : some.notes) require(!note.cards.empty(), "a note of a deck has a card there");
    }
    return 0;
}
