#include "import/html_field.h"

#include <algorithm>
#include <array>
#include <utility>

#include "import/cloze.h"
#include "text/ascii.h"
#include "text/spaces.h"
#include "text/text_decoding.h"
#include "text/utf8.h"
#include "text/windows1252.h"

namespace quizdeck {
namespace {

// The most characters reference() accepts between '&' and ';', numeric references included. It
// bounds the search for the semicolon, so a plain '&' costs at most 33 characters of looking
// ahead.
constexpr std::size_t kLongestReferenceName = 32;

// HTML5's named references: a name with its ';', or a legacy one without
// it, and the one or two characters it stands for. The name is held in the
// row, not pointed to: a table of pointers would be relocated, page by page,
// each time the program starts, HTML or not.
struct NamedReference {
    char name[kLongestReferenceName + 1];  // ends in NUL
    char32_t character;
    char32_t second;  // 0 for most
    std::string_view name_view() const { return name; }
};

// Has to stay sorted by name in byte order, capitals before small letters, because reference()
// finds entries by binary search.
constexpr NamedReference kNamedReferences[] = {
#include "import/html_entities.inc"
};

const NamedReference* named_reference(std::string_view name) {
    const auto found = std::lower_bound(std::begin(kNamedReferences), std::end(kNamedReferences), name,
                                        [](const NamedReference& r, std::string_view n) { return r.name_view() < n; });
    return found == std::end(kNamedReferences) || found->name_view() != name ? nullptr : found;
}

// HTML's white space, and the no-break and other spaces a browser shows as one.
bool is_space(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\f' || c == 0xA0 || text::is_other_space(c);
}

// The elements HTML lays out as blocks (and <br>): each ends the text before it.
bool ends_a_block(std::u32string_view name) {
    static constexpr std::u32string_view kBlocks[] = {
        U"address", U"article", U"aside", U"blockquote", U"br", U"caption", U"center", U"dd", U"details",
        U"dialog", U"dir", U"div", U"dl", U"dt", U"fieldset", U"figcaption", U"figure", U"footer", U"form",
        U"h1", U"h2", U"h3", U"h4", U"h5", U"h6", U"header", U"hgroup", U"hr", U"legend", U"li", U"main",
        U"menu", U"nav", U"ol", U"p", U"pre", U"section", U"summary", U"table", U"tbody", U"td", U"tfoot",
        U"th", U"thead", U"tr", U"ul"};
    for (const auto block : kBlocks) {
        if (block == name) return true;
    }
    return false;
}
using text::ascii_lower;

class Converter {
public:
    explicit Converter(std::u32string_view text) : in_(text) {}

    HtmlSide run() {
        while (pos_ < in_.size()) step();
        HtmlSide side;
        side.text = text::encode_utf8(out_);
        side.lines_joined = joined_;
        side.media_removed = media_;
        return side;
    }

private:
    bool at(std::u32string_view s) const { return in_.substr(pos_).starts_with(s); }

    // Writes a visible character after at most one space, however many spaces and breaks were
    // pending. Since a space is written just before a character, the output neither starts nor
    // ends with one. A break outranks a space: "a <br> b" gives "a b" with joined_ set, while
    // "<p>a</p>" leaves it unset, having no text on both sides of a break.
    void emit(char32_t c) {
        if (!out_.empty()) {
            if (pending_break_) {
                out_.push_back(U' ');
                joined_ = true;
            } else if (pending_space_) {
                out_.push_back(U' ');
            }
        }
        pending_break_ = pending_space_ = false;
        out_.push_back(c);
    }

    void step() {
        const char32_t c = in_[pos_];
        if (c == U'<' && tag()) return;
        if (c == U'&' && reference()) return;
        if (c == U'[' && sound()) return;
        ++pos_;
        if (is_space(c)) pending_space_ = true;
        else emit(c);
    }

