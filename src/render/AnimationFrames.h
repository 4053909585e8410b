#pragma once
// Frame strips of the animation area: the frames of an animation file, scaled to the area's
// interior and reduced to the LED colours, side by side in one bitmap "fl" + k + ".bmp" of the
// area folder. Frame j (from 0) occupies columns j*w .. (j+1)*w - 1.

#include "base/AtomicFile.h"
#include "model/AppState.h"

#include <QImage>

#include <filesystem>
#include <string>
#include <vector>

namespace brixel {

class UserInterface;

inline constexpr int kMaxFrames = 100;

// Colours of a frame strip; black is an unlit dot.
inline constexpr QRgb FrameBlack = 0xFF000000;

// The properties panel's "总屏数" (total frames) and "选择屏数" (selected frames).
struct FrameFields {
    int total = 0;
    int selected = 0;
    void set(int frames) { total = selected = frames; }
    bool operator==(const FrameFields&) const = default;
};

// The size of one frame (the area's interior) and the colours of the screen.
struct FrameTarget {
    int width = 0;
    int height = 0;
    bool twoColour = false;
    bool valid() const { return width > 0 && height > 0; }
};

// The interior of area (p, a) without its own border, on the current screen.
FrameTarget frameTargetOf(const AppState& state, int p, int a);

// "fl" + k + ".bmp" in the area folder.
std::filesystem::path frameStripFile(const std::filesystem::path& areaFolder, int k);

// Scales `source` to the frame size by dropping or repeating rows and columns, never blending:
// target column x shows source column x * sourceWidth / width (rows alike). An empty source gives
// a black frame.
QImage scaleFrame(const QImage& source, int width, int height);

// The frames side by side, in 32-bit RGB at 96 dpi. A null image when `frames` is empty or the
// strip is too large to allocate.
QImage joinFrames(const std::vector<QImage>& frames, const FrameTarget& target);

// How a conversion ended.
struct FrameConversion {
    bool saved = false;   // fl<k>.bmp was written (or removed for a file without frames)
    int frames = 0;       // frames in the strip
    bool damaged = false; // the file was damaged; the strip holds the frames read before the fault
};

// Writes the strip as fl<k>.bmp and gives the frame fields its frame count; a strip without
// frames removes fl<k>.bmp, so the area shows its placeholder. On a failed write the fields keep
// their values and the user is told.
FrameConversion storeFrameStrip(UserInterface& ui, const QImage& strip, int frames,
                                const std::filesystem::path& areaFolder, int k, FrameFields& fields);

} // namespace brixel
