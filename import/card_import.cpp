#include "import/card_import.h"

#include <algorithm>

#include "import/anki_text.h"
#include "import/card_sides.h"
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

// The input as UTF-8, or nothing when it cannot be read as asked (the
// problem is added).
// `owned`, when given, holds `bytes` and may be converted where it is.
std::optional<text::Utf8Input> as_utf8(std::string_view bytes, std::string* owned, std::optional<Encoding> forced,
                                       std::vector<InputProblem>& problems) {
    try {
        return owned ? text::read_as_utf8(*owned, forced) : text::read_as_utf8(bytes, forced);
    } catch (const text::InvalidUtf8& e) {
        problems.push_back({.kind = ProblemKind::InvalidUtf8, .line = e.line(), .count = e.offset()});
    } catch (const text::InvalidUtf16& e) {
        problems.push_back({.kind = ProblemKind::InvalidUtf16, .line = e.line(), .count = e.offset()});
    }
    return std::nullopt;
}

// A side an editor can hold as one line of its own.
bool one_line(const std::optional<std::u32string>& side) {
    return side && side->find_first_of(std::u32string_view(U"\r\n\0", 3)) == std::u32string::npos;
}

// The sides as read are kept only for the window's editor.
SideRules with_text(SideRules rules, bool keep_text) {
    rules.keep_text = keep_text;
    return rules;
}

// The sink every reader of import_cards hands its questions and answers to:
// it applies the side rules, keeps the first problems and counts the cards.
class CardCollector final : public CardSink {
public:
    // `count_skipped`: notes that are no card are told, counted by kind (Anki's text export).
    CardCollector(const ImportOptions& options, const SideRules& rules, bool skip_empty_notes, ImportedCards& out,
                  bool count_skipped = false)
        : options_(options), rules_(with_text(rules, options.keep_cards_as_read)), skip_empty_notes_(skip_empty_notes),
          count_skipped_(count_skipped), out_(out) {}

    void note_without_card(NoCard why, std::size_t) override {
        switch (why) {
        case NoCard::OneField: ++one_field_; break;
        case NoCard::ImageOcclusion: ++image_occlusion_; break;
        case NoCard::NoDeletion: ++no_deletion_; break;
        }
    }

