#include "import/card_import.h"

#include <algorithm>

#include "import/anki_text.h"
#include "import/card_sink.h"
#include "import/delimited_reader.h"
#include "import/file_kind.h"
#include "import/line_reader.h"
#include "import/separated_reader.h"
#include "text/ascii.h"
#include "text/utf8.h"
#include "text/windows1252.h"

namespace quizdeck {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The input as UTF-8, decoded a stretch at a time so that a large input is
// never held as code points: its own bytes when they are UTF-8, otherwise a
// converted copy.
struct Utf8Text {
    std::string converted;
    std::string_view own;  // the input's own bytes, when they are UTF-8
    Encoding encoding = Encoding::Utf8;
    std::string_view text() const { return encoding == Encoding::Utf8 ? own : std::string_view(converted); }
};

// Stretches of about 64 KiB, each ending after a line feed (which no UTF-8
// sequence holds) or at the end.
template <typename Each>
void for_each_stretch(std::string_view bytes, Each&& each) {
    constexpr std::size_t kStretch = 1 << 16;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.size();
        if (bytes.size() - pos > kStretch) {
            const std::size_t lf = bytes.find('\n', pos + kStretch);
            if (lf != std::string_view::npos) end = lf + 1;
        }
        if (!each(pos, bytes.substr(pos, end - pos))) return;
        pos = end;
    }
}

// Line breaks before `offset`: LF, CR LF and a lone CR each count once.
std::size_t line_of(std::string_view bytes, std::size_t offset) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))) ++line;
    }
    return line;
}

Utf8Text from_windows1252(std::string_view bytes) {
    Utf8Text out;
    out.encoding = Encoding::Windows1252;
    // At most three UTF-8 bytes a character; pages never written take no memory.
    out.converted.reserve(3 * bytes.size());
    for_each_stretch(bytes, [&](std::size_t, std::string_view stretch) {
        out.converted += text::windows1252_to_utf8(stretch);
        return true;
    });
    return out;
}

// Nothing when UTF-8 was asked for and the bytes are not (the problem is added).
std::optional<Utf8Text> as_utf8(std::string_view bytes, std::optional<Encoding> forced,
                                std::vector<InputProblem>& problems) {
    if (forced == Encoding::Windows1252) return from_windows1252(bytes);
    const bool has_bom = bytes.starts_with(kByteOrderMark);
    const std::string_view content = has_bom ? bytes.substr(kByteOrderMark.size()) : bytes;
    std::optional<std::size_t> bad;
    for_each_stretch(content, [&](std::size_t at, std::string_view stretch) {
        if (std::all_of(stretch.begin(), stretch.end(), [](char c) { return (c & 0x80) == 0; })) return true;
        std::size_t offset = 0;
        if (text::decode_utf8(stretch, &offset)) return true;
        bad = at + offset;
        return false;
    });
    if (!bad) return Utf8Text{{}, content, Encoding::Utf8};
    if (forced == Encoding::Utf8) {
        const std::size_t offset = *bad + (has_bom ? kByteOrderMark.size() : 0);
        problems.push_back({.kind = ProblemKind::InvalidUtf8, .line = line_of(bytes, offset), .count = offset});
        return std::nullopt;
    }
    return from_windows1252(bytes);
}

// The sink every reader of import_cards hands its questions and answers to:
// it applies the side rules, keeps the first problems and counts the cards.
class CardCollector final : public CardSink {
public:
    CardCollector(const ImportOptions& options, const SideRules& rules, bool skip_empty_notes, ImportedCards& out)
        : options_(options), rules_(rules), skip_empty_notes_(skip_empty_notes), out_(out) {}

    void problem(InputProblem&& p) override {
        if (kept_.size() < kMaxProblemsKept) kept_.push_back(std::move(p));
        else ++out_.problems_not_kept;
    }

    void card(std::size_t question_line, std::string_view question, std::size_t answer_line,
              std::string_view answer) override {
        if (out_.card_count >= options_.max_cards) {  // too many already: count only
            if (skip_empty_notes_ && question.empty() && answer.empty()) return;
            if (out_.card_count++ == options_.max_cards) first_too_many_ = question_line;
            return;
        }
        ++out_.card_count;
        std::vector<InputProblem> found;
        auto q = field_to_side(question, question_line, Side::Question, rules_, tally_, found);
        auto a = field_to_side(answer, answer_line, Side::Answer, rules_, tally_, found);
        if (skip_empty_notes_ && q.empty && a.empty) {
            --out_.card_count;
            return;
        }
        for (auto& p : found) problem(std::move(p));
        if (q.bytes && a.bytes && found.empty()) out_.cards.push_back({std::move(*q.bytes), std::move(*a.bytes)});
    }

