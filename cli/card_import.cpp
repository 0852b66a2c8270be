/*
 * Turns the bytes of one input into cards in three stages: decode to Unicode, split into raw
 * question and answer pairs by format, then convert each side to Windows-1252. Problems from every
 * stage gather in one list, so a single run tells them all. Invalid UTF-8 is the exception: it
 * ends the import at once, since there is no text to split. The list is sorted by line only at the
 * end, because the splitting stage finishes before any side is converted.
 */
#include "cli/card_import.h"

#include <algorithm>

#include "cli/delimited_reader.h"
#include "cli/line_reader.h"
#include "core/card_set_body.h"
#include "text/nfc.h"
#include "text/windows1252.h"
#include "platform/native_path.h"

namespace quizdeck {
namespace {

// Each side keeps its own line, so a problem points at the side it concerns even when the two
// start on different lines.
struct RawCard {
    std::size_t question_line, answer_line;
    std::u32string question, answer;
};

struct RawCards {
    std::vector<RawCard> cards;
    std::vector<InputProblem> problems;
};

RawCards cards_from_lines(std::u32string_view text) {
    RawCards out;
    const auto lines = read_lines(text);
    std::size_t i = 0;
    // Testing i + 1 against the size, not i against size() - 1, keeps empty input from wrapping
    // around.
    for (; i + 1 < lines.size(); i += 2) out.cards.push_back({i + 1, i + 2, lines[i], lines[i + 1]});
    if (i < lines.size()) {
        out.problems.push_back({.kind = ProblemKind::QuestionWithoutAnswer, .line = i + 1, .text = lines[i]});
    }
    return out;
}

RawCards cards_from_rows(std::u32string_view text, DelimitedDialect dialect) {
    RawCards out;
    auto parsed = read_delimited(text, dialect);
    out.problems = std::move(parsed.problems);
    for (auto& row : parsed.rows) {
        // A row of the wrong width is reported and skipped; the rows after it are still read.
        if (row.fields.size() != 2) {
            out.problems.push_back({.kind = ProblemKind::WrongFieldCount,
                                    .line = row.line,
                                    .count = row.fields.size(),
                                    .separator = static_cast<char>(dialect.separator)});
            continue;
        }
        out.cards.push_back({row.fields[0].line, row.fields[1].line, std::move(row.fields[0].text),
                             std::move(row.fields[1].text)});
    }
    return out;
}

bool is_line_break(char32_t ch) { return ch == U'\r' || ch == U'\n'; }

}  // namespace

InputFormat format_for_path(const std::filesystem::path& path) {
    std::string extension = platform::utf8_from_path(path.extension());
    // Only A to Z are lowered, independent of the locale, so the bytes of other UTF-8 characters
    // pass unchanged.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    if (extension == ".tsv") return InputFormat::Tsv;
    if (extension == ".csv") return InputFormat::Csv;
    return InputFormat::Lines;
}

std::optional<std::string> side_to_windows1252(std::u32string_view text, std::size_t line, Side side,
                                               std::vector<InputProblem>& problems) {
    const std::u32string composed = text::nfc(text);
    // The list already holds the problems of earlier sides, so failure here is judged by growth
    // past this size.
    const std::size_t before = problems.size();
    const auto problem = [&](ProblemKind kind) {
        return InputProblem{.kind = kind, .line = line, .side = side, .text = composed};
    };

    std::string bytes;
    std::u32string named;  // each missing character reported once per side
    for (const char32_t ch : composed) {
        if (ch == 0) {
            // The size test comes first: it keeps back() off an empty list and stops a NUL of an
            // earlier side from hiding this one's.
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
        // Counts the composed text, not bytes, which lacks the characters skipped above.
        p.count = composed.size();
        problems.push_back(std::move(p));
    }
    if (problems.size() != before) return std::nullopt;
    return bytes;
}

ImportedCards import_cards(std::string_view bytes, InputFormat format, std::optional<Encoding> encoding) {
    ImportedCards out;
    text::DecodedText decoded;
    try {
        decoded = text::decode_text(bytes, encoding);
    } catch (const text::InvalidUtf8& bad) {
        out.encoding = Encoding::Utf8;
        out.problems.push_back({.kind = ProblemKind::InvalidUtf8, .line = bad.line(), .count = bad.offset()});
        return out;
    }
    out.encoding = decoded.encoding;

    RawCards raw = format == InputFormat::Lines ? cards_from_lines(decoded.text)
                   : format == InputFormat::Tsv ? cards_from_rows(decoded.text, kTsv)
                                                : cards_from_rows(decoded.text, kCsv);
    out.problems = std::move(raw.problems);

    for (const RawCard& card : raw.cards) {
        // Both sides are converted before either result is tested, so a bad question does not hide
        // problems in its answer.
        auto question = side_to_windows1252(card.question, card.question_line, Side::Question, out.problems);
        auto answer = side_to_windows1252(card.answer, card.answer_line, Side::Answer, out.problems);
        if (question && answer) out.cards.push_back({std::move(*question), std::move(*answer)});
    }

    // A lone line also yields no cards, but its missing answer is already reported and says more
    // than "empty".
    if (raw.cards.empty() && out.problems.empty()) {
        out.problems.push_back({.kind = ProblemKind::EmptyInput, .line = 1});
    }
    // Counts the cards as read, including those dropped for a bad side. The index kMaxCards is
    // that of the first card past the limit, and the size test guarantees it exists.
    if (raw.cards.size() > static_cast<std::size_t>(core::kMaxCards)) {
        out.problems.push_back({.kind = ProblemKind::TooManyCards,
                                .line = raw.cards[core::kMaxCards].question_line,
                                .count = raw.cards.size()});
    }
    // Stable, so problems on one line stay in the order they were found.
    std::stable_sort(out.problems.begin(), out.problems.end(),
                     [](const InputProblem& a, const InputProblem& b) { return a.line < b.line; });
    return out;
}

}  // namespace quizdeck
