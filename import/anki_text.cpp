#include "import/anki_text.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "import/cloze.h"
#include "import/delimited_reader.h"
#include "text/ascii.h"

namespace quizdeck {
namespace {

// Keys that mark a text as an Anki export. Some, such as "deck" and "match scope", serve only this
// recognition: read_anki_headers stores nothing for them.
constexpr std::array<std::string_view, 12> kKeys = {
    "separator", "html",      "columns",     "notetype",   "deck",        "tags",
    "notetype column", "deck column", "tags column", "guid column", "if matches", "match scope"};

constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kSeparatorNames = {{
    {"tab", "\t"}, {"comma", ","}, {"semicolon", ";"}, {"space", " "}, {"pipe", "|"}, {"colon", ":"}}};

using text::ascii_lower;

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Without a line break find_first_of gives npos, so the whole text is the line.
std::string_view first_line(std::string_view text) {
    return text.substr(0, text.find_first_of("\r\n"));
}

// "#key:value" split, the key lower-cased and trimmed; nothing for a line
// that is not of that shape.
std::optional<std::pair<std::string, std::string_view>> key_value(std::string_view line) {
    if (!line.starts_with('#')) return std::nullopt;
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    // The value stays untrimmed because a space or a tab may itself be the separator. "#Deck
    // Column:3" gives "deck column" and "3".
    return std::pair{ascii_lower(trimmed(line.substr(1, colon - 1))), line.substr(colon + 1)};
}

bool is_key(const std::string& key) {
    for (const auto k : kKeys) {
        if (k == key) return true;
    }
    return false;
}

// A header that Anki once wrote as a row ("#separator:tab<TAB><TAB>") still
// counts: past its first character, the value ends at the first sign that is
// not a letter or a digit.
std::string_view cut_value(std::string_view value) {
    if (value.empty()) return value;
    std::size_t first_end = 1;
    while (first_end < value.size() && (static_cast<unsigned char>(value[first_end]) & 0xC0) == 0x80) ++first_end;
    std::size_t i = first_end;
    while (i < value.size() && text::is_letter_or_digit(value[i])) ++i;
    return i < value.size() ? value.substr(0, i) : value;
}

std::optional<std::string> separator_from(std::string_view value) {
    // Names are compared trimmed and in lower case, but the single-character case below uses the
    // value as it came; trimming would leave nothing of a tab or a space.
    const std::string word = ascii_lower(trimmed(value));
    for (const auto& [name, character] : kSeparatorNames) {
        if (word == name) return std::string(character);
    }
    // A single character, written as itself.
    if (value.empty()) return std::nullopt;
    std::size_t length = 1;
    while (length < value.size() && (static_cast<unsigned char>(value[length]) & 0xC0) == 0x80) ++length;
    // More than one character that is no known name gives nothing, and the caller keeps the
    // separator it had.
    if (length != value.size()) return std::nullopt;
    return std::string(value);
}

std::optional<std::size_t> column_from(std::string_view value) {
    value = trimmed(value);
    std::size_t n = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
    // The number must fill the whole value: "3" passes, while "3x", "-1", an empty value and one
    // too large for size_t give nothing.
    if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
    return n;
}

}  // namespace

// Only the first line is looked at, and its key must be known, so an ordinary comment such as "#
// note: x" does not count.
bool starts_with_anki_header(std::string_view text) {
    const auto header = key_value(first_line(text));
    return header && is_key(header->first);
}

AnkiHeaders read_anki_headers(std::string_view text) {
    AnkiHeaders headers;
    std::size_t pos = 0;
    // Every line in the leading run of '#' lines is skipped and counted, even one with an unknown
    // key or no colon. When a key comes twice, the later usable value wins.
    while (pos < text.size() && text[pos] == '#') {
        const std::string_view line = first_line(text.substr(pos));
        std::size_t next = pos + line.size();
        // Steps over "\r\n", "\n" or a lone "\r" as one line end.
        if (next < text.size() && text[next] == '\r') ++next;
        if (next < text.size() && text[next] == '\n') ++next;
        if (const auto header = key_value(line)) {
            const auto& [key, raw] = *header;
            const std::string_view value = cut_value(raw);
            if (key == "separator") {
                if (auto s = separator_from(value)) headers.separator = std::move(s);
            } else if (key == "html") {
                const std::string word = ascii_lower(trimmed(value));
                if (word == "true") headers.html = true;
                if (word == "false") headers.html = false;
            } else if (key == "columns") {
                // Takes the raw value, because cut_value would stop at the first separator and
                // leave only the first label.
                headers.columns = std::string(raw.substr(0, raw.find_first_of("\r\n")));
            } else if (auto column = column_from(value)) {
                if (key == "guid column") headers.guid_column = *column;
                if (key == "notetype column") headers.notetype_column = *column;
                if (key == "deck column") headers.deck_column = *column;
                if (key == "tags column") headers.tags_column = *column;
            }
        }
        ++headers.lines;
        pos = next;
        headers.length = pos;
    }
    return headers;
}

// Column numbers start at 1, so a header column of 0 matches nothing here. With the guid in column
// 1 and tags in column 3, the question is column 2 and the answer column 4.
std::pair<std::size_t, std::size_t> anki_card_columns(const AnkiHeaders& headers) {
    const auto is_meta = [&](std::size_t c) {
        return c == headers.guid_column || c == headers.notetype_column || c == headers.deck_column ||
               c == headers.tags_column;
    };
    std::size_t question = 1;
    while (is_meta(question)) ++question;
    std::size_t answer = question + 1;
    while (is_meta(answer)) ++answer;
    return {question, answer};
}

std::vector<std::string> column_labels(const AnkiHeaders& headers, const std::string& separator) {
    std::vector<std::string> labels;
    if (headers.columns.empty()) return labels;
    // The labels are split by the same separator as the notes, and only the first row counts.
    const DelimitedText row = read_delimited(headers.columns, {separator, HashLines::Text});
    if (!row.rows.empty()) {
        for (auto& field : row.rows.front().fields) labels.emplace_back(trimmed(field.text));
    }
    return labels;
}

namespace {

// The columns of a row read for its note: every field up to this many (a
// deletion may be in any of them), and the columns asked for beyond.
constexpr std::size_t kColumnsLookedAt = 32;

bool holds_deletion(std::string_view field) {
    for (std::size_t at = field.find("{{c"); at != std::string_view::npos; at = field.find("{{c", at + 3)) {
        if (at + 3 < field.size() && text::is_digit(field[at + 3])) return true;
    }
    return false;
}

// Anki's Image Occlusion writes each shape as a deletion of its own
// ("{{c1::image-occlusion:rect:left=.2:top=.3:...}}"); its note type's
// name says so too.
bool is_image_occlusion(std::string_view notetype, std::string_view field) {
    return text::ascii_lower(notetype).starts_with("image occlusion") ||
           (holds_deletion(field) && field.find("image-occlusion:") != std::string_view::npos);
}

// A note's first field: a number, such as a frequency list's rank.
bool is_number(std::string_view field) {
    field = trimmed(field);
    return !field.empty() && std::all_of(field.begin(), field.end(), [](char c) { return text::is_digit(c); });
}

struct Columns {
    std::vector<std::size_t> keep;  // as read_delimited takes them, from 1
    std::size_t question = 0, answer = 0, notetype = 0;  // indexes into keep (notetype: keep.size() when absent)
    std::vector<std::size_t> fields;  // indexes into keep of the note's fields, not the guid, notetype, deck or tags
};

Columns columns_read(const AnkiHeaders& headers, std::pair<std::size_t, std::size_t> card) {
    Columns c;
    const auto index_of = [&](std::size_t column) {
        const auto at = std::find(c.keep.begin(), c.keep.end(), column);
        if (at != c.keep.end()) return static_cast<std::size_t>(at - c.keep.begin());
        c.keep.push_back(column);
        return c.keep.size() - 1;
    };
    for (std::size_t column = 1; column <= kColumnsLookedAt; ++column) index_of(column);
    c.question = index_of(card.first);
    c.answer = index_of(card.second);
    c.notetype = headers.notetype_column > 0 ? index_of(headers.notetype_column) : c.keep.size();
    for (std::size_t i = 0; i < c.keep.size(); ++i) {
        const std::size_t column = c.keep[i];
        if (column != headers.guid_column && column != headers.notetype_column && column != headers.deck_column &&
            column != headers.tags_column) {
            c.fields.push_back(i);
        }
    }
    return c;
}

}  // namespace

void read_anki_text(std::string_view text, const AnkiHeaders& headers, std::string_view default_separator,
                    const std::optional<FieldChoice>& fields, CardSink& sink) {
    const std::string separator = headers.separator.value_or(std::string(default_separator));
    auto columns = anki_card_columns(headers);
    if (fields) {
        const auto chosen = field_columns(*fields, column_labels(headers, separator), sink);
        if (!chosen) return;
        columns = *chosen;
    }
    const Columns read = columns_read(headers, columns);
    // Every note's first field a number (a rank), with no --fields: perhaps not what its cards ask.
    std::size_t notes = 0, numbers = 0;
    std::string first_notetype;
    const DelimitedDialect dialect{separator, HashLines::Comments};
    read_delimited(
        text.substr(headers.length), dialect, sink,
        [&](DelimitedRow&& row) {
            const DelimitedField& question = row.fields[read.question];
            const std::string_view notetype = read.notetype < row.fields.size() ? std::string_view(row.fields[read.notetype].text) : "";
            if (notes++ == 0) first_notetype = notetype;
            // The field that holds the deletions: the question, or (a note type of its own with a header
            // field first) the first field that holds one.
            const DelimitedField* cloze = holds_deletion(question.text) ? &question : nullptr;
            for (std::size_t i = 0; !cloze && !fields && i < read.fields.size(); ++i) {
                if (holds_deletion(row.fields[read.fields[i]].text)) cloze = &row.fields[read.fields[i]];
            }
            if (is_image_occlusion(notetype, cloze ? std::string_view(cloze->text) : "")) {
                sink.note_without_card(NoCard::ImageOcclusion, row.line);
                return;
            }
            if (cloze) {
                // One card a cloze number, as Anki makes them; Back Extra is shown after, never the answer.
                for (const std::uint16_t card : anki::cloze_cards(cloze->text)) {
                    const std::string asked = anki::cloze_question(cloze->text, card);
                    const std::string expected = anki::cloze_answer(cloze->text, card);
                    sink.card(cloze->line, asked, cloze->line, expected);
                }
                return;
            }
            if (text::ascii_lower(notetype).starts_with("cloze") && !fields) {
                sink.note_without_card(NoCard::NoDeletion, row.line);
                return;
            }
            if (row.field_count < columns.second) {
                sink.note_without_card(NoCard::OneField, row.line);
                return;
            }
            numbers += is_number(question.text);
            sink.card(question.line, question.text, row.fields[read.answer].line, row.fields[read.answer].text);
        },
        headers.lines + 1, read.keep);
    if (!fields && headers.notetype_column > 0 && numbers > 0 && numbers == notes) {
        // The two note fields after the number, counting every column.
        std::vector<std::size_t> next;
        for (const std::size_t i : read.fields) {
            if (read.keep[i] > columns.first && next.size() < 2) next.push_back(read.keep[i]);
        }
        std::sort(next.begin(), next.end());
        sink.tell({.kind = NoteKind::NumberQuestions, .pattern = first_notetype, .columns = next});
    }
}

}  // namespace quizdeck
