// What the faces say about a workbook as a whole: why it cannot be read, and
// what to do about it. UTF-8, the text after "FILE: ". The command-line tool
// prints it; the windows show it.
#pragma once

#include <string>

#include "import/workbook_reader.h"

namespace quizdeck {

std::string describe(const WorkbookFailure& failure);

}  // namespace quizdeck
