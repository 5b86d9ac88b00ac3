// Watches what an X screen shows, fast enough to see each frame of a wash:
// the root window is read through MIT-SHM in a loop, and every sample that
// differs from the one before becomes a line on standard output:
//
//   time_ms min_depth median_depth max_depth finished_columns bottom_painted dominant
//
// A column's depth is how many pixels from its top show the start colour
// (the picture a wash restores); finished columns show it all the way down;
// bottom_painted counts the bottom row's pixels of another colour; dominant
// is the commonest other colour (RRGGBB, sampled), or "-" when there is none.
//
//   screen_sampler [--start RRGGBB] [--seconds S] [--area X,Y,W,H]
//
// The area (the whole screen by default) is where the sampler looks, such
// as a Wine desktop on a larger X screen.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

int main(int argc, char** argv) {
    unsigned long start = 0;
    double seconds = 30;
    int left = 0, top = 0, width = 0, height = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--start") == 0) start = std::strtoul(argv[i + 1], nullptr, 16);
        else if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atof(argv[i + 1]);
        else if (std::strcmp(argv[i], "--area") == 0)
            std::sscanf(argv[i + 1], "%d,%d,%d,%d", &left, &top, &width, &height);
    }
    Display* connection = XOpenDisplay(nullptr);
    if (!connection) {
        std::fputs("screen_sampler: cannot open the display\n", stderr);
        return 1;
    }
    int screen = DefaultScreen(connection);
    if (width <= 0 || height <= 0) {
        width = DisplayWidth(connection, screen);
        height = DisplayHeight(connection, screen);
    }
    XShmSegmentInfo info{};
    XImage* image = XShmCreateImage(connection, DefaultVisual(connection, screen), DefaultDepth(connection, screen),
                                    ZPixmap, nullptr, &info, width, height);
    if (!image || image->bits_per_pixel != 32) {
        std::fputs("screen_sampler: needs MIT-SHM and 32-bit pixels\n", stderr);
        return 1;
    }
    info.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * height, IPC_CREAT | 0600);
    info.shmaddr = image->data = static_cast<char*>(shmat(info.shmid, nullptr, 0));
    info.readOnly = False;
    XShmAttach(connection, &info);
    XSync(connection, False);
    shmctl(info.shmid, IPC_RMID, nullptr);

    const size_t rowWords = static_cast<size_t>(image->bytes_per_line) / 4;
    std::vector<uint32_t> previous(rowWords * height, 0xFFFFFFFFu);
    std::vector<int> depths(width);
    std::unordered_map<uint32_t, int> counts;
    const auto begun = std::chrono::steady_clock::now();
    constexpr double kSampleInterval = 0.004;  // s
    double lastSample = -1;
    for (;;) {
        double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
        if (elapsed > seconds) break;
        // A sample every few milliseconds at most: often enough for frames
        // 16 ms apart, and the server keeps time for the program drawing.
        const double since = elapsed - lastSample;
        if (since < kSampleInterval) usleep(static_cast<useconds_t>((kSampleInterval - since) * 1e6));
        lastSample = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
        XShmGetImage(connection, RootWindow(connection, screen), image, left, top, AllPlanes);
        const uint32_t* pixels = reinterpret_cast<const uint32_t*>(image->data);
        if (std::memcmp(pixels, previous.data(), previous.size() * 4) == 0) continue;
        std::memcpy(previous.data(), pixels, previous.size() * 4);
        auto colour = [&](int x, int y) { return pixels[static_cast<size_t>(y) * rowWords + x] & 0xFFFFFF; };
        int finished = 0;
        for (int x = 0; x < width; ++x) {
            int y = 0;
            while (y < height && colour(x, y) == start) ++y;
            depths[x] = y;
            finished += y == height;
        }
        int bottomPainted = 0;
        for (int x = 0; x < width; ++x) bottomPainted += colour(x, height - 1) != start;
        counts.clear();
        for (int y = 0; y < height; y += 7)
            for (int x = y % 5; x < width; x += 5)
                if (colour(x, y) != start) ++counts[colour(x, y)];
        std::string dominant = "-";
        if (!counts.empty()) {
            auto most = std::max_element(counts.begin(), counts.end(),
                                         [](const auto& a, const auto& b) { return a.second < b.second; });
            char text[8];
            std::snprintf(text, sizeof text, "%06X", most->first);
            dominant = text;
        }
        std::vector<int> sorted = depths;
        std::nth_element(sorted.begin(), sorted.begin() + width / 2, sorted.end());
        int median = sorted[width / 2];
        auto [least, most] = std::minmax_element(depths.begin(), depths.end());
        std::printf("%.1f %d %d %d %d %d %s\n", elapsed * 1000, *least, median, *most, finished, bottomPainted,
                    dominant.c_str());
        std::fflush(stdout);
    }
    XShmDetach(connection, &info);
    XCloseDisplay(connection);
    return 0;
}
