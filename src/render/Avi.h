#pragma once
// AVI video files as frame strips of the animation area, decoded through FFmpeg: the frames of
// the first video stream, at most 100, scaled to the area's interior and reduced to the LED
// colours.

#include "render/AnimationFrames.h"

#include <QImage>

#include <filesystem>
#include <string>

namespace brixel {

class UserInterface;

struct VideoFrames {
    bool ok = false;       // at least the first frame was read
    int frames = 0;        // frames in `strip`
    int length = 0;        // the stream's length in frames
    bool cutShort = false; // a frame before the last one could not be read; `frames` stops there
    QImage strip;
};

// The LED colours of a video pixel; an olive (unlit) pixel stays as it is. Blue is ignored.
QRgb reduceVideoColour(QRgb pixel, bool twoColour);

// Reads the frames of the first video stream of an AVI file into a reduced strip for `target`.
VideoFrames readAviFrames(const std::filesystem::path& file, const FrameTarget& target);

// convertAviToFrameStrip: converts an AVI file into fl<k>.bmp of area (p, a), whose folder is `areaFolder`,
// and gives the frame fields the number of frames. A file that cannot be opened as AVI, has no video stream
// or whose first frame cannot be decoded changes nothing: the old strip and the fields stay.
FrameConversion convertAviToFrameStrip(AppState& state, UserInterface& ui,
                                       const std::filesystem::path& areaFolder,
                                       const std::filesystem::path& file, int p, int k, int a,
                                       FrameFields& fields);

} // namespace brixel