    // A tag, comment or declaration starting at '<'; false when the '<' is
    // plain text (no name after it, or no '>' to close it).
    bool tag() {
        if (at(U"<!--")) {
            const std::size_t end = in_.find(U"-->", pos_ + 4);
            pos_ = end == std::u32string_view::npos ? in_.size() : end + 3;
            return true;
        }
        if (last_tag_end_ == std::u32string_view::npos || last_tag_end_ < pos_) return false;
        std::size_t i = pos_ + 1;
        const bool closing = i < in_.size() && in_[i] == U'/';
        if (closing) ++i;
        if (i >= in_.size() || !(text::is_letter(in_[i]) || in_[i] == U'!' || in_[i] == U'?')) return false;
        std::u32string name;
        while (i < in_.size() && (text::is_letter(in_[i]) || text::is_digit(in_[i]))) name.push_back(ascii_lower(in_[i++]));
        char32_t quote = 0;
        for (; i < in_.size(); ++i) {
            if (quote) {
                if (in_[i] == quote) quote = 0;
            } else if (in_[i] == U'"' || in_[i] == U'\'') {
                quote = in_[i];
            } else if (in_[i] == U'>') {
                break;
            }
        }
        if (i >= in_.size()) return false;
        pos_ = i + 1;
        if (ends_a_block(name)) {
            pending_break_ = true;
        } else if (name == U"img" && !closing) {
            ++media_;
        } else if ((name == U"style" || name == U"script") && !closing) {
            const std::u32string end = U"</" + name;
            std::size_t found = pos_;
            for (; found < in_.size(); ++found) {
                if (in_.size() - found >= end.size()) {
                    bool same = true;
                    for (std::size_t k = 0; k < end.size() && same; ++k) same = ascii_lower(in_[found + k]) == end[k];
                    if (same) break;
                }
            }
            const std::size_t close = in_.find(U'>', found);
            pos_ = close == std::u32string_view::npos ? in_.size() : close + 1;
        }
        return true;
    }

    // A character reference at '&'; false when it is a plain '&'.
    bool reference() {
        if (pos_ + 1 < in_.size() && in_[pos_ + 1] != U'#') return named();
        const std::size_t semicolon = in_.substr(0, pos_ + 2 + kLongestReferenceName).find(U';', pos_ + 1);
        if (semicolon == std::u32string_view::npos) return false;
        const std::u32string_view body = in_.substr(pos_ + 1, semicolon - pos_ - 1);
        if (body.empty()) return false;
        char32_t ch = 0;
        if (body[0] == U'#') {
            const bool hex = body.size() > 1 && (body[1] == U'x' || body[1] == U'X');
            const std::u32string_view digits = body.substr(hex ? 2 : 1);
            if (digits.empty() || digits.size() > 8) return false;
            std::uint32_t value = 0;
            for (const char32_t d : digits) {
                std::uint32_t v;
                if (text::is_digit(d)) v = d - U'0';
                else if (hex && ascii_lower(d) >= U'a' && ascii_lower(d) <= U'f') v = ascii_lower(d) - U'a' + 10;
                else return false;
                value = value * (hex ? 16 : 10) + v;
            }
            if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
                ch = 0xFFFD;
            } else if (value >= 0x80 && value <= 0x9F) {
                // Browsers read these as the Windows-1252 signs, and so do the pages people copy from.
                ch = text::cp1252_to_unicode(static_cast<std::uint8_t>(value));
            } else {
                ch = value;
            }
        } else {
            return false;
        }
        pos_ = semicolon + 1;
        decoded(ch);
        return true;
    }

    // A named reference, as a browser reads one: the name with its ';'
    // ("&alpha;"), else the longest legacy name the letters start with
    // ("&eacute", "&amp" and "&notit;" as "¬it;"); false when none.
    bool named() {
        std::string name;
        std::size_t i = pos_ + 1;
        for (; i < in_.size() && name.size() < kLongestReferenceName && (text::is_letter(in_[i]) || text::is_digit(in_[i])); ++i) {
            name.push_back(static_cast<char>(in_[i]));
        }
        const NamedReference* found = nullptr;
        std::size_t length = 0;
        if (i < in_.size() && in_[i] == U';') {
            found = named_reference(name + ';');
            length = name.size() + 1;
        }
        for (std::size_t n = name.size(); !found && n > 0; --n) {
            found = named_reference(std::string_view(name).substr(0, n));
            length = n;
        }
        if (!found) return false;
        pos_ += 1 + length;
        decoded(found->character);
        if (found->second) decoded(found->second);
        return true;
    }

