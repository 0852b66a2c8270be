// A program with the spreadsheet reader linked in: the window, Windows'
// single program, the sanitized builds, and a build without the reader module.
#include "import/sheet/workbook_request.h"

namespace quizdeck {

WorkbookRead read_workbook_input(const WorkbookRequest& request) { return sheet::read_workbook_request(request); }

}  // namespace quizdeck
