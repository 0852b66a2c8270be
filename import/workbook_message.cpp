/*
 * Words a fault as one sentence for the user, with what to do about it for all but a file that is
 * no workbook. The detail is worked in for damage and the two kinds of excess; the other texts
 * stand without it.
 */
#include "import/workbook_message.h"

namespace quizdeck {

std::string describe(const WorkbookFailure& e) {
    switch (e.fault) {
    case WorkbookFault::NotWorkbook:
        return "not a workbook: the file holds no sheets of Excel's (.xlsx) or of an OpenDocument spreadsheet (.ods)";
    case WorkbookFault::BinaryExcel:
        return "this is an Excel binary workbook (.xlsb), which quizdeck does not read: in Excel, save it as an Excel "
               "Workbook (.xlsx), or as .ods or .csv, and build that file";
    case WorkbookFault::Damaged:
        return "the workbook is damaged or truncated: " + e.detail + "; save it again from the spreadsheet program";
    case WorkbookFault::TooLarge:
        return "the workbook is larger than quizdeck reads: " + e.detail +
               "; copy the cards into a workbook of their own";
    case WorkbookFault::TooDemanding:
        return "the workbook asks more than quizdeck gives a workbook of its size: " + e.detail +
               "; copy the cards into a workbook of their own";
    }
    // Reached for a value outside the enumerators.
    return "not a workbook";
}

}  // namespace quizdeck
