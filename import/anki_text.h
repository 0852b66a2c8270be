// Anki's "Notes in Plain Text" export: header lines "#key:value" at the top
// (Anki writes "#separator:tab", "#html:true", "#guid column:1",
// "#notetype column:2", "#deck column:3", "#tags column:N"), then one note a
// row, its fields quoted as in CSV when they hold the separator, a quote or
// a line break. Lines starting with # are comments anywhere.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/card_sink.h"
#include "import/delimited_reader.h"

namespace quizdeck {

struct AnkiHeaders {
    std::optional<std::string> separator;  // one character, UTF-8
    std::optional<bool> html;
    // Columns that hold no field of the note, counted from 1; 0 when absent.
    std::size_t guid_column = 0, notetype_column = 0, deck_column = 0, tags_column = 0;
    std::string columns;     // the "#columns:" value as written, split by column_labels()
    std::size_t lines = 0;   // header lines at the top
    std::size_t length = 0;  // their bytes, line breaks included
};

// Whether the first line of `text` is one of Anki's headers.
bool starts_with_anki_header(std::string_view text);

// The headers at the top of `text`. Unknown keys and values Anki would not
// take are skipped, as Anki skips them.
AnkiHeaders read_anki_headers(std::string_view text);

// The question's and the answer's columns (from 1): the first two columns
// that are not the guid, notetype, deck or tags column.
std::pair<std::size_t, std::size_t> anki_card_columns(const AnkiHeaders& headers);

// The names of the columns from "#columns:", split as a row is (quotes
// allowed); empty without that header.
std::vector<std::string> column_labels(const AnkiHeaders& headers, const std::string& separator);

// The notes below the headers as cards, from the question's and the
// answer's columns (the first two note fields, or the two `fields` names by
// number or by a "#columns:" name). A cloze note (its question, or another
// of its fields, holds {{c1::...}}, as a cloze note type with a header field
// first writes it) gives one card a cloze number: the question with that
// deletion as [...] (or [hint]), the answer the text it hides; its Back
// Extra is no answer. Told to sink.note_without_card: a row that ends before
// the answer's column (a note type of one field), a note of a type named
// Cloze without a deletion, and Image Occlusion (its note type's name, or
// its deletions of "image-occlusion:" shapes). Told to sink.tell: every
// note's question being a number, in an export that names its note types
// (a frequency list: its rank is asked; --fields may be meant). Without a
// #separator header, `default_separator` (one character, UTF-8) separates.
void read_anki_text(std::string_view text, const AnkiHeaders& headers, std::string_view default_separator,
                    const std::optional<FieldChoice>& fields, CardSink& sink);

}  // namespace quizdeck
