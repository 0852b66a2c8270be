#include "import/anki_text.h"

#include <array>
#include <charconv>

#include "import/delimited_reader.h"
#include "text/ascii.h"

namespace quizdeck {
namespace {

constexpr std::array<std::string_view, 12> kKeys = {
    "separator", "html",      "columns",     "notetype",   "deck",        "tags",
    "notetype column", "deck column", "tags column", "guid column", "if matches", "match scope"};

constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kSeparatorNames = {{
    {"tab", "\t"}, {"comma", ","}, {"semicolon", ";"}, {"space", " "}, {"pipe", "|"}, {"colon", ":"}}};

bool is_alnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

using text::ascii_lower;

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::string_view first_line(std::string_view text) {
    return text.substr(0, text.find_first_of("\r\n"));
}

// "#key:value" split, the key lower-cased and trimmed; nothing for a line
// that is not of that shape.
std::optional<std::pair<std::string, std::string_view>> key_value(std::string_view line) {
    if (!line.starts_with('#')) return std::nullopt;
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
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
    while (i < value.size() && is_alnum(value[i])) ++i;
    return i < value.size() ? value.substr(0, i) : value;
}

std::optional<std::string> separator_from(std::string_view value) {
    const std::string word = ascii_lower(trimmed(value));
    for (const auto& [name, character] : kSeparatorNames) {
        if (word == name) return std::string(character);
    }
    // A single character, written as itself.
    if (value.empty()) return std::nullopt;
    std::size_t length = 1;
    while (length < value.size() && (static_cast<unsigned char>(value[length]) & 0xC0) == 0x80) ++length;
    if (length != value.size()) return std::nullopt;
    return std::string(value);
}

std::optional<std::size_t> column_from(std::string_view value) {
    value = trimmed(value);
    std::size_t n = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
    return n;
}

}  // namespace

bool starts_with_anki_header(std::string_view text) {
    const auto header = key_value(first_line(text));
    return header && is_key(header->first);
}

AnkiHeaders read_anki_headers(std::string_view text) {
    AnkiHeaders headers;
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == '#') {
        const std::string_view line = first_line(text.substr(pos));
        std::size_t next = pos + line.size();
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

void read_anki_text(std::string_view text, const AnkiHeaders& headers, std::string_view default_separator,
                    CardSink& sink) {
    const auto columns = anki_card_columns(headers);
    const DelimitedDialect dialect{headers.separator.value_or(std::string(default_separator)), HashLines::Comments};
    read_delimited(
        text.substr(headers.length), dialect, sink,
        [&](DelimitedRow&& row) {
            // Short rows count their missing fields as empty.
            const auto field = [&](std::size_t column) -> std::pair<std::size_t, std::string_view> {
                if (column > row.fields.size()) return {row.line, {}};
                return {row.fields[column - 1].line, row.fields[column - 1].text};
            };
            const auto [question_line, question] = field(columns.first);
            const auto [answer_line, answer] = field(columns.second);
            sink.card(question_line, question, answer_line, answer);
        },
        headers.lines + 1);
}

}  // namespace quizdeck