    std::size_t max_cards() const override { return options_.max_cards; }

    // Cards past the limit, counted without being read.
    void count_more(std::size_t n) override { out_.card_count += n; }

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
    }

private:
    const ImportOptions& options_;
    const SideRules rules_;
    const bool skip_empty_notes_;
    ImportedCards& out_;
    std::vector<InputProblem> kept_;
    std::size_t first_too_many_ = 1;
    SideTally tally_;
};

// Quizlet's default export: every non-empty line holds exactly one tab.
bool is_one_tab_a_line(std::string_view text) {
    if (text.find('\t') == std::string_view::npos) return false;
    bool any = false, all = true;
    for_each_line(text, [&](std::size_t, std::string_view line) {
        if (line.empty()) return true;
        any = true;
        all = std::count(line.begin(), line.end(), '\t') == 1;
        return all;
    });
    return any && all;
}

}  // namespace

InputFormat format_for_path(const std::filesystem::path& path) {
    const std::string extension = text::ascii_lower(path.extension().string());
    if (extension == ".tsv") return InputFormat::Tsv;
    if (extension == ".csv") return InputFormat::Csv;
    return InputFormat::Lines;
}

Reading choose_reading(std::string_view text, const ImportOptions& options) {
    Reading reading;
    reading.rules.html = options.html;
    reading.rules.keep_signs = options.keep_signs;
    const InputFormat format = options.format.value_or(format_for_path(options.path));
    if (options.separator || options.row_separator) {
        reading.read_as = ReadAs::Separated;
        reading.separator = options.separator.value_or("\t");
    } else if (options.format != InputFormat::Lines && starts_with_anki_header(text)) {
        // Without a #separator: header, the format the file is named for says it.
        reading.read_as = ReadAs::AnkiText;
        reading.separator.assign(1, format == InputFormat::Csv ? ',' : '\t');
        reading.headers = read_anki_headers(text);
        reading.rules.html = reading.headers.html.value_or(options.html);
        reading.rules.cloze = true;
        reading.skip_empty_notes = true;
    } else if (format == InputFormat::Tsv) {
        reading.read_as = ReadAs::Tsv;
    } else if (format == InputFormat::Csv) {
        reading.read_as = ReadAs::Csv;
    } else if (!options.format && is_one_tab_a_line(text)) {
        reading.read_as = ReadAs::Tsv;
        reading.tab_lines = true;
    } else {
        reading.read_as = ReadAs::Lines;
        // A tab in a guessed lines file is a TSV file misread; in lines
        // asked for, it is a character of the side.
        reading.rules.tab_is_problem = !options.format;
    }
    return reading;
}

ImportedCards import_cards(std::string_view bytes, const ImportOptions& options) {
    ImportedCards out;
    // With a format given, a first line that only looks like a file's
    // signature ("**TI83F*", "%PDF-1.4", "PK" and two control characters)
    // is a question; UTF-16 and SQLite hold NUL bytes, which no card does.
    if (const auto kind = non_text_kind(bytes);
        kind && (!options.format || *kind == FileKind::Utf16 || *kind == FileKind::Sqlite)) {
        out.problems.push_back({.kind = ProblemKind::NotCardText, .line = 1, .file_kind = *kind});
        return out;
    }
    const auto utf8 = as_utf8(bytes, options.encoding, out.problems);
    if (!utf8) return out;
    out.encoding = utf8->encoding;
    const std::string_view text = utf8->text();

    const Reading reading = choose_reading(text, options);
    out.read_as = reading.read_as;
    if (reading.tab_lines) out.notes.push_back({NoteKind::ReadAsTsv});
    CardCollector collector(options, reading.rules, reading.skip_empty_notes, out);
    switch (reading.read_as) {
    case ReadAs::Lines: read_line_cards(text, collector); break;
    case ReadAs::Tsv:
        // Quizlet's default export, pasted into a file: nothing is quoted.
        if (reading.tab_lines) read_separated(text, "\t", std::nullopt, collector);
        else read_delimited_cards(text, kTsv, collector);
        break;
    case ReadAs::Csv: read_delimited_cards(text, kCsv, collector); break;
    case ReadAs::AnkiText: read_anki_text(text, reading.headers, reading.separator, collector); break;
    case ReadAs::Separated: read_separated(text, reading.separator, options.row_separator, collector); break;
    }
    collector.finish();
    return out;
}

ImportedCards import_html_notes(const std::vector<HtmlNote>& notes, const ImportOptions& options) {
    ImportedCards out;
    SideRules rules;
    rules.html = true;
    rules.keep_signs = options.keep_signs;
    CardCollector collector(options, rules, true, out);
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
