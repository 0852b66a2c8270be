// The main window as the user sees it, with no toolkit: where each control
// sits, what it says, the order the Tab key visits them, and the font every
// caption is measured in. Each toolkit's window builds its controls from
// these figures, so the window looks the same on every system.
#pragma once

#include <algorithm>
#include <array>
#include <string_view>

namespace ui::window_layout {

// The window was laid out in twips: 15 to a pixel on a screen at 96 dpi.
inline constexpr int kTwipsPerPixel = 15;

// A control's box, in twips from the top-left corner of the client area.
struct Box {
    int left;
    int top;
    int width;
    int height;

    constexpr int right() const { return left + width; }
    constexpr bool operator==(const Box&) const = default;
};

// The same box in pixels at 96 dpi (a scaled screen scales these).
constexpr Box to_pixels(Box twips) {
    return {twips.left / kTwipsPerPixel, twips.top / kTwipsPerPixel, twips.width / kTwipsPerPixel,
            twips.height / kTwipsPerPixel};
}

// The client area: 312 x 413 pixels.
inline constexpr int kClientWidth = 4680;
inline constexpr int kClientHeight = 6195;

// The font of the window and every control in it, set by its size in pixels
// so that text and boxes scale together on a scaled screen. Every caption
// below fits the part of its box that shows in this font (3 lines for the
// typing instructions). Message boxes and the About box keep the desktop's
// own font. The font comes from the named Debian package, which the package
// depends on; `file` is its font file, for a system that has to carry it.
struct Font {
    std::string_view family;
    int pixel_size;
    std::string_view debian_package;
    std::string_view file;
};
inline constexpr Font kWindowFont{"DejaVu Sans Condensed", 11, "fonts-dejavu-extra",
                                  "DejaVuSansCondensed.ttf"};

enum class Kind { Button, Label, TextBox, Editor };

struct Control {
    std::string_view name;
    Kind kind;
    Box box;
    int tab_index;        // labels take no focus; theirs only orders them
    std::string_view text;  // caption, or the default text of a box (UTF-8)
};

// The typing instructions; the grave accent is the "paragraph mark" the user
// types.
inline constexpr std::string_view kTypingInstructions =
    "Type the base letter followed by a paragraph mark (`) to do an accent. To do a paragraph "
    "mark (Why though?) do \\` EXAMPLE: a ``=\u00E1, EXAMPLE: a `=\u00E0, EXAMPLE: C `=\u00C7";

// The card editor starts with two sample cards.
inline constexpr std::string_view kSampleCards = "Question #1\r\nAnswer #1\r\nQuestion #2\r\nAnswer #2\r\n";

// The calculator keeps program names of at most 8 characters.
inline constexpr int kMaxNameLength = 8;

// The controls, in the order the window creates them. Later ones are drawn
// over earlier ones where they overlap. The path box's default text is the
// platform's own deck path, so it has none here.
inline constexpr Control Command2{"Command2", Kind::Button, {0, 5880, 4575, 255}, 7, "About/Copyright"};
inline constexpr Control Text3{"Text3", Kind::Editor, {0, 0, 4575, 4215}, 5, kSampleCards};
inline constexpr Control Text2{"Text2", Kind::TextBox, {3480, 4680, 1095, 285}, 4, "QDECK"};
inline constexpr Control Text1{"Text1", Kind::TextBox, {480, 4320, 4095, 285}, 1, ""};
inline constexpr Control Command1{"Command1", Kind::Button, {0, 4620, 2295, 315}, 0, "Write Quizdeck"};
inline constexpr Control Label3{"Label3", Kind::Label, {0, 5040, 4575, 735}, 6, kTypingInstructions};
inline constexpr Control Label2{"Label2", Kind::Label, {2400, 4680, 1695, 255}, 3, "On Calc Name"};
inline constexpr Control Label1{"Label1", Kind::Label, {0, 4320, 495, 255}, 2, "Path"};

inline constexpr std::array<const Control*, 8> kControls{&Command2, &Text3,    &Text2,  &Text1,
                                                         &Command1, &Label3, &Label2, &Label1};

// The controls the Tab key visits, in that order: those that take the
// focus, by tab index. Labels take no focus. The Write button is first and
// holds the focus when the window opens.
inline constexpr std::array<const Control*, 5> kFocusOrder = [] {
    std::array<const Control*, 5> order{};
    std::size_t next = 0;
    for (const Control* each : kControls) {
        if (each->kind != Kind::Label) order[next++] = each;
    }
    std::sort(order.begin(), order.end(), [](const Control* a, const Control* b) { return a->tab_index < b->tab_index; });
    return order;
}();
static_assert(kFocusOrder[0] == &Command1 && kFocusOrder[4] == &Command2);

// What a screen reader calls each box: the label before it on the screen,
// and for the card editor, which has none, a name of its own.
struct LabelFor {
    const Control* label;
    const Control* box;
};
inline constexpr std::array<LabelFor, 2> kLabelsFor{{{&Label1, &Text1}, {&Label2, &Text2}}};
inline constexpr std::string_view kCardEditorName = "Cards";

// The part of `box` left of `cover`, a box drawn over its right end.
constexpr Box left_of(Box box, Box cover) { return {box.left, box.top, cover.left - box.left, box.height}; }

// A caption and the part of its control's box in which it shows. The name
// box is drawn over the end of "On Calc Name"'s box and the path box over
// the last pixel of "Path"'s; a caption must end before them.
struct Caption {
    const Control* control;
    bool word_wrap;  // labels wrap at word boundaries within their box
    Box visible;
};

inline constexpr std::array<Caption, 5> kCaptions{{
    {&Command2, false, Command2.box},
    {&Command1, false, Command1.box},
    {&Label3, true, Label3.box},
    {&Label2, true, left_of(Label2.box, Text2.box)},
    {&Label1, true, left_of(Label1.box, Text1.box)},
}};

}  // namespace ui::window_layout
