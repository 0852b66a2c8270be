// One sheet's cards, read as a CSV of that sheet would be: a row a card,
// column A the question and column B the answer, the empty rows skipped and
// a heading row a card like any other. --fields names two other columns by
// number (2), by letters (B) or by the heading in the first row (Answer),
// and then that row is the heading, no card. Each chosen cell's text is the
// card's side as the sheet shows it; an error, a date or a time is a problem
// naming its cell (Sheet1!B7), as is every other problem of a side.
#pragma once

#include <cstdint>
#include <optional>

#include "import/card_import.h"
#include "import/card_sink.h"
#include "import/delimited_reader.h"
#include "import/sheet/workbook.h"

namespace quizdeck::sheet {

struct SheetColumns {
    std::uint32_t question = 1, answer = 2;
    bool heading = false;  // the first row names the columns and is no card
    bool operator==(const SheetColumns&) const = default;
};

// The columns `fields` names: each entry a number, else a heading of the
// first row (exactly, then in any case of ASCII letters), else column
// letters; nothing when one is none of these (the problem goes to `sink`,
// with the first row's headings). Without `fields`: A and B.
std::optional<SheetColumns> sheet_columns(const Sheet& sheet, const std::optional<FieldChoice>& fields, CardSink& sink);

// Gives `sink` the sheet's cards. Without --fields a row whose last filled
// cell is past column B is a problem, as a CSV row of more than two fields
// is; with it, a row whose two chosen cells are both empty is skipped.
void read_sheet_cards(const Sheet& sheet, const std::optional<FieldChoice>& fields, CardSink& sink);

// The sheet's cards through the side rules of a CSV file, as import_cards
// gives a file's (options.fields chooses the columns; options.format,
// encoding, path and separators play no part), every problem with its cell,
// and a note counting the hidden rows read.
ImportedCards import_sheet(const Sheet& sheet, const ImportOptions& options);

}  // namespace quizdeck::sheet
