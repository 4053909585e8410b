#pragma once
// An animated text of the animation list: its ".gix" file (at the entry's path) and its frame strip
// "fl" + k + ".bmp" in the area folder, k the entry's position.

#include "base/AtomicFile.h"
#include "editors/TextAnimation.h"

#include <QSize>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace brixel {

// The settings of an existing ".gix" file, or the defaults ("欢迎使用", effect 0, size index 7,
// colour 1, font "宋体") when there is no file or its comment block is not the editor's. The font
// index is checked against `fonts`; on a single-colour screen the colour is red.
TextAnimationSettings loadAnimatedTextSettings(const std::filesystem::path& gix,
                                               const std::vector<std::string>& fonts, bool twoColour);

// The face a font index stands for ("宋体" when the index lies outside the list).
std::string animationFontFace(int index, const std::vector<std::string>& fonts);

// Writes the ".gix" file and the strip "fl" + k + ".bmp". Returns the first failure.
WriteResult saveAnimatedText(const std::filesystem::path& gix, const std::filesystem::path& areaFolder, int k,
                             const TextAnimationFrames& frames, QSize frameSize,
                             const TextAnimationSettings& settings);

// The text drawn again at a new frame size from the settings its ".gix" file carries, both files
// written anew. Returns the number of frames, or nothing when the file is not an animated text
// of the editor (it is then converted as any GIF).
std::optional<int> rerenderAnimatedText(const std::filesystem::path& gix,
                                        const std::filesystem::path& areaFolder, int k, QSize frameSize,
                                        const std::vector<std::string>& fonts, bool twoColour);

} // namespace brixel
