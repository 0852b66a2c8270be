// OpenDocument spreadsheets as LibreOffice, Google Sheets and Excel write
// them: content.xml holds each table's rows and cells, where one element can
// stand for many (table:number-rows-repeated, table:number-columns-repeated:
// a sheet ends in a million repeated empty rows, a few bytes). Repeated
// empty cells and rows only move the place on; repeated filled ones are
// each a cell, within the caps. A cell's text is its paragraphs joined by
// line breaks, with its spaces (text:s), tabs and line breaks; its comments
// (office:annotation) and pictures are not its text.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/sheet/cells.h"
#include "import/sheet/readers.h"

namespace quizdeck::sheet {
namespace {

constexpr std::string_view kTable = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr std::string_view kOffice = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr std::string_view kText = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr std::string_view kCalcExtension = "urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0";

// A count attribute (a repetition, text:c), at least 1, at most 2^32.
std::uint64_t count(const char* text) {
    // A missing, empty or non-digit attribute counts as 1, so a malformed repetition still yields
    // its one cell or row.
    if (!text || !*text) return 1;
    std::uint64_t n = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return 1;
        // The cap applies at each digit, so n * 10 + 9 stays far inside 64 bits however long the
        // digits run.
        n = std::min<std::uint64_t>(n * 10 + static_cast<std::uint64_t>(*c - '0'), std::uint64_t{1} << 32);
    }
    // A count of 0 becomes 1. The callers work out the last place as first + count - 1, which
    // relies on this.
    return std::max<std::uint64_t>(n, 1);
}

// "PT12H30M05S" (a duration, as office:time-value holds a time of day) as "12:30:05".
std::string time_of(std::string_view value) {
    const std::size_t t = value.find('T');
    // Anything that is not a duration with a time part, the empty string included, is handed back
    // as it stands.
    if (!value.starts_with('P') || t == std::string_view::npos) return std::string(value);
    unsigned long long hours = 0, minutes = 0, seconds = 0, n = 0;
    bool fraction = false;
    for (const char c : value.substr(t + 1)) {
        if (c >= '0' && c <= '9') {
            // Digits after a decimal point are dropped, so "5.75S" gives 5 seconds. The cap keeps
            // each number to seven digits, which the buffer below has room for.
            if (!fraction) n = std::min(n * 10 + static_cast<unsigned long long>(c - '0'), 1000000ull);
        } else if (c == '.') {
            fraction = true;
        } else {
            if (c == 'H') hours = n;
            if (c == 'M') minutes = n;
            if (c == 'S') seconds = n;
            n = 0;
            fraction = false;
        }
    }
    char out[64];
    // Two digits is the least width, not the most, and hours are not wrapped at 24: "PT30H" gives
    // "30:00:00".
    std::snprintf(out, sizeof out, "%02llu:%02llu:%02llu", hours, minutes, seconds);
    return out;
}

// One filled cell of the row being read, kept until the row ends so that a repeated row can be
// written out whole.
struct RowCell {
    std::uint64_t column;
    CellKind kind;
    std::string text;
};

// Turns the XML events of content.xml into sheets. sheet_, in_row_ and in_cell_ say how deep the
// parse is, and an element counts only in its place: a row in a table, a cell in a row.
// finish_cell spreads a cell over its repeated columns into row_cells_, then finish_row spreads
// that list over the repeated rows into cells_. Rows and columns count from 1.
class ContentHandler final : public XmlHandler {
public:
    ContentHandler(Workbook& out, Budget& budget) : out_(out), budget_(budget) {}

