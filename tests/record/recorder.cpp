/*
 * Runs the saver on a virtual clock, copies the screen at fixed intervals and encodes the copies
 * as a looping GIF. RecordSaver prepares display, settings and call costs, and schedules the
 * captures before it creates the window and lets time run. WriteGif then maps each frame to
 * palette indices and hands them to PutFrame. The buffer of indices already shown passes from
 * frame to frame there, so that a frame carries only its differences from the one before.
 */
#include "recorder.h"

#include <windows.h>
#include <win32_test.h>
#include <gif_lib.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cstring>

#include "painter/random.h"
#include "settings/settings.h"
#include "shell/shell.h"

namespace {

// GIF delays count hundredths of a second, so this must stay a multiple of 10; 100 ms is written
// as 10.
constexpr uint32_t kFrameInterval = 100;  // ms of virtual time
// The colours take 6 * 7 * 6 = 252 entries, 0 to 251, so this is the first index that no pixel
// maps to.
constexpr int kTransparent = 252;         // the palette index of "unchanged"

// The record as the dialog's controls would give it, written as the dialog writes it.
void StoreSettings(const RecordingOptions& options, const std::string& directory) {
    setenv("KESTROVA_WINDIR", directory.c_str(), 1);
    LoadSaverStrings();
    // A reference to the program's own global record: the assignments change it in memory, and
    // WriteSettings then stores it.
    SaverSettingsRecord& settings = SaverSettings;
    settings.averageRadius = options.averageRadius;
    settings.washInterval = options.washInterval;
    settings.transparentBursts = options.transparentBursts ? 1 : 0;
    settings.startOnDesktop = options.startOnDesktop ? 1 : 0;
    settings.startOnBlack = options.startOnDesktop ? 0 : 1;
    // Just one of the three flags is set for a density of 0, 1 or 2.
    settings.densityThick = options.density == 0;
    settings.densityNormal = options.density == 1;
    settings.densityThin = options.density == 2;
    settings.denseCentre = options.uniformSpread ? 0 : 1;
    settings.uniformSpread = options.uniformSpread ? 1 : 0;
    WriteSettings();
}

std::vector<uint32_t> Screen(int width, int height) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(y) * width + x] = win32test::ScreenPixel(x, y);
    return pixels;
}

// The palette: 6 levels of red, 7 of green, 6 of blue.
int Level(int value, int levels) { return (value * (levels - 1) + 127) / 255; }
// Each channel is rounded to its nearest level and the levels become digits of one number, blue
// changing fastest. RGB(0, 128, 128) gives levels 0, 3, 3 and index (0 * 7 + 3) * 6 + 3 = 21;
// white gives 251. MakePalette must undo exactly this.
GifByteType PaletteIndex(uint32_t colour) {
    int red = Level(colour & 0xFF, 6), green = Level((colour >> 8) & 0xFF, 7), blue = Level((colour >> 16) & 0xFF, 6);
    return static_cast<GifByteType>((red * 7 + green) * 6 + blue);
}

// The caller frees the map. The table is filled up to 256 entries because a GIF colour table's
// size is a power of two.
ColorMapObject* MakePalette() {
    ColorMapObject* palette = GifMakeMapObject(256, nullptr);
    for (int index = 0; index < 256; ++index) {
        GifColorType& entry = palette->Colors[index];
        if (index >= kTransparent) {
            entry = GifColorType{0, 0, 0};
            continue;
        }
        // The inverse of PaletteIndex: 21 gives red 0, green 3, blue 3, which is shown as (0, 127,
        // 153).
        int red = index / 42, green = index / 6 % 7, blue = index % 6;
        entry.Red = static_cast<GifByteType>(red * 255 / 5);
        entry.Green = static_cast<GifByteType>(green * 255 / 6);
        entry.Blue = static_cast<GifByteType>(blue * 255 / 5);
    }
    return palette;
}

// The application block that makes viewers repeat the animation: 11 name bytes without the
// terminating zero, then sub-block number 1 and a 16-bit loop count, where 0 means without end.
bool PutLoopExtension(GifFileType* gif) {
    static const GifByteType application[] = "NETSCAPE2.0";
    static const GifByteType loopForever[] = {1, 0, 0};
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif, 11, application) == GIF_OK &&
           EGifPutExtensionBlock(gif, 3, loopForever) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
}

