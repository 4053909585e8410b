/*
 * Tests the text animation renderer: frame counts per effect, the two colours it draws with, how
 * text is cut into characters within a byte limit, and how the wave, roll-in and jump-in effects
 * move the glyphs. The helpers cut frame k out of the strip and find the first lit row or column.
 * With these, the tests compare glyph positions frame by frame against positions worked out from
 * the font's text extents.
 */
#include "editors/TextAnimation.h"

#include "render/Fonts.h"
#include "render/Surface.h"

#include <gtest/gtest.h>

#include <set>

namespace brixel {
namespace {

constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kRed = 0xFFFF0000;

QImage frameOf(const TextAnimationFrames& f, int k, QSize size) {
    // Frames lie side by side in the strip, so frame k starts at k x width.
    return f.strip.copy(k * size.width(), 0, size.width(), size.height());
}

// Topmost and leftmost lit rows/columns of a part of a frame; -1 when dark.
int inkTop(const QImage& image, int fromX, int toX) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = fromX; x < toX && x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0)
                return y;
    return -1;
}
int inkLeft(const QImage& image) {
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0)
                return x;
    return -1;
}

class TextAnimationTest : public ::testing::Test {
protected:
    void SetUp() override { installFontSubstitutions(); }
};

TEST_F(TextAnimationTest, FrameCountsOfTheEffects) {
    for (int effect = 0; effect < 8; ++effect) {
        TextAnimationSettings s;
        s.effect = effect;
        // Jump-in takes three frames per character (12 for the four characters of the default
        // text), type-out one per character, and every other effect nine.
        const int expected = effect == EffectJumpIn ? 12 : effect == EffectTypeOut ? 4 : 9;
        const TextAnimationFrames f = renderTextAnimation(s, "宋体", QSize(96, 32));
        EXPECT_EQ(f.frames, expected) << TextEffectNameTable[static_cast<std::size_t>(effect)];
        EXPECT_EQ(f.strip.size(), QSize(96 * expected, 32));
        // Black and the chosen colour only, rotated glyphs included.
        std::set<QRgb> colours;
        for (int y = 0; y < f.strip.height(); ++y)
            for (int x = 0; x < f.strip.width(); ++x)
                colours.insert(f.strip.pixel(x, y));
        EXPECT_TRUE(colours.count(kRed)) << effect;
        colours.erase(kRed);
        colours.erase(kBlack);
        EXPECT_TRUE(colours.empty()) << effect;
    }
}

TEST_F(TextAnimationTest, TextIsCutIntoCharactersAndBytes) {
    EXPECT_EQ(animationText(""), "欢迎使用");
    EXPECT_EQ(splitAnimationCharacters("A欢1"), (std::vector<std::string>{"A", "欢", "1"}));
    // "丂" is 0x81 0x40 in GBK: the second byte belongs to the character although it is below 127.
    EXPECT_EQ(splitAnimationCharacters("丂x"), (std::vector<std::string>{"丂", "x"}));
    // 16 Chinese characters are 32 bytes: the text keeps the first 15.
    const std::string sixteen = "一二三四五六七八九十一二三四五六";
    // 15 characters of two bytes fill 30 bytes; the 16th would pass the limit.
    EXPECT_EQ(splitAnimationCharacters(animationText(sixteen)).size(), 15u);
    // The 34 digits are cut to their first 30.
    EXPECT_EQ(animationText("0123456789012345678901234567890123"), "012345678901234567890123456789");
}

