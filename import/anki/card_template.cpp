/*
 * Turns a card template into a tree of nodes and works out which of a note's fields that tree
 * shows. The text is first cut into handles, which are then nested into sections by recursion; a
 * section that does not balance gives no tree at all. The nodes hold their own copies of names and
 * filters, so they outlive the template text. A second recursive walk goes over the tree with the
 * note's field names and filled flags, entering only the sections whose condition holds. The
 * emptiness test at the end works on a field's HTML alone: the walk takes its flags from the
 * caller and does not run the test itself.
 */
#include "import/anki/card_template.h"

#include <algorithm>
#include <array>

#include "text/ascii.h"

namespace quizdeck::anki {
namespace {

constexpr std::string_view kAltSyntax = "{{=<% %>=}}";
constexpr std::string_view kCommentStart = "<!--", kCommentEnd = "-->";

// Names every card has, whatever its note type; only these two are empty
// when Anki decides whether a front shows anything.
constexpr std::array<std::string_view, 8> kSpecialNames = {"FrontSide", "Card", "CardFlag", "Deck",
                                                           "Subdeck",   "Tags", "Type",     "CardID"};

using text::is_space;

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

std::string_view trimmed_start(std::string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    return s;
}

// The text is a view into the template, so tokens are good only while the template's characters
// stay in place.
struct Token {
    enum class Kind { Replacement, Open, OpenNegated, Close };
    Kind kind;
    std::string_view text;
};

// "{{#Field}}" opens, "{{/Field}}" closes, "{{^Field}}" opens when empty;
// anything else replaces. Leading braces are dropped, as in "{{{Field}}}".
Token classify(std::string_view handle) {
    while (!handle.empty() && handle.front() == '{') handle.remove_prefix(1);
    const std::string_view start = trimmed(handle);
    // A lone "#", "/" or "^" has no name after it, so it stays a replacement, as does an empty
    // handle.
    if (start.size() < 2) return {Token::Kind::Replacement, start};
    switch (start.front()) {
    case '#':
        return {Token::Kind::Open, trimmed_start(start.substr(1))};
    case '/':
        return {Token::Kind::Close, trimmed_start(start.substr(1))};
    case '^':
        return {Token::Kind::OpenNegated, trimmed_start(start.substr(1))};
    default:
        return {Token::Kind::Replacement, start};
    }
}

// The handles of a template in order; text and comments between are skipped.
std::vector<Token> tokens(std::string_view text) {
    std::string_view open = "{{", close = "}}";
    // White space may come before the marker. Once it is found, "{{" is plain text for the rest of
    // the template.
    if (trimmed_start(text).starts_with(kAltSyntax)) {
        text = trimmed_start(text).substr(kAltSyntax.size());
        open = "<%";
        close = "%>";
    }
    std::vector<Token> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::string_view rest = text.substr(at);
        if (rest.starts_with(open)) {
            // A handle that is never closed counts as text: the scan moves on by one character and
            // still finds later handles.
            const std::size_t end = rest.find(close, open.size());
            if (end != std::string_view::npos) {
                out.push_back(classify(rest.substr(open.size(), end - open.size())));
                at += end + close.size();
                continue;
            }
        }
        // A closed comment is jumped whole, so handles inside it yield no tokens. An unclosed one
        // hides nothing after it.
        if (rest.starts_with(kCommentStart)) {
            const std::size_t end = rest.find(kCommentEnd, kCommentStart.size());
            if (end != std::string_view::npos) {
                at += end + kCommentEnd.size();
                continue;
            }
        }
        ++at;
    }
    return out;
}

// Nodes until the section `open` closes (or the end, at the top); false
// when a close does not match.
bool parse_nodes(const std::vector<Token>& tokens, std::size_t& at, const std::string_view* open,
                 std::vector<TemplateNode>& nodes) {
    while (at < tokens.size()) {
        // The index is shared by all levels of the recursion, so a nested call leaves it just past
        // its closing token and the caller carries on from there.
        const Token& token = tokens[at++];
        switch (token.kind) {
        case Token::Kind::Replacement: {
            TemplateNode node;
            // The field is after the last colon; the filters before it, nearest first.
            std::string_view rest = token.text;
            std::size_t colon = rest.rfind(':');
            node.key = std::string(colon == std::string_view::npos ? rest : rest.substr(colon + 1));
            // Peels filters off from the right: "type:cloze:Text" gives the key "Text", then
            // "cloze", then "type".
            while (colon != std::string_view::npos) {
                rest = rest.substr(0, colon);
                colon = rest.rfind(':');
                node.filters.emplace_back(colon == std::string_view::npos ? rest : rest.substr(colon + 1));
            }
            nodes.push_back(std::move(node));
            break;
        }
        case Token::Kind::Open:
        case Token::Kind::OpenNegated: {
            TemplateNode node;
            node.kind = token.kind == Token::Kind::Open ? TemplateNode::Kind::Conditional : TemplateNode::Kind::Negated;
            node.key = std::string(token.text);
            if (!parse_nodes(tokens, at, &token.text, node.children)) return false;
            nodes.push_back(std::move(node));
            break;
        }
        case Token::Kind::Close:
            // Names must match exactly, case included. At the top level no section is open, so any
            // close fails.
            return open && *open == token.text;
        }
    }
    // Running out of tokens is right only at the top; inside a section it means the section was
    // left open.
    return open == nullptr;
}

// Borrows both vectors, which must outlive it. The flags run parallel to the names, and a repeated
// name resolves to its first position.
struct Fields {
    const std::vector<std::string>& names;
    const std::vector<bool>& filled;

