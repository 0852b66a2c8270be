// The window's font: the system's message font, made smaller only as far as
// the captions need.
#include "ui/win32/windows_api.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "ui/win32/caption_font.h"

namespace {

using ui::win32::CaptionBox;

// Compares the font chosen for a set of caption boxes with the system's message font at 96 dpi and
// with a fixed smallest size. height_of reads a font's height and then deletes the font, so a test
// that also measures captions with it must do that first.
int height_of(HFONT font) {
    LOGFONTW logfont{};
    GetObjectW(font, sizeof logfont, &logfont);
    DeleteObject(font);
    // lfHeight is negative when it gives the character height instead of the cell height, so both
    // helpers return its magnitude.
    return std::abs(logfont.lfHeight);
}

int message_font_height() {
    NONCLIENTMETRICSW metrics{};
    // The metrics call fails unless cbSize holds the structure's size.
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, 96);
    return std::abs(metrics.lfMessageFont.lfHeight);
}

TEST(CaptionFont, IsTheMessageFontWhenEveryCaptionFits) {
    const std::vector<CaptionBox> roomy{{CaptionBox::ButtonFace, L"Write Quizdeck", {300, 40}},
                                        {CaptionBox::Wrapped, L"Path", {200, 40}},
                                        {CaptionBox::TextLine, L"", {200, 40}}};
    EXPECT_EQ(height_of(ui::win32::choose_caption_font(roomy, 96)), message_font_height());
}

TEST(CaptionFont, ShrinksUntilATightCaptionFits) {
    const std::vector<CaptionBox> tight{{CaptionBox::Wrapped, L"On Calc Name", {40, 30}}};
    const HFONT font = ui::win32::choose_caption_font(tight, 96);
    const HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_TRUE(ui::win32::caption_fits(dc, font, tight[0], 96));
    DeleteDC(dc);
    EXPECT_LT(height_of(font), message_font_height());
}

TEST(CaptionFont, StopsAtItsSmallestSizeWhenNothingFits) {
    const std::vector<CaptionBox> hopeless{{CaptionBox::ButtonFace, L"About/Copyright", {10, 5}}};
    EXPECT_EQ(height_of(ui::win32::choose_caption_font(hopeless, 96)), 6);
    // 192 dpi is twice 96, so the smallest height doubles from 6 to 12.
    EXPECT_EQ(height_of(ui::win32::choose_caption_font(hopeless, 192)), 12);  // scaled with the screen
}

TEST(CaptionFont, AButtonsFrameTakesRoomFromItsCaption) {
    const HDC dc = CreateCompatibleDC(nullptr);
    const HFONT font = ui::win32::choose_caption_font({}, 96);
    SIZE extent{};
    const HGDIOBJ old = SelectObject(dc, font);
    GetTextExtentPoint32W(dc, L"About", 5, &extent);
    // A font must not be deleted while a DC still holds it, so the old one goes back first.
    SelectObject(dc, old);
    // Both boxes are exactly as large as the text, so only the room taken by the button's frame
    // can make the second fail.
    const CaptionBox exact_label{CaptionBox::Wrapped, L"About", {extent.cx, extent.cy}};
    const CaptionBox exact_button{CaptionBox::ButtonFace, L"About", {extent.cx, extent.cy}};
    EXPECT_TRUE(ui::win32::caption_fits(dc, font, exact_label, 96));
    EXPECT_FALSE(ui::win32::caption_fits(dc, font, exact_button, 96));
    DeleteObject(font);
    DeleteDC(dc);
}

}  // namespace
