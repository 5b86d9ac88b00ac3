// What showing the screen on an X server costs, on a private 1920x1080 Xvfb:
// presenting a whole changed frame and a burst-sized changed region through
// MIT-SHM and through plain XPutImage, beside a bare copy of a 1920x1080
// frame in memory; and a whole wash of the saver on the X11 display beside
// the same wash on the headless display, both at the calls' own speed.
#include <benchmark/benchmark.h>
#include <windows.h>
#include <win32_test.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "display.h"
#include "painter/canvas.h"
#include "session.h"
#include "shell/shell.h"

#include <X11/Xlib.h>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kRegion = 256;  // the side of a changed region, about a default burst's

// A private X server for the run: Xvfb picks its display number itself.
class PrivateServer {
public:
    bool Start() {
        int fds[2];
        if (pipe(fds) != 0) return false;
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char number[16] = {};
        ssize_t got = read(fds[0], number, sizeof number - 1);
        close(fds[0]);
        if (pid_ < 0 || got <= 0) return false;
        display_ = ":" + std::string(number, strcspn(number, "\n"));
        setenv("DISPLAY", display_.c_str(), 1);
        return true;
    }
    ~PrivateServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

std::vector<uint32_t> Noise(uint32_t seed) {
    std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
    for (auto& pixel : pixels) {
        seed = seed * 1664525u + 1013904223u;
        pixel = seed >> 8;
    }
    return pixels;
}

// A window of the benchmark's own to present into (host mode: nothing but presenting).
struct HostWindow {
    ::Display* connection = XOpenDisplay(nullptr);
    ::Window window = 0;
    HostWindow() {
        if (!connection) return;
        window = XCreateSimpleWindow(connection, DefaultRootWindow(connection), 0, 0, kWidth, kHeight, 0, 0, 0);
        XMapWindow(connection, window);
        XSync(connection, False);
    }
    ~HostWindow() {
        if (connection) XCloseDisplay(connection);
    }
};

void CopyFrame(benchmark::State& state) {
    std::vector<uint32_t> from = Noise(1), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
        from.swap(to);
    }
}
BENCHMARK(CopyFrame)->Name("copy 1920x1080 frame in memory")->Unit(benchmark::kMicrosecond);

// state.range(0): 1 through MIT-SHM, 0 with XPutImage; range(1): side of the changed square, 0 the whole frame.
void PresentFrame(benchmark::State& state) {
    HostWindow host;
    if (!host.window) return state.SkipWithError("no X server");
    platform::X11Target target{platform::X11Target::Kind::HostWindow, host.window, state.range(0) != 0};
    auto display = platform::MakeX11Display(target);
    std::vector<uint32_t> pictures[2] = {Noise(2), Noise(3)};
    int side = static_cast<int>(state.range(1));
    int frame = 0;
    for (auto _ : state) {
        const std::vector<uint32_t>& picture = pictures[++frame & 1];
        if (side == 0) {
            std::memcpy(display->Pixels(), picture.data(), picture.size() * sizeof(uint32_t));
            display->Changes().Mark(RECT{0, 0, kWidth, kHeight});
        } else {
            for (int y = 400; y < 400 + side; ++y)
                std::memcpy(display->Pixels() + static_cast<size_t>(y) * kWidth + 800,
                            picture.data() + static_cast<size_t>(y) * kWidth + 800, side * sizeof(uint32_t));
            display->Changes().Mark(RECT{800, 400, 800 + side, 400 + side});
        }
        display->Present();
    }
    XSync(host.connection, False);
}
BENCHMARK(PresentFrame)
    ->ArgNames({"shm", "side"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, kRegion})
    ->Args({0, kRegion})
    ->Unit(benchmark::kMicrosecond);

// A whole wash of the saver's, on one display or the other: range(0) 1 is the
// X11 display (the saver's own window), 0 the headless one.
void Wash(benchmark::State& state) {
    std::string windows = (std::filesystem::temp_directory_path() / "kestrova-bench-XXXXXX").string();
    if (!mkdtemp(windows.data())) return state.SkipWithError("no temporary directory");
    setenv("KESTROVA_WINDIR", windows.c_str(), 1);
    platform::X11Target ownWindow;
    ownWindow.pace = std::nullopt;  // as fast as the calls go, as on the headless display
    if (state.range(0)) platform::ReplaceSession(platform::MakeX11Display(ownWindow));
    else win32test::Reset(kWidth, kHeight);
    CreateSaverWindow(win32test::ProgramInstance());
    win32test::RunUntilIdle();  // the first paint: the X11 display shows its window
    platform::Display& display = platform::Current().display();
    std::vector<uint32_t> painted = Noise(4);
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(painted.begin(), painted.end(), display.Pixels());
        display.Changes().Mark(RECT{0, 0, kWidth, kHeight});
        display.Present();
        // The message that the window's appearance under the pointer queued
        // would stop the wash at its first input check.
        platform::Current().input.clear();
        state.ResumeTiming();
        RunWash();
        display.Present();  // as after the tick's message
    }
    for (HWND window : win32test::TopLevelWindows()) DestroyWindow(window);
    std::filesystem::remove_all(windows);
    win32test::Reset();  // the X11 session, its window and its connection go
}
BENCHMARK(Wash)->ArgName("x11")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    PrivateServer server;
    if (!server.Start()) {
        std::fputs("x11_display_bench: cannot start Xvfb\n", stderr);
        return 1;
    }
    // Wait for the server to answer.
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (::Display* probe = XOpenDisplay(nullptr)) {
            XCloseDisplay(probe);
            break;
        }
        usleep(50 * 1000);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
