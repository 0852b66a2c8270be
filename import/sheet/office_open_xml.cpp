// Office Open XML workbooks as Excel, LibreOffice, Google Sheets and
// openpyxl write them: the package's relationships lead to the workbook
// part, which lists the sheets in tab order and leads to each sheet's part,
// the shared strings table and the cell styles (which tell dates from other
// numbers). Names are matched by their local part, so the transitional and
// the strict namespaces read alike.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "import/sheet/cells.h"
#include "import/sheet/readers.h"
#include "text/ascii.h"

namespace quizdeck::sheet {
namespace {

struct Relationship {
    std::string id, type, target;
};

// Collects the relationships whose targets lie inside the package; an external one names no part
// that could be read, and one without id, type or target leads nowhere.
class RelationshipsHandler final : public XmlHandler {
public:
    std::vector<Relationship> found;

    void start(XmlName element, const char** attributes) override {
        if (element.local != "Relationship") return;
        const char* mode = attribute(attributes, "TargetMode");
        if (mode && std::string_view(mode) == "External") return;
        const char* id = attribute(attributes, "Id");
        const char* type = attribute(attributes, "Type");
        const char* target = attribute(attributes, "Target");
        if (id && type && target) found.push_back({id, type, target});
    }
    void end(XmlName) override {}
    void text(std::string_view) override {}
};

// The part a relationship's target names, from the folder of the part whose
// relationships these are.
std::string resolve(std::string_view folder, std::string_view target) {
    // A target with a leading slash counts from the package's root, any other from the folder.
    // With folder "xl/", "../xl/./worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml".
    std::string whole = target.starts_with('/') ? std::string(target.substr(1)) : std::string(folder) + std::string(target);
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= whole.size()) {
        const std::size_t slash = std::min(whole.find('/', start), whole.size());
        const std::string part = whole.substr(start, slash - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = slash + 1;
    }
    std::string out;
    for (const auto& part : parts) out += (out.empty() ? "" : "/") + part;
    return out;
}

std::string folder_of(std::string_view part) {
    const std::size_t slash = part.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(part.substr(0, slash + 1));
}

// "xl/workbook.xml" has its relationships in "xl/_rels/workbook.xml.rels".
std::string relationships_of(std::string_view part) {
    const std::size_t slash = part.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? part : part.substr(slash + 1);
    return folder_of(part) + "_rels/" + std::string(name) + ".rels";
}

std::vector<Relationship> read_relationships(ReadState& state, const std::string& entry) {
    RelationshipsHandler handler;
    // A package without this entry gives an empty list, not an error; callers fall back or find no
    // parts.
    if (has_entry(state.zip, entry)) parse_entry(state, entry, handler);
    return std::move(handler.found);
}

bool is_type(const Relationship& r, std::string_view kind) {
    // Only the end of the type URI is compared, since its beginning differs between the
    // transitional and strict forms. The slash makes the last segment match as a whole.
    return std::string_view(r.type).ends_with("/" + std::string(kind));
}

bool is_true(const char* value) {
    return value && (std::string_view(value) == "1" || std::string_view(value) == "true");
}

struct SheetEntry {
    std::string name, relationship;
};

class WorkbookHandler final : public XmlHandler {
public:
    std::vector<SheetEntry> sheets;
    bool from_1904 = false;

    void start(XmlName element, const char** attributes) override {
        if (element.local == "workbookPr") from_1904 = is_true(attribute(attributes, "date1904"));
        if (element.local != "sheet") return;
        const char* name = attribute(attributes, "name");
        const char* id = attribute(attributes, "id");  // r:id, the only attribute of that local name
        if (!name || !id) damaged("the workbook lists a sheet without its name or part");
        sheets.push_back({name, id});
    }
    void end(XmlName) override {}
    void text(std::string_view) override {}
};

// Which cell styles (by their index, a cell's s attribute) show dates.
class StylesHandler final : public XmlHandler {
public:
    explicit StylesHandler(Budget& budget) : budget_(budget) {}
    std::vector<bool> date_styles;

