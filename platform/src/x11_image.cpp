/*
 * Holds one picture of the window's pixels and moves areas of it to the X server. The constructor
 * tries a segment shared with the server and falls back to memory of its own when CreateShared
 * leaves no image. Drawing goes through Row, then Put; with a shared image FinishPut has to come
 * before the next drawing, as the server reads the same memory. Capture stands apart: it reads a
 * window into the caller's framebuffer and does not touch the image.
 */
#include <algorithm>
#include <cstdlib>

#include <sys/ipc.h>
#include <sys/shm.h>

#include "x11_image.h"

#include <X11/Xutil.h>

namespace platform {
namespace {

constexpr int kCaptureRows = 64;  // rows of the screen read at a time at the start

}  // namespace

X11Image::X11Image(::Display* connection, ::Window target, const X11Screen& screen, bool sharedMemory)
    : connection_(connection), target_(target), width_(screen.width), height_(screen.height) {
    gc_ = XCreateGC(connection_, target_, 0, nullptr);
    XSetGraphicsExposures(connection_, gc_, False);
    if (sharedMemory) CreateShared(screen);
    if (!image_) {
        image_ = XCreateImage(connection_, screen.visual, screen.depth, ZPixmap, 0, nullptr, width_, height_, 32, 0);
        // Row hands out the pixels as uint32_t, so each must take 32 bits.
        if (!image_ || image_->bits_per_pixel != 32)
            X11Fail("the X screen's visual (depth %d) is not supported: 24-bit TrueColor is needed", screen.depth);
        image_->data = static_cast<char*>(std::calloc(static_cast<size_t>(image_->bytes_per_line), height_));
    }
}

// Leaves image_ null when the server cannot share memory with us.
void X11Image::CreateShared(const X11Screen& screen) {
    int major, minor;
    Bool pixmaps;
    if (!XShmQueryVersion(connection_, &major, &minor, &pixmaps)) return;
    image_ = XShmCreateImage(connection_, screen.visual, screen.depth, ZPixmap, nullptr, &shmInfo_, width_, height_);
    if (image_ && image_->bits_per_pixel == 32) {
        shmInfo_.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image_->bytes_per_line) * image_->height,
                                IPC_CREAT | 0600);
        void* address = shmInfo_.shmid >= 0 ? shmat(shmInfo_.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
        if (address != reinterpret_cast<void*>(-1)) {
            shmInfo_.shmaddr = image_->data = static_cast<char*>(address);
            shmInfo_.readOnly = False;
            // XShmAttach has no reply, and a refusal comes later as an error; XSync waits for it,
            // and a changed count tells of it.
            X11Errors& errors = ServerErrors();
            int before = errors.count;
            XShmAttach(connection_, &shmInfo_);
            XSync(connection_, False);
            shm_ = errors.count == before;  // a remote server cannot attach
            if (!shm_) shmdt(address);
        }
        // Freed once both sides have detached, also if we die.
        if (shmInfo_.shmid >= 0) shmctl(shmInfo_.shmid, IPC_RMID, nullptr);
    }
    if (!shm_ && image_) {
        // XDestroyImage would call free on data, which must not happen to memory from shmat.
        image_->data = nullptr;
        XDestroyImage(image_);
        image_ = nullptr;
    }
}

X11Image::~X11Image() {
    if (shm_) {
        // The server lets go first, and XSync makes sure it has, before our side unmaps the
        // segment.
        XShmDetach(connection_, &shmInfo_);
        XSync(connection_, False);
    }
    if (image_) {
        if (shm_) image_->data = nullptr;
        XDestroyImage(image_);
    }
    if (shm_) shmdt(shmInfo_.shmaddr);
    XFreeGC(connection_, gc_);
}

void X11Image::Put(int x, int y, int width, int height) {
    if (shm_) {
        XShmPutImage(connection_, target_, gc_, image_, x, y, x, y, width, height, False);
        putPending_ = true;
    } else {
        XPutImage(connection_, target_, gc_, image_, x, y, x, y, width, height);
    }
}

void X11Image::FinishPut() {
    // XPutImage copies the pixels into the request, so without sharing there is nothing to wait
    // for.
    if (!putPending_) return;
    XSync(connection_, False);
    putPending_ = false;
}

void X11Image::Capture(::Window source, uint32_t* framebuffer, const PixelFormat& format) const {
    X11Errors& errors = ServerErrors();
    for (int top = 0; top < height_; top += kCaptureRows) {
        // The last band may be shorter: 480 rows make seven bands of 64 and one of 32.
        int rows = std::min(kCaptureRows, height_ - top);
        int before = errors.count;
        XImage* shot = XGetImage(connection_, source, 0, top, width_, rows, AllPlanes, ZPixmap);
        XSync(connection_, False);
        // On failure the bands already read stay, and the rows below keep their old content.
        if (!shot || errors.count != before) {
            if (shot) XDestroyImage(shot);
            return;
        }
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < width_; ++x)
                framebuffer[static_cast<size_t>(top + y) * width_ + x] = format.ToColour(
                    static_cast<uint32_t>(XGetPixel(shot, x, y)));
        XDestroyImage(shot);
    }
}

}  // namespace platform
