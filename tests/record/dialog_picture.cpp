/*
 * Drives the real configuration dialog on the headless display, copies its part of the screen and
 * encodes the copy as a PNG. The dialog call is modal, so PictureOfDialog queues its work as idle
 * callbacks beforehand; they take the picture and then send the keys that close the dialog.
 * WritePng turns the pixels into scanlines, compresses them with zlib and wraps them in chunks. It
 * relies on the row order that Cut produces.
 */
#include "dialog_picture.h"

#include <windows.h>
#include <win32_test.h>

#include <stdlib.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "config/config_dialog.h"
#include "resources/resource.h"

namespace {

RECT ScreenRectOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

// Right and bottom are exclusive: an area from (10, 20) to (110, 70) gives 100 x 50, so 5000
// pixels. An empty or inverted area gives size 0 and no pixels.
Picture Cut(RECT area) {
    Picture picture;
    picture.width = std::max<int>(0, area.right - area.left);
    picture.height = std::max<int>(0, area.bottom - area.top);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.pixels.push_back(win32test::ScreenPixel(area.left + x, area.top + y));
    return picture;
}

void PutBigEndian(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// The length counts the data alone, while the CRC covers type and data, hence the joined body. A
// chunk without data still takes 12 bytes.
void PutChunk(std::string& out, const char* type, const std::string& data) {
    PutBigEndian(out, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    PutBigEndian(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}

}  // namespace

Picture PictureOfDialog(const std::string& settingsDirectory, bool about) {
    win32test::Reset(800, 600);
    setenv("KESTROVA_WINDIR", settingsDirectory.c_str(), 1);
    Picture picture;
    win32test::WhenIdle([&] {
        HWND dialog = win32test::OpenDialog();
        if (!about) {
            picture = Cut(ScreenRectOf(dialog));
            win32test::PressKey(VK_ESCAPE);
            return;
        }
        win32test::ClickControl(IDC_ABOUT);
        // The about box runs a modal loop of its own, so the picture of it needs a second idle
        // callback. The dialog handle is captured by value because the outer callback's local is
        // gone by then.
        win32test::WhenIdle([&, dialog] {
            RECT area = ScreenRectOf(dialog), box = ScreenRectOf(win32test::OpenDialog());
            // The smallest rectangle around both windows, since the box may reach beyond the
            // dialog.
            area = RECT{std::min(area.left, box.left), std::min(area.top, box.top), std::max(area.right, box.right),
                        std::max(area.bottom, box.bottom)};
            picture = Cut(area);
            win32test::PressMessageBoxOk();
            // Escape waits for another idle moment, so that it reaches the dialog after the
            // message box has gone.
            win32test::WhenIdle([] { win32test::PressKey(VK_ESCAPE); });
        });
    });
    DialogBoxParamA(win32test::ProgramInstance(), MAKEINTRESOURCEA(DLG_SCRNSAVECONFIGURE), nullptr,
                    ScreenSaverConfigureDialog, 0);
    return picture;
}

bool WritePng(const std::string& path, const Picture& picture, std::string& error) {
    std::string raw;
    for (int y = 0; y < picture.height; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < picture.width; ++x) {
            // COLORREF keeps red in its lowest byte, so taking the bytes from the bottom up gives
            // PNG's red, green, blue order.
            uint32_t colour = picture.pixels[static_cast<size_t>(y) * picture.width + x];
            raw.push_back(static_cast<char>(colour & 0xFF));
            raw.push_back(static_cast<char>((colour >> 8) & 0xFF));
            raw.push_back(static_cast<char>((colour >> 16) & 0xFF));
        }
    }
    // packedSize goes in as the buffer's capacity and comes back as the length used, to which the
    // buffer is then cut.
    uLongf packedSize = compressBound(raw.size());
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                  raw.size(), 9) != Z_OK) {
        error = "zlib could not compress the picture";
        return false;
    }
    packed.resize(packedSize);
    std::string header;
    PutBigEndian(header, static_cast<uint32_t>(picture.width));
    PutBigEndian(header, static_cast<uint32_t>(picture.height));
    // The explicit length keeps the zero bytes, at which a plain C string would end.
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter method, no interlace
    std::string file = "\x89PNG\r\n\x1a\n";
    PutChunk(file, "IHDR", header);
    PutChunk(file, "IDAT", packed);
    PutChunk(file, "IEND", "");
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out || std::fwrite(file.data(), 1, file.size(), out) != file.size()) {
        if (out) std::fclose(out);
        error = "cannot write " + path;
        return false;
    }
    // Buffered bytes may reach the disk only here, so a full disk can show up as late as this.
    if (std::fclose(out) != 0) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