    // date_styles gets one entry for each xf of cellXfs, in order, because a cell names its style
    // by position. The format codes have to be there already when an xf is read; the standard puts
    // numFmts before cellXfs.
    void start(XmlName element, const char** attributes) override {
        if (element.local == "numFmt") {
            const char* id = attribute(attributes, "numFmtId");
            const char* code = attribute(attributes, "formatCode");
            if (id && code) {
                budget_.take(std::string_view(code).size() + 32);
                codes_[number(id)] = code;
            }
        } else if (element.local == "cellXfs") {
            // cellStyleXfs holds xf elements too; counting those would shift the index of each
            // cell style.
            in_cell_formats_ = true;
        } else if (element.local == "xf" && in_cell_formats_) {
            const char* id_text = attribute(attributes, "numFmtId");
            const std::uint32_t id = id_text ? number(id_text) : 0;
            const auto code = codes_.find(id);
            budget_.take(1);
            date_styles.push_back(is_date_format(id, code == codes_.end() ? std::string_view() : code->second));
        }
    }
    void end(XmlName element) override {
        if (element.local == "cellXfs") in_cell_formats_ = false;
    }
    void text(std::string_view) override {}

private:
    static std::uint32_t number(std::string_view digits) {
        std::uint32_t n = 0;
        for (const char c : digits) {
            if (c < '0' || c > '9') return 0;
            // Growth stops once n is past 100000000, so the largest result is 1000000009 and 32
            // bits never overflow.
            n = n > 100000000 ? n : n * 10 + static_cast<std::uint32_t>(c - '0');
        }
        return n;
    }
    Budget& budget_;
    std::unordered_map<std::uint32_t, std::string> codes_;
    bool in_cell_formats_ = false;
};

// The text of a string item (a shared string, a cell's inline string): its
// plain text or its rich-text runs, without the phonetic runs (rPh) East
// Asian text carries for its reading.
class StringItem {
public:
    // Phonetic runs have t elements of their own, so a t counts only outside of any rPh.
    void start(XmlName element) {
        if (element.local == "rPh") ++phonetic_;
        if (element.local == "t" && phonetic_ == 0) in_text_ = true;
    }
    void end(XmlName element) {
        if (element.local == "rPh") --phonetic_;
        if (element.local == "t") in_text_ = false;
    }
    // The parser may hand over one text in pieces, so they are appended as they come. Unescaping
    // waits for take, or an escape cut between two pieces would be missed.
    void text(std::string_view utf8) {
        if (!in_text_) return;
        add_cell_text(text_, utf8);
    }
    std::string take() {
        std::string out = unescape_excel(text_);
        text_.clear();
        phonetic_ = 0;
        in_text_ = false;
        return out;
    }

private:
    std::string text_;
    int phonetic_ = 0;
    bool in_text_ = false;
};

// Cells name a shared string by its position, so every si adds one string, an empty one included.
class SharedStringsHandler final : public XmlHandler {
public:
    explicit SharedStringsHandler(Budget& budget) : budget_(budget) {}
    std::vector<std::string> strings;

    void start(XmlName element, const char**) override {
        if (element.local == "si") in_item_ = true;
        else if (in_item_) item_.start(element);
    }
    void end(XmlName element) override {
        if (element.local == "si") {
            strings.push_back(item_.take());
            budget_.take(sizeof(std::string) + strings.back().size());
            in_item_ = false;
        } else if (in_item_) {
            item_.end(element);
        }
    }
    void text(std::string_view utf8) override {
        if (in_item_) item_.text(utf8);
    }

private:
    Budget& budget_;
    StringItem item_;
    bool in_item_ = false;
};

// The column and row of a reference such as "B7"; nothing for another form.
bool parse_reference(std::string_view reference, std::uint64_t& row, std::uint64_t& column) {
    // "BC12": B is 2, C makes 2 * 26 + 3 = 55, and the row is 12.
    std::size_t i = 0;
    column = 0;
    while (i < reference.size() && ((reference[i] >= 'A' && reference[i] <= 'Z') || (reference[i] >= 'a' && reference[i] <= 'z'))) {
        // Held at 2^30, so a long run of letters cannot overflow yet stays far past the last
        // column.
        column = std::min<std::uint64_t>(column * 26 + static_cast<std::uint64_t>(text::ascii_lower(reference[i]) - 'a' + 1), 1u << 30);
        ++i;
    }
    // Letters alone or digits alone are no cell. row and column may be changed even when the
    // result is false, so callers use them only on true.
    if (i == 0 || i == reference.size()) return false;
    row = 0;
    for (; i < reference.size(); ++i) {
        if (reference[i] < '0' || reference[i] > '9') return false;
        row = std::min<std::uint64_t>(row * 10 + static_cast<std::uint64_t>(reference[i] - '0'), 1u << 30);
    }
    return row > 0;
}

// 0 stands for a missing or malformed number as well as for a real zero, so callers for whom these
// differ have to check the text. Also reads style and shared string indexes.
std::uint64_t row_number(const char* text) {
    if (!text || !*text) return 0;
    std::uint64_t n = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return 0;
        n = std::min<std::uint64_t>(n * 10 + static_cast<std::uint64_t>(*c - '0'), 1u << 30);
    }
    return n;
}

// Turns a sheet part's events into cells: start notes place, type and style, text fills the value,
// formula or inline string, and the end of c hands over to finish_cell. The strings and styles are
// held by reference, so they must be complete before parsing starts and outlive the handler.
class WorksheetHandler final : public XmlHandler {
public:
    WorksheetHandler(SheetCells& cells, Sheet& sheet, const std::vector<std::string>& strings,
                     const std::vector<bool>& date_styles, bool from_1904)
        : cells_(cells), sheet_(sheet), strings_(strings), date_styles_(date_styles),
          from_1904_(from_1904) {}

