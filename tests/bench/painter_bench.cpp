// The painter's bursts and washes on the headless display, each beside a
// bare loop that replays the same platform calls with none of the program's
// own work, so that the difference is what the program adds. The latency
// benchmarks report, as counters, how long a key waits at the Wine costs.
#include <benchmark/benchmark.h>
#include <windows.h>
#include <win32_test.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "painter/canvas.h"
#include "painter/painter.h"
#include "painter/random.h"
#include "settings/settings.h"
#include "shell/shell.h"

namespace {

// Draws handed out first; then, while draws are kept, the seeded generator
// behind the script, and otherwise the generator itself, as in the saver.
std::deque<INT> script;
bool keepDraws = false;
std::vector<INT> drawsSeen;
INT ScriptedDraw() {
    if (script.empty() && !keepDraws) {
        randomSource = nullptr;
        return NextRandom();
    }
    INT value = script.empty() ? NextRandom() : script.front();
    if (!script.empty()) script.pop_front();
    if (keepDraws) drawsSeen.push_back(value);
    return value;
}

// A saver window on a headless screen, with no settings file, so the defaults.
struct SaverRun {
    SaverRun(int width, int height) {
        win32test::Reset(width, height);
        const auto directory = std::filesystem::temp_directory_path() / "kestrova-bench-windir";
        std::filesystem::remove_all(directory);
        setenv("KESTROVA_WINDIR", directory.c_str(), 1);
        // The program's state as at load: a run before this one left its
        // cursor origin, which the new window's first mouse move would
        // measure from and close on.
        ResetProgramState();
        CreateSaverWindow(win32test::ProgramInstance());
        window = win32test::WindowAt(0, 0);
        win32test::RunUntilIdle();
    }
    ~SaverRun() {
        randomSource = nullptr;
        DestroyWindow(window);
    }
    HWND window = nullptr;
};

void Poll() {
    MSG message;
    benchmark::DoNotOptimize(PeekMessageA(&message, nullptr, WM_MOUSEFIRST, WM_MBUTTONDBLCLK, PM_NOREMOVE));
    benchmark::DoNotOptimize(PeekMessageA(&message, nullptr, WM_KEYFIRST, 0x0108, PM_NOREMOVE));
}

// A burst of radius R: its set-up draws are scripted, its dots seeded.
void ScriptBurst(int radius, bool keep = false) {
    script = {SaverCanvas.width / 2, SaverCanvas.height / 2, radius - SaverSettings.averageRadius / 2, 0, 10, 20, 30};
    keepDraws = keep;
    drawsSeen.clear();
    randomSource = ScriptedDraw;
    SeedRandom(99);
}

// The dots of the burst just painted, worked out again from its draws.
std::vector<std::pair<int, int>> DotsOf(int radius) {
    std::vector<std::pair<int, int>> dots;
    const int width = SaverCanvas.width, height = SaverCanvas.height;
    for (size_t i = 7; i + 1 < drawsSeen.size(); i += 2) {
        const double angle = (drawsSeen[i] % 36000) * 3.14 * (1.0 / 18000);
        const double u = (drawsSeen[i + 1] % 10000) * 0.0001;
        const double d = radius * u * u;
        dots.emplace_back((static_cast<int>(std::cos(angle) * d) + width / 2 + width) % width,
                          (static_cast<int>(std::sin(angle) * d) + height / 2 + height) % height);
    }
    return dots;
}

// What the screen shows, pixel by pixel.
std::vector<COLORREF> Screen() {
    std::vector<COLORREF> pixels;
    for (int y = 0; y < SaverCanvas.height; ++y)
        for (int x = 0; x < SaverCanvas.width; ++x) pixels.push_back(win32test::ScreenPixel(x, y));
    return pixels;
}

void Blacken() {
    for (int y = 0; y < SaverCanvas.height; ++y)
        for (int x = 0; x < SaverCanvas.width; ++x) SetPixelV(SaverCanvas.windowDC, x, y, 0);
}

// A burst's calls, replayed: one poll a pass, then its dots. A replay that
// paints another picture than the burst compares nothing, so the benchmark
// that uses it stops with an error.
struct BareBurst {
    explicit BareBurst(int radius) : radius(radius) {
        Blacken();
        ScriptBurst(radius, true);
        PaintBurst();
        dots = DotsOf(radius);
        passes = static_cast<size_t>(SaverCanvas.densityFactor * radius / 4);
        const std::vector<COLORREF> painted = Screen();
        Blacken();
        Run();
        replaysTheBurst = Screen() == painted;
    }
    void Run() const {
        HDC dc = SaverCanvas.windowDC;
        for (size_t pass = 0; pass < passes; ++pass) {
            Poll();
            for (size_t dot = pass * radius; dot < (pass + 1) * radius; ++dot)
                SetPixelV(dc, dots[dot].first, dots[dot].second, 0x021E140A);
        }
    }
    size_t radius;
    size_t passes = 0;
    std::vector<std::pair<int, int>> dots;
    bool replaysTheBurst = false;
};

// A wash's calls, replayed: the humps' polls, then each step's poll and
// strips. It must make as many polls and copies as the wash.
struct BareWash {
    BareWash() {
        win32test::RecordCalls(true);
        win32test::ClearCalls();
        SeedRandom(7);
        RunWash();
        const size_t washCalls = win32test::CallCount(), washCopies = win32test::CountCalls("BitBlt");
        // Each step's strips, from the speeds that wash laid: column x restores
        // row floor(s x v / 256) - 1 when that grows.
        const int width = SaverCanvas.width, steps = 4 * SaverCanvas.height;
        strips.resize(static_cast<size_t>(steps));
        for (int s = 0; s < steps; ++s)
            for (int x = 0; x < width; ++x) {
                const int before = s * columnSpeed[x] / 256, after = (s + 1) * columnSpeed[x] / 256;
                if (after > before) strips[s].emplace_back(x, before);
            }
        win32test::ClearCalls();
        Run();
        replaysTheWash = win32test::CallCount() == washCalls && win32test::CountCalls("BitBlt") == washCopies;
        win32test::RecordCalls(false);
    }
    void Run() const {
        HDC window = SaverCanvas.windowDC, snapshot = SaverCanvas.snapshotDC;
        for (int hump = 0; hump < 10; ++hump) Poll();
        for (const auto& step : strips) {
            Poll();
            for (const auto& [x, y] : step) BitBlt(window, x, y, 1, 1, snapshot, x, y, SRCCOPY);
        }
    }
    std::vector<std::vector<std::pair<int, int>>> strips;
    bool replaysTheWash = false;
};

void TimedWash() {
    SeedRandom(7);
    benchmark::DoNotOptimize(RunWash());
}

// args: radius, density factor
void BM_Burst(benchmark::State& state) {
    SaverRun run(1920, 1080);
    const int radius = static_cast<int>(state.range(0));
    SaverCanvas.densityFactor = static_cast<INT>(state.range(1));
    for (auto _ : state) {
        ScriptBurst(radius);
        PaintBurst();
    }
    state.SetItemsProcessed(state.iterations() * radius * (SaverCanvas.densityFactor * radius / 4));
}
BENCHMARK(BM_Burst)->ArgNames({"R", "factor"})->Args({99, 4})->Args({149, 16})->Unit(benchmark::kMicrosecond);

void BM_BurstBareCalls(benchmark::State& state) {
    SaverRun run(1920, 1080);
    SaverCanvas.densityFactor = static_cast<INT>(state.range(1));
    const BareBurst bare(static_cast<int>(state.range(0)));
    if (!bare.replaysTheBurst) state.SkipWithError("the replay paints another picture than the burst");
    for (auto _ : state) bare.Run();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(bare.dots.size()));
}
BENCHMARK(BM_BurstBareCalls)->ArgNames({"R", "factor"})->Args({99, 4})->Args({149, 16})->Unit(benchmark::kMicrosecond);

