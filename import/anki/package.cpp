#include "import/anki/package.h"

#include <algorithm>
#include <fstream>

#include "import/anki/collection.h"
#include "import/anki/collection_bytes.h"
#include "import/anki/notes_and_decks.h"
#include "import/anki/package_meta.h"
#include "import/zip.h"

namespace quizdeck::anki {
namespace {

static_assert(kCollectionEntries[0].version == kNewestPackageVersion, "the newest entry comes first");

// The meta entry's version, then the newest collection entry present, its
// bytes, and the notes and decks of the database they hold, within the
// memory a package of the zip's size is given.
Package read_package_from(Zip& zip, const PackageQuery& query) {
    zip.look_up({"meta", kCollectionEntries[0].name, kCollectionEntries[1].name, kCollectionEntries[2].name});
    const auto version = package_version(zip);
    if (version && (*version == 0 || *version > kNewestPackageVersion)) fail(PackageFault::NewerFormat, "", *version);
    for (const CollectionEntry& entry : kCollectionEntries) {
        const auto place = zip.locate(entry.name);
        if (!place) continue;
        // A package of the newest format holds only a placeholder beside its own entry.
        if (version == kNewestPackageVersion && entry.version != kNewestPackageVersion) {
            damaged(std::string(kCollectionEntries[0].name) + " is missing");
        }
        const HeapLimit limit(memory_for_package(zip.size()));
        SqliteBuffer bytes(entry.name);
        read_collection_bytes(zip, *place, entry, bytes);
        Collection collection(bytes, entry.name);
        return read_notes_and_decks(collection, query);
    }
    fail(PackageFault::NotPackage, "");
}

// The zip's faults as the package's.
template <class Read>
Package with_zip_faults(Read read) {
    try {
        return read();
    } catch (const ZipError& e) {
        switch (e.fault()) {
        case ZipFault::NotZip: fail(PackageFault::NotZip, e.detail());
        case ZipFault::CannotRead: fail(PackageFault::CannotRead, e.detail());
        case ZipFault::Damaged: break;
        }
        damaged(e.detail());
    }
}

constexpr const char* kWriter = "Anki";

}  // namespace

Package read_package(std::string_view bytes, const PackageQuery& query) {
    return with_zip_faults([&] { return read_package_from(*Zip::from_bytes(bytes, kWriter), query); });
}

Package read_package_file(const std::string& path, const PackageQuery& query) {
    // Only the first bytes tell a cut-off zip from something else entirely.
    std::string start(4, '\0');
    {
        std::ifstream file(path, std::ios::binary);
        file.read(start.data(), static_cast<std::streamsize>(start.size()));
        start.resize(static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0)));
    }
    return with_zip_faults(
        [&] { return read_package_from(*Zip::from_file(path, looks_like_zip(start), kWriter), query); });
}

}  // namespace quizdeck::anki
