// A build without spreadsheets (-DQUIZDECK_WORKBOOKS=OFF, the page for now):
// the opener takes no input for a workbook, so this is never asked.
#include "import/workbook_reader.h"

namespace quizdeck {

WorkbookRead read_workbook_input(const WorkbookRequest&) {
    WorkbookRead read;
    read.outcome = WorkbookRead::Outcome::NoReader;
    return read;
}

}  // namespace quizdeck
