// What both readers share: a sheet's cells gathered within the caps and the
// budget, and the values of cells in the forms a card shows them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "import/sheet/workbook.h"
#include "import/sheet/budget.h"

namespace quizdeck::sheet {

// The cells of one sheet as a reader finds them, in any order.
class SheetCells {
public:
    // `cells_read`: the workbook's filled cells so far, all sheets together.
    SheetCells(Sheet& sheet, Budget& budget, std::size_t& cells_read)
        : sheet_(sheet), budget_(budget), cells_read_(cells_read) {}

    // A filled cell; an empty text is no cell. Throws WorkbookError: TooLarge
    // past a sheet's rows or columns or kMaxCells, TooDemanding past the budget.
    void add(std::uint32_t row, std::uint32_t column, CellKind kind, std::string text);
    // The cells by row, then column; of two in the same place, the first.
    void finish();

private:
    Sheet& sheet_;
    Budget& budget_;
    std::size_t& cells_read_;
};

// The most text a cell holds as it is read (Excel's cells hold at most 32,767
// characters): more is no workbook a spreadsheet program wrote.
inline constexpr std::size_t kMaxCellTextBytes = 1u << 20;

// Appends text read for a cell. Throws WorkbookError (TooLarge) past
// kMaxCellTextBytes.
void add_cell_text(std::string& cell, std::string_view utf8);
// Appends `n` times the character `c` (text:s, an .ods's run of spaces).
void add_cell_text(std::string& cell, std::uint64_t n, char c);

// Checks a row or column a reader has reached, counting from 1 (a sheet's
// rows and columns are counted in 64 bits: an .ods repeats a row a
// million times in a few bytes).
void check_row(std::uint64_t row, const Sheet& sheet);
void check_column(std::uint64_t column, const Sheet& sheet);

// A number as XML writes it ("0.1", "1E-3", "3.0000000000000004") in its
// shortest exact form, written out in full unless that is long ("0.1",
// "0.001", "1000000", "1e+21"); nothing when it is no number.
std::optional<std::string> shortest_number(std::string_view xml_number);

// A spreadsheet's date serial (days since 1899-12-30, or 1904-01-01 in
// Mac Excel's old system, fractions for the time of day) in ISO 8601.
std::string date_of_serial(double serial, bool from_1904);

// Whether an Excel number format shows its numbers as dates or times: the
// built-in ones (14-22, 45-47 and the East Asian ones) or a format code
// with day, month, year, hour or second letters outside quotes and brackets.
bool is_date_format(std::uint32_t id, std::string_view code);

// Excel's escapes for characters XML cannot hold (_x000D_, _x005F_ for an
// underscore) made the characters again.
std::string unescape_excel(std::string_view text);

}  // namespace quizdeck::sheet
