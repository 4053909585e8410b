#pragma once
// Animated texts of the animation area: a line of text drawn frame by frame with one of eight
// effects at the area's interior size, the frames side by side in a strip on black.

#include <QImage>
#include <QSize>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace brixel {

inline constexpr std::array<std::string_view, 8> TextEffectNameTable = {
    "逆时针旋转", "顺时针旋转", "波浪起伏", "滚动进入", "向下跳入", "字体缩放", "逐字打出", "左右摆动",
};

enum TextEffect {
    EffectRotateAnticlockwise = 0,
    EffectRotateClockwise = 1,
    EffectWave = 2,
    EffectRollIn = 3,
    EffectJumpIn = 4,
    EffectZoom = 5,
    EffectTypeOut = 6,
    EffectSwing = 7,
};

inline constexpr std::string_view kDefaultAnimationText = "欢迎使用";
// The text holds at most this many bytes of GB18030.
inline constexpr std::size_t kMaxAnimationTextBytes = 30;

// Rotation tables, in thousandths, for glyphs as wide as high and for the others.
inline constexpr std::array<std::array<int, 2>, 9> kSquareRotation = {{
    {-100, 100},
    {-141, 0},
    {-100, -100},
    {0, -141},
    {100, -100},
    {141, 0},
    {100, 100},
    {0, 141},
    {-100, 100},
}};
inline constexpr std::array<std::array<int, 2>, 9> kOblongRotation = {{
    {-100, 200},
    {-224, 0},
    {-100, -200},
    {0, -224},
    {0, -200},
    {224, 0},
    {100, 200},
    {0, 224},
    {-100, 200},
}};

struct TextAnimationSettings {
    std::string text{kDefaultAnimationText}; // UTF-8
    int effect = 0;
    int fontIndex = 0; // position in the system's font list
    int sizeIndex = 7; // size = index + 5 points
    int colourIndex = 1;
    bool operator==(const TextAnimationSettings&) const = default;
};

// The text the frames are made of: an empty text gives "欢迎使用"; a longer text is cut to 30 bytes
// of GB18030, whole characters only.
std::string animationText(std::string_view utf8);

// The text cut into characters (each UTF-8). A byte up to 126 is one character; a byte above it
// starts a double-byte character (a four-byte one when GB18030 says so).
std::vector<std::string> splitAnimationCharacters(std::string_view utf8);

// 3 per character for "向下跳入", 1 per character for "逐字打出", 9 for the others.
int animationFrameCount(int effect, int characters);

struct TextAnimationFrames {
    QImage strip; // frameSize.width() * frames by frameSize.height(), black background
    int frames = 0;
};

// Every frame of the effect drawn in `family` at the settings' size and colour.
TextAnimationFrames renderTextAnimation(const TextAnimationSettings& settings, std::string_view family,
                                        QSize frameSize);

} // namespace brixel
