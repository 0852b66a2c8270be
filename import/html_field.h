// An HTML field (Anki's notes, "#html:true" exports, --html) as the plain
// text of one calculator side.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quizdeck {

struct HtmlSide {
    std::string text;             // UTF-8, on one line
    bool lines_joined = false;    // a <br> or a block (<div>, <p>, <h3>, <td>...) stood between two stretches of text
    std::size_t media_removed = 0;  // [sound:...] and <img> left out
    bool operator==(const HtmlSide&) const = default;
};

// Tags are removed; <br> and the starts and ends of every element HTML lays
// out as a block (<div>, <p>, <li>, <h1>-<h6>, <td>, <tr>, <table>, <hr>...)
// become one space between the text around them; a no-break space, typed
// or &nbsp;, is a space; character references are
// decoded as a browser decodes them (HTML5's 2,231 names, "&alpha;", and the
// legacy ones without ';', "&eacute"; &#NNN; and &#xHH;; &nbsp; is a space),
// a character the calculator lacks being told later as any other is; runs of white space become one space and
// the ends are trimmed; cloze deletions ({{c1::Paris}}, {{c1::Paris::capital}},
// {{c1,2::Paris}}) become Paris, as import/cloze.h reads them; sounds and
// images are left out.
// Comments, <style> and <script> are left out with their content.
// Bytes that are not UTF-8 are read as Windows-1252.
HtmlSide html_field_to_side(std::string_view utf8_field);

// An HTML field with its markup's weight taken out, in one pass over its
// bytes: comments dropped, each tag kept as its name alone (<img src="data:
// ..."> becomes <img>), so that html_field_to_side gives the same side from
// it. `text_characters` counts the characters outside the tags.
struct SlimHtml {
    std::string html;
    std::size_t text_characters = 0;
};
SlimHtml slim_html(std::string_view utf8_field);

}  // namespace quizdeck
