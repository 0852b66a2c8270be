// A field of HTML as flash-card apps store it, as the text it shows.
#pragma once

#include <string>
#include <string_view>

namespace quizdeck {

struct HtmlField {
    std::string text;     // UTF-8, white space collapsed, trimmed
    bool joined = false;  // a <br> or a block end inside the side became a space
    bool media = false;   // an image or a sound was removed
};

// Tags removed, character references decoded, cloze deletions
// ({{c1::Paris}}, {{c1::Paris::capital}}) shown as their text.
HtmlField html_field_to_text(std::string_view html);

}  // namespace quizdeck
