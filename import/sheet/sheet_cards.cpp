/*
 * Turns a sheet's cells into question and answer cards. The chosen columns are settled first, from
 * the user's entries and the first row's headings; then the cells are walked one row at a time,
 * and each row goes to a sink as a card, as problems, or not at all. import_sheet runs this walk
 * under the side rules of a CSV file and afterwards gives a cell reference to the problems that
 * lack one. The walk needs the cells sorted by row.
 */
#include "import/sheet/sheet_cards.h"

#include <algorithm>
#include <string>
#include <vector>

#include "text/ascii.h"
#include "text/text_decoding.h"

namespace quizdeck::sheet {
namespace {

// The first row's cells, if the sheet's first filled row is row 1.
std::vector<const Cell*> first_row(const Sheet& sheet) {
    std::vector<const Cell*> out;
    for (const Cell& cell : sheet.cells) {
        // The cells come in row order, so the first one outside row 1 ends the search. The
        // pointers lead into the sheet, which must outlive them.
        if (cell.row != 1) break;
        out.push_back(&cell);
    }
    return out;
}

// A column found for an entry; heading says that it was found by the text of a first-row cell.
struct Column {
    std::uint32_t number = 0;
    bool heading = false;
};

// Tries a number, then the headings, then letters. An entry of digits alone is not looked for
// among the headings, and a heading beats letters: with "b" heading column 4, the entry "B" means
// column 4, not 2.
std::optional<Column> column_named(const std::string& entry, const std::vector<const Cell*>& headings) {
    if (!entry.empty() && std::all_of(entry.begin(), entry.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        // More than six digits count as past the limit without being converted, so std::stoul
        // cannot overflow.
        const auto n = entry.size() > 6 ? kMaxColumns + 1 : std::stoul(entry);
        if (n >= 1 && n <= kMaxColumns) return Column{static_cast<std::uint32_t>(n)};
        return std::nullopt;
    }
    // Two full passes, so an exact match further right beats an earlier one that differs in case.
    // Among equal headings the first one wins.
    for (const bool any_case : {false, true}) {
        for (const Cell* cell : headings) {
            if (cell->text == entry || (any_case && text::ascii_lower(cell->text) == text::ascii_lower(entry))) {
                return Column{cell->column, true};
            }
        }
    }
    if (const auto letters = column_of_letters(entry)) return Column{*letters};
    return std::nullopt;
}

// What keeps a cell from being a side.
std::optional<ProblemKind> cell_problem(CellKind kind) {
    switch (kind) {
    case CellKind::Error: return ProblemKind::ErrorCell;
    case CellKind::Date: return ProblemKind::DateCell;
    case CellKind::Formula: return ProblemKind::FormulaWithoutValue;
    case CellKind::Text:
    case CellKind::Number:
    case CellKind::Boolean: break;
    }
    return std::nullopt;
}

// A sink that only listens.
class Silent final : public CardSink {
public:
    void card(std::size_t, std::string_view, std::size_t, std::string_view) override {}
    void problem(InputProblem&&) override {}
};

}  // namespace

std::optional<SheetColumns> sheet_columns(const Sheet& sheet, const std::optional<FieldChoice>& fields, CardSink& sink) {
    if (!fields) return SheetColumns{};
    const auto headings = first_row(sheet);
    const auto question = column_named(fields->question, headings);
    const auto answer = column_named(fields->answer, headings);
    // Both entries are checked before the function gives up, so two unknown names are reported
    // together.
    for (const auto& [entry, found] : {std::pair{&fields->question, &question}, std::pair{&fields->answer, &answer}}) {
        if (*found) continue;
        std::string names;
        for (const Cell* cell : headings) names += (names.empty() ? "" : ", ") + cell->text;
        sink.problem({.kind = ProblemKind::UnknownColumn, .line = 1, .text = text::decode_text(*entry).text,
                      .columns = names, .cell = cell_reference(sheet.name, 1, 1)});
    }
    if (!question || !answer) return std::nullopt;
    // One entry found by its heading is enough to make row 1 the heading row, as with the entries
    // "2" and "Answer".
    return SheetColumns{question->number, answer->number, question->heading || answer->heading};
}

void read_sheet_cards(const Sheet& sheet, const std::optional<FieldChoice>& fields, CardSink& sink) {
    const auto columns = sheet_columns(sheet, fields, sink);
    if (!columns) return;
    const std::string empty;
    const auto end = sheet.cells.end();
    // Each turn takes the run of cells that share a row, from first up to next. Cells out of row
    // order would split a row into several cards.
    for (auto first = sheet.cells.begin(), next = first; first != end; first = next) {
        const std::uint32_t row = first->row;
        next = std::find_if(first, end, [&](const Cell& c) { return c.row != row; });
        if (columns->heading && row == 1) continue;
        if (!fields) {
            // Past column B: the row's first cell there, as a CSV row of three fields.
            const auto extra = std::find_if(first, next, [](const Cell& c) { return c.column > 2; });
            if (extra != next) {
                // The count is the column of the last filled cell, while the reference names the
                // first one past B: with A, D and F filled, the count is 6 and the cell is in D.
                sink.problem({.kind = ProblemKind::WrongFieldCount, .line = row, .count = (next - 1)->column,
                              .separator = ',', .cell = cell_reference(sheet.name, row, extra->column)});
                continue;
            }
        }
        const Cell* question = nullptr;
        const Cell* answer = nullptr;
        for (auto cell = first; cell != next; ++cell) {
            if (cell->column == columns->question) question = &*cell;
            if (cell->column == columns->answer) answer = &*cell;
        }
        if (!question && !answer) continue;
        bool faulty = false;
        for (const Cell* cell : {question, answer}) {
            // A missing cell is no problem here; that side goes on as empty text. Both sides are
            // looked at, so one row can report two problems.
            const auto kind = cell ? cell_problem(cell->kind) : std::nullopt;
            if (!kind) continue;
            sink.problem({.kind = *kind, .line = row, .side = cell == question ? Side::Question : Side::Answer,
                          .text = text::decode_text(cell->text).text,
                          .cell = cell_reference(sheet.name, row, cell->column)});
            faulty = true;
        }
        // The row number stands as the line of both sides.
        if (!faulty) sink.card(row, question ? question->text : empty, row, answer ? answer->text : empty);
    }
}

ImportedCards import_sheet(const Sheet& sheet, const ImportOptions& options) {
    SideRules rules;  // a CSV file's
    rules.keep_signs = options.keep_signs;
    rules.collapse_spaces = true;
    ImportedCards out =
        import_read_cards(options, rules, [&](CardSink& sink) { read_sheet_cards(sheet, options.fields, sink); });
    out.read_as = ReadAs::Sheet;
    // A side's problems, found on its row, name its cell.
    Silent silent;
    // The columns are worked out a second time. Any unknown name was reported in the first run, so
    // this one goes to a sink that drops it.
    if (const auto columns = sheet_columns(sheet, options.fields, silent)) {
        for (InputProblem& p : out.problems) {
            // Problems that read_sheet_cards or sheet_columns reported already have their cell,
            // and an empty input has none to name.
            if (!p.cell.empty() || p.kind == ProblemKind::EmptyInput) continue;
            const bool question = p.side == Side::Question || p.kind == ProblemKind::TooManyCards;
            // The line of a problem is its row, so with the side's column it gives the cell.
            p.cell = cell_reference(sheet.name, static_cast<std::uint32_t>(p.line),
                                    question ? columns->question : columns->answer);
        }
    }
    if (sheet.hidden_rows > 0) out.notes.push_back({.kind = NoteKind::HiddenRowsRead, .count = sheet.hidden_rows});
    return out;
}

}  // namespace quizdeck::sheet
