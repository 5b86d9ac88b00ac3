// The saver window's procedure: it makes and releases the canvas, keeps the
// desktop start from being erased, and runs one tick of painting per timer
// message. Every message then goes on to the default handling.
#include <time.h>

#include "painter/canvas.h"
#include "painter/painter.h"
#include "painter/random.h"
#include "settings/settings.h"
#include "shell/shell.h"

SaverCanvasRecord SaverCanvas;

namespace {

const UINT tickMilliseconds = 100;

// The screen as it is before the saver window shows, so that the desktop
// start shows the desktop and not what an unerased window holds.
void CopyScreenIntoSnapshot() {
    HDC screenDC = GetDC(nullptr);
    BitBlt(SaverCanvas.snapshotDC, 0, 0, SaverCanvas.width, SaverCanvas.height, screenDC, 0, 0, SRCCOPY);
    ReleaseDC(nullptr, screenDC);
}

void CreateCanvas(HWND window) {
    LoadSaverStrings();
    ReadSettings();
    SaverCanvas.windowDC = GetDC(window);
    RECT client = {0, 0, 0, 0};
    GetClientRect(window, &client);
    SaverCanvas.width = client.right - client.left;
    SaverCanvas.height = client.bottom - client.top;
    SaverCanvas.snapshotDC = CreateCompatibleDC(SaverCanvas.windowDC);
    SaverCanvas.snapshotBitmap = CreateCompatibleBitmap(SaverCanvas.windowDC, SaverCanvas.width, SaverCanvas.height);
    SaverCanvas.previousBitmap = SelectObject(SaverCanvas.snapshotDC, SaverCanvas.snapshotBitmap);
    SaverCanvas.burstCounter = 0;
    SaverCanvas.firstTick = 1;
    if (SaverSettings.startOnDesktop) {
        CopyScreenIntoSnapshot();
        SaverCanvas.firstTick = 0;  // the snapshot is taken
    }
    SaverCanvas.densityFactor = SaverSettings.densityThick ? 16 : SaverSettings.densityNormal ? 4 : 1;
    AllocateWashTables(SaverCanvas.width);
    SeedRandom(static_cast<unsigned int>(time(nullptr)));
    SaverCanvas.timerId = SetTimer(window, 0, tickMilliseconds, nullptr);
}

void ReleaseCanvas(HWND window) {
    DeleteObject(SelectObject(SaverCanvas.snapshotDC, SaverCanvas.previousBitmap));
    DeleteDC(SaverCanvas.snapshotDC);
    ReleaseDC(window, SaverCanvas.windowDC);
    KillTimer(window, SaverCanvas.timerId);
    FreeWashTables();
}

// Over the desktop the window shows the copy of the screen from its first paint.
void PaintStartingScreen(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    const RECT& area = paint.rcPaint;
    BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, SaverCanvas.snapshotDC, area.left,
           area.top, SRCCOPY);
    EndPaint(window, &paint);
}

void Tick() {
    if (SaverCanvas.firstTick) {
        SaverCanvas.firstTick = 0;
        BitBlt(SaverCanvas.snapshotDC, 0, 0, SaverCanvas.width, SaverCanvas.height, SaverCanvas.windowDC, 0, 0,
               SRCCOPY);
    }
    if (SaverCanvas.burstCounter == SaverSettings.washInterval && !RunWash()) return;
    PaintBurst();
}

}  // namespace

extern "C" LRESULT CALLBACK ScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            CreateCanvas(window);
            break;
        case WM_DESTROY:
            ReleaseCanvas(window);
            break;
        case WM_ERASEBKGND:
            if (SaverSettings.startOnDesktop) return 0;  // the desktop stays as it was
            break;
        case WM_PAINT:
            if (SaverSettings.startOnDesktop) PaintStartingScreen(window);
            break;
        case WM_TIMER:
            Tick();
            break;
    }
    return ScreenSaverDefaultProc(window, message, wParam, lParam);
}
