/*
 * Creates, replaces and ends the one session of the process, and accounts for the time that calls
 * take. A static slot owns the session while currentSession is a bare pointer to it for quick
 * access, so the functions here change the two together. A new session starts with its stock
 * brushes, default bitmap, call costs and cursor already in place.
 */
#include "session.h"

#include "call_record.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace platform {
namespace {

std::unique_ptr<Session>& SessionSlot() {
    static std::unique_ptr<Session> session;
    return session;
}

// A screen size for processes that no test sets up: KESTROVA_SCREEN=WxH, or
// 1024x768; and the desktop's colour, KESTROVA_DESKTOP="R G B" as the
// system's colour settings write it, or black.
std::unique_ptr<Display> DefaultDisplay() {
    int width = 1024, height = 768;
    if (const char* size = std::getenv("KESTROVA_SCREEN")) {
        int w = 0, h = 0;
        // Both sides must be valid or neither is used: "800x0" leaves 1024x768.
        if (std::sscanf(size, "%dx%d", &w, &h) == 2 && w > 0 && h > 0 && w <= 16384 && h <= 16384) {
            width = w;
            height = h;
        }
    }
    auto display = MakeHeadlessDisplay(width, height);
    if (const char* colour = std::getenv("KESTROVA_DESKTOP")) {
        int r = 0, g = 0, b = 0;
        if (std::sscanf(colour, "%d %d %d", &r, &g, &b) == 3)
            display->SetDesktop(std::vector<uint32_t>(static_cast<size_t>(width) * height, RGB(r, g, b)));
    }
    return display;
}

}  // namespace

Session::Session(std::unique_ptr<Display> display) : display_(std::move(display)) {
    static const COLORREF kBrushColours[] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128),
                                             RGB(64, 64, 64),    RGB(0, 0, 0),       RGB(0, 0, 0)};
    // The stock object numbers run from 0 to 5 and index both the colours and stockBrushes. The
    // last brush is hollow as well as black.
    for (int index = WHITE_BRUSH; index <= NULL_BRUSH; ++index) {
        auto [handle, brush] = gdiObjects.Add();
        brush->kind = GdiObject::Kind::Brush;
        brush->stock = true;
        brush->colour = kBrushColours[index];
        brush->hollow = index == NULL_BRUSH;
        stockBrushes[index] = AsHandle<HGDIOBJ>(handle);
    }
    // What a new memory device context holds: a one-pixel monochrome bitmap.
    auto [bitmapHandle, bitmap] = gdiObjects.Add();
    bitmap->stock = true;
    bitmap->width = 1;
    bitmap->height = 1;
    bitmap->pixels.assign(1, 0);
    defaultBitmap = AsHandle<HGDIOBJ>(bitmapHandle);

    // Copied once, so a later change to the pace's costs does not reach this session.
    if (const Pace* pace = display_->DrawingPace()) {
        setPixelCost = pace->Costs().setPixelV;
        bitBltCost = pace->Costs().bitBlt;
        peekCost = pace->Costs().peekMessage;
    }
    cursor = POINT{display_->Width() / 2, display_->Height() / 2};
    currentCursor = ArrowCursor();
}

Session::~Session() = default;

// Also runs on the first use after EndSession, which leaves the slot empty.
Session& MakeDefaultSession() {
    auto& slot = SessionSlot();
    if (!slot) slot = std::make_unique<Session>(DefaultDisplay());
    currentSession = slot.get();
    return *slot;
}

void ReplaceSession(std::unique_ptr<Display> display) {
    auto& slot = SessionSlot();
    // Cleared first so that it never points to a destroyed session; the old session is gone before
    // the new one is constructed.
    currentSession = nullptr;
    slot.reset();
    slot = std::make_unique<Session>(std::move(display));
    currentSession = slot.get();
}

void EndSession() {
    currentSession = nullptr;
    SessionSlot().reset();
}

void ChargeTime(uint32_t nanoseconds) {
    Session& session = Current();
    // A paced display lets the time pass between stretches of drawing.
    if (Pace* pace = session.display().DrawingPace()) return pace->Charge(nanoseconds);
    // Most calls stay below the next millisecond: no division for them.
    if (nanoseconds < 1000000 && session.elapsedNanoseconds + nanoseconds < 1000000) {
        session.elapsedNanoseconds += nanoseconds;
        return;
    }
    // With 700000 stored, a charge of 2600000 totals 3300000: the clock moves 3 milliseconds and
    // 300000 stays stored.
    uint64_t total = static_cast<uint64_t>(session.elapsedNanoseconds) + nanoseconds;
    session.elapsedNanoseconds = static_cast<uint32_t>(total % 1000000);
    if (uint32_t milliseconds = static_cast<uint32_t>(total / 1000000)) {
        Display& display = session.display();
        display.WaitUntil(display.Now() + milliseconds);
        MarkClockInCallRecord(display.Now());
    }
}

HCURSOR ArrowCursor() {
    // Only the variable's address matters, as a handle value distinct from other objects'
    // addresses.
    static int arrow;
    return reinterpret_cast<HCURSOR>(&arrow);
}

}  // namespace platform
