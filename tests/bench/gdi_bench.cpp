// The drawing calls that the saver makes most, on a 1920x1080 full-screen
// window: one dot with SetPixelV, one dot copied from a memory surface with
// a 1x1 BitBlt, and a copy of the whole screen.
#include <benchmark/benchmark.h>
#include <windows.h>
#include <win32_test.h>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// A full-screen window with its device context and a screen-sized memory surface.
struct Canvas {
    HWND window = nullptr;
    HDC windowDc = nullptr;
    HDC memoryDc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;

    Canvas() {
        win32test::Reset(kWidth, kHeight);
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = PlainProc;
        windowClass.lpszClassName = "BenchCanvas";
        RegisterClassA(&windowClass);
        window = CreateWindowExA(WS_EX_TOPMOST, "BenchCanvas", "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight,
                                 nullptr, nullptr, nullptr, nullptr);
        windowDc = GetDC(window);
        memoryDc = CreateCompatibleDC(windowDc);
        bitmap = CreateCompatibleBitmap(windowDc, kWidth, kHeight);
        previous = SelectObject(memoryDc, bitmap);
    }
    ~Canvas() {
        DeleteObject(SelectObject(memoryDc, previous));
        DeleteDC(memoryDc);
        ReleaseDC(window, windowDc);
        DestroyWindow(window);
    }
};

// Dots walk either a 64 by 64 patch, which stays in the cache and so shows the
// call's own cost (argument 0), or the whole screen in steps that land on a
// new row every time, as a burst's dots do (argument 1).
struct DotWalk {
    explicit DotWalk(int64_t scattered) : limitX(scattered ? kWidth : 64), limitY(scattered ? kHeight : 64) {}
    void Next() {  // no division: the walk must cost less than the call it feeds
        x += 7;
        if (x >= limitX) x -= limitX;
        y += 3;
        if (y >= limitY) y -= limitY;
    }
    unsigned limitX, limitY;
    unsigned x = 0, y = 0;
};

void BM_SetPixelV(benchmark::State& state) {
    Canvas canvas;
    DotWalk walk(state.range(0));
    for (auto _ : state) {
        SetPixelV(canvas.windowDc, static_cast<int>(walk.x), static_cast<int>(walk.y), 0x02123456);
        walk.Next();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetPixelV)->ArgName("scattered")->Arg(0)->Arg(1);

void BM_BitBlt1x1FromMemory(benchmark::State& state) {
    Canvas canvas;
    DotWalk walk(state.range(0));
    for (auto _ : state) {
        int x = static_cast<int>(walk.x), y = static_cast<int>(walk.y);
        BitBlt(canvas.windowDc, x, y, 1, 1, canvas.memoryDc, x, y, SRCCOPY);
        walk.Next();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BitBlt1x1FromMemory)->ArgName("scattered")->Arg(0)->Arg(1);

void BM_BitBltFullScreen(benchmark::State& state) {
    Canvas canvas;
    for (auto _ : state) {
        BitBlt(canvas.windowDc, 0, 0, kWidth, kHeight, canvas.memoryDc, 0, 0, SRCCOPY);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t{kWidth} * kHeight * 4);
}
BENCHMARK(BM_BitBltFullScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
