// A spreadsheet read for the opener, as data: its sheets with the cards each
// gives, one sheet's cards, or why it cannot be read. The reader itself is
// import/sheet/; a build links it in, or (the command-line tool on Linux)
// has it in the reader module it loads the first time an input is a zip,
// or has none. Nothing here prints: the faces word what comes back.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "import/card_import.h"

namespace quizdeck {

enum class WorkbookFault {
    NotWorkbook,   // a zip, but of no spreadsheet (or not a zip at all)
    BinaryExcel,   // Excel's binary workbook (.xlsb): a zip, but no XML to read
    Damaged,       // a damaged zip, or XML no spreadsheet program writes; the detail says where
    TooLarge,      // past a cap: the XML, the cells, a sheet's rows or columns; the detail says which
    TooDemanding,  // reading it takes more memory than a workbook of its size needs
};

// The fault as plain data, which crosses from the reader module to the
// program as a package's does.
struct WorkbookFailure {
    WorkbookFault fault = WorkbookFault::Damaged;
    std::string detail;  // what is wrong, in a few plain words, naming the entry (may be empty)
    bool operator==(const WorkbookFailure&) const = default;
};

// What to read of a workbook.
struct WorkbookRequest {
    const std::string* bytes = nullptr;  // the workbook, a zip in memory
    std::optional<std::string> sheet;    // --sheet: a name (exactly, then in any case) or a tab's number; the first otherwise
    bool cards = true;                   // false: the sheets and their cards' counts alone
    ImportOptions options;               // .fields: the columns
};

// One sheet of a workbook.
struct WorkbookSheet {
    std::string name;       // as its tab shows it (UTF-8)
    std::size_t cards = 0;  // the cards it gives, as --fields chooses them
    bool operator==(const WorkbookSheet&) const = default;
};

struct WorkbookRead {
    enum class Outcome {
        Read,         // `sheets`, and with cards asked for, `chosen` and `imported`
        NotWorkbook,  // the zip's entries are no workbook's: it may be an Anki package
        NoSuchSheet,  // --sheet names none of `sheets`
        Unreadable,   // `error` says why
        NoReader,     // this build reads no workbooks, or its reader module is missing or broken
    };
    Outcome outcome = Outcome::Read;
    std::optional<WorkbookFailure> error;
    std::string no_reader;              // NoReader: why, for the module ("" for a build without workbooks)
    std::vector<WorkbookSheet> sheets;  // in the order of their tabs
    std::optional<std::string> chosen;  // the sheet read
    ImportedCards imported;             // its cards, problems naming their cells, and notes
};

// Reads a workbook. Throws std::bad_alloc when memory runs out; any other
// failure comes back as data.
WorkbookRead read_workbook_input(const WorkbookRequest& request);

}  // namespace quizdeck
