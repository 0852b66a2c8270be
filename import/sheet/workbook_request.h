// The spreadsheet reader as the opener asks it (import/workbook_reader.h):
// linked into a program, or inside the reader module.
#pragma once

#include "import/workbook_reader.h"

namespace quizdeck::sheet {

// Throws std::bad_alloc when memory runs out; every other failure is data.
WorkbookRead read_workbook_request(const WorkbookRequest& request);

}  // namespace quizdeck::sheet