    void start(XmlName element, const char** attributes) override {
        // Everything inside a cell goes to start_in_cell, so a table nested there opens no sheet
        // and no row.
        if (in_cell_) return start_in_cell(element, attributes);
        if (element.space != kTable) return;
        if (element.local == "table" && !sheet_) {
            // No other sheet is added until this table ends and sheet_ is null again, so growth of
            // the list cannot leave the pointer dangling.
            sheet_ = &out_.sheets.emplace_back();
            const char* name = attribute(attributes, kTable, "name");
            // The new sheet is already counted here, so a nameless first table becomes "Sheet1".
            sheet_->name = name ? name : "Sheet" + std::to_string(out_.sheets.size());
            // Each table gets its own SheetCells, but all are given the same cells_read_, which
            // belongs to the whole document.
            cells_.emplace(*sheet_, budget_, cells_read_);
            row_ = 1;
        } else if (element.local == "table-row" && sheet_ && !in_row_) {
            in_row_ = true;
            row_repeat_ = count(attribute(attributes, kTable, "number-rows-repeated"));
            const char* visibility = attribute(attributes, kTable, "visibility");
            row_hidden_ = visibility && (std::string_view(visibility) == "collapse" || std::string_view(visibility) == "filter");
            column_ = 1;
            row_cells_.clear();
        } else if ((element.local == "table-cell" || element.local == "covered-table-cell") && in_row_) {
            in_cell_ = true;
            depth_ = 0;
            column_repeat_ = count(attribute(attributes, kTable, "number-columns-repeated"));
            start_cell(attributes);
        }
    }

    void end(XmlName element) override {
        if (in_cell_) {
            // At depth 0 the element that ends is the cell itself; deeper ones belong to its
            // content.
            if (depth_ > 0) return end_in_cell(element);
            in_cell_ = false;
            finish_cell();
            return;
        }
        if (element.space != kTable) return;
        if (element.local == "table-row" && in_row_) {
            in_row_ = false;
            finish_row();
        } else if (element.local == "table" && sheet_) {
            // This has to come before sheet_ is cleared, as cells_ was made on that sheet.
            cells_->finish();
            cells_.reset();
            sheet_ = nullptr;
        }
    }

    void text(std::string_view utf8) override {
        // Text outside a paragraph, such as the white space between elements, is dropped, and so
        // is the text of a skipped element.
        if (in_cell_ && in_paragraph_ && skipped_ == 0) add_cell_text(text_, utf8);
    }

private:
    // Resets the state of the cell and picks its kind and value from the attributes. has_value_
    // tells finish_cell which to use: value_, set here, or text_, gathered from the paragraphs
    // that follow.
    void start_cell(const char** attributes) {
        text_.clear();
        paragraphs_ = 0;
        in_paragraph_ = false;
        skipped_ = 0;
        const char* type = attribute(attributes, kOffice, "value-type");
        const char* extended = attribute(attributes, kCalcExtension, "value-type");
        const std::string_view t = type ? type : "";
        const auto value_of = [&](const char* local) {
            const char* v = attribute(attributes, kOffice, local);
            return v ? std::string(v) : std::string();
        };
        value_.clear();
        has_value_ = true;
        // Tested before the office type, so a cell marked as an error is one whatever type it also
        // claims.
        if (extended && std::string_view(extended) == "error") {
            kind_ = CellKind::Error;
            has_value_ = false;  // the text is the error shown
        } else if (t == "float" || t == "percentage" || t == "currency") {
            kind_ = CellKind::Number;
            value_ = value_of("value");
            if (auto number = shortest_number(value_)) {
                value_ = std::move(*number);
            } else {  // no number after all: the text shown
                has_value_ = false;
                kind_ = CellKind::Text;
            }
        } else if (t == "date") {
            kind_ = CellKind::Date;
            value_ = value_of("date-value");
        } else if (t == "time") {
            kind_ = CellKind::Date;
            value_ = time_of(value_of("time-value"));
        } else if (t == "boolean") {
            kind_ = CellKind::Boolean;
            const std::string v = value_of("boolean-value");
            value_ = v == "true" || v == "1" ? "TRUE" : "FALSE";
        } else {
            kind_ = CellKind::Text;
            // A formula's text, when it is given; otherwise the paragraphs shown.
            const char* string_value = attribute(attributes, kOffice, "string-value");
            // An empty string-value counts as none, so the paragraphs still supply the text.
            has_value_ = string_value && *string_value;
            if (has_value_) value_ = string_value;
        }
    }

