/*
 * Reads, writes and redraws an animated text's ".gix" file and its strip bitmap, falling back to
 * the font "宋体" wherever a stored font index has no entry in the system's list.
 */
#include "editors/TextAnimationItem.h"

#include "base/Bmp.h"
#include "editors/GixFile.h"

#include <algorithm>

namespace brixel {
namespace fs = std::filesystem;

namespace {

int songTiIndex(const std::vector<std::string>& fonts) {
    const auto it = std::find(fonts.begin(), fonts.end(), "宋体");
    // A list without "宋体" gives index 0.
    return it == fonts.end() ? 0 : static_cast<int>(it - fonts.begin());
}

std::optional<TextAnimationSettings> readSettings(const fs::path& gix) {
    std::string bytes;
    // An unreadable file gives no settings; a readable one gives whatever readGixSettings makes of
    // its bytes.
    if (!readFile(gix, bytes))
        return std::nullopt;
    return readGixSettings(bytes);
}

} // namespace

std::string animationFontFace(int index, const std::vector<std::string>& fonts) {
    return index >= 0 && index < static_cast<int>(fonts.size()) ? fonts[static_cast<std::size_t>(index)]
                                                                : std::string("宋体");
}

TextAnimationSettings loadAnimatedTextSettings(const fs::path& gix, const std::vector<std::string>& fonts,
                                               bool twoColour) {
    TextAnimationSettings s;
    s.fontIndex = songTiIndex(fonts);
    if (const auto stored = readSettings(gix)) {
        s = *stored;
        // A stored index at or past the end of the list falls back to the index of "宋体".
        if (s.fontIndex >= static_cast<int>(fonts.size()))
            s.fontIndex = songTiIndex(fonts);
    }
    if (!twoColour)
        s.colourIndex = 1;
    return s;
}

WriteResult saveAnimatedText(const fs::path& gix, const fs::path& areaFolder, int k,
                             const TextAnimationFrames& frames, QSize frameSize,
                             const TextAnimationSettings& settings) {
    // The ".gix" is written first; when that fails, the strip is not written and the failure is
    // returned.
    if (WriteResult w = writeFileAtomic(gix, encodeGix(frames.strip, frames.frames, frameSize, settings));
        !w.ok)
        return w;
    return saveBmp(frames.strip, areaFolder / ("fl" + std::to_string(k) + ".bmp"));
}

std::optional<int> rerenderAnimatedText(const fs::path& gix, const fs::path& areaFolder, int k,
                                        QSize frameSize, const std::vector<std::string>& fonts,
                                        bool twoColour) {
    // Reading the settings here only decides whether the file is an animated text of the editor;
    // loadAnimatedTextSettings then reads the file again, this time with the font and colour
    // checks applied.
    if (!readSettings(gix) || frameSize.width() <= 0 || frameSize.height() <= 0)
        return std::nullopt;
    const TextAnimationSettings s = loadAnimatedTextSettings(gix, fonts, twoColour);
    const TextAnimationFrames frames =
        renderTextAnimation(s, animationFontFace(s.fontIndex, fonts), frameSize);
    if (!saveAnimatedText(gix, areaFolder, k, frames, frameSize, s).ok)
        return std::nullopt;
    return frames.frames;
}

} // namespace brixel
