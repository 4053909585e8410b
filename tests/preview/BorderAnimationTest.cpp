// The flowing borders of the preview, from hand-made border entries of a parameter block.

#include "preview/BorderAnimation.h"

#include "render/Borders.h"
#include "render/LedColours.h"

#include <gtest/gtest.h>

#include <QImage>

#include <array>
#include <cstdint>
#include <string>

namespace brixel::preview {
namespace {

constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kGreen = LedColourTable[0];
constexpr QRgb kRed = LedColourTable[1];
constexpr QRgb kYellow = LedColourTable[2];
constexpr QRgb kUntouched = 0xFF123456;

using Entry = std::array<std::uint8_t, 16>;

// A border entry as the parameter block holds it: h is the owner's height less the band width.
Entry entry(int pattern, int top, int h, int left, int right, int colour, int speedValue, int motion,
            int stepByte) {
    Entry e;
    e.fill(0xFF);
    e[0] = std::uint8_t(pattern);
    e[1] = std::uint8_t(top >> 8);
    e[2] = std::uint8_t(top);
    e[3] = std::uint8_t(h >> 8);
    e[4] = std::uint8_t(h);
    e[5] = std::uint8_t(left >> 8);
    e[6] = std::uint8_t(left);
    e[7] = std::uint8_t(right >> 8);
    e[8] = std::uint8_t(right);
    e[9] = std::uint8_t(colour);
    e[10] = std::uint8_t(speedValue);
    e[11] = std::uint8_t(motion);
    e[12] = std::uint8_t(stepByte);
    return e;
}

QImage surfaceOf(int w, int h, QRgb fill = kUntouched) {
    QImage s(w, h, QImage::Format_RGB32);
    s.fill(fill);
    return s;
}

// Row y as '#' (red), '.' (black), 'G', 'Y', '-' (untouched).
std::string row(const QImage& s, int y) {
    std::string out;
    for (int x = 0; x < s.width(); ++x) {
        switch (s.pixel(x, y)) {
        case kRed:
            out += '#';
            break;
        case kBlack:
            out += '.';
            break;
        case kGreen:
            out += 'G';
            break;
        case kYellow:
            out += 'Y';
            break;
        default:
            out += '-';
        }
    }
    return out;
}

std::string runs(std::initializer_list<std::pair<int, int>> lit, int width = 64) {
    std::string out(std::size_t(width), '.');
    for (auto [from, to] : lit)
        for (int x = from; x <= to; ++x)
            out[std::size_t(x)] = '#';
    return out;
}

// The programme border around a 64 x 32 display: pattern 0 (b = 1, P = 32), speed value 2,
// step byte 1 (two dots a move).
Entry displayBorder(int motion, int speedValue = 2) {
    return entry(0, 0, 31, 0, 63, 0xFF, speedValue, motion, 1);
}

TEST(BorderAnimation, ClockwiseRunsMoveTwoDotsRightEveryTick) {
    const Entry e = displayBorder(Clockwise);
    QImage s = surfaceOf(64, 32);
    animateBorderEntry(s, e.data(), 0, 0);
    // The top pass lights 0-15 and 32-47; corner 0 is the left edge's (dark there), 63 the right edge's.
    EXPECT_EQ(row(s, 0), runs({{1, 15}, {32, 47}, {63, 63}}));
    animateBorderEntry(s, e.data(), 0, 1);
    EXPECT_EQ(row(s, 0), runs({{2, 17}, {34, 49}}));
    animateBorderEntry(s, e.data(), 0, 2);
    EXPECT_EQ(row(s, 0), runs({{4, 19}, {36, 51}}));
    // Every dot of the band is set, nothing inside it.
    EXPECT_EQ(row(s, 1).substr(1, 62), std::string(62, '-'));
}

TEST(BorderAnimation, AnticlockwiseRunsMoveTwoDotsLeftEveryTick) {
    const Entry e = displayBorder(Anticlockwise);
    QImage s = surfaceOf(64, 32);
    animateBorderEntry(s, e.data(), 0, 0);
    EXPECT_EQ(row(s, 0), runs({{1, 15}, {32, 47}, {63, 63}}));
    animateBorderEntry(s, e.data(), 0, 1);
    EXPECT_EQ(row(s, 0), runs({{0, 13}, {30, 45}, {62, 63}}));
}

TEST(BorderAnimation, TheRightEdgeRunsDownwardsWhenClockwise) {
    QImage s = surfaceOf(64, 32);
    const Entry e = displayBorder(Clockwise);
    animateBorderEntry(s, e.data(), 0, 1);
    // Right edge, i from the bottom up: lit where 31 - ((2 + i) mod 32) < 16.
    std::string column;
    for (int y = 0; y < 32; ++y)
        column += s.pixel(63, y) == kRed ? '#' : '.';
    EXPECT_EQ(column, "..################..............");
}

TEST(BorderAnimation, StillBordersEveryTwentyTicksClockBordersEveryTick) {
    const Entry still = entry(1, 0, 7, 0, 15, 0xFF, 2, Still, 1);
    for (int tick : {0, 1, 19, 20, 21, 40}) {
        SCOPED_TRACE(tick);
        QImage area = surfaceOf(16, 8);
        animateBorderEntry(area, still.data(), 1, tick);
        EXPECT_EQ(row(area, 0) != std::string(16, '-'), tick % 20 == 0);
        QImage clock = surfaceOf(16, 8);
        animateBorderEntry(clock, still.data(), 6, tick);
        // Pattern 1 (P = 16) at n = 0, clockwise: the top edge shows the pattern from the left;
        // the corner dot 0 is the left edge's.
        EXPECT_EQ(row(clock, 0), ".#######........");
    }
}

TEST(BorderAnimation, SpeedValueFortyMovesOnTicksZeroElevenTwentyTwo) {
    const Entry e = displayBorder(Clockwise, 40);
    for (int tick = 0; tick <= 22; ++tick) {
        QImage s = surfaceOf(64, 32);
        animateBorderEntry(s, e.data(), 0, tick);
        const bool drawn = row(s, 0) != std::string(64, '-');
        EXPECT_EQ(drawn, tick == 0 || tick == 11 || tick == 22) << tick;
        if (tick == 11) { // n = 1 move of 2 dots
            EXPECT_EQ(row(s, 0), runs({{2, 17}, {34, 49}}));
        }
    }
}

TEST(BorderAnimation, AnEntryNotWrittenDrawsNothing) {
    Entry none;
    none.fill(0xFF);
    QImage s = surfaceOf(64, 32);
    animateBorderEntry(s, none.data(), 0, 0);
    for (int y = 0; y < 32; ++y)
        EXPECT_EQ(row(s, y), std::string(64, '-'));
}

TEST(BorderAnimation, MultiColourPatternsKeepTheirColoursWhateverTheColourByte) {
    // Pattern 27 "GGGGGGGG...RRRRRRRR...YYYYYYYY.." with colour byte 1 (red), still.
    const Entry e = entry(27, 0, 7, 0, 31, 1, 2, Still, 1);
    QImage s = surfaceOf(32, 8);
    animateBorderEntry(s, e.data(), 1, 0);
    // Clockwise at n = 0 the top edge shows the pattern from the left; the corners are the left
    // edge's (its last position, dark) and the right edge's (position 7: yellow).
    EXPECT_EQ(row(s, 0), ".GGGGGGG...########...YYYYYYYY.Y");
}

TEST(BorderAnimation, FivePatternsHaveTheirOwnLinesInThePreview) {
    struct Case {
        int pattern;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {8, {"........########", "################"}},
        {10, {"........########", "################", "........########"}},
        {11, {"....####", "########", "....####"}},
        {12, {"#.#.....", ".#.#....", "#.#....."}},
        {13, {"#.#.", ".#.#", "#.#."}},
        {14, {".#..", "#.#.", ".#.."}}, // as on the canvas
        {2, {"####...."}},              // moves like every other pattern
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        const PreviewBorderPattern p = previewBorderPattern(c.pattern, kRed);
        ASSERT_EQ(p.lines, int(c.lines.size()));
        ASSERT_EQ(p.period, BorderPeriodTable[std::size_t(c.pattern)]);
        for (int r = 0; r < p.lines; ++r) {
            std::string line;
            for (int k = 0; k < p.period; ++k)
                line += p.dots[std::size_t(r)][std::size_t(k)] == kRed ? '#' : '.';
            EXPECT_EQ(line, c.lines[std::size_t(r)]);
        }
    }
}

TEST(BorderAnimation, PatternTwoFlowsToo) {
    const Entry e = entry(2, 0, 7, 0, 15, 0xFF, 2, Clockwise, 0); // one dot a move
    QImage s = surfaceOf(16, 8);
    animateBorderEntry(s, e.data(), 1, 0);
    const std::string first = row(s, 0);
    animateBorderEntry(s, e.data(), 1, 1);
    EXPECT_NE(row(s, 0), first);
    EXPECT_EQ(row(s, 0).substr(2, 13), first.substr(1, 13)); // one dot to the right
}

TEST(BorderAnimation, ColourBytes) {
    EXPECT_EQ(borderEntryColour(0), kGreen);
    EXPECT_EQ(borderEntryColour(1), kRed);
    EXPECT_EQ(borderEntryColour(2), kYellow);
    EXPECT_EQ(borderEntryColour(0xFF), kRed);
}

TEST(BorderAnimation, ABandReachingPastTheSurfaceIsCut) {
    const Entry e = entry(19, 20, 20, 50, 80, 2, 2, Clockwise, 1); // 7 dots wide, past 64 x 32
    QImage s = surfaceOf(64, 32);
    animateBorderEntry(s, e.data(), 1, 3);
    EXPECT_EQ(row(s, 19), std::string(64, '-'));
    EXPECT_NE(row(s, 20).substr(50), std::string(14, '-'));
}

} // namespace
} // namespace brixel::preview
