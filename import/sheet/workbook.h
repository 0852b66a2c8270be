// Spreadsheets as they are saved: Office Open XML workbooks (.xlsx, .xlsm,
// from Excel, LibreOffice, Google Sheets and Python's writers) and
// OpenDocument spreadsheets (.ods). Both are zips of XML; the cells of every
// sheet are read, with the text each shows, within caps that a workbook from
// anywhere cannot talk its way past. No printing: faults are data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "import/workbook_reader.h"

namespace quizdeck::sheet {

// A sheet's size in the programs that write them: rows and columns past
// these are none a spreadsheet has.
inline constexpr std::uint32_t kMaxRows = 1u << 20;     // 1,048,576
inline constexpr std::uint32_t kMaxColumns = 1u << 14;  // 16,384: XFD
// The most filled cells read from a workbook, all its sheets together.
inline constexpr std::size_t kMaxCells = 1u << 20;

enum class WorkbookKind {
    OfficeOpenXml,  // .xlsx, .xlsm
    OpenDocument,   // .ods
};

enum class CellKind {
    Text,
    Number,   // the text is the number in its shortest exact form: 0.1, 12, 1000000, 1e+21
    Boolean,  // TRUE or FALSE
    Error,    // the text is the error the sheet shows: #N/A, #DIV/0!
    Date,     // a date or a time; the text is it in ISO 8601: 2024-03-01, 2024-03-01T12:30:00, 12:30:00
    Formula,  // a formula saved without its value (by a program that computes none); the text is "=" and it
};

struct Cell {
    std::uint32_t row = 1;     // from 1
    std::uint32_t column = 1;  // from 1: A is 1
    CellKind kind = CellKind::Text;
    std::string text;  // UTF-8; never empty: empty cells are not kept
    bool operator==(const Cell&) const = default;
};

struct Sheet {
    std::string name;              // as its tab shows it
    std::size_t hidden_rows = 0;   // hidden rows that hold a filled cell
    std::vector<Cell> cells;       // the filled ones, by row and then column
};

struct Workbook {
    WorkbookKind kind = WorkbookKind::OfficeOpenXml;
    std::vector<Sheet> sheets;  // in the order of their tabs
};

// The reader's faults (WorkbookFault, in import/workbook_reader.h, which
// the opener hands on as data).
class WorkbookError : public std::runtime_error {
public:
    WorkbookError(WorkbookFault fault, std::string detail)
        : std::runtime_error(detail), fault_(fault), detail_(std::move(detail)) {}
    WorkbookFault fault() const { return fault_; }
    // What is wrong, in a few plain words, naming the entry (may be empty).
    const std::string& detail() const { return detail_; }
    WorkbookFailure failure() const { return {fault_, detail_}; }

private:
    WorkbookFault fault_;
    std::string detail_;
};

// The memory a workbook of `bytes` may take to be read, its cells included:
// three times its size and 8 MiB.
std::uint64_t memory_for_workbook(std::uint64_t bytes);

// What the zip's entries say these bytes are: a workbook of either kind, or
// nothing (not a zip, a zip of something else, a damaged zip). Reads only
// the zip's directory and, for an .ods, its `mimetype` entry. Excel's binary
// workbook (.xlsb) is Office Open XML here; read_workbook refuses it.
std::optional<WorkbookKind> workbook_kind(std::string_view bytes);

// Every sheet of the workbook in `bytes`. Throws WorkbookError.
Workbook read_workbook(std::string_view bytes);

// The sheet --sheet names: the one of that name, exactly, else in any case
// of ASCII letters, else the one at that place among the tabs (from 1);
// nothing for none.
const Sheet* find_sheet(const Workbook& workbook, std::string_view name_or_number);

// How a cell is named where a sheet's user looks for it: "B7".
std::string cell_name(std::uint32_t row, std::uint32_t column);
// With its sheet, as a formula names it: "Sheet1!B7", "'Word list'!B7".
std::string cell_reference(std::string_view sheet, std::uint32_t row, std::uint32_t column);

// The column that letters name (A is 1, XFD 16,384), in either case;
// nothing for anything else.
std::optional<std::uint32_t> column_of_letters(std::string_view letters);

}  // namespace quizdeck::sheet
