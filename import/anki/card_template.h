// A note type's card template ("{{French}}", "{{FrontSide}}<hr id=answer>
// {{English}}"), read as Anki reads it: the text becomes tokens ("{{...}}",
// "<!--...-->", text between), the tokens nodes ({{#Field}}...{{/Field}}
// shown when the field is not empty, {{^Field}}...{{/Field}} when it is).
// A replacement names its field last, after its filters:
// "{{type:cloze:Text}}" is the field Text through cloze, then type. A
// template that begins "{{=<% %>=}}" uses <% %> in place of braces, as
// older Anki allowed.
//
// What a card shows is what matters here, not how it looks: the fields a
// side shows for a note, in order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quizdeck::anki {

struct TemplateNode {
    enum class Kind { Text, Replacement, Conditional, Negated };
    Kind kind = Kind::Replacement;
    std::string key;                   // the field (or special name: FrontSide, Tags, Deck...); Text: the text
    std::vector<std::string> filters;  // a replacement's, the one nearest the field first
    std::vector<TemplateNode> children;  // a conditional's
};

// The nodes of a template (its comments left out), or nothing when Anki
// could not render it either:
// a {{/Field}} closing nothing or the wrong section, a section left open.
std::optional<std::vector<TemplateNode>> parse_template(std::string_view text);

// A field a side shows.
struct ShownField {
    std::size_t field = 0;  // an index into the note type's fields
    bool type_box = false;  // {{type:Field}}: the box the answer is typed into
    bool cloze = false;     // {{cloze:Field}}: the field's deletions
};

// The fields `nodes` show for a note whose fields named `names` are empty
// or not (`filled`, by Anki's own test: nothing but spaces, <br> and <div>
// is empty), in the order they appear, sections followed as Anki follows
// them. Empty fields and names that are no field are left out; Anki's
// special names count as filled, apart from FrontSide and Tags.
std::vector<ShownField> shown_fields(const std::vector<TemplateNode>& nodes, const std::vector<std::string>& names,
                                     const std::vector<bool>& filled);

// Anki's test of a field's emptiness: only white space, <br> and <div>.
bool field_is_filled(std::string_view field);

// A note's fields, as a side is rendered with them.
struct NoteFields {
    const std::vector<std::string>& names;   // the note type's
    const std::vector<std::string>& values;  // the note's, as stored (HTML)
    const std::vector<bool>& filled;         // by field_is_filled
};

// Which side of which card.
struct SideOfCard {
    std::uint16_t cloze = 0;        // a cloze card's number; 0 for any other card
    bool back = false;              // the back: a type-in box shows the answer, deletions their text
    std::string_view front_side{};  // on the back, {{FrontSide}}: the front as rendered
};

// A side as Anki renders it, HTML still: the template's own text with each
// field in its place, sections followed. Through the filters: a hint
// ({{hint:Field}}) is hidden, as it is until clicked; a type-in box is empty
// on the front and shows the answer on the back; {{cloze:Field}} hides this
// card's deletions on the front, as [...] or [hint], and shows them on the
// back; speech ({{tts ...:Field}}) is not shown; furigana and kanji show the
// text without its readings. Special names other than FrontSide show
// nothing, nor does a name that is no field.
std::string render_side(const std::vector<TemplateNode>& nodes, const NoteFields& fields, const SideOfCard& side);

}  // namespace quizdeck::anki