    // depth_ counts the open elements in the cell and skipped_ those from the outermost skipped
    // one inwards. A paragraph within a comment raises skipped_ to 2, and the two ends bring it
    // back to 0, where text counts again.
    void start_in_cell(XmlName element, const char** attributes) {
        ++depth_;
        if (skipped_ > 0) {
            ++skipped_;
            return;
        }
        if (depth_ == 1) {
            if (element.space == kText && element.local == "p") {
                // The break goes before each paragraph but the first, so an empty one keeps its
                // line: "a", "" and "b" give "a\n\nb".
                if (paragraphs_++ > 0) add_cell_text(text_, 1, '\n');
                in_paragraph_ = true;
            } else {
                skipped_ = 1;  // a comment, a picture: not the cell's text
            }
            return;
        }
        if (!in_paragraph_) return;
        // Other text elements, such as spans and links, fall through all the branches, and their
        // characters are kept. Foreign elements and notes are skipped with all they hold.
        if (element.space != kText || element.local == "note") {
            skipped_ = 1;
        } else if (element.local == "s") {
            const std::uint64_t spaces = count(attribute(attributes, kText, "c"));
            add_cell_text(text_, spaces, ' ');
        } else if (element.local == "tab") {
            add_cell_text(text_, 1, '\t');
        } else if (element.local == "line-break") {
            add_cell_text(text_, 1, '\n');
        }
    }

    void end_in_cell(XmlName element) {
        // Lowered before the test below, so that 0 means a direct child of the cell has just
        // ended.
        --depth_;
        if (skipped_ > 0) {
            --skipped_;
            return;
        }
        if (depth_ == 0 && element.space == kText && element.local == "p") in_paragraph_ = false;
    }

    void finish_cell() {
        std::string text = has_value_ ? std::move(value_) : std::move(text_);
        const std::uint64_t first = column_;
        // The place moves on even for an empty cell: at column 3, a cell repeated 4 times leaves
        // column_ at 7. The cap keeps many such runs from overflowing the sum.
        column_ = std::min<std::uint64_t>(column_ + column_repeat_, std::uint64_t{1} << 40);
        // Leaving before the column check lets a row end in a long run of empty cells, however far
        // it reaches.
        if (text.empty()) return;
        // Checks the last column of the run, 3 + 4 - 1 = 6 in that example, before any copy is
        // made.
        check_column(first + column_repeat_ - 1, *sheet_);
        for (std::uint64_t c = first; c < first + column_repeat_; ++c) {
            // Taken before each copy is stored; finish_row gives the same amounts back.
            budget_.take(sizeof(RowCell) + text.size());
            row_cells_.push_back({c, kind_, text});
        }
    }

    void finish_row() {
        const std::uint64_t first = row_;
        row_ = std::min<std::uint64_t>(row_ + row_repeat_, std::uint64_t{1} << 40);
        // Empty rows leave before the row check and the hidden count, so the repeated rows at a
        // sheet's end cost nothing and hidden_rows counts filled rows only.
        if (row_cells_.empty()) return;
        check_row(first + row_repeat_ - 1, *sheet_);
        // Rows outside, cells inside: the cells are added row by row, the order in which
        // read_sheet_cards expects them.
        for (std::uint64_t r = first; r < first + row_repeat_; ++r) {
            for (const RowCell& cell : row_cells_) {
                cells_->add(static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(cell.column), cell.kind, cell.text);
            }
        }
        if (row_hidden_) sheet_->hidden_rows += static_cast<std::size_t>(row_repeat_);
        // Must match what finish_cell took, cell for cell, or the budget drifts with each row.
        for (const RowCell& cell : row_cells_) budget_.give_back(sizeof(RowCell) + cell.text.size());
        row_cells_.clear();
    }

    Workbook& out_;
    Budget& budget_;
    std::size_t cells_read_ = 0;
    Sheet* sheet_ = nullptr;
    // Set only while a table is open, together with sheet_.
    std::optional<SheetCells> cells_;
    bool in_row_ = false, row_hidden_ = false;
    std::uint64_t row_ = 1, row_repeat_ = 1, column_ = 1, column_repeat_ = 1;
    std::vector<RowCell> row_cells_;
    // The cell being read.
    bool in_cell_ = false, in_paragraph_ = false, has_value_ = false;
    int depth_ = 0;          // elements open inside the cell
    int skipped_ = 0;        // elements open inside one that is not the cell's text
    std::size_t paragraphs_ = 0;
    CellKind kind_ = CellKind::Text;
    std::string text_, value_;
};

}  // namespace

void read_open_document(ReadState& state, Workbook& out) {
    out.kind = WorkbookKind::OpenDocument;
    ContentHandler handler(out, state.budget);
    parse_entry(state, "content.xml", handler);
}

}  // namespace quizdeck::sheet