TEST_F(TextAnimationTest, WaveStartsOnTheMiddleLineAndTravels) {
    TextAnimationSettings s;
    s.text = "一一一一一一一一一一一一"; // 12 characters of one shape, so their ink tops compare
    s.effect = EffectWave;
    s.sizeIndex = 4; // 9 points, 12 dots
    const QSize size(192, 48);
    const TextAnimationFrames f = renderTextAnimation(s, "宋体", size);
    ASSERT_EQ(f.frames, 9);
    const QFont font = ledFont("宋体", 9);
    const QSize whole = textExtent(font, QString::fromUtf8(s.text.c_str()));
    // Adding 1 before halving puts an odd leftover dot on the left: 192 - 101 + 1 = 92, halved 46.
    const int x0 = (size.width() - whole.width() + 1) / 2;
    const int cw = textExtent(font, QString::fromUtf8("一")).width();
    auto tops = [&](int k) {
        const QImage frame = frameOf(f, k, size);
        std::vector<int> t;
        for (int d = 0; d < 12; ++d)
            t.push_back(inkTop(frame, x0 + d * cw, x0 + (d + 1) * cw));
        return t;
    };
    const std::vector<int> first = tops(0);
    ASSERT_NE(first[0], -1);
    // Frame 0 needs a lit glyph, or a column of -1s would compare equal.
    EXPECT_EQ(first, std::vector<int>(12, first[0])) << "frame 0: all on the middle line";
    std::vector<int> previous = first;
    for (int k = 1; k < 9; ++k) {
        const std::vector<int> t = tops(k);
        EXPECT_NE(t, std::vector<int>(12, t[0])) << "frame " << k << " waves";
        if (k >= 2) {
            // From frame 2 on, each character takes the height its left neighbour had one frame
            // before.
            for (int d = 1; d < 12; ++d)
                EXPECT_EQ(t[static_cast<std::size_t>(d)], previous[static_cast<std::size_t>(d - 1)])
                    << "frame " << k << ": the wave moves one character along";
        }
        previous = t;
    }
}

TEST_F(TextAnimationTest, RollInComesFromTheRightANinthAtATime) {
    TextAnimationSettings s;
    s.effect = EffectRollIn;
    const QSize size(128, 32);
    const TextAnimationFrames f = renderTextAnimation(s, "宋体", size);
    ASSERT_EQ(f.frames, 9);
    const QSize whole = textExtent(ledFont("宋体", 12), QString::fromUtf8("欢迎使用"));
    const int x0 = (size.width() - whole.width() + 1) / 2;
    // The text travels from the right edge to x0, so it moves width - x0 dots in all.
    const int distance = size.width() - x0;
    // The last frame is the text in its place, as type-out shows it complete.
    s.effect = EffectTypeOut;
    const TextAnimationFrames typed = renderTextAnimation(s, "宋体", size);
    EXPECT_EQ(frameOf(f, 8, size), frameOf(typed, 3, size));
    const int home = inkLeft(frameOf(f, 8, size));
    for (int t = 1; t <= 8; ++t)
        EXPECT_EQ(inkLeft(frameOf(f, t - 1, size)), home + distance - distance * t / 9) << "frame " << t;
}

TEST_F(TextAnimationTest, JumpInDropsOneCharacterInThreeSteps) {
    TextAnimationSettings s;
    s.effect = EffectJumpIn;
    s.text = "AB";
    const QSize size(64, 64);
    const TextAnimationFrames f = renderTextAnimation(s, "宋体", size);
    // Two characters times three steps gives six frames.
    ASSERT_EQ(f.frames, 6);
    const QFont font = ledFont("宋体", 12);
    const int ch = textExtent(font, "A").height();
    const int aw = textExtent(font, "A").width();
    const int x0 = (size.width() - textExtent(font, "AB").width() + 1) / 2;
    const int restTop = inkTop(frameOf(f, 2, size), 0, x0 + aw);
    // A falls from one character height above its resting place, then half that, then rests.
    EXPECT_EQ(inkTop(frameOf(f, 0, size), 0, x0 + aw), restTop - ch);
    EXPECT_EQ(inkTop(frameOf(f, 1, size), 0, x0 + aw), restTop - ch / 2);
    EXPECT_EQ(inkTop(frameOf(f, 2, size), x0 + aw, 64), -1) << "B has not started falling";
    EXPECT_EQ(inkTop(frameOf(f, 3, size), 0, x0 + aw), restTop) << "A stands while B falls";
}

} // namespace
} // namespace brixel
