// The Anki package reader, and the spreadsheet reader beside it, as a module
// of its own, which the command-line tool opens only when an input is a
// package or a workbook: a text build never loads minizip, SQLite, zstd or
// expat. Its C++ types cross the boundary as they are, so
// only a module of the very same build may be used: the one symbol it
// exports is named after a hash of the build (the compiler and the headers
// of every type that crosses), so a module of another build has no such
// symbol and is refused before anything of it runs. An exception does not
// cross: it is told as an outcome and thrown again on the program's side.
#pragma once

#include "import/package_reader.h"
#include "import/workbook_reader.h"

namespace quizdeck {

enum class ModuleOutcome { Done, OutOfMemory, Failed };

struct PackageReaderModule {
    ModuleOutcome (*read)(const PackageRequest& request, PackageRead& read) noexcept;
    // Spreadsheets, which are zips too: minizip, and expat for their XML.
    ModuleOutcome (*read_workbook)(const WorkbookRequest& request, WorkbookRead& read) noexcept;
};

// The one symbol the module exports: "quizdeck_package_reader_" and the build's hash.
#define QUIZDECK_MODULE_ENTRY_NAME(hash) QUIZDECK_MODULE_ENTRY_JOIN(quizdeck_package_reader_, hash)
#define QUIZDECK_MODULE_ENTRY_JOIN(a, b) QUIZDECK_MODULE_ENTRY_JOIN_(a, b)
#define QUIZDECK_MODULE_ENTRY_JOIN_(a, b) a##b
#define QUIZDECK_MODULE_STRING(x) QUIZDECK_MODULE_STRING_(x)
#define QUIZDECK_MODULE_STRING_(x) #x
#define QUIZDECK_MODULE_ENTRY QUIZDECK_MODULE_ENTRY_NAME(QUIZDECK_PACKAGE_READER_BUILD)

inline constexpr const char* kPackageReaderEntry =
    "quizdeck_package_reader_" QUIZDECK_MODULE_STRING(QUIZDECK_PACKAGE_READER_BUILD);

}  // namespace quizdeck
