// The two kinds of workbook, each read into a Workbook by its own file.
#pragma once

#include <string>

#include "import/sheet/workbook.h"
#include "import/sheet/xml_entry.h"

namespace quizdeck::sheet {

// Office Open XML (.xlsx, .xlsm): the workbook part the package's
// relationships name, its sheets, shared strings and cell styles.
void read_office_open_xml(ReadState& state, Workbook& out);

// The package's main part, as its relationships name it: "xl/workbook.xml"
// in a workbook, "word/document.xml" in a text document.
std::string office_document_part(ReadState& state);

// OpenDocument (.ods): content.xml's tables.
void read_open_document(ReadState& state, Workbook& out);

}  // namespace quizdeck::sheet
