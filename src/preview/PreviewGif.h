#pragma once
// The preview as an animated GIF, to put in a ticket or a chat: one frame per tick at 2/100 s a
// tick, in the surface's exact colours. Runs of identical ticks become one frame whose delay is
// their sum, and a frame covers only the rectangle that differs from what a viewer shows at that
// moment. The screen starts as the background entry of the global colour table (black) and every
// frame is restored to it when it is over (disposal 2), so that any viewer shows the same.

#include "render/Lzw.h"

#include <QImage>
#include <QRect>

#include <cstdint>
#include <string>

namespace brixel::preview {

// Hundredths of a second a tick lasts in the file.
inline constexpr int kGifTickDelay = 2;
// A frame's delay is 16 bits: a longer still run is cut into frames of at most this many ticks.
inline constexpr int kGifMaxTicksPerFrame = 32767;

class PreviewGifWriter {
public:
    PreviewGifWriter(int width, int height);

    // The preview surface after one tick; it must have the size given at construction.
    void addTick(const QImage& surface);

    // The whole file (call once). A writer that was given no tick writes one black frame of one tick.
    std::string finish();

    int ticks() const { return ticks_; }
    // Frames written so far (after finish: all of them).
    int frames() const { return frames_; }

private:
    struct Pending {
        QRect rect;
        QImage pixels;
        int ticks = 0;
    };
    void startFrame(const QImage& surface);
    void writeFrame(const Pending& frame);

    int width_, height_;
    std::string bytes_;
    QImage last_;   // the last surface added
    QImage viewer_; // what a viewer shows once the pending frame has been disposed of
    Pending pending_;
    LzwEncoder coder_;
    bool havePending_ = false;
    int ticks_ = 0;
    int frames_ = 0;
};

} // namespace brixel::preview
