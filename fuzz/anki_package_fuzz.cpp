// Arbitrary bytes as an Anki package: the zip, the zstd stream and the SQLite
// collection inside. Bytes that start like an SQLite database are first put
// into a zip as its collection, so that the fuzzer reaches the database
// reader without having to find a zip's checksums. Whatever comes in, the
// reader either gives a package or says what is wrong with it; its notes
// are each counted once, as a card or as skipped, and the cards it gives
// fit the calculator.
#include <zip.h>  // minizip's writer

#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/property.h"
#include "import/anki/package.h"
#include "import/anki/package_cards.h"
#include "import/anki/zip.h"

using fuzzing::require;

namespace {

constexpr std::string_view kSqliteMagic{"SQLite format 3\0", 16};

// A zip holding `collection` as collection.anki2, stored, or nothing when
// minizip cannot make one.
std::string zip_with_collection(std::string_view collection) {
    std::string bytes;
    quizdeck::anki::MemoryFile target{{}, &bytes};
    zlib_filefunc64_def functions = quizdeck::anki::memory_file_functions(target);
    zipFile archive = zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &functions);
    if (!archive) return {};
    zip_fileinfo info{};
    bool written = zipOpenNewFileInZip64(archive, "collection.anki2", &info, nullptr, 0, nullptr, 0, nullptr, 0, 0,
                                         0) == ZIP_OK;
    written = written && zipWriteInFileInZip(archive, collection.data(),
                                             static_cast<unsigned>(collection.size())) == ZIP_OK;
    written = zipCloseFileInZip(archive) == ZIP_OK && written;
    written = zipClose(archive, nullptr) == ZIP_OK && written;
    return written ? bytes : std::string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 200000) return 0;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string wrapped;
    if (bytes.starts_with(kSqliteMagic)) {
        wrapped = zip_with_collection(bytes);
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
    std::size_t in_decks = 0;
    for (const auto& note : package.notes) {
        for (const std::size_t deck : note.decks) require(deck < package.decks.size(), "a note's deck exists");
        in_decks += note.decks.size();
    }
    std::size_t counted = 0;
    for (const auto& deck : package.decks) counted += deck.notes;
    require(counted == in_decks, "deck note counts add up");

    quizdeck::ImportOptions options;
    const auto all = quizdeck::anki::import_package(package, std::nullopt, options);
    require(all.notes == package.notes.size(), "every note looked at");
    if (all.imported.card_count <= options.max_cards) {
        require(all.imported.card_count + all.one_field + all.empty == all.notes,
                "every note a card or counted as skipped");
    }
    if (all.imported.problems.empty()) {
        require(all.imported.cards.size() == all.imported.card_count, "every card counted");
        require(all.imported.cards.size() <= options.max_cards, "no more cards than a deck holds");
        for (const auto& card : all.imported.cards) {
            require(card.question.size() <= 14 && card.answer.size() <= 14, "sides within the calculator's limit");
            require(card.question.find('\x1F') == std::string::npos && card.answer.find('\x1F') == std::string::npos,
                    "sides hold no field separator");
        }
    }
    std::size_t last = 0;
    for (const auto& problem : all.imported.problems) {
        require(problem.line >= last, "problems in note order");
        last = problem.line;
    }
    for (std::size_t deck = 0; deck < package.decks.size(); ++deck) {
        const auto some = quizdeck::anki::import_package(package, deck, options);
        require(some.notes == package.decks[deck].notes, "a deck gives the notes it counts");
    }
    return 0;
}
