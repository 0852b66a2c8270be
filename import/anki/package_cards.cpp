#include "import/anki/package_cards.h"

#include <algorithm>

#include "import/anki/card_template.h"
#include "import/cloze.h"
#include "import/delimited_reader.h"
#include "import/html_field.h"
#include "text/ascii.h"
#include "text/utf8.h"

namespace quizdeck::anki {
namespace {

// Why a card is no card.
enum class Skip { None, OneField, Empty, MediaOnly, ImageOcclusion, NoSuchField };

struct CardSides {
    std::string question, answer;  // UTF-8 HTML
    Skip skip = Skip::None;
    std::string missing{};         // NoSuchField: the choice the note type lacks
};

using text::is_space;

// What a side is once the HTML is off: text, nothing, or only media.
enum class SideKind { Text, Empty, MediaOnly };

// Whether a field plainly shows text: a letter outside its tags, sounds
// and character references. Most do, and need no conversion to tell.
bool plainly_text(std::string_view field) {
    const std::string lower = text::ascii_lower(field);
    for (const char* hidden : {"<style", "<script", "<!--"}) {
        if (lower.find(hidden) != std::string::npos) return false;
    }
    for (std::size_t at = 0; at < field.size(); ++at) {
        const char c = field[at];
        if (c == '<') {
            at = field.find('>', at);
            if (at == std::string_view::npos) return false;
        } else if (field.substr(at).starts_with("[sound:")) {
            at = field.find(']', at);
            if (at == std::string_view::npos) return false;
        } else if (c == '&') {
            return false;  // &nbsp; is a space, &amp; a sign: the conversion tells
        } else if (!is_space(c)) {
            return true;
        }
    }
    return false;
}

SideKind side_kind(std::string_view field) {
    if (plainly_text(field)) return SideKind::Text;
    const HtmlSide side = html_field_to_side(field);
    if (!side.text.empty()) return SideKind::Text;
    return side.media_removed > 0 ? SideKind::MediaOnly : SideKind::Empty;
}

Skip skip_of(const CardSides& card) {
    const SideKind q = side_kind(card.question), a = side_kind(card.answer);
    if (q == SideKind::MediaOnly || a == SideKind::MediaOnly) return Skip::MediaOnly;
    if (q == SideKind::Empty && a == SideKind::Empty) return Skip::Empty;
    return Skip::None;
}

std::string field_of(const Note& note, std::optional<std::size_t> index) {
    if (!index || *index >= note.fields.size()) return {};
    return note.fields[*index];
}

// The fields a --fields choice names in a note type (from 0), as the text
// readers take columns: a number from 1, or a field's name; or the entry it
// lacks.
struct ChosenFields {
    std::optional<std::pair<std::size_t, std::size_t>> fields;
    std::string missing;
};

class MissingField final : public CardSink {
public:
    void card(std::size_t, std::string_view, std::size_t, std::string_view) override {}
    void problem(InputProblem&& p) override {
        if (missing.empty()) missing = text::encode_utf8(p.text);
    }
    std::string missing;
};

ChosenFields chosen_fields(const NoteType* type, const FieldChoice& choice) {
    MissingField sink;
    const auto columns = field_columns(choice, type ? type->fields : std::vector<std::string>{}, sink);
    if (!columns) return {std::nullopt, sink.missing};
    return {std::pair{columns->first - 1, columns->second - 1}, {}};
}

// A standard card: the first field the front shows, and the first the back
// shows that the front did not; a type-in box on the front names the answer.
std::optional<CardSides> template_card(const Note& note, const NoteType& type, std::size_t ord,
                                       const std::vector<bool>& filled) {
    if (ord >= type.templates.size()) return std::nullopt;
    const CardTemplate& card = type.templates[ord];
    if (!card.front) return std::nullopt;
    const auto front = shown_fields(*card.front, type.fields, filled);
    if (front.empty()) return std::nullopt;  // Anki makes no card of an empty front
    std::optional<std::size_t> question, answer;
    for (const ShownField& shown : front) {
        if (shown.type_box) {
            if (!answer) answer = shown.field;
        } else if (!question) {
            question = shown.field;
        }
    }
    if (!answer && card.back) {
        for (const ShownField& shown : shown_fields(*card.back, type.fields, filled)) {
            const bool on_front = std::any_of(front.begin(), front.end(),
                                              [&](const ShownField& f) { return f.field == shown.field; });
            if (!on_front) {
                answer = shown.field;
                break;
            }
        }
    }
    return CardSides{field_of(note, question), field_of(note, answer)};
}

// A cloze card: the first field the front shows through cloze that has
// deletions for it, with them hidden, and what they hide.
CardSides cloze_card(const Note& note, const NoteType& type, std::uint16_t number, const std::vector<bool>& filled) {
    const auto& front = type.templates.front().front;
    if (front) {
        for (const ShownField& shown : shown_fields(*front, type.fields, filled)) {
            if (!shown.cloze) continue;
            const std::string field = field_of(note, shown.field);
            const auto numbers = cloze_cards(field);
            if (std::find(numbers.begin(), numbers.end(), number) == numbers.end()) continue;
            return {cloze_question(field, number), cloze_answer(field, number)};
        }
    }
    return {{}, {}, Skip::Empty};
}

// The cloze numbers of the fields the front shows through cloze.
std::vector<std::uint16_t> cloze_numbers(const Note& note, const NoteType& type, const std::vector<bool>& filled) {
    std::vector<std::string_view> fields;
    if (const auto& front = type.templates.front().front) {
        for (const ShownField& shown : shown_fields(*front, type.fields, filled)) {
            if (shown.cloze && shown.field < note.fields.size()) fields.push_back(note.fields[shown.field]);
        }
    }
    std::vector<std::uint16_t> numbers = cloze_cards(fields);
    numbers.erase(std::remove(numbers.begin(), numbers.end(), 0), numbers.end());
    return numbers;
}

// The cards of one note, each with its sides or why it is none.
std::vector<CardSides> note_cards(const Note& note, const NoteType* type, bool read_for_deck, const CardChoice& choice,
                                  const ChosenFields* chosen) {
    if (chosen) {
        if (!chosen->fields) return {{{}, {}, Skip::NoSuchField, chosen->missing}};
        const auto [q, a] = *chosen->fields;
        // A number past the note's fields names none.
        if (q >= note.fields.size() || a >= note.fields.size()) {
            return {{{}, {}, Skip::NoSuchField, std::to_string((q >= note.fields.size() ? q : a) + 1)}};
        }
        return {{note.fields[q], note.fields[a]}};
    }
    if (type && type->image_occlusion) return {{{}, {}, Skip::ImageOcclusion}};
    // A note whose note type is missing, or has no templates: its first two fields.
    if (!type || type->templates.empty()) {
        if (note.fields.size() < 2) return {{{}, {}, Skip::OneField}};
        return {{note.fields[0], note.fields[1]}};
    }
    std::vector<bool> filled(type->fields.size());
    for (std::size_t i = 0; i < filled.size() && i < note.fields.size(); ++i) filled[i] = field_is_filled(note.fields[i]);

    std::vector<CardSides> out;
    if (type->cloze) {
        std::vector<std::uint16_t> numbers;
        if (read_for_deck) {
            for (const std::uint16_t ord : note.cards) numbers.push_back(static_cast<std::uint16_t>(ord + 1));
        } else {
            numbers = cloze_numbers(note, *type, filled);
        }
        for (const std::uint16_t number : numbers) out.push_back(cloze_card(note, *type, number, filled));
        if (out.empty()) out.push_back({{}, {}, Skip::Empty});
        return out;
    }
    if (type->fields.size() < 2) return {{{}, {}, Skip::OneField}};
    std::vector<std::size_t> ords;
    if (read_for_deck) {
        ords.assign(note.cards.begin(), note.cards.end());
    } else {
        for (std::size_t ord = 0; ord < type->templates.size(); ++ord) ords.push_back(ord);
    }
    for (const std::size_t ord : ords) {
        auto card = template_card(note, *type, ord, filled);
        if (!card) continue;
        out.push_back(std::move(*card));
        if (!choice.all_cards) break;
    }
    if (out.empty()) out.push_back({{}, {}, Skip::Empty});
    return out;
}

}  // namespace

struct PackageCardMaker::State {
    State(const CardChoice& asked, const ImportOptions& options) : choice(asked), importer(options) {}
    const CardChoice choice;
    HtmlNoteImporter importer;
    PackageCards out;
    // --fields, looked up once for each note type (the last for a note of
    // none), at the first note: the note types are read by then.
    std::optional<std::vector<ChosenFields>> chosen;
};

PackageCardMaker::PackageCardMaker(const CardChoice& choice, const ImportOptions& options)
    : state_(std::make_unique<State>(choice, options)) {}

PackageCardMaker::~PackageCardMaker() = default;

void PackageCardMaker::add(const Package& package, const Note& note) {
    State& s = *state_;
    PackageCards& out = s.out;
    if (!s.chosen) {
        s.chosen.emplace();
        if (s.choice.fields) {
            for (const NoteType& type : package.note_types) s.chosen->push_back(chosen_fields(&type, *s.choice.fields));
            s.chosen->push_back(chosen_fields(nullptr, *s.choice.fields));
        }
    }
    const bool read_for_deck = !package.chosen.empty();
    const std::size_t line = ++out.notes;
    const NoteType* type = note.type < package.note_types.size() ? &package.note_types[note.type] : nullptr;
    std::optional<Skip> first_skip;
    bool any = false;
    const ChosenFields* fields =
        s.chosen->empty() ? nullptr : &(*s.chosen)[type ? note.type : package.note_types.size()];
    for (CardSides& card : note_cards(note, type, read_for_deck, s.choice, fields)) {
        if (card.skip == Skip::None) card.skip = skip_of(card);
        if (card.skip != Skip::None) {
            if (!first_skip) first_skip = card.skip;
            if (card.skip == Skip::NoSuchField &&
                std::find(out.missing_fields.begin(), out.missing_fields.end(), card.missing) ==
                    out.missing_fields.end()) {
                out.missing_fields.push_back(card.missing);
            }
            continue;
        }
        any = true;
        s.importer.add({line, card.question, card.answer});
    }
    if (any) {
        ++out.with_cards;
        return;
    }
    switch (first_skip.value_or(Skip::Empty)) {
    case Skip::OneField: ++out.one_field; break;
    case Skip::MediaOnly: ++out.media_only; break;
    case Skip::NoSuchField: ++out.no_such_field; break;
    case Skip::ImageOcclusion:
        ++out.image_occlusion;
        if (std::find(out.image_occlusion_types.begin(), out.image_occlusion_types.end(), type->name) ==
            out.image_occlusion_types.end()) {
            out.image_occlusion_types.push_back(type->name);
        }
        break;
    default: ++out.empty; break;
    }
}

PackageCards PackageCardMaker::finish() {
    state_->out.imported = state_->importer.finish();
    return std::move(state_->out);
}

PackageCards import_package(const Package& package, const CardChoice& choice, const ImportOptions& options) {
    PackageCardMaker maker(choice, options);
    for (const Note& note : package.notes) maker.add(package, note);
    return maker.finish();
}

}  // namespace quizdeck::anki