// args: width, height
void BM_Wash(benchmark::State& state) {
    SaverRun run(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) TimedWash();
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}
BENCHMARK(BM_Wash)->ArgNames({"width", "height"})->Args({1024, 768})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

void BM_WashBareCalls(benchmark::State& state) {
    SaverRun run(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const BareWash bare;
    if (!bare.replaysTheWash) state.SkipWithError("the replay makes other calls than the wash");
    for (auto _ : state) bare.Run();
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}
BENCHMARK(BM_WashBareCalls)
    ->ArgNames({"width", "height"})
    ->Args({1024, 768})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond);

// The program and its bare calls taken in turns, each iteration one of each,
// so that both meet the same load on a shared machine: the counters give the
// median of the per-iteration times and of their ratio.
template <typename Program, typename Bare>
void TakeTurns(benchmark::State& state, Program program, const Bare& bare) {
    std::vector<double> programTimes, bareTimes, ratios;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        program();
        const auto middle = std::chrono::steady_clock::now();
        bare.Run();
        const auto end = std::chrono::steady_clock::now();
        programTimes.push_back(std::chrono::duration<double, std::micro>(middle - start).count());
        bareTimes.push_back(std::chrono::duration<double, std::micro>(end - middle).count());
        ratios.push_back(programTimes.back() / bareTimes.back());
    }
    auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    state.counters["program_us"] = median(programTimes);
    state.counters["bare_us"] = median(bareTimes);
    state.counters["ratio"] = median(ratios);
}

void BM_BurstBesideBareCalls(benchmark::State& state) {
    SaverRun run(1920, 1080);
    const int radius = static_cast<int>(state.range(0));
    SaverCanvas.densityFactor = static_cast<INT>(state.range(1));
    const BareBurst bare(radius);
    if (!bare.replaysTheBurst) state.SkipWithError("the replay paints another picture than the burst");
    TakeTurns(
        state,
        [radius] {
            ScriptBurst(radius);
            PaintBurst();
        },
        bare);
}
BENCHMARK(BM_BurstBesideBareCalls)
    ->ArgNames({"R", "factor"})
    ->Args({99, 4})
    ->Args({149, 16})
    ->Unit(benchmark::kMicrosecond);

