/*
 * Paints dialog controls one pixel at a time and breaks text into lines that fit a width. A
 * painter takes its surface from BeginPaint and lists the windows in front once, when it is built;
 * edges, frames and marks then go through Fill or Pixel, which test each pixel against both. Text
 * blends glyphs into what is already there, so backgrounds must be painted before it. WrapText
 * needs no painter, but measures with the same dialog font that Text draws with.
 */
#include "control_paint.h"

#include <algorithm>
#include <cmath>

#include "font.h"
#include "session.h"

namespace platform {

ControlPainter::ControlPainter(HWND window) : window_(window) {
    BeginPaint(window, &paint_);
    if (const Surface* surface = SurfaceOf(paint_.hdc)) surface_ = *surface;
    RECT client{};
    GetClientRect(window, &client);
    width_ = client.right;
    height_ = client.bottom;
    Session& session = Current();
    HWND top = TopLevelOf(window);
    const Window* self = WindowFor(window);
    // The z-order is walked from the front, so the walk stops at this window's own top-level
    // window: what comes later lies behind it. Rectangles are shifted into this window's
    // coordinates; with this window at (100,50), one whose corner is at (120,60) is kept with its
    // corner at (20,10).
    for (HWND above : session.zOrder) {
        if (above == top) break;
        const Window* other = WindowFor(above);
        if (!other || !other->visible || !self) continue;
        covered_.push_back(RECT{other->rect.left - self->rect.left, other->rect.top - self->rect.top,
                                other->rect.right - self->rect.left, other->rect.bottom - self->rect.top});
    }
}

// EndPaint takes the same paint_ that BeginPaint filled. A copied painter would end the painting
// twice, hence the deleted copy operations.
ControlPainter::~ControlPainter() { EndPaint(window_, &paint_); }

bool ControlPainter::Visible(int x, int y) const {
    // A surface with no clipCorner refuses every pixel, so painting without a usable device
    // context does nothing.
    if (!surface_.clipCorner || !surface_.Contains(x, y)) return false;
    for (const RECT& r : covered_)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return false;
    return true;
}

void ControlPainter::Pixel(int x, int y, COLORREF colour) {
    // Only the 24 colour bits are stored; the top byte of a pixel stays zero.
    if (Visible(x, y)) *surface_.At(x, y) = colour & 0x00FFFFFF;
}

void ControlPainter::Fill(RECT area, COLORREF colour) {
    for (LONG y = area.top; y < area.bottom; ++y)
        for (LONG x = area.left; x < area.right; ++x) Pixel(x, y, colour);
}

namespace {

// A one-pixel edge: one colour on the top and left, another on the bottom and right.
void Edge(ControlPainter& painter, RECT area, COLORREF topLeft, COLORREF bottomRight) {
    if (area.right <= area.left || area.bottom <= area.top) return;
    painter.Fill(RECT{area.left, area.top, area.right - 1, area.top + 1}, topLeft);
    painter.Fill(RECT{area.left, area.top, area.left + 1, area.bottom - 1}, topLeft);
    painter.Fill(RECT{area.left, area.bottom - 1, area.right, area.bottom}, bottomRight);
    painter.Fill(RECT{area.right - 1, area.top, area.right, area.bottom}, bottomRight);
}

RECT Inset(RECT area, int by) { return RECT{area.left + by, area.top + by, area.right - by, area.bottom - by}; }

}  // namespace

void ControlPainter::RaisedEdge(RECT area) {
    Edge(*this, area, kHighlightColour, kDarkShadowColour);
    Edge(*this, Inset(area, 1), kLightColour, kShadowColour);
}

void ControlPainter::SunkenEdge(RECT area) {
    Edge(*this, area, kShadowColour, kHighlightColour);
    Edge(*this, Inset(area, 1), kDarkShadowColour, kLightColour);
}

void ControlPainter::Frame(RECT area, COLORREF colour) { Edge(*this, area, colour, colour); }

void ControlPainter::EtchedFrame(RECT area) {
    Frame(RECT{area.left, area.top, area.right - 1, area.bottom - 1}, kShadowColour);
    // The highlight is the same frame moved one pixel right and down. It is drawn second, so it
    // wins where the two cross.
    Edge(*this, RECT{area.left + 1, area.top + 1, area.right, area.bottom}, kHighlightColour, kHighlightColour);
}

void ControlPainter::FocusFrame(RECT area) {
    for (LONG x = area.left; x < area.right; ++x) {
        if ((x - area.left) % 2 == 0) Pixel(x, area.top, kTextColour);
        // The far sides count their distance from the top-left corner too, so a pixel is set when
        // its column plus its row in the area is even, and the dots run on evenly round the
        // corners.
        if ((x - area.left + area.bottom - 1 - area.top) % 2 == 0) Pixel(x, area.bottom - 1, kTextColour);
    }
    for (LONG y = area.top; y < area.bottom; ++y) {
        if ((y - area.top) % 2 == 0) Pixel(area.left, y, kTextColour);
        if ((y - area.top + area.right - 1 - area.left) % 2 == 0) Pixel(area.right - 1, y, kTextColour);
    }
}

void ControlPainter::RadioMark(int left, int top, bool checked) {
    // A sunken ring around a white disc; the checked mark is a black dot.
    constexpr double kCentre = 5.5;
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            // With the centre at 5.5, between two pixels, the 12 columns and rows are symmetrical.
            // Pixel (0,5) is about 5.52 away, in the outer ring; (1,1) is about 6.36 away and
            // keeps its background. The dot comes out 4 by 4 without its corners.
            double dx = x - kCentre, dy = y - kCentre;
            double distance = std::sqrt(dx * dx + dy * dy);
            bool upperLeft = dx + dy < 0;
            COLORREF colour;
            if (distance > 6.0) continue;
            if (distance > 5.0) colour = upperLeft ? kShadowColour : kHighlightColour;
            else if (distance > 4.0) colour = upperLeft ? kDarkShadowColour : kLightColour;
            else colour = checked && distance < 2.0 ? kTextColour : kWindowColour;
            Pixel(left + x, top + y, colour);
        }
    }
}

