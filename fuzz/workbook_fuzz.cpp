// Arbitrary bytes as a workbook. Bytes that start with X are put, after the
// X, into a workbook of Excel's shape as its sheet's XML, and bytes that
// start with O into an .ods as its content.xml, so that the fuzzer reaches
// the XML readers without having to find a zip's checksums. Whatever comes
// in, the reader either gives sheets or says what is wrong; the cells it
// gives are in order, each once, on a sheet's rows and columns, within the
// caps; what it reads or refuses as no workbook is so by its entries; and each
// sheet's cards fit the calculator, every problem of a side naming its cell.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/property.h"
#include "fuzz/zip_of.h"
#include "import/card_import.h"
#include "import/sheet/sheet_cards.h"
#include "import/sheet/workbook.h"
#include "import/zip.h"

using fuzzing::require;
using fuzzing::zip_of;
namespace sheet = quizdeck::sheet;

namespace {

constexpr std::string_view kWorkbook =
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
constexpr std::string_view kWorkbookRels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/></Relationships>";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 200000) return 0;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string wrapped;
    if (bytes.starts_with('X')) {
        wrapped = zip_of({{"xl/workbook.xml", kWorkbook},
                          {"xl/_rels/workbook.xml.rels", kWorkbookRels},
                          {"xl/worksheets/sheet1.xml", bytes.substr(1)}});
    } else if (bytes.starts_with('O')) {
        wrapped = zip_of({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", bytes.substr(1)}});
    }
    if (!wrapped.empty()) bytes = wrapped;

    sheet::Workbook workbook;
    try {
        workbook = sheet::read_workbook(bytes);
    } catch (const sheet::WorkbookError& e) {
        if (e.fault() == quizdeck::WorkbookFault::NotWorkbook) {
            require(!sheet::workbook_kind(bytes), "only what is no workbook by its entries is refused as none");
        }
        return 0;
    }
    require(!workbook.sheets.empty(), "a workbook has a sheet");
    require(sheet::workbook_kind(bytes) == workbook.kind, "what is read is a workbook of that kind by its entries");
    std::size_t cells = 0;
    for (const sheet::Sheet& one : workbook.sheets) {
        for (std::size_t i = 0; i < one.cells.size(); ++i) {
            const sheet::Cell& cell = one.cells[i];
            require(cell.row >= 1 && cell.row <= sheet::kMaxRows && cell.column >= 1 && cell.column <= sheet::kMaxColumns,
                    "cells on a sheet's rows and columns");
            require(!cell.text.empty(), "only filled cells");
            if (i > 0) {
                const sheet::Cell& before = one.cells[i - 1];
                require(before.row < cell.row || (before.row == cell.row && before.column < cell.column),
                        "cells by row, then column, each once");
            }
        }
        cells += one.cells.size();
    }
    require(cells <= sheet::kMaxCells, "no more cells than the cap");

    for (std::size_t i = 0; i < workbook.sheets.size() && i < 4; ++i) {
        const auto got = sheet::import_sheet(workbook.sheets[i], {});
        if (got.problems.empty()) {
            for (const auto& card : got.cards) {
                require(card.question.size() <= 14 && card.answer.size() <= 14, "sides within the calculator's limit");
            }
        }
        for (const auto& problem : got.problems) {
            require(!problem.cell.empty() || problem.kind == quizdeck::ProblemKind::EmptyInput,
                    "every problem of a side names its cell");
        }
    }
    return 0;
}