    std::optional<std::size_t> index(std::string_view key) const {
        const auto it = std::find(names.begin(), names.end(), key);
        if (it == names.end()) return std::nullopt;
        return static_cast<std::size_t>(it - names.begin());
    }
    bool is_filled(std::string_view key) const {
        // A real field wins over a special name spelled the same. A field beyond the end of the
        // flags counts as empty.
        if (const auto i = index(key)) return *i < filled.size() && filled[*i];
        if (key == "FrontSide" || key == "Tags") return false;
        return std::find(kSpecialNames.begin(), kSpecialNames.end(), key) != kSpecialNames.end();
    }
};

void collect(const std::vector<TemplateNode>& nodes, const Fields& fields, std::vector<ShownField>& out) {
    for (const TemplateNode& node : nodes) {
        switch (node.kind) {
        case TemplateNode::Kind::Replacement: {
            const auto index = fields.index(node.key);
            // Special names have no index, so they can steer a section but never appear in the
            // result. A field shown twice is listed twice.
            if (!index || !fields.is_filled(node.key)) break;
            const auto has = [&](std::string_view filter) {
                return std::find(node.filters.begin(), node.filters.end(), filter) != node.filters.end();
            };
            out.push_back({*index, has("type"), has("cloze")});
            break;
        }
        case TemplateNode::Kind::Conditional:
            if (fields.is_filled(node.key)) collect(node.children, fields, out);
            break;
        case TemplateNode::Kind::Negated:
            if (!fields.is_filled(node.key)) collect(node.children, fields, out);
            break;
        }
    }
}

// "<br>", "</div>", "<br />" in any case: what Anki's emptiness test skips.
std::size_t break_tag_length(std::string_view s) {
    // The caller has already seen the "<", so matching starts after it. For "<br />" the position
    // goes 1, 3, 4, 5 and the length returned is 6.
    std::size_t at = 1;
    if (s.size() > at && s[at] == '/') ++at;
    const std::string_view rest = s.substr(at);
    const auto starts = [&](std::string_view word) {
        return rest.size() >= word.size() && text::ascii_lower(std::string(rest.substr(0, word.size()))) == word;
    };
    if (starts("br")) at += 2;
    else if (starts("div")) at += 3;
    else return 0;
    if (s.size() > at && s[at] == ' ') ++at;
    if (s.size() > at && s[at] == '/') ++at;
    // Zero means no match. A tag with attributes ends up here too: in "<div class=x>" a "c" stands
    // where ">" is needed.
    return s.size() > at && s[at] == '>' ? at + 1 : 0;
}

}  // namespace

std::optional<std::vector<TemplateNode>> parse_template(std::string_view text) {
    const std::vector<Token> all = tokens(text);
    std::vector<TemplateNode> nodes;
    std::size_t at = 0;
    // On failure the nodes gathered so far are dropped, so a caller never sees part of a tree.
    if (!parse_nodes(all, at, nullptr, nodes)) return std::nullopt;
    return nodes;
}

std::vector<ShownField> shown_fields(const std::vector<TemplateNode>& nodes, const std::vector<std::string>& names,
                                     const std::vector<bool>& filled) {
    std::vector<ShownField> out;
    collect(nodes, Fields{names, filled}, out);
    return out;
}

bool field_is_filled(std::string_view field) {
    std::size_t at = 0;
    while (at < field.size()) {
        if (is_space(field[at])) {
            ++at;
        } else if (field[at] == '<') {
            const std::size_t length = break_tag_length(field.substr(at));
            // Any other tag, an image for instance, counts as content, and so does a "<" that
            // starts no tag. Returning here also keeps the loop from standing still on a length of
            // 0.
            if (length == 0) return true;
            at += length;
        } else {
            // Entities are not decoded, so "&nbsp;" makes a field filled.
            return true;
        }
    }
    return false;
}

}  // namespace quizdeck::anki
