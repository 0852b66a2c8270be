/*
 * Turns a request into a single result: tests that the bytes are a workbook, reads it, picks the
 * sheet, imports its cards if asked, and counts the cards of each sheet. Bytes that are no
 * workbook, a WorkbookError and an unknown sheet name each end it early, as an outcome.
 */
#include "import/sheet/workbook_request.h"

#include "import/sheet/sheet_cards.h"
#include "import/sheet/workbook.h"

namespace quizdeck::sheet {

WorkbookRead read_workbook_request(const WorkbookRequest& request) {
    WorkbookRead read;
    if (!request.bytes || !workbook_kind(*request.bytes)) {
        read.outcome = WorkbookRead::Outcome::NotWorkbook;
        return read;
    }
    Workbook workbook;
    try {
        workbook = read_workbook(*request.bytes);
    } catch (const WorkbookError& e) {
        read.outcome = WorkbookRead::Outcome::Unreadable;
        read.error = e.failure();
        return read;
    }
    const Sheet* chosen = request.sheet ? find_sheet(workbook, *request.sheet) : &workbook.sheets.front();
    if (chosen && request.cards) read.imported = import_sheet(*chosen, request.options);
    // Each sheet counted as --fields reads it.
    ImportOptions counting = request.options;
    counting.keep_cards_as_read = false;
    for (const Sheet& sheet : workbook.sheets) {
        // The chosen sheet's count is taken from the import above, which saves importing it twice.
        const std::size_t cards =
            &sheet == chosen && request.cards ? read.imported.card_count : import_sheet(sheet, counting).card_count;
        read.sheets.push_back({sheet.name, cards});
    }
    if (!chosen) {
        // The list of sheets is filled by now, so it goes back with this outcome too.
        read.outcome = WorkbookRead::Outcome::NoSuchSheet;
        return read;
    }
    read.chosen = chosen->name;
    return read;
}

}  // namespace quizdeck::sheet