    void start(XmlName element, const char** attributes) override {
        if (element.local == "row" && !in_cell_) {
            const std::uint64_t r = row_number(attribute(attributes, "r"));
            // A row without a number follows the one before: after row 5 it is row 6. column_
            // starts over for cells without a reference.
            row_ = r > 0 ? r : row_ + 1;
            column_ = 0;
            hidden_ = is_true(attribute(attributes, "hidden"));
            row_filled_ = false;
        } else if (element.local == "c" && !in_cell_) {
            in_cell_ = true;
            std::uint64_t row = 0, column = 0;
            const char* reference = attribute(attributes, "r");
            if (reference && parse_reference(reference, row, column)) {
                // A later cell without a reference goes on from this column: after C5 comes column
                // 4.
                cell_row_ = row;
                column_ = column;
            } else {
                cell_row_ = row_ == 0 ? 1 : row_;
                ++column_;
            }
            const char* type = attribute(attributes, "t");
            type_ = type ? type : "n";
            // A cell without a style gets index 0, the first format; an index past the list counts
            // as no date.
            const std::uint64_t style = row_number(attribute(attributes, "s"));
            date_ = style < date_styles_.size() && date_styles_[style];
            value_.clear();
            formula_.clear();
            has_inline_ = has_formula_ = false;
        } else if (in_cell_) {
            if (element.local == "v") in_value_ = true;
            else if (element.local == "f") in_formula_ = has_formula_ = true;
            else if (element.local == "is") in_inline_ = has_inline_ = true;
            else if (in_inline_) inline_.start(element);
        }
    }

    void end(XmlName element) override {
        if (element.local == "c" && in_cell_) {
            in_cell_ = false;
            finish_cell();
        } else if (element.local == "row" && !in_cell_) {
            if (hidden_ && row_filled_) ++sheet_.hidden_rows;
        } else if (in_cell_) {
            if (element.local == "v") in_value_ = false;
            else if (element.local == "f") in_formula_ = false;
            else if (element.local == "is") in_inline_ = false;
            else if (in_inline_) inline_.end(element);
        }
    }

    void text(std::string_view utf8) override {
        if (in_value_) add_cell_text(value_, utf8);
        else if (in_formula_) add_cell_text(formula_, utf8);
        else if (in_inline_) inline_.text(utf8);
    }

private:
    void finish_cell() {
        CellKind kind = CellKind::Text;
        std::string text;
        // A formula that has a saved result passes on to the branches below, which read the result
        // by its type. This test comes first because a formula alone would otherwise leave an
        // empty text, or count as a missing shared string.
        if (has_formula_ && value_.empty() && type_ != "inlineStr") {
            // openpyxl and other writers that compute nothing save a formula alone.
            kind = CellKind::Formula;
            text = "=" + formula_;
        } else if (type_ == "s") {
            const std::uint64_t index = row_number(value_.c_str());
            // row_number gives 0 for malformed text too, so index 0 is taken only from a literal
            // "0"; "x" is reported as damage, not shown as the first string.
            if (value_.empty() || (index == 0 && value_ != "0") || index >= strings_.size()) {
                damaged("the sheet " + sheet_.name + " has a cell whose shared string is missing");
            }
            text = strings_[index];
        } else if (type_ == "inlineStr") {
            text = has_inline_ ? inline_.take() : std::string();
        } else if (type_ == "str") {
            text = unescape_excel(value_);
        } else if (type_ == "b") {
            kind = CellKind::Boolean;
            text = value_.empty() ? "" : value_ == "0" ? "FALSE" : "TRUE";
        } else if (type_ == "e") {
            kind = CellKind::Error;
            text = value_;
        } else if (type_ == "d") {
            kind = CellKind::Date;
            text = value_;
        } else if (!value_.empty()) {
            const auto number = shortest_number(value_);
            if (!number) damaged("the sheet " + sheet_.name + " has a number cell that holds no number");
            if (date_) {
                kind = CellKind::Date;
                // The shortest form reads back as the same double, so no precision is lost through
                // the text. A serial outside the range of date_of_serial gives an empty text, and
                // the plain number is shown with kind Date.
                text = date_of_serial(std::stod(*number), from_1904_);
                if (text.empty()) text = *number;
            } else {
                kind = CellKind::Number;
                text = *number;
            }
        }
        // A cell with only a style has no text: it is not stored and does not mark its row as
        // filled.
        if (text.empty()) return;
        row_filled_ = true;
        // Clamped to one past the last, so the cast to 32 bits cannot wrap to a valid place and
        // SheetCells::add still refuses the cell.
        cells_.add(static_cast<std::uint32_t>(std::min<std::uint64_t>(cell_row_, kMaxRows + 1)),
                   static_cast<std::uint32_t>(std::min<std::uint64_t>(column_, kMaxColumns + 1)), kind, std::move(text));
    }