void ControlPainter::CheckMark(int left, int top, bool checked) {
    RECT box{left, top, left + 13, top + 13};
    SunkenEdge(box);
    Fill(Inset(box, 2), kWindowColour);
    if (!checked) return;
    // A tick, three pixels thick: down from (3,5) to (5,7), then up to (9,3).
    for (int i = 0; i < 7; ++i) {
        int x = left + 3 + i;
        int y = top + (i < 3 ? 5 + i : 9 - i);
        for (int thickness = 0; thickness < 3; ++thickness) Pixel(x, y + thickness, kTextColour);
    }
}

// The returned width is the sum of the advances, whether or not any pixel was visible.
int ControlPainter::Text(int x, int top, std::u32string_view text, COLORREF colour) {
    Font& font = DialogFont();
    int pen = x;
    int baseline = top + font.Ascent();
    for (char32_t c : text) {
        const Glyph& glyph = font.GlyphOf(c);
        for (int gy = 0; gy < glyph.height; ++gy) {
            for (int gx = 0; gx < glyph.width; ++gx) {
                unsigned coverage = glyph.coverage[static_cast<size_t>(gy) * glyph.width + gx];
                if (!coverage) continue;
                // The glyph's left and top place its bitmap relative to the pen and the baseline;
                // top counts upwards, so it is subtracted.
                int px = pen + glyph.left + gx, py = baseline - glyph.top + gy;
                if (!Visible(px, py)) continue;
                uint32_t& pixel = *surface_.At(px, py);
                uint32_t blended = 0;
                for (int shift = 0; shift < 24; shift += 8) {
                    unsigned under = (pixel >> shift) & 0xFF, over = (colour >> shift) & 0xFF;
                    // A weighted mean for each colour byte, where 127 rounds to the nearest value:
                    // black over 192 at coverage 128 gives (192 * 127 + 127) / 255 = 96.
                    blended |= ((under * (255 - coverage) + over * coverage + 127) / 255) << shift;
                }
                pixel = blended;
            }
        }
        pen += glyph.advance;
    }
    return pen - x;
}

namespace {

bool IsWide(char32_t c) { return c >= 0x2E80; }

// Closing brackets and punctuation never start a line: a break before one
// moves back a character.
bool IsClosing(char32_t c) {
    switch (c) {
        case U'、':
        case U'。':
        case U'，':
        case U'．':
        case U'）':
        case U'」':
        case U'』':
        case U'】':
        case U'！':
        case U'？':
        case U')':
        case U',':
        case U'.':
            return true;
        default:
            return false;
    }
}

}  // namespace

// Fills each line as far as it goes, and looks for a break only when the next character would not
// fit.
std::vector<std::u32string> WrapText(std::u32string_view text, int width) {
    Font& font = DialogFont();
    std::vector<std::u32string> lines;
    std::u32string line;
    int lineWidth = 0;
    size_t lastBreak = std::u32string::npos;  // in line: where it may be broken
    for (char32_t c : text) {
        if (c == U'\n') {
            lines.push_back(line);
            line.clear(), lineWidth = 0, lastBreak = std::u32string::npos;
            continue;
        }
        int advance = font.GlyphOf(c).advance;
        // A space never forces a break; it may hang over the edge and is trimmed at the next one.
        // A character wider than the whole width still gets a line, because an empty line is not
        // broken.
        if (lineWidth + advance > width && !line.empty() && c != U' ') {
            // Without a remembered break the word is cut at the edge. Next to a wide character the
            // break is also at the edge, then moves back while a closing mark would start the new
            // line, leaving at least one character behind.
            size_t at = lastBreak != std::u32string::npos ? lastBreak : line.size();
            if (IsWide(c) || (!line.empty() && IsWide(line.back()))) at = line.size();
            while (at > 1 && IsClosing(at < line.size() ? line[at] : c)) --at;
            std::u32string rest = line.substr(at);
            line.erase(at);
            while (!line.empty() && line.back() == U' ') line.pop_back();
            lines.push_back(line);
            line = rest;
            // The characters carried over are measured afresh, since lineWidth still counts the
            // whole old line.
            lineWidth = font.TextWidth(line);
            lastBreak = std::u32string::npos;
        }
        if (c == U' ' && line.empty() && !lines.empty()) continue;  // no space starts a wrapped line
        line.push_back(c);
        lineWidth += advance;
        // The break lies after this character, so a space stays with the old line.
        if (c == U' ' || IsWide(c)) lastBreak = line.size();
    }
    // Empty text gives one empty line, but a final newline adds none: "a\n" gives just "a".
    if (!line.empty() || lines.empty()) lines.push_back(line);
    return lines;
}

}  // namespace platform