    void tell(ImportNote&& note) override { told_.push_back(std::move(note)); }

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
        // Most cards: both sides taken as they stand, neither empty.
        if (!rules_.keep_text && !question.empty() && !answer.empty() && is_plain_side(question, rules_) &&
            is_plain_side(answer, rules_)) {
            out_.cards.push_back({std::string(question), std::string(answer)});
            return;
        }
        std::vector<InputProblem> found;
        auto q = field_to_side(question, question_line, Side::Question, rules_, tally_, found);
        auto a = field_to_side(answer, answer_line, Side::Answer, rules_, tally_, found);
        if (skip_empty_notes_ && q.empty && a.empty) {
            --out_.card_count;
            if (q.media_only || a.media_only) ++media_only_;
            else ++empty_;
            return;
        }
        if (count_skipped_ && (q.media_only || a.media_only)) {  // a side that was only a sound or an image
            --out_.card_count;
            ++media_only_;
            return;
        }
        for (auto& p : found) problem(std::move(p));
        if (q.bytes && a.bytes && found.empty()) out_.cards.push_back({std::move(*q.bytes), std::move(*a.bytes)});
        if (options_.keep_cards_as_read && one_line(q.text) && one_line(a.text)) {
            out_.as_read.push_back({std::move(*q.text), std::move(*a.text)});
            out_.as_read_lines.push_back(question_line);
        }
    }

    std::size_t max_cards() const override { return options_.max_cards; }

    // Cards past the limit, counted without being read.
    void count_more(std::size_t n) override { out_.card_count += n; }

    void expect(std::size_t cards) override { out_.cards.reserve(out_.cards.size() + cards); }

    void finish() {
        if (out_.card_count == 0 && kept_.empty() && out_.problems_not_kept == 0) {
            kept_.push_back({.kind = ProblemKind::EmptyInput, .line = 1,
                             .count = one_field_ + empty_ + media_only_ + image_occlusion_ + no_deletion_});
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
        if (count_skipped_) {
            if (one_field_) out_.notes.push_back({NoteKind::OneFieldSkipped, one_field_});
            if (empty_) out_.notes.push_back({NoteKind::EmptySkipped, empty_});
            if (media_only_) out_.notes.push_back({NoteKind::MediaOnlySkipped, media_only_});
            if (image_occlusion_) out_.notes.push_back({NoteKind::ImageOcclusionSkipped, image_occlusion_});
            if (no_deletion_) out_.notes.push_back({NoteKind::NoDeletionSkipped, no_deletion_});
        }
        for (auto& note : told_) out_.notes.push_back(std::move(note));
    }

private:
    const ImportOptions& options_;
    const SideRules rules_;
    const bool skip_empty_notes_;
    const bool count_skipped_;
    ImportedCards& out_;
    std::vector<InputProblem> kept_;
    std::size_t first_too_many_ = 1;
    SideTally tally_;
    std::size_t one_field_ = 0, empty_ = 0, media_only_ = 0, image_occlusion_ = 0, no_deletion_ = 0;
    std::vector<ImportNote> told_;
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
    } else if (const auto declared = excel_separator_line(text);
               declared && format != InputFormat::Tsv && (!options.format || format == InputFormat::Csv)) {
        // Excel's own first line, which Excel reads and hides: the separator, not a card.
        reading.read_as = ReadAs::Csv;
        reading.separator = declared->separator;
        reading.separator_line = declared->length;
    } else if (format == InputFormat::Tsv || (format == InputFormat::Lines && !options.format && options.fields)) {
        // With --fields, a file of no format of its own is rows of tabs, as old Anki exports are.
        reading.read_as = ReadAs::Tsv;
    } else if (format == InputFormat::Csv) {
        reading.read_as = ReadAs::Csv;
        reading.separator = csv_separator(text);
    } else if (!options.format && is_one_tab_a_line(text)) {
        reading.read_as = ReadAs::Tsv;
        reading.tab_lines = true;
    } else if (const auto pattern = options.format ? std::nullopt : card_line_pattern(text)) {
        reading.read_as = ReadAs::CardLines;
        reading.card_lines = *pattern;
    } else {
        reading.read_as = ReadAs::Lines;
        // A tab in a guessed lines file is a TSV file misread; in lines
        // asked for, it is a character of the side.
        reading.rules.tab_is_problem = !options.format;
    }
    // The formats dump writes (lines, the window's own, and TSV) keep their spaces as typed, so that a
    // dumped deck builds again byte for byte; every export of another program has them tidied.
    reading.rules.collapse_spaces =
        reading.read_as != ReadAs::Lines && (reading.read_as != ReadAs::Tsv || reading.tab_lines);
    return reading;
}

namespace {

ImportedCards import_text(std::string_view bytes, std::string* owned, const ImportOptions& options) {
    ImportedCards out;
    // With a format given, a first line that only looks like a file's
    // signature ("**TI83F*", "%PDF-1.4", "PK" and two control characters)
    // is a question; UTF-16 and SQLite hold NUL bytes, which no card does.
    if (const auto kind = non_text_kind(bytes);
        kind && (!options.format || *kind == FileKind::Utf16 || *kind == FileKind::Sqlite)) {
        out.problems.push_back({.kind = ProblemKind::NotCardText, .line = 1, .file_kind = *kind});
        return out;
    }
    const auto utf8 = as_utf8(bytes, owned, options.encoding, out.problems);
    if (!utf8) return out;
    out.encoding = utf8->encoding;
    const std::string_view text = utf8->text();
    if (utf8->windows1252_line_count > 0) {
        out.notes.push_back({.kind = NoteKind::Windows1252Lines, .count = utf8->windows1252_line_count,
                             .line = utf8->windows1252_lines.front(), .lines = utf8->windows1252_lines});
    }

    const Reading reading = choose_reading(text, options);
    out.read_as = reading.read_as;
    if (reading.tab_lines) out.notes.push_back({NoteKind::ReadAsTsv});
    if (reading.read_as == ReadAs::CardLines) {
        out.notes.push_back({.kind = NoteKind::ReadAsCardLines, .pattern = card_line_mark(reading.card_lines)});
    }
    if (reading.read_as == ReadAs::Csv && reading.separator != "," && reading.separator_line == 0) {
        out.notes.push_back({.kind = NoteKind::SeparatorFound, .separator = reading.separator.front()});
    }
    if (out.encoding == Encoding::Utf16Le || out.encoding == Encoding::Utf16Be) {
        // Said once, in the note that names the format, or in a note of its own.
        const auto format_note = std::find_if(out.notes.begin(), out.notes.end(), [](const ImportNote& n) {
            return n.kind == NoteKind::ReadAsTsv || n.kind == NoteKind::SeparatorFound;
        });
        if (format_note != out.notes.end()) format_note->encoding = out.encoding;
        else out.notes.insert(out.notes.begin(), {.kind = NoteKind::ReadAsUtf16, .encoding = out.encoding, .read_as = out.read_as});
    }
    CardCollector collector(options, reading.rules, reading.skip_empty_notes, out,
                            reading.read_as == ReadAs::AnkiText);
    switch (reading.read_as) {
    case ReadAs::Lines: read_line_cards(text, collector); break;
    case ReadAs::Tsv:
        // Quizlet's default export, pasted into a file: nothing is quoted.
        if (reading.tab_lines) read_tab_line_cards(text, collector);
        else read_delimited_cards(text, kTsv, options.fields, collector);
        break;
    case ReadAs::Csv:
        read_delimited_cards(text.substr(reading.separator_line), {reading.separator, HashLines::Text}, options.fields,
                             collector, reading.separator_line > 0 ? 2 : 1);
        break;
    case ReadAs::AnkiText: read_anki_text(text, reading.headers, reading.separator, options.fields, collector); break;
    case ReadAs::Separated: read_separated(text, reading.separator, options.row_separator, collector); break;
    case ReadAs::CardLines: read_card_lines(text, reading.card_lines, collector); break;
    case ReadAs::Sheet: break;  // never a text's reading: import/sheet reads workbooks
    }
    collector.finish();
    // Lines guessed, and wrong as a list of other lines would be: say what else the file was taken for.
    const auto is = [&](ProblemKind kind) {
        return std::any_of(out.problems.begin(), out.problems.end(), [&](const InputProblem& p) { return p.kind == kind; });
    };
    if (reading.read_as == ReadAs::Lines && !options.format && !is(ProblemKind::TabInLine) &&
        (is(ProblemKind::QuestionWithoutAnswer) || is(ProblemKind::SideTooLong))) {
        out.notes.insert(out.notes.begin(), {NoteKind::FormatsTried});
    }
    return out;
}

}  // namespace