    SheetCells& cells_;
    Sheet& sheet_;
    const std::vector<std::string>& strings_;
    const std::vector<bool>& date_styles_;
    const bool from_1904_;
    // row_ and column_ are the last place reached, counted from 1, and 0 before the first;
    // cell_row_ is the current cell's row, which its own reference may set apart from row_.
    std::uint64_t row_ = 0, column_ = 0, cell_row_ = 0;
    bool hidden_ = false, row_filled_ = false;
    bool in_cell_ = false, in_value_ = false, in_inline_ = false, has_inline_ = false, date_ = false;
    bool in_formula_ = false, has_formula_ = false;
    std::string type_, value_, formula_;
    StringItem inline_;
};

}  // namespace

std::string office_document_part(ReadState& state) {
    // The root relationships count from the package's root, hence the empty folder; without an
    // officeDocument entry the customary path is used.
    for (const auto& r : read_relationships(state, "_rels/.rels")) {
        if (is_type(r, "officeDocument")) return resolve("", r.target);
    }
    return "xl/workbook.xml";
}

void read_office_open_xml(ReadState& state, Workbook& out) {
    out.kind = WorkbookKind::OfficeOpenXml;
    const std::string workbook_part = office_document_part(state);
    // A part ending in .bin is a binary workbook, not XML, so it is refused before the parser sees
    // it.
    if (workbook_part.ends_with(".bin")) fail(WorkbookFault::BinaryExcel, "");
    WorkbookHandler workbook;
    parse_entry(state, workbook_part, workbook);

    std::unordered_map<std::string, std::string> parts;  // by relationship id
    std::string shared_strings_part, styles_part;
    const std::string folder = folder_of(workbook_part);
    for (const auto& r : read_relationships(state, relationships_of(workbook_part))) {
        if (is_type(r, "worksheet")) parts[r.id] = resolve(folder, r.target);
        else if (is_type(r, "sharedStrings")) shared_strings_part = resolve(folder, r.target);
        else if (is_type(r, "styles")) styles_part = resolve(folder, r.target);
    }

    // Styles and shared strings are read before any sheet, as cells refer to them by index. Both
    // parts are optional: without styles no number shows as a date, and without strings a cell of
    // type s is damage.
    StylesHandler styles(state.budget);
    if (!styles_part.empty() && has_entry(state.zip, styles_part)) parse_entry(state, styles_part, styles);
    SharedStringsHandler shared(state.budget);
    if (!shared_strings_part.empty() && has_entry(state.zip, shared_strings_part)) {
        parse_entry(state, shared_strings_part, shared);
    }

    std::size_t cells_read = 0;
    for (const SheetEntry& entry : workbook.sheets) {
        const auto part = parts.find(entry.relationship);
        if (part == parts.end()) continue;  // a chart sheet or a macro sheet: no cells
        // The reference is valid only until the next emplace_back, so it and the objects built on
        // it stay within one round.
        Sheet& sheet = out.sheets.emplace_back();
        sheet.name = entry.name;
        SheetCells cells(sheet, state.budget, cells_read);
        WorksheetHandler handler(cells, sheet, shared.strings, styles.date_styles, workbook.from_1904);
        parse_entry(state, part->second, handler);
        // The sheet may list cells out of order or twice; finish must run once all have been
        // added.
        cells.finish();
    }
}

}  // namespace quizdeck::sheet