    void decoded(char32_t ch) {
        if (is_space(ch)) pending_space_ = true;  // &nbsp; is a space like any other
        else emit(ch);
    }

    bool sound() {
        if (!at(U"[sound:")) return false;
        if (no_sound_end_) return false;
        const std::size_t end = in_.find(U']', pos_);
        if (end == std::u32string_view::npos) {
            // pos_ never moves back, so one failed search for ']' holds for the rest of the field.
            no_sound_end_ = true;
            return false;
        }
        // No space is left behind: "a[sound:x.mp3]b" becomes "ab".
        pos_ = end + 1;
        ++media_;
        return true;
    }

    // Declared before last_tag_end_, whose initialiser searches it: members are initialised in
    // order of declaration.
    std::u32string_view in_;
    std::size_t pos_ = 0;
    std::u32string out_;
    bool pending_space_ = false, pending_break_ = false, joined_ = false;
    std::size_t media_ = 0;
    // Past the last '>', a '<' is plain text without a search; so is each
    // "[sound:" once one has found no ']'.
    std::size_t last_tag_end_ = in_.rfind(U'>');
    bool no_sound_end_ = false;
};

}  // namespace

HtmlSide html_field_to_side(std::string_view utf8_field) {
    // Deletions first, on the field as stored, as Anki's templates take them.
    std::string shown;
    if (utf8_field.find("{{c") != std::string_view::npos) {
        shown = anki::cloze_text(utf8_field);
        // The view now points into shown, which therefore has to be declared outside this block.
        utf8_field = shown;
    }
    // The decoded text is a temporary that lives to the end of the full expression, so run() has
    // to be called within it.
    return Converter(text::decode_text(utf8_field).text).run();
}


SlimHtml slim_html(std::string_view field) {
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    SlimHtml out;
    // Reserves 64 KiB at most, since a long field may be mostly attributes that are not kept.
    out.html.reserve(std::min<std::size_t>(field.size(), 1 << 16));
    std::size_t pos = 0;
    const std::size_t last_tag_end = field.rfind('>');
    while (pos < field.size()) {
        const char c = field[pos];
        if (c == '<' && field.substr(pos).starts_with("<!--")) {
            const std::size_t end = field.find("-->", pos + 4);
            pos = end == std::string_view::npos ? field.size() : end + 3;
            continue;
        }
        if (c == '<' && last_tag_end != std::string_view::npos && last_tag_end > pos) {
            // The same rule as the converter's: a name (or ! or ?) after '<' or "</", up to a '>' outside quotes.
            std::size_t i = pos + 1;
            if (i < field.size() && field[i] == '/') ++i;
            if (i < field.size() && (letter(field[i]) || field[i] == '!' || field[i] == '?')) {
                std::size_t name_end = i;
                if (field[name_end] == '!' || field[name_end] == '?') ++name_end;
                while (name_end < field.size() && (letter(field[name_end]) || digit(field[name_end]))) ++name_end;
                char quote = 0;
                std::size_t close = name_end;
                for (; close < field.size(); ++close) {
                    if (quote) {
                        if (field[close] == quote) quote = 0;
                    } else if (field[close] == '"' || field[close] == '\'') {
                        quote = field[close];
                    } else if (field[close] == '>') {
                        break;
                    }
                }
                if (close < field.size()) {
                    // Keeps what leads up to the end of the name, with a '/', '!' or '?' before
                    // it, so that the converter still sees the same kind of tag.
                    out.html.append(field.substr(pos, name_end - pos));
                    out.html.push_back('>');
                    pos = close + 1;
                    continue;
                }
            }
        }
        out.html.push_back(c);
        // UTF-8 continuation bytes (10xxxxxx) are not counted: é, stored as C3 A9, adds one.
        out.text_characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        ++pos;
    }
    return out;
}

}  // namespace quizdeck
