#include "import/card_import.h"

#include <algorithm>

#include "text/nfc.h"
#include "text/spaces.h"
#include "text/typographic_signs.h"
#include "text/utf8.h"
#include "text/windows1252.h"
#include "import/anki_text.h"
#include "import/delimited_reader.h"
#include "import/file_kind.h"
#include "import/html_field.h"
#include "import/line_reader.h"
#include "import/separated_reader.h"

namespace quizdeck {
namespace {

bool is_line_break(char32_t ch) { return ch == U'\r' || ch == U'\n'; }

// The start of a side as a message quotes it: enough bytes for the quote,
// cut where a character starts, normalised.
std::u32string quoted_start(std::string_view side) {
    std::size_t cut = std::min(side.size(), 4 * kKeptTextLength);
    while (cut > 0 && cut < side.size() && (static_cast<unsigned char>(side[cut]) & 0xC0) == 0x80) --cut;
    return text::nfc(text::decode_text(side.substr(0, cut), text::Encoding::Utf8).text).substr(0, kKeptTextLength);
}

// The input as UTF-8, or nothing when it cannot be read as asked (the
// problem is added).
std::optional<text::Utf8Input> as_utf8(std::string_view bytes, std::optional<Encoding> forced,
                                       std::vector<InputProblem>& problems) {
    try {
        return text::read_as_utf8(bytes, forced);
    } catch (const text::InvalidUtf8& e) {
        problems.push_back({.kind = ProblemKind::InvalidUtf8, .line = e.line(), .count = e.offset()});
    } catch (const text::InvalidUtf16& e) {
        problems.push_back({.kind = ProblemKind::InvalidUtf16, .line = e.line(), .count = e.offset()});
    }
    return std::nullopt;
}

// Every reader hands its questions and answers to one of these; it applies
// the card rules, keeps the first problems and counts the cards.
class CardCollector {
public:
    CardCollector(const ImportOptions& options, ImportedCards& out) : options_(options), out_(out) {
        rules.html = options.html;
        rules.keep_signs = options.keep_signs;
    }

    SideRules rules;
    bool skip_empty_notes = false;
    bool count_skipped = false;  // notes that are no card are told, counted by kind

    // A note with only one field: no card.
    void one_field_note() { ++one_field_; }

    void problem(InputProblem&& p) {
        if (kept_.size() < kMaxProblemsKept) kept_.push_back(std::move(p));
        else ++out_.problems_not_kept;
    }

    void card(std::size_t question_line, std::string_view question, std::size_t answer_line, std::string_view answer) {
        if (out_.card_count >= options_.max_cards) {  // too many already: count only
            if (skip_empty_notes && question.empty() && answer.empty()) return;
            if (out_.card_count++ == options_.max_cards) first_too_many_ = question_line;
            return;
        }
        ++out_.card_count;
        std::vector<InputProblem> found;
        auto q = field_to_side(question, question_line, Side::Question, rules, tally_, found);
        auto a = field_to_side(answer, answer_line, Side::Answer, rules, tally_, found);
        if (skip_empty_notes && q.empty && a.empty) {
            --out_.card_count;
            if (q.media_only || a.media_only) ++media_only_;
            else ++empty_;
            return;
        }
        if (count_skipped && (q.media_only || a.media_only)) {  // a side that was only a sound or an image
            --out_.card_count;
            ++media_only_;
            return;
        }
        for (auto& p : found) problem(std::move(p));
        if (q.bytes && a.bytes && found.empty()) out_.cards.push_back({std::move(*q.bytes), std::move(*a.bytes)});
    }

    std::size_t max_cards() const { return options_.max_cards; }

    // Cards past the limit, counted without being read.
    void count_more(std::size_t n) { out_.card_count += n; }

