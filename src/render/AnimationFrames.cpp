/*
 * Turns frames into the animation area's strip file. frameTargetOf gives the size each frame must
 * have, and scaleFrame brings a picture to that size. joinFrames lays the frames side by side, and
 * storeFrameStrip writes the strip and updates the frame fields.
 */
#include "render/AnimationFrames.h"

#include "base/Bmp.h"
#include "model/ItemLists.h"
#include "model/Tables.h"
#include "model/UserInterface.h"
#include "render/Surface.h"

#include <cstdint>
#include <cstring>

namespace brixel {

FrameTarget frameTargetOf(const AppState& state, int p, int a) {
    FrameTarget target;
    target.twoColour = state.params.twoColour();
    // An invalid area leaves width and height at 0, so the target is not valid() and joinFrames
    // returns a null image. twoColour is set either way.
    if (!ScreenModel::valid(p, a))
        return target;
    const AreaRecord& area = state.model.area(p, a);
    const int b = borderWidth(state.model.areaBorder(p, a).pattern());
    // Example: a 64 x 32 area with a border 2 dots wide gives 60 x 28 frames.
    target.width = area.width() - 2 * b;
    target.height = int(area.height()) - 2 * b;
    return target;
}

std::filesystem::path frameStripFile(const std::filesystem::path& areaFolder, int k) {
    return AnimationList::framePicture(areaFolder, k);
}

QImage scaleFrame(const QImage& source, int width, int height) {
    Surface frame(width, height);
    if (!source.isNull() && !frame.image().isNull())
        frame.stretchCopy(QRect(0, 0, width, height), source, source.rect());
    return frame.takeImage();
}

QImage joinFrames(const std::vector<QImage>& frames, const FrameTarget& target) {
    if (frames.empty() || !target.valid())
        return {};
    const std::int64_t width = std::int64_t(target.width) * std::int64_t(frames.size());
    // The strip's width must fit in an int for QImage. For example, 100 frames of 40 dots need
    // only 4000.
    if (width > 0x7FFFFFFF)
        return {};
    QImage strip = newLedImage(static_cast<int>(width), target.height);
    if (strip.isNull())
        return strip;
    const std::size_t rowBytes = std::size_t(target.width) * sizeof(QRgb);
    for (std::size_t j = 0; j < frames.size(); ++j) {
        const QImage& f = frames[j];
        // A frame of another size or format is skipped, and its columns stay as newLedImage made
        // them.
        if (f.width() != target.width || f.height() != target.height || f.format() != QImage::Format_RGB32)
            continue;
        for (int y = 0; y < target.height; ++y)
            std::memcpy(strip.scanLine(y) + j * rowBytes, f.constScanLine(y), rowBytes);
    }
    return strip;
}

FrameConversion storeFrameStrip(UserInterface& ui, const QImage& strip, int frames,
                                const std::filesystem::path& areaFolder, int k, FrameFields& fields) {
    FrameConversion result;
    const std::filesystem::path file = frameStripFile(areaFolder, k);
    if (frames <= 0) {
        std::error_code ec;
        // Removal errors are ignored, so a strip that was never written counts the same as a
        // removed one.
        std::filesystem::remove(file, ec);
        fields.set(0);
        result.saved = true;
        return result;
    }
    const WriteResult written = saveBmp(strip, file);
    // On failure the fields keep their values and saved stays false.
    if (!written.ok) {
        ui.saveFailed(written.path);
        return result;
    }
    fields.set(frames);
    result.saved = true;
    result.frames = frames;
    return result;
}

} // namespace brixel
