// The test API's screen, clock, loop and window inspection.
#include <win32_test.h>

#include <utility>

#include "resources.h"
#include "session.h"
#include "profile_overrides.h"
#include "termination.h"

using namespace platform;

namespace win32test {

// Resources, the termination state, profile overrides and the call record are reset by calls of
// their own, beside the new session. Recording ends up off, so a test that checks calls has to
// switch it on after this.
void Reset(int screenWidth, int screenHeight) {
    ReplaceSession(MakeHeadlessDisplay(screenWidth, screenHeight));
    ResetResources();
    ResetTermination();
    ClearProfileOverrides();
    ClearCalls();
    RecordCalls(false);
}

void SetDesktop(const std::vector<COLORREF>& pixels) {
    Current().display().SetDesktop(std::vector<uint32_t>(pixels.begin(), pixels.end()));
}

// Asks the picture for each pixel row by row, from the top left corner.
void SetDesktop(const std::function<COLORREF(int x, int y)>& picture) {
    Display& display = Current().display();
    std::vector<uint32_t> pixels(static_cast<size_t>(display.Width()) * display.Height());
    for (int y = 0; y < display.Height(); ++y)
        for (int x = 0; x < display.Width(); ++x) pixels[static_cast<size_t>(y) * display.Width() + x] = picture(x, y);
    display.SetDesktop(std::move(pixels));
}

void SetNewWindowPicture(NewWindowPicture picture) {
    Current().newWindowsShowBlack = picture == NewWindowPicture::Black;
}

COLORREF ScreenPixel(int x, int y) {
    Display& display = Current().display();
    // Checked before the index is formed: on a screen 640 wide, (5, 2) is element 2 * 640 + 5 =
    // 1285, while x = 640 would land in the next row.
    if (x < 0 || y < 0 || x >= display.Width() || y >= display.Height()) return kInvalidColour;
    return display.Pixels()[static_cast<size_t>(y) * display.Width() + x];
}

COLORREF SurfacePixel(HDC dc, int x, int y) {
    const Surface* surface = SurfaceOf(dc);
    if (!surface || !surface->Contains(x, y)) return kInvalidColour;
    return *surface->At(x, y);
}

uint32_t Now() { return Current().display().Now(); }

// The time is stored as given, without adding Now(), unlike the spans that ElapseTime and RunFor
// take.
void At(uint32_t milliseconds, std::function<void()> action) {
    Current().timedActions.emplace(milliseconds, std::move(action));
}

void ElapseTime(uint32_t milliseconds) {
    Display& display = Current().display();
    display.WaitUntil(display.Now() + milliseconds);
}

void SetCallCosts(const CallCosts& costs) {
    Session& session = Current();
    session.setPixelCost = costs.setPixelV;
    session.bitBltCost = costs.bitBlt;
    session.peekCost = costs.peekMessage;
}

void WhenIdle(std::function<void()> action) { Current().idleActions.push_back(std::move(action)); }

namespace {

// Dispatches what is ready now; false once WM_QUIT has been retrieved.
bool DispatchReady() {
    MSG message;
    while (RetrieveMessage(message, MessageFilter{}, true)) {
        if (message.message == WM_QUIT) return false;
        // Translating a key press posts its character message to the queue, where this same loop
        // picks it up.
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return true;
}

}  // namespace

bool RunUntilIdle() { return DispatchReady(); }

// Alternates between emptying the queue and AdvanceWhileIdle until the next event lies beyond the
// end. From 100 for 50 ms, an event at 150 is still run, but one at 151 is not.
bool RunFor(uint32_t milliseconds) {
    Session& session = Current();
    uint32_t end = session.display().Now() + milliseconds;
    for (;;) {
        if (!DispatchReady()) return false;
        uint32_t next = 0;
        // While idle actions are queued, the time check is passed over.
        if (session.idleActions.empty()) {
            if (!NextEventTime(next) || next > end) {
                session.display().WaitUntil(end);
                // Reaching the end may have made more messages ready, and WM_QUIT may be among
                // them.
                return DispatchReady();
            }
        }
        AdvanceWhileIdle();
    }
}

bool QuitPosted() { return Current().quitEverPosted; }

int QuitCode() { return Current().quitCode; }

// The lookup gives the deepest visible child, so a point on a dialog's button has to be traced up
// to the dialog.
HWND WindowAt(int x, int y) { return TopLevelOf(WindowFromScreenPoint(POINT{x, y})); }

WindowInfo DescribeWindow(HWND handle) {
    WindowInfo info;
    Window* window = WindowFor(handle);
    // An unknown handle gives a WindowInfo left as constructed.
    if (!window) return info;
    info.className = window->windowClass.name;
    info.text = window->text;
    info.style = window->style;
    info.exStyle = window->exStyle;
    info.rect = window->rect;
    info.parent = window->parent;
    info.owner = window->owner;
    info.classIcon = window->windowClass.icon;
    info.classCursor = window->windowClass.cursor;
    info.classBrush = window->windowClass.background;
    info.classStyle = window->windowClass.style;
    // Not derived from the style: HideForDestruction clears this flag but leaves WS_VISIBLE set.
    info.visible = window->visible;
    return info;
}

// Front to back, with WS_EX_TOPMOST windows first. Hidden windows are listed too, since
// CreateWindowExA places them before showing them.
std::vector<HWND> TopLevelWindows() { return Current().zOrder; }

LiveObjects CountLiveObjects() {
    Session& session = Current();
    LiveObjects live;
    live.deviceContexts = session.deviceContexts.Count();
    session.gdiObjects.ForEach([&](uintptr_t, const GdiObject& object) {
        // Stock objects are left out of the count; of the others, whatever is not a bitmap counts
        // as a brush.
        if (object.stock) return;
        (object.kind == GdiObject::Kind::Bitmap ? live.bitmaps : live.brushes)++;
    });
    live.timers = session.timers.size();
    return live;
}

HCURSOR CurrentCursor() { return Current().currentCursor; }

bool CursorShown() { return Current().currentCursor != nullptr; }

}  // namespace win32test
