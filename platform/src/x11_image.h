// The image that the X11 display puts on its window: the framebuffer in the
// server's pixel format, in memory shared with the server through the MIT-SHM
// extension, or in our own memory for plain XPutImage where the extension is
// missing or the server remote.
//
// Includes Xlib (through x11_server.h): include this header after all others.
#ifndef KESTROVA_PLATFORM_X11_IMAGE_H
#define KESTROVA_PLATFORM_X11_IMAGE_H

#include <cstddef>
#include <cstdint>

#include "x11_server.h"

#include <X11/extensions/XShm.h>

namespace platform {

class X11Image {
public:
    X11Image(::Display* connection, ::Window target, const X11Screen& screen, bool sharedMemory);
    ~X11Image();
    X11Image(const X11Image&) = delete;
    X11Image& operator=(const X11Image&) = delete;

    uint32_t* Row(int y) const {
        return reinterpret_cast<uint32_t*>(image_->data + static_cast<ptrdiff_t>(y) * image_->bytes_per_line);
    }
    ptrdiff_t Stride() const { return image_->bytes_per_line / 4; }  // in pixels

    // Puts an area of the image at the same place in the window.
    void Put(int x, int y, int width, int height);
    // The server reads a shared image after the request: waits for it before
    // the image changes again.
    void FinishPut();

    // What a window (the screen's root, or a daemon's window) shows now, into
    // a framebuffer of the image's size, a band of rows at a time so that no
    // second frame is held for it. The framebuffer keeps what it held (black,
    // at the start) where the window cannot be read.
    void Capture(::Window source, uint32_t* framebuffer, const PixelFormat& format) const;

private:
    void CreateShared(const X11Screen& screen);

    ::Display* connection_;
    ::Window target_;
    int width_;
    int height_;
    GC gc_ = nullptr;
    XImage* image_ = nullptr;
    XShmSegmentInfo shmInfo_{};
    bool shm_ = false;
    bool putPending_ = false;
};

}  // namespace platform

#endif