ImportedCards import_cards(std::string_view bytes, const ImportOptions& options) {
    return import_text(bytes, nullptr, options);
}

ImportedCards import_read_cards(const ImportOptions& options, const SideRules& rules,
                                const std::function<void(CardSink&)>& read) {
    ImportedCards out;
    CardCollector collector(options, rules, false, out);
    read(collector);
    collector.finish();
    return out;
}

ImportedCards import_owned_cards(std::string&& bytes, const ImportOptions& options) {
    std::string owned = std::move(bytes);
    return import_text(owned, &owned, options);
}

namespace {

SideRules html_rules(const ImportOptions& options) {
    SideRules rules;
    rules.html = true;
    rules.keep_signs = options.keep_signs;
    return rules;
}

}  // namespace

struct HtmlNoteImporter::State {
    explicit State(const ImportOptions& options) : collector(options, html_rules(options), true, out) {}
    ImportedCards out;
    CardCollector collector;
    // Each card's place in the order asked for, as it was added.
    std::vector<std::array<std::int64_t, 2>> card_order, as_read_order;
};

namespace {

// `items` sorted stably by `keys`, one for each.
template <typename T>
void sort_by(std::vector<T>& items, const std::vector<std::array<std::int64_t, 2>>& keys) {
    if (keys.size() != items.size() || std::is_sorted(keys.begin(), keys.end())) return;
    std::vector<std::size_t> order(items.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<T> sorted;
    sorted.reserve(items.size());
    for (const std::size_t i : order) sorted.push_back(std::move(items[i]));
    items = std::move(sorted);
}

}  // namespace

HtmlNoteImporter::HtmlNoteImporter(const ImportOptions& options) : state_(std::make_unique<State>(options)) {}

HtmlNoteImporter::~HtmlNoteImporter() = default;

void HtmlNoteImporter::add(const HtmlNote& note) {
    State& s = *state_;
    const std::size_t cards = s.out.cards.size(), as_read = s.out.as_read.size();
    s.collector.card(note.line, note.question, note.line, note.answer);
    if (s.out.cards.size() > cards) s.card_order.push_back(note.order);
    if (s.out.as_read.size() > as_read) s.as_read_order.push_back(note.order);
}

ImportedCards HtmlNoteImporter::finish() {
    State& s = *state_;
    s.collector.finish();
    sort_by(s.out.cards, s.card_order);
    sort_by(s.out.as_read, s.as_read_order);
    return std::move(s.out);
}


ImportedCards import_cards(std::string_view bytes, InputFormat format, std::optional<Encoding> encoding) {
    ImportOptions options;
    options.format = format;
    options.encoding = encoding;
    return import_cards(bytes, options);
}

}  // namespace quizdeck