    void finish() {
        if (out_.card_count == 0 && kept_.empty() && out_.problems_not_kept == 0) {
            kept_.push_back({.kind = ProblemKind::EmptyInput, .line = 1});
        }
        std::stable_sort(kept_.begin(), kept_.end(),
                         [](const InputProblem& x, const InputProblem& y) { return x.line < y.line; });
        if (out_.card_count > options_.max_cards) {
            InputProblem too_many{.kind = ProblemKind::TooManyCards, .line = first_too_many_,
                                  .count = out_.card_count, .limit = options_.max_cards};
            // Always told, even past the problems kept.
            if (kept_.size() >= kMaxProblemsKept) kept_.back() = too_many;
            else kept_.insert(std::upper_bound(kept_.begin(), kept_.end(), too_many,
                                               [](const InputProblem& x, const InputProblem& y) { return x.line < y.line; }),
                              too_many);
        }
        out_.problems = std::move(kept_);
        for (const auto& note : notes_of(tally_)) out_.notes.push_back(note);
        if (count_skipped) {
            if (one_field_) out_.notes.push_back({NoteKind::OneFieldSkipped, one_field_});
            if (empty_) out_.notes.push_back({NoteKind::EmptySkipped, empty_});
            if (media_only_) out_.notes.push_back({NoteKind::MediaOnlySkipped, media_only_});
        }
    }

private:
    const ImportOptions& options_;
    ImportedCards& out_;
    std::vector<InputProblem> kept_;
    std::size_t first_too_many_ = 1;
    SideTally tally_;
    std::size_t one_field_ = 0, empty_ = 0, media_only_ = 0;
};

// Quizlet's default export: non-empty lines of one tab each, question TAB
// answer. Most lines holding one is taken for that export, a line that does
// not for a fault (a definition over two lines).
bool is_one_tab_a_line(std::string_view text) {
    if (text.find('\t') == std::string_view::npos) return false;
    std::size_t one = 0, other = 0;
    for_each_line(text, [&](std::size_t, std::string_view line) {
        if (line.empty()) return;
        (std::count(line.begin(), line.end(), '\t') == 1 ? one : other) += 1;
    });
    return one > 0 && (other == 0 || (one >= 2 && one > other));
}

void read_tab_lines_into(std::string_view text, CardCollector& collector) {
    for_each_line(text, [&](std::size_t n, std::string_view line) {
        if (line.empty()) return;
        const std::size_t tabs = static_cast<std::size_t>(std::count(line.begin(), line.end(), '\t'));
        if (tabs != 1) {
            collector.problem({.kind = ProblemKind::BreaksTabPattern, .line = n, .count = tabs});
            return;
        }
        const std::size_t tab = line.find('\t');
        collector.card(n, line.substr(0, tab), n, line.substr(tab + 1));
    });
}

void read_lines_into(std::string_view text, CardCollector& collector) {
    // Counted first: past the card after the last that fits, lines are not read at all.
    const std::size_t lines = count_lines(text);
    const std::size_t cards = lines / 2;
    const std::size_t read_up_to = cards > collector.max_cards() ? 2 * (collector.max_cards() + 1) : lines;
    std::size_t question_line = 0;
    std::string_view question;
    for_each_line(text, [&](std::size_t n, std::string_view line) {
        if (n > read_up_to) return false;
        if (n % 2 == 1) {
            question_line = n;
            question = line;
        } else {
            collector.card(question_line, question, n, line);
        }
        return true;
    });
    if (read_up_to < lines) {
        collector.count_more(cards - read_up_to / 2);
    } else if (lines % 2 == 1) {
        collector.problem(
            {.kind = ProblemKind::QuestionWithoutAnswer, .line = question_line, .text = quoted_start(question)});
    }
}

std::string ascii_lower(std::string_view s) {  // TODO(merge): text::ascii_lower
    std::string out(s);
    for (char& c : out) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    return out;
}

// The column a --fields entry names (from 1), or nothing (the problem is told).
std::optional<std::size_t> column_of(const std::string& entry, const std::vector<std::string>& labels,
                                     CardCollector& collector) {
    if (!entry.empty() && std::all_of(entry.begin(), entry.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        std::size_t n = 0;
        for (const char c : entry) n = std::min<std::size_t>(n * 10 + static_cast<std::size_t>(c - '0'), 1u << 20);
        if (n > 0) return n;
    }
    for (const bool any_case : {false, true}) {
        for (std::size_t i = 0; i < labels.size(); ++i) {
            if (labels[i] == entry || (any_case && ascii_lower(labels[i]) == ascii_lower(entry))) return i + 1;
        }
    }
    std::string names;
    for (const auto& label : labels) names += (names.empty() ? "" : ", ") + label;
    collector.problem({.kind = ProblemKind::UnknownColumn, .line = 1,
                       .text = text::decode_text(entry).text, .columns = names});
    return std::nullopt;
}

using Columns = std::pair<std::size_t, std::size_t>;

std::optional<Columns> chosen_columns(const FieldChoice& choice, const std::vector<std::string>& labels,
                                      CardCollector& collector) {
    const auto question = column_of(choice.question, labels, collector);
    const auto answer = column_of(choice.answer, labels, collector);
    if (!question || !answer) return std::nullopt;
    return Columns{*question, *answer};
}

// Rows of a TSV or CSV file: exactly two fields, or with --fields the two
// columns it names. Only those two fields of a row are ever stored.
void read_rows_into(std::string_view text, const DelimitedDialect& dialect, const std::optional<FieldChoice>& fields,
                    CardCollector& collector) {
    Columns columns{1, 2};
    if (fields) {
        const auto chosen = chosen_columns(*fields, {}, collector);
        if (!chosen) return;
        columns = *chosen;
    }
    const std::size_t needed = std::max(columns.first, columns.second);
    read_delimited(
        text, dialect,
        [&](DelimitedRow&& row) {
            if (fields ? row.field_count < needed : row.field_count != 2) {
                collector.problem({.kind = ProblemKind::WrongFieldCount,
                                   .line = row.line,
                                   .count = row.field_count,
                                   .separator = dialect.separator == "\t" ? '\t' : dialect.separator.front(),
                                   .limit = fields ? needed : 0});
                return;
            }
            collector.card(row.fields[0].line, row.fields[0].text, row.fields[1].line, row.fields[1].text);
        },
        [&](InputProblem&& p) { collector.problem(std::move(p)); }, 1, {columns.first, columns.second});
}

void read_anki_into(std::string_view text, const std::string& default_separator, bool default_html,
                    const std::optional<FieldChoice>& fields, CardCollector& collector) {
    const AnkiHeaders headers = read_anki_headers(text);
    collector.rules.html = headers.html.value_or(default_html);
    collector.rules.cloze = true;
    collector.skip_empty_notes = true;
    collector.count_skipped = true;
    const std::string separator = headers.separator.value_or(default_separator);
    Columns columns = anki_card_columns(headers);
    if (fields) {
        const auto chosen = chosen_columns(*fields, column_labels(headers, separator), collector);
        if (!chosen) return;
        columns = *chosen;
    }
    const DelimitedDialect dialect{separator, HashLines::Comments};
    read_delimited(
        text.substr(headers.length), dialect,
        [&](DelimitedRow&& row) {
            // A note of one field makes no card; other short rows count their missing fields as empty.
            if (row.field_count < columns.second && row.field_count <= columns.first) {
                collector.one_field_note();
                return;
            }
            collector.card(row.fields[0].line, row.fields[0].text, row.fields[1].line, row.fields[1].text);
        },
        [&](InputProblem&& p) { collector.problem(std::move(p)); }, headers.lines + 1, {columns.first, columns.second});
}

}  // namespace

InputFormat format_for_path(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    if (extension == ".tsv") return InputFormat::Tsv;
    if (extension == ".csv") return InputFormat::Csv;
    return InputFormat::Lines;
}

std::optional<std::string> side_to_windows1252(std::u32string_view text, std::size_t line, Side side,
                                               std::vector<InputProblem>& problems) {
    const std::u32string composed = text::nfc(text);
    const std::size_t before = problems.size();
    const auto problem = [&](ProblemKind kind) {
        return InputProblem{.kind = kind, .line = line, .side = side, .text = composed.substr(0, kKeptTextLength)};
    };

    std::string bytes;
    std::u32string named;  // each missing character reported once per side
    for (const char32_t ch : composed) {
        if (ch == 0) {
            if (problems.size() == before || problems.back().kind != ProblemKind::NulCharacter) {
                problems.push_back(problem(ProblemKind::NulCharacter));
            }
            continue;
        }
        if (is_line_break(ch)) continue;  // reported once below
        const auto byte = text::unicode_to_cp1252(ch);
        if (byte) {
            bytes.push_back(static_cast<char>(*byte));
        } else if (named.find(ch) == std::u32string::npos) {
            named.push_back(ch);
            auto p = problem(ProblemKind::NoWindows1252Form);
            p.character = ch;
            problems.push_back(std::move(p));
        }
    }
    if (std::any_of(composed.begin(), composed.end(), is_line_break)) {
        problems.push_back(problem(ProblemKind::LineBreakInSide));
    }
    // Characters as the calculator counts them: one byte each once converted.
    if (composed.size() > core::kMaxSideLength) {
        auto p = problem(ProblemKind::SideTooLong);
        p.count = composed.size();
        problems.push_back(std::move(p));
    }
    if (problems.size() != before) return std::nullopt;
    return bytes;
}

namespace {

// A side far longer than a calculator side is only measured: converting
// megabytes of it would cost many times the input in memory.
constexpr std::size_t kMeasuredOnly = 1 << 16;

InputProblem tab_problem(std::size_t line, Side side, const std::u32string& text) {
    return {.kind = ProblemKind::TabInLine, .line = line, .side = side, .text = text.substr(0, kKeptTextLength)};
}

}  // namespace

ConvertedSide field_to_side(std::string_view field, std::size_t line, Side side, const SideRules& rules,
                            SideTally& tally, std::vector<InputProblem>& problems) {
    if (field.size() > kMeasuredOnly) {
        const auto characters = static_cast<std::size_t>(std::count_if(
            field.begin(), field.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
        problems.push_back({.kind = ProblemKind::SideTooLong, .line = line, .side = side,
                            .text = quoted_start(field), .count = characters});
        return {};
    }
    std::string plain;
    std::size_t media = 0;
    if (rules.html) {
        HtmlSide html = html_field_to_side(field);
        tally.joined += html.lines_joined;
        tally.media += html.media_removed;
        media = html.media_removed;
        plain = std::move(html.text);
        field = plain;
    } else if (rules.cloze) {
        plain = without_cloze_marks(field);
        field = plain;
    }
    std::u32string text = text::decode_text(field, Encoding::Utf8).text;
    if (!rules.keep_signs) {
        text::FoldedSigns folded = text::fold_typographic_signs(text);
        tally.signs += folded.replaced;
        tally.sign_kinds |= folded.kinds;
        text = std::move(folded.text);
    }
    text = text::tidy_spaces(text, {.no_break_is_space = rules.html, .collapse = rules.collapse_spaces || rules.html});
    if (rules.tab_is_problem && text.find(U'\t') != std::u32string::npos) problems.push_back(tab_problem(line, side, text));
    return {side_to_windows1252(text, line, side, problems), text.empty(), text.empty() && media > 0};
}

std::vector<ImportNote> notes_of(const SideTally& tally) {
    std::vector<ImportNote> notes;
    if (tally.joined) notes.push_back({NoteKind::SidesJoined, tally.joined});
    if (tally.media) notes.push_back({NoteKind::MediaRemoved, tally.media});
    if (tally.signs) notes.push_back({.kind = NoteKind::SignsReplaced, .count = tally.signs, .sign_kinds = tally.sign_kinds});
    return notes;
}

ImportedCards import_cards(std::string_view bytes, const ImportOptions& options) {
    ImportedCards out;
    if (const auto kind = non_text_kind(bytes)) {
        out.problems.push_back({.kind = ProblemKind::NotCardText, .line = 1, .file_kind = *kind});
        return out;
    }
    const auto utf8 = as_utf8(bytes, options.encoding, out.problems);
    if (!utf8) return out;
    out.encoding = utf8->encoding;
    const std::string_view text = utf8->text();
    if (utf8->windows1252_line_count > 0) {
        out.notes.push_back({.kind = NoteKind::Windows1252Lines, .count = utf8->windows1252_line_count,
                             .line = utf8->windows1252_lines.front(), .lines = utf8->windows1252_lines});
    }

    CardCollector collector(options, out);
    // The window's own format keeps its spaces as typed; every export has them tidied.
    collector.rules.collapse_spaces = true;
    if (options.separator || options.row_separator) {
        out.read_as = ReadAs::Separated;
        const std::string separator = options.separator.value_or("\t");
        read_separated(
            text, separator, options.row_separator,
            [&](const SeparatedRow& r) { collector.card(r.question_line, r.question, r.answer_line, r.answer); },
            [&](InputProblem&& p) { collector.problem(std::move(p)); });
    } else if (const InputFormat format = options.format.value_or(format_for_path(options.path));
               options.format != InputFormat::Lines && starts_with_anki_header(text)) {
        // Without a #separator: header, the format the file is named for says it.
        out.read_as = ReadAs::AnkiText;
        read_anki_into(text, format == InputFormat::Csv ? "," : "\t", options.html, options.fields, collector);
    } else {
        if (format == InputFormat::Tsv || (format == InputFormat::Lines && !options.format && options.fields)) {
            // With --fields, a file of no format of its own is rows of tabs, as old Anki exports are.
            out.read_as = ReadAs::Tsv;
            read_rows_into(text, kTsv, options.fields, collector);
        } else if (format == InputFormat::Csv) {
            out.read_as = ReadAs::Csv;
            const std::string separator = csv_separator(text);
            if (separator != ",") out.notes.push_back({.kind = NoteKind::SeparatorFound, .separator = separator.front()});
            read_rows_into(text, {separator, HashLines::Text}, options.fields, collector);
        } else if (!options.format && is_one_tab_a_line(text)) {
            // Quizlet's default export, pasted into a file: nothing is quoted.
            out.read_as = ReadAs::Tsv;
            out.notes.push_back({NoteKind::ReadAsTsv});
            read_tab_lines_into(text, collector);
        } else {
            out.read_as = ReadAs::Lines;
            collector.rules.tab_is_problem = true;
            collector.rules.collapse_spaces = false;
            read_lines_into(text, collector);
        }
    }
    if (out.encoding == Encoding::Utf16Le || out.encoding == Encoding::Utf16Be) {
        // Said once, with the format it was read as.
        const auto format_note = std::find_if(out.notes.begin(), out.notes.end(), [](const ImportNote& n) {
            return n.kind == NoteKind::ReadAsTsv || n.kind == NoteKind::SeparatorFound;
        });
        if (format_note != out.notes.end()) format_note->encoding = out.encoding;
        else out.notes.insert(out.notes.begin(), {.kind = NoteKind::ReadAsUtf16, .encoding = out.encoding, .read_as = out.read_as});
    }
    collector.finish();
    return out;
}

ImportedCards import_html_notes(const std::vector<HtmlNote>& notes, const ImportOptions& options) {
    ImportedCards out;
    CardCollector collector(options, out);
    collector.rules.html = true;
    collector.skip_empty_notes = true;
    for (const HtmlNote& note : notes) collector.card(note.line, note.question, note.line, note.answer);
    collector.finish();
    return out;
}

ImportedCards import_cards(std::string_view bytes, InputFormat format, std::optional<Encoding> encoding) {
    ImportOptions options;
    options.format = format;
    options.encoding = encoding;
    return import_cards(bytes, options);
}

}  // namespace quizdeck
