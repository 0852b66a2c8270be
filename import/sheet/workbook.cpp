/*
 * Recognises a workbook by the entries of its zip, has the matching reader fill a Workbook, and
 * refuses one without sheets. workbook_kind and read_workbook open the zip alike and share
 * kind_of, but the first answers a failure with nothing and the second with an error. The zip and
 * the memory budget travel together in a ReadState. The other functions find a sheet by what a
 * user typed and convert between column numbers, letters and cell references.
 */
#include "import/sheet/workbook.h"

#include <memory>

#include "import/sheet/readers.h"
#include "import/sheet/xml_entry.h"
#include "import/zip.h"
#include "text/ascii.h"

namespace quizdeck::sheet {
namespace {

constexpr const char* kWriter = "a spreadsheet program";
constexpr std::string_view kOpenDocumentSpreadsheet = "application/vnd.oasis.opendocument.spreadsheet";
constexpr std::size_t kMaxMimetypeBytes = 256;

// The entries that tell a workbook, looked up in one pass over the directory.
void look_up_entries(Zip& zip) {
    zip.look_up({"mimetype", "content.xml", "_rels/.rels", "xl/workbook.xml", "xl/workbook.bin"});
}

// The start of the mimetype entry an OpenDocument file begins with.
std::string mimetype(Zip& zip) {
    const auto place = zip.locate("mimetype");
    if (!place) return "";
    const auto entry = zip.open_entry(*place, "mimetype");
    std::string out(kMaxMimetypeBytes, '\0');
    std::size_t size = 0;
    // A read may bring fewer bytes than asked for, so it goes on until the buffer is full or the
    // entry ends. The start is enough, as kind_of compares only a prefix.
    while (size < out.size()) {
        const std::size_t got = entry->read_some(out.data() + size, out.size() - size, "mimetype");
        if (got == 0) break;
        size += got;
    }
    out.resize(size);
    return out;
}

std::optional<WorkbookKind> kind_of(ReadState& state) {
    look_up_entries(state.zip);
    // Once there is a mimetype entry it decides alone: with any other type the answer is nothing,
    // even if an xl/workbook.xml is present.
    if (state.zip.locate("mimetype")) {
        const std::string type = mimetype(state.zip);
        // .ods, and .ots, its template.
        if (type.starts_with(kOpenDocumentSpreadsheet) && has_entry(state.zip, "content.xml")) {
            return WorkbookKind::OpenDocument;
        }
        return std::nullopt;
    }
    if (has_entry(state.zip, "xl/workbook.xml") || has_entry(state.zip, "xl/workbook.bin")) {
        return WorkbookKind::OfficeOpenXml;
    }
    // A workbook part elsewhere, as the package's relationships name it.
    if (has_entry(state.zip, "_rels/.rels")) {
        const std::string part = office_document_part(state);
        // Without a slash rfind gives npos, and npos + 1 is 0, so the whole part is the name.
        // "office/Workbook2.xml" gives "workbook2.xml", which passes the test below.
        const std::string name = text::ascii_lower(part.substr(part.rfind('/') + 1));
        if (name.starts_with("workbook") && has_entry(state.zip, part)) return WorkbookKind::OfficeOpenXml;
    }
    return std::nullopt;
}

// The zip's faults as the workbook's.
[[noreturn]] void zip_failed(const ZipError& e) {
    // Both ways out must throw, as the function is declared never to return.
    if (e.fault() == ZipFault::NotZip) fail(WorkbookFault::NotWorkbook, "");
    damaged(e.detail().empty() ? "the zip is damaged" : e.detail());
}

}  // namespace

// The budget grows with the file, and the fixed 8 MiB leaves room for small ones: a file of 1 MiB
// gets 11 MiB.
std::uint64_t memory_for_workbook(std::uint64_t bytes) { return 3 * bytes + (8u << 20); }

// Zip and workbook errors both end as nothing, so a damaged file looks the same here as one of
// another kind. read_workbook tells them apart.
std::optional<WorkbookKind> workbook_kind(std::string_view bytes) {
    try {
        const auto zip = Zip::from_bytes(bytes, kWriter);
        Budget budget(memory_for_workbook(bytes.size()));
        ReadState state{*zip, budget};
        return kind_of(state);
    } catch (const ZipError&) {
    } catch (const WorkbookError&) {
    }
    return std::nullopt;
}

// A ZipError leaves as a workbook fault by way of zip_failed; a WorkbookError passes through
// unchanged.
Workbook read_workbook(std::string_view bytes) {
    try {
        const auto zip = Zip::from_bytes(bytes, kWriter);
        Budget budget(memory_for_workbook(bytes.size()));
        ReadState state{*zip, budget};
        const auto kind = kind_of(state);
        if (!kind) fail(WorkbookFault::NotWorkbook, "");
        Workbook out;
        if (*kind == WorkbookKind::OpenDocument) read_open_document(state, out);
        else read_office_open_xml(state, out);
        if (out.sheets.empty()) damaged("it has no sheet");
        return out;
    } catch (const ZipError& e) {
        zip_failed(e);
    }
}

// Tries the exact name, then any ASCII case, then the position from 1, so a sheet named "2" beats
// the second sheet. The pointer leads into the workbook and is good only as long as that is.
const Sheet* find_sheet(const Workbook& workbook, std::string_view wanted) {
    for (const Sheet& sheet : workbook.sheets) {
        if (sheet.name == wanted) return &sheet;
    }
    for (const Sheet& sheet : workbook.sheets) {
        if (text::ascii_lower(sheet.name) == text::ascii_lower(wanted)) return &sheet;
    }
    // At most six digits, which keeps std::stoul within range.
    if (!wanted.empty() && wanted.size() <= 6 && wanted.find_first_not_of("0123456789") == std::string_view::npos) {
        const std::size_t n = std::stoul(std::string(wanted));
        if (n >= 1 && n <= workbook.sheets.size()) return &workbook.sheets[n - 1];
    }
    return nullptr;
}

std::string cell_name(std::uint32_t row, std::uint32_t column) {
    std::string letters;
    // Letters have no zero, hence the n - 1 in both places. Column 28 gives B from 27 % 26 = 1,
    // then 27 / 26 = 1 gives A in front: "AB".
    for (std::uint32_t n = column; n > 0; n = (n - 1) / 26) letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters + std::to_string(row);
}

std::string cell_reference(std::string_view sheet, std::uint32_t row, std::uint32_t column) {
    // A name of letters, digits and underscores, not starting with a digit,
    // stands as it is; any other is quoted, its apostrophes doubled.
    bool plain = !sheet.empty() && !(sheet.front() >= '0' && sheet.front() <= '9');
    for (const char c : sheet) {
        // Bytes from 0x80 up count as letters, so a name in UTF-8 with accents or another script
        // needs no quotes.
        const bool word = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                          static_cast<unsigned char>(c) >= 0x80;
        plain = plain && word;
    }
    std::string name;
    if (plain) {
        name = sheet;
    } else {
        name = "'";
        // A sheet named Q's gives 'Q''s'!B7.
        for (const char c : sheet) name += c == '\'' ? std::string("''") : std::string(1, c);
        name += "'";
    }
    return name + "!" + cell_name(row, column);
}

std::optional<std::uint32_t> column_of_letters(std::string_view letters) {
    // Three letters reach at most 18278, so the sum cannot overflow before the limit is checked.
    if (letters.empty() || letters.size() > 3) return std::nullopt;
    std::uint32_t column = 0;
    for (const char c : letters) {
        const char lower = text::ascii_lower(c);
        if (lower < 'a' || lower > 'z') return std::nullopt;
        // The reverse of cell_name, in either case: "ab" is 1 * 26 + 2 = 28.
        column = column * 26 + static_cast<std::uint32_t>(lower - 'a' + 1);
    }
    if (column > kMaxColumns) return std::nullopt;
    return column;
}

}  // namespace quizdeck::sheet
