// An HTML field (Anki's notes, "#html:true" exports, --html) as the plain
// text of one calculator side.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quizdeck {

struct HtmlSide {
    std::string text;             // UTF-8, on one line
    bool lines_joined = false;    // a <br> or a block (<div>, <p>, <li>) stood between two stretches of text
    std::size_t media_removed = 0;  // [sound:...] and <img> left out
    bool operator==(const HtmlSide&) const = default;
};

// Tags are removed; <br> and the starts and ends of <div>, <p> and <li>
// become one space between the text around them; character references are
// decoded (the named ones whose character has a Windows-1252 form, &#NNN;
// and &#xHH;; &nbsp; is a space); runs of white space become one space and
// the ends are trimmed; cloze deletions ({{c1::Paris}}, {{c1::Paris::capital}},
// {{c1,2::Paris}}) become Paris, as anki/cloze.h reads them; sounds and
// images are left out.
// Comments, <style> and <script> are left out with their content.
// Bytes that are not UTF-8 are read as Windows-1252.
HtmlSide html_field_to_side(std::string_view utf8_field);

}  // namespace quizdeck
