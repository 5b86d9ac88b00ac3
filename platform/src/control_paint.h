// Drawing in the classic look of the dialog controls: the system colours,
// 3-D edges, the dotted focus rectangle, the radio button's and check box's
// marks, and text in the dialog font, onto a device context's surface.
#ifndef KESTROVA_PLATFORM_CONTROL_PAINT_H
#define KESTROVA_PLATFORM_CONTROL_PAINT_H

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "gdi_surface.h"

namespace platform {

// The classic colour scheme.
constexpr COLORREF kFaceColour = RGB(192, 192, 192);       // button face, dialog background
constexpr COLORREF kLightColour = RGB(223, 223, 223);      // 3-D light
constexpr COLORREF kHighlightColour = RGB(255, 255, 255);  // 3-D highlight
constexpr COLORREF kShadowColour = RGB(128, 128, 128);     // button shadow
constexpr COLORREF kDarkShadowColour = RGB(0, 0, 0);       // 3-D dark shadow
constexpr COLORREF kWindowColour = RGB(255, 255, 255);     // an edit field's background
constexpr COLORREF kTextColour = RGB(0, 0, 0);
constexpr COLORREF kSelectionColour = RGB(0, 0, 128);  // selected text's background
constexpr COLORREF kSelectedTextColour = RGB(255, 255, 255);

// Painting one window: its surface from BeginPaint to EndPaint, in the
// window's own coordinates.
class ControlPainter {
public:
    explicit ControlPainter(HWND window);
    ~ControlPainter();
    ControlPainter(const ControlPainter&) = delete;
    ControlPainter& operator=(const ControlPainter&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }

    void Fill(RECT area, COLORREF colour);
    void Pixel(int x, int y, COLORREF colour);
    // A raised edge (push buttons) or a sunken one (edit fields, check
    // boxes), two pixels wide, just inside the rectangle.
    void RaisedEdge(RECT area);
    void SunkenEdge(RECT area);
    // A one-pixel frame.
    void Frame(RECT area, COLORREF colour);
    // An etched frame: a shadow line with a highlight line beside it.
    void EtchedFrame(RECT area);
    // The focus rectangle: every other pixel of its outline.
    void FocusFrame(RECT area);
    // A radio button's circle, 12 pixels across, from its top-left corner.
    void RadioMark(int left, int top, bool checked);
    // A check box's square, 13 pixels across.
    void CheckMark(int left, int top, bool checked);
    // A line of text with its cell's top at y; returns its width.
    int Text(int x, int top, std::u32string_view text, COLORREF colour);

private:
    bool Visible(int x, int y) const;
    HWND window_;
    PAINTSTRUCT paint_{};
    Surface surface_{};
    // The windows above this one's top-level window, in its coordinates:
    // painting leaves them alone.
    std::vector<RECT> covered_;
    int width_ = 0;
    int height_ = 0;
};

// Text broken into lines that fit a width, as DrawText breaks words: after
// spaces and between the characters of Japanese text; a word wider than the
// line is broken where it reaches the edge.
std::vector<std::u32string> WrapText(std::u32string_view text, int width);

}  // namespace platform

#endif
