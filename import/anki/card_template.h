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
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quizdeck::anki {

struct TemplateNode {
    enum class Kind { Replacement, Conditional, Negated };
    Kind kind = Kind::Replacement;
    std::string key;                   // the field (or special name: FrontSide, Tags, Deck...)
    std::vector<std::string> filters;  // a replacement's, the one nearest the field first
    std::vector<TemplateNode> children;  // a conditional's
};

// The nodes of a template (its text and comments left out, since only
// fields are looked at), or nothing when Anki could not render it either:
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

}  // namespace quizdeck::anki
