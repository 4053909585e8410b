// libFuzzer target: the GIF reader of the animation area on arbitrary bytes. Any read or write
// outside its buffers, any undefined behaviour, a hang or a strip of the wrong size is a finding.

#include "render/Gif.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The last byte picks the frame size and the screen's colours, so both scaling directions
    // and both colour rules are reached from the same files.
    const std::uint8_t pick = size ? data[size - 1] : 0;
    const brixel::FrameTarget target{1 + (pick & 0x0F) * 3, 1 + ((pick >> 4) & 0x07) * 2, (pick & 0x80) != 0};
    const brixel::GifFrames frames = brixel::readGifFrames(std::span(data, size), target);
    if (frames.frames < 0 || frames.frames > brixel::kMaxFrames)
        std::abort();
    if (frames.frames > 0 &&
        (frames.strip.width() != frames.frames * target.width || frames.strip.height() != target.height))
        std::abort();
    if (frames.frames == 0 && !frames.strip.isNull())
        std::abort();
    return 0;
}