// Writes one frame and brings shown up to date with it. The first frame counts every pixel as
// changed, so it covers the whole screen and whatever shown held before does not matter.
bool PutFrame(GifFileType* gif, int width, const std::vector<GifByteType>& indices, std::vector<GifByteType>& shown,
              bool first) {
    int height = static_cast<int>(indices.size()) / width;
    // The rectangle that holds every changed pixel; one pixel when none changed.
    int left = width, right = 0, top = height, bottom = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            size_t i = static_cast<size_t>(y) * width + x;
            if (!first && indices[i] == shown[i]) continue;
            // Right and bottom are exclusive: a single change at (5, 7) gives 5 to 6 and 7 to 8, a
            // 1 x 1 rectangle.
            left = std::min(left, x), right = std::max(right, x + 1);
            top = std::min(top, y), bottom = std::max(bottom, y + 1);
        }
    // A frame without changes is still written, because its delay keeps the animation in step with
    // virtual time.
    if (left >= right) left = 0, right = 1, top = 0, bottom = 1;

    GraphicsControlBlock control{};
    // The earlier picture must stay in place, since transparent pixels and everything outside the
    // rectangle rely on it.
    control.DisposalMode = DISPOSE_DO_NOT;
    control.DelayTime = static_cast<int>(kFrameInterval / 10);
    control.TransparentColor = first ? NO_TRANSPARENT_COLOR : kTransparent;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    // The control extension applies to the image that follows it, so it has to come before the
    // image descriptor.
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) != GIF_OK) return false;
    if (EGifPutImageDesc(gif, left, top, right - left, bottom - top, false, nullptr) != GIF_OK) return false;
    std::vector<GifByteType> line(static_cast<size_t>(right - left));
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            size_t i = static_cast<size_t>(y) * width + x;
            // Unchanged pixels are transparent: long runs that compress well.
            line[x - left] = !first && indices[i] == shown[i] ? kTransparent : indices[i];
            // Only after the comparison above, which needs the old value. Pixels outside the
            // rectangle are equal already, so shown matches the whole frame at the end.
            shown[i] = indices[i];
        }
        if (EGifPutLine(gif, line.data(), right - left) != GIF_OK) return false;
    }
    return true;
}

}  // namespace

// At 400 x 300 the window spans x 50 to 249 and y 50 to 199: the caption takes rows 50 to 63, and
// the page x 54 to 245 and y 68 to 195, with grey around it.
std::vector<uint32_t> RecordingDesktop(int width, int height) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, RGB(0, 128, 128));
    // A window: grey body, blue caption, white page.
    int left = width / 8, top = height / 6, right = width * 5 / 8, bottom = height * 2 / 3;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            COLORREF colour = RGB(192, 192, 192);
            if (y < top + 14) colour = RGB(0, 0, 128);
            else if (x > left + 3 && x < right - 4 && y > top + 17 && y < bottom - 4) colour = RGB(255, 255, 255);
            pixels[static_cast<size_t>(y) * width + x] = colour;
        }
    return pixels;
}

// The captures are queued before the window exists, so that the one at time 0 is not missed. Their
// callbacks hold references to frames and options, which outlive the run.
std::vector<RecordedFrame> RecordSaver(const RecordingOptions& options, const std::string& settingsDirectory) {
    // The program's state as at load: an earlier run in this process left
    // its cursor origin, which this window's first mouse move would measure
    // from, and might close on.
    ResetProgramState();
    win32test::Reset(options.width, options.height);
    win32test::SetDesktop(RecordingDesktop(options.width, options.height));
    StoreSettings(options, settingsDirectory);
    win32test::SetCallCosts(win32test::kWineCallCosts);

    std::vector<RecordedFrame> frames;
    // Both ends are included: 10000 ms gives 101 frames, from 0 to 10000.
    for (uint32_t time = 0; time <= options.milliseconds; time += kFrameInterval)
        win32test::At(time, [&frames, &options] {
            frames.push_back(RecordedFrame{win32test::Now(), Screen(options.width, options.height)});
        });

    CreateSaverWindow(win32test::ProgramInstance());
    SeedRandom(options.seed);  // after the window's creation, which seeds with the calendar time
    win32test::RunFor(options.milliseconds);
    // Ends the run as input would, so that the saver releases its canvas.
    for (HWND window : win32test::TopLevelWindows()) PostMessageA(window, WM_CLOSE, 0, 0);
    // Posted messages are handled only when the loop runs again, so this lets the close take
    // effect before returning.
    win32test::RunUntilIdle();
    return frames;
}

// Each frame must hold width * height pixels, the size of the index buffer they are converted
// into. The frames' own times are not used; each one gets the fixed delay.
bool WriteGif(const std::string& path, int width, int height, const std::vector<RecordedFrame>& frames,
              std::string& error) {
    int code = 0;
    int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (file < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    GifFileType* gif = EGifOpenFileHandle(file, &code);  // closes the file when closed
    if (!gif) {
        // Without a GIF object nothing else owns the descriptor, so it is closed by hand.
        close(file);
        error = path + ": " + GifErrorString(code);
        return false;
    }
    // Selects GIF89a, the version that has extensions; it must come before the screen descriptor,
    // with which the header is written.
    EGifSetGifVersion(gif, true);
    ColorMapObject* palette = MakePalette();
    bool written = EGifPutScreenDesc(gif, width, height, 8, 0, palette) == GIF_OK && PutLoopExtension(gif);
    // The library keeps its own copy of the palette, so this one can go whether or not the write
    // succeeded.
    GifFreeMapObject(palette);
    std::vector<GifByteType> shown(static_cast<size_t>(width) * height, 0), indices(shown.size());
    for (size_t f = 0; written && f < frames.size(); ++f) {
        std::transform(frames[f].pixels.begin(), frames[f].pixels.end(), indices.begin(), PaletteIndex);
        written = PutFrame(gif, width, indices, shown, f == 0);
    }
    // The error is read before the close, which frees gif.
    if (!written) error = path + ": " + GifErrorString(gif->Error);
    // The close runs after a failed write too, but then leaves the first error message in place.
    if (EGifCloseFile(gif, &code) != GIF_OK && written) {
        error = path + ": " + GifErrorString(code);
        written = false;
    }
    return written;
}