void BM_WashBesideBareCalls(benchmark::State& state) {
    SaverRun run(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const BareWash bare;
    if (!bare.replaysTheWash) state.SkipWithError("the replay makes other calls than the wash");
    TakeTurns(state, TimedWash, bare);
}
BENCHMARK(BM_WashBesideBareCalls)
    ->ArgNames({"width", "height"})
    ->Args({1024, 768})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond);

// The same wash while a test records every call.
void BM_WashRecorded(benchmark::State& state) {
    SaverRun run(1024, 768);
    win32test::RecordCalls(true);
    for (auto _ : state) {
        win32test::ClearCalls();
        SeedRandom(7);
        benchmark::DoNotOptimize(RunWash());
    }
    state.counters["calls"] = static_cast<double>(win32test::CallCount());
    win32test::RecordCalls(false);
}
BENCHMARK(BM_WashRecorded)->Unit(benchmark::kMillisecond);

// A key 30 ms into a wash of 1920x1080, or into the largest thick burst, at
// the Wine costs: the calls made after it and the virtual time until the
// tick ends.
void ReportLatency(benchmark::State& state, bool wash) {
    SaverRun run(1920, 1080);
    win32test::SetCallCosts(win32test::kWineCallCosts);
    win32test::RecordCalls(true);
    double calls = 0, milliseconds = 0;
    uint32_t delay = 30;
    for (auto _ : state) {
        win32test::ClearCalls();
        MSG taken;
        while (PeekMessageA(&taken, nullptr, 0, 0, PM_REMOVE)) {
        }
        const uint32_t keyTime = win32test::Now() + delay++;
        win32test::At(keyTime, [] { win32test::KeyDown('A'); });
        if (wash) {
            SeedRandom(7);
            RunWash();
        } else {
            SaverCanvas.densityFactor = 16;
            ScriptBurst(149);
            PaintBurst();
        }
        calls = std::max(calls, static_cast<double>(win32test::CallCount() - win32test::CallsBefore(keyTime)));
        milliseconds = std::max(milliseconds, static_cast<double>(win32test::Now() - keyTime));
    }
    // The worst of the runs, each with the key a millisecond later.
    state.counters["calls_after_key"] = calls;
    state.counters["virtual_ms_after_key"] = milliseconds;
}

void BM_InputLatencyDuringWash(benchmark::State& state) { ReportLatency(state, true); }
BENCHMARK(BM_InputLatencyDuringWash)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_InputLatencyDuringLargestBurst(benchmark::State& state) { ReportLatency(state, false); }
BENCHMARK(BM_InputLatencyDuringLargestBurst)->Iterations(20)->Unit(benchmark::kMillisecond);

// What a wash takes on the clock of the recordings, whose calls cost what
// they do under Wine, at the sizes a live display is measured at, over
// washes of nine seeds (median, least and most): the whole wash, and the
// part of it seen on the screen, as the live measurements take it, from
// the moment the top row is restored across the screen to the moment the
// bottom row is, looked at every millisecond.
void BM_WashOnTheRecordingsClock(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    SaverRun run(width, height);
    std::vector<double> whole, seen;
    unsigned int seed = 0;
    HDC dc = GetDC(run.window);
    auto rowRestored = [&](int y) {
        for (int x = 0; x < width; ++x)
            if (win32test::ScreenPixel(x, y) != RGB(0, 0, 0)) return false;
        return true;
    };
    for (auto _ : state) {
        state.PauseTiming();
        win32test::SetCallCosts(win32test::CallCosts{});
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) SetPixelV(dc, x, y, RGB(255, 255, 255));
        win32test::SetCallCosts(win32test::kWineCallCosts);
        const uint32_t before = win32test::Now();
        uint32_t top = 0, bottom = 0;
        for (uint32_t t = before + 1; t < before + 10000; ++t)
            win32test::At(t, [&, t] {
                if (!top && rowRestored(0)) top = t;
                if (top && !bottom && rowRestored(height - 1)) bottom = t;
            });
        state.ResumeTiming();
        SeedRandom(++seed);
        RunWash();
        state.PauseTiming();
        whole.push_back(win32test::Now() - before);
        // The actions left run now: the first looks just after the last step.
        win32test::ElapseTime(10000);
        MSG message;
        PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
        seen.push_back(bottom - top);
        state.ResumeTiming();
    }
    ReleaseDC(run.window, dc);
    for (auto* durations : {&whole, &seen}) std::sort(durations->begin(), durations->end());
    state.counters["whole_ms_median"] = whole[whole.size() / 2];
    state.counters["on_screen_ms_median"] = seen[seen.size() / 2];
    state.counters["on_screen_ms_least"] = seen.front();
    state.counters["on_screen_ms_most"] = seen.back();
}
BENCHMARK(BM_WashOnTheRecordingsClock)
    ->ArgNames({"width", "height"})
    ->Args({400, 300})
    ->Args({800, 600})
    ->Args({1280, 800})
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond);

}  // namespace
