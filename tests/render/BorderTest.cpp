/*
 * Tests border drawing against the pattern table in BorderPatternTable.h. It covers the renderer's
 * width, period and line tables, the four strips of every pattern around rectangles of several
 * sizes, hand-worked borders, out-of-range patterns, the borders of a programme and its areas, and
 * the preview tile. Results are read back with picture, which turns a region into letter strings,
 * or compared dot by dot with slowBorder, a reference that paints each edge in turn. Surfaces
 * start unlit, so any dot the renderer leaves alone reads 'o'. Positions run from each strip's
 * start corner: top rightwards from x0, right downwards from y0, bottom leftwards from x1, left
 * upwards from y1.
 */
#include "render/Borders.h"
#include "render/LedColours.h"
#include "render/Surface.h"

#include "BorderPatternTable.h"
#include "model/AppState.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace brixel {
namespace {

// Opaque black, the colour of a pattern's '.' dots.
constexpr QRgb kBlack = 0xFF000000;

// '#' border colour (or the fixed colour letters), '.' black, 'o' untouched olive.
std::vector<std::string> picture(const QImage& image, QRgb colour, QRect box) {
    std::vector<std::string> rows;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        std::string row;
        for (int x = box.left(); x <= box.right(); ++x) {
            // Alpha is forced on so that colours compare whatever alpha the image stores. The
            // checks run in order: unlit, then black, then the border colour, then the fixed
            // colours. So a border colour equal to a fixed colour reads '#', and a colour of 0
            // becomes black and never gives '#'.
            const QRgb c = image.pixel(x, y) | 0xFF000000;
            if (c == UnlitColour)
                row += 'o';
            else if (c == kBlack)
                row += '.';
            else if (c == (colour | 0xFF000000))
                row += '#';
            else if (c == LedColourTable[0])
                row += 'G';
            else if (c == LedColourTable[1])
                row += 'R';
            else if (c == LedColourTable[2])
                row += 'Y';
            else
                row += '?';
        }
        rows.push_back(row);
    }
    return rows;
}

Surface oliveSurface(int w, int h) {
    // Filled with UnlitColour so that untouched dots read 'o' in picture.
    Surface s(w, h);
    s.fill(UnlitColour);
    return s;
}

using test::kBorderPatternRows;

bool bottomReversed(int pattern) {
    return std::ranges::count(test::kBottomReversed, pattern) > 0;
}

// Line d of the right strip as the pattern table gives it.
const std::string& rightLine(int pattern, int d) {
    // Pattern 34 has three lines, so d == 2 is its innermost line. Every other pattern and line
    // comes straight from the table.
    return pattern == 34 && d == 2 ? test::kPattern34RightInner
                                   : kBorderPatternRows[static_cast<std::size_t>(pattern)].lines[d];
}

TEST(Borders, PatternLinesMatchTheWidthAndPeriodTables) {
    // The test table must have exactly one row per pattern the renderer knows.
    ASSERT_EQ(kBorderPatternRows.size(), static_cast<std::size_t>(kBorderPatternCount));
    for (int k = 0; k < kBorderPatternCount; ++k) {
        const test::BorderPatternRow& row = kBorderPatternRows[static_cast<std::size_t>(k)];
        EXPECT_EQ(BorderWidthTable[k], row.b) << k;
        EXPECT_EQ(BorderPeriodTable[k], row.P) << k;
        const auto& lines = borderPatternLines(k);
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()), row.lines) << k;
    }
    // One past the last pattern yields no lines.
    EXPECT_TRUE(borderPatternLines(45).empty());
}

// Each pattern around a rectangle whose edges hold whole repetitions and a rest: every line of
// every strip, where no other edge covers it, carries the table's dots from its start corner on.
TEST(Borders, EveryPatternDrawsTheTableOnItsFourStrips) {
    // For P = 32, 100 = 3 * 32 + 4 and 90 = 2 * 32 + 26, so both edges end in a partial
    // repetition.
    const int x0 = 2, y0 = 3, x1 = 101, y1 = 92; // 100 x 90
    for (int pattern = 0; pattern < kBorderPatternCount; ++pattern) {
        const test::BorderPatternRow& row = kBorderPatternRows[static_cast<std::size_t>(pattern)];
        const int b = row.b, P = row.P;
        // Colours 0, 1 and 2 rotate over the patterns, so each colour index is drawn with many
        // patterns.
        const int colourIndex = pattern % 3;
        // '#' only for the patterns drawn in the border colour; the others' red reads as 'R'.
        const QRgb hash = pattern < 27 ? LedColourTable[colourIndex] : 0x00123456;
        Surface s = oliveSurface(x1 + 3, y1 + 3);
        drawBorder(s, pattern, colourIndex, QPoint(x0, y0), QPoint(x1, y1));
        const std::vector<std::string> dots = picture(s.image(), hash, QRect(0, 0, x1 + 3, y1 + 3));
        auto at = [&](int x, int y) {
            return dots[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
        };
        // The characters of `line` at positions from to from + count - 1, wrapping at P.
        auto repeat = [&](const std::string& line, int from, int count) {
            std::string r;
            for (int k = from; k < from + count; ++k)
                r += line[static_cast<std::size_t>(k % P)];
            return r;
        };
        for (int d = 0; d < b; ++d) {
            const std::string& line = row.lines[static_cast<std::size_t>(d)];
            // Later edges overwrite earlier ones. The left strip owns both left corners, the
            // bottom strip the bottom-right corner and the right strip the top-right corner, so
            // each string covers only the dots its edge keeps. The top still counts positions from
            // x0, which is why its expected string starts at position b.
            std::string top, right, bottom, left;
            for (int x = x0 + b; x <= x1 - b; ++x) // the corners belong to the side edges
                top += at(x, y0 + d);
            for (int y = y0; y <= y1 - b; ++y)
                right += at(x1 - d, y);
            const int bottomRow = bottomReversed(pattern) ? y1 - b + 1 + d : y1 - d;
            for (int x = x1; x >= x0 + b; --x)
                bottom += at(x, bottomRow);
            for (int y = y1; y >= y0; --y)
                left += at(x0 + d, y);
            const std::string where = "pattern " + std::to_string(pattern) + " line " + std::to_string(d);
            EXPECT_EQ(top, repeat(line, b, x1 - x0 + 1 - 2 * b)) << where << " top";
            EXPECT_EQ(right, repeat(rightLine(pattern, d), 0, y1 - y0 + 1 - b)) << where << " right";
            // The bottom runs from x1 leftwards and stops before the b columns the left strip
            // takes.
            EXPECT_EQ(bottom, repeat(line, 0, x1 - x0 + 1 - b)) << where << " bottom";
            // Only the left strip spans its edge's full length, all 90 dots.
            EXPECT_EQ(left, repeat(line, 0, y1 - y0 + 1)) << where << " left";
        }
    }
}

TEST(Borders, PatternZeroAroundAHundredDotsEndsTheTopWithAThreeColumnRest) {
    // Rectangle (3, 2)-(102, 11): 100 dots wide, 10 high, on a larger surface.
    Surface s = oliveSurface(106, 14);
    const QRgb red = LedColourTable[1];
    drawBorder(s, 0, 1, QPoint(3, 2), QPoint(102, 11));
    const std::string dash16 = "################................";
    const std::vector<std::string> top = picture(s.image(), red, QRect(3, 2, 100, 1));
    // Three whole repetitions, columns 96..98 the first three of the strip, column 99 the right edge.
    EXPECT_EQ(top[0], dash16 + dash16 + dash16 + "###" + "#");
    // The bottom runs from the right corner leftwards; its rest is columns 0..3, the left edge then
    // takes column 0.
    const std::vector<std::string> bottom = picture(s.image(), red, QRect(3, 11, 100, 1));
    // Column c is bottom position 99 - c. Column 3 is position 96, and 96 % 32 = 0, so it is lit.
    // Column 4 is position 95, and 95 % 32 = 31, so it is black and opens the first run of 16 '.'.
    EXPECT_EQ(bottom[0], "####" + std::string(16, '.') + std::string(16, '#') + std::string(16, '.') +
                             std::string(16, '#') + std::string(16, '.') + std::string(16, '#'));
    // Nothing outside the rectangle, nothing inside the one-dot frame.
    EXPECT_EQ(picture(s.image(), red, QRect(0, 0, 106, 2)),
              std::vector<std::string>(2, std::string(106, 'o')));
    EXPECT_EQ(picture(s.image(), red, QRect(4, 3, 98, 8)), std::vector<std::string>(8, std::string(98, 'o')));
    // Columns 2 and 103 lie just outside the left and right edges.
    EXPECT_EQ(s.pixel(2, 5), UnlitColour);
    EXPECT_EQ(s.pixel(103, 5), UnlitColour);
}

TEST(Borders, ExactMultipleOfThePeriodLeavesNoRest) {
    Surface s = oliveSurface(32, 16);
    drawBorder(s, 2, 0, QPoint(0, 0), QPoint(31, 15)); // P = 8: 4 x 8 across, 2 x 8 down
    const std::vector<std::string> rows = picture(s.image(), LedColourTable[0], QRect(0, 0, 32, 16));
    const std::string inside(30, 'o');
    // Left column: row y is left position 15 - y. Row 0 is position 15, and 15 % 8 = 7, so it is
    // black; rows 4 to 7 are positions 11 to 8, so they are lit. Right column: row y is position
    // y, so rows 0 to 3 and 8 to 11 are lit.
    const std::vector<std::string> expected = {
        ".###....####....####....####...#", // (0, 0) belongs to the left edge, position 15
        "." + inside + "#",
        "." + inside + "#",
        "." + inside + "#",
        "#" + inside + ".",
        "#" + inside + ".",
        "#" + inside + ".",
        "#" + inside + ".",
        "." + inside + "#",
        "." + inside + "#",
        "." + inside + "#",
        "." + inside + "#",
        "#" + inside + ".",
        "#" + inside + ".",
        "#" + inside + ".",
        "#...####....####....####....####", // (31, 15) belongs to the bottom edge, position 0
    };
    EXPECT_EQ(rows, expected);
}

TEST(Borders, PatternFourLightsEverySecondDotFromEachStartCorner) {
    Surface s = oliveSurface(10, 7);
    drawBorder(s, 4, 2, QPoint(0, 0), QPoint(9, 6));
    // Column 0 of the top row is left position 6, which is even, so it is lit. Columns 1 to 8 are
    // top positions 1 to 8, and column 9 is the right strip's position 0.
    const std::vector<std::string> expected = {
        "#.#.#.#.##", ".oooooooo.", "#oooooooo#", ".oooooooo.", "#oooooooo#", ".oooooooo.", "##.#.#.#.#",
    };
    EXPECT_EQ(picture(s.image(), LedColourTable[2], QRect(0, 0, 10, 7)), expected);
}

TEST(Borders, MultiColourPatternsKeepTheirColoursWhateverTheBorderColour) {
    for (int colour : {0, 1, 2}) {
        Surface s = oliveSurface(80, 20);
        // The colour argument changes across the loop, but the expected string does not.
        drawBorder(s, 27, colour, QPoint(0, 0), QPoint(79, 19));
        // Top row from column 1 (column 0 is the left edge's): the strip from position 1 on.
        const std::vector<std::string> top = picture(s.image(), 0x00123456, QRect(1, 0, 63, 1));
        // Position 1 onward of the 32-character line, then one whole repetition: 31 + 32 = 63
        // characters.
        EXPECT_EQ(top[0], std::string("GGGGGGG...RRRRRRRR...YYYYYYYY..") + "GGGGGGGG...RRRRRRRR...YYYYYYYY..")
            << colour;
    }
}

TEST(Borders, PatternEightBottomStripHasItsLinesReversed) {
    Surface s = oliveSurface(64, 16);
    drawBorder(s, 8, 1, QPoint(0, 0), QPoint(63, 15));
    const QRgb red = LedColourTable[1];
    // Columns 2 to 61 skip the two columns each side strip keeps. Top position 2 is the third dot
    // of '########........', so six lit dots open the line.
    const std::vector<std::string> top = picture(s.image(), red, QRect(2, 0, 60, 2));
    EXPECT_EQ(top[0], "######"
                      "........"
                      "########"
                      "........"
                      "########"
                      "........"
                      "########"
                      "......");
    EXPECT_EQ(top[1], std::string(60, '#'));
    // Bottom: the solid line is the outer one, the dashed one above it (running from the right).
    const std::vector<std::string> bottom = picture(s.image(), red, QRect(2, 14, 60, 2));
    // Column 2 is bottom position 61, and 61 % 16 = 13, so it is black. That is why the dashed
    // line opens with six '.'.
    EXPECT_EQ(bottom[0], "......"
                         "########"
                         "........"
                         "########"
                         "........"
                         "########"
                         "........"
                         "######");
    EXPECT_EQ(bottom[1], std::string(60, '#'));
}

TEST(Borders, PatternThirtyFourRightStripHasItsOwnInnerLine) {
    Surface s = oliveSurface(30, 24);
    drawBorder(s, 34, 1, QPoint(0, 0), QPoint(29, 23));
    auto column = [&](int x) {
        std::string c;
        for (const std::string& row : picture(s.image(), 0x00123456, QRect(x, 3, 1, 18)))
            c += row;
        return c;
    };
    // Rows 3..20 (clear of the top and bottom strips), positions 3..20 (period 12).
    EXPECT_EQ(column(27), "..GRY.........GRY.");
    EXPECT_EQ(column(29), "..R...Y...G...R...");
    // The left strip keeps the table's inner line, counted from the bottom.
    EXPECT_EQ(column(2), "...R...G...Y...R..");
}

TEST(Borders, PatternsBeyondFortyFourDrawNothing) {
    // Out-of-range numbers, -1 among them, must leave every dot unlit.
    for (int pattern : {45, 100, 254, 255, -1}) {
        Surface s = oliveSurface(40, 20);
        drawBorder(s, pattern, 1, QPoint(0, 0), QPoint(39, 19));
        EXPECT_EQ(picture(s.image(), 0, QRect(0, 0, 40, 20)),
                  std::vector<std::string>(20, std::string(40, 'o')));
    }
}

// The obvious way: every border pixel from its edge and its position along that edge, edges in the
// order top, right, bottom, left.
QImage slowBorder(QSize size, int pattern, int colourIndex, QRect r) {
    QImage image = newLedImage(size.width(), size.height());
    image.fill(UnlitColour);
    const std::vector<std::string>& lines = kBorderPatternRows[static_cast<std::size_t>(pattern)].lines;
    const int b = kBorderPatternRows[static_cast<std::size_t>(pattern)].b;
    const int P = kBorderPatternRows[static_cast<std::size_t>(pattern)].P;
    const int x0 = r.left(), y0 = r.top(), x1 = r.right(), y1 = r.bottom();
    // Dots outside the image are skipped. Any character other than '#', 'G', 'R' and 'Y' is drawn
    // black.
    auto put = [&](int x, int y, char c) {
        if (!image.rect().contains(x, y))
            return;
        QRgb colour = kBlack;
        if (c == '#')
            colour = ledColour(colourIndex);
        else if (c == 'G')
            colour = LedColourTable[0];
        else if (c == 'R')
            colour = LedColourTable[1];
        else if (c == 'Y')
            colour = LedColourTable[2];
        image.setPixel(x, y, colour);
    };
    const bool reversed = bottomReversed(pattern);
    auto lineOf = [&](int d) -> const std::string& { return lines[static_cast<std::size_t>(d)]; };
    // The top runs to x1 - 1, or to x1 when the width is a whole number of periods. Either way,
    // the right strip drawn next overwrites column x1 on these rows.
    for (int d = 0; d < b; ++d)
        for (int x = x0; x <= x1 - 1 + ((x1 - x0 + 1) % P == 0); ++x)
            put(x, y0 + d, lineOf(d)[(x - x0) % P]);
    for (int d = 0; d < b; ++d) {
        const std::string& right = rightLine(pattern, d);
        for (int y = y0; y <= y1 - 1 + ((y1 - y0 + 1) % P == 0); ++y)
            put(x1 - d, y, right[(y - y0) % P]);
    }
    // Bottom positions count from x1 leftwards and left positions from y1 upwards. These two edges
    // run their full length and are drawn last, so they win the corners they share with the top
    // and right.
    for (int d = 0; d < b; ++d)
        for (int x = x0; x <= x1; ++x)
            put(x, reversed ? y1 - b + 1 + d : y1 - d, lineOf(d)[(x1 - x) % P]);
    for (int d = 0; d < b; ++d)
        for (int y = y0; y <= y1; ++y)
            put(x0 + d, y, lineOf(d)[(y1 - y) % P]);
    return image;
}

TEST(Borders, EveryPatternMatchesTheEdgeByEdgeRule) {
    // The sizes include exact multiples of several periods, such as 96 x 48 and 64 x 16. They also
    // include 17 x 9, which is shorter than the periods 20, 24 and 32 and so low that the top and
    // bottom strips of the seven-line patterns overlap.
    const std::vector<QRect> rects = {QRect(0, 0, 100, 40), QRect(3, 2, 96, 48), QRect(1, 1, 17, 9),
                                      QRect(0, 0, 40, 40), QRect(5, 4, 64, 16)};
    for (int pattern = 0; pattern < kBorderPatternCount; ++pattern) {
        for (const QRect& r : rects) {
            // Four spare dots beyond the rectangle make any drawing outside it show up.
            const QSize size(r.right() + 4, r.bottom() + 4);
            Surface s(size.width(), size.height());
            s.fill(UnlitColour);
            drawBorder(s, pattern, 1, r.topLeft(), r.bottomRight());
            const QImage expected = slowBorder(size, pattern, 1, r);
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x)
                    ASSERT_EQ(s.pixel(x, y), expected.pixel(x, y))
                        << "pattern " << pattern << " rect " << r.width() << "x" << r.height() << " at " << x
                        << "," << y;
        }
    }
}

TEST(Borders, DrawProgrammeBordersDrawsTheProgrammeBorderAndEachAreasOwn) {
    AppState state;
    state.params.widthCodeHi = 0;
    state.params.widthCodeLo = 0; // 32 wide
    state.params.heightCode = 0;  // 16 high
    state.current.programPos = 2;
    ScreenModel& m = state.model;
    m.clearProgramme(2);
    m.program(2).header.setPattern(4);
    m.program(2).header.setColour(0);
    m.name(2, 1) = "文本1";
    m.area(2, 1).setTop(3);
    m.area(2, 1).setHeight(5);
    m.area(2, 1).setLeft(4);
    m.area(2, 1).setRight(9);
    m.areaBorder(2, 1).setPattern(3); // "##.." around (4, 3)-(9, 7)
    m.areaBorder(2, 1).setColour(1);
    // Position 3 lies beyond the area count (position 2 is empty): not drawn.
    m.name(2, 3) = "文本2";
    m.area(2, 3).setLeft(20);
    m.area(2, 3).setRight(29);
    m.area(2, 3).setTop(5);
    m.area(2, 3).setHeight(6);
    m.areaBorder(2, 3).setPattern(0);
    EXPECT_EQ(areaCountOf(state, 2), 1);

    Surface s = oliveSurface(32, 16);
    drawProgrammeBorders(state, s);
    const std::vector<std::string> area = picture(s.image(), LedColourTable[1], QRect(4, 3, 6, 5));
    // Row 0: column 0 is left position 4, and 4 % 4 = 0, so it is lit. Columns 1 to 4 are top
    // positions 1 to 4, '#..#'. Column 5 is right position 0.
    const std::vector<std::string> expected = {"##..##", ".oooo#", ".oooo.", "#oooo.", "##..##"};
    EXPECT_EQ(area, expected);
    // (1, 0) is top position 1 of '#.', so it is black. (0, 1) is left position 14, which is even,
    // so it is lit.
    EXPECT_EQ(s.pixel(1, 0), kBlack); // programme border, pattern 4 in green
    EXPECT_EQ(s.pixel(2, 0), LedColourTable[0]);
    EXPECT_EQ(s.pixel(0, 1), LedColourTable[0]);
    // The corner of the area at position 3 stays unlit.
    EXPECT_EQ(s.pixel(20, 5), UnlitColour);

    // No programme border and no areas: nothing at all.
    m.program(2).header.setPattern(255);
    m.name(2, 1).clear();
    Surface empty = oliveSurface(32, 16);
    drawProgrammeBorders(state, empty);
    EXPECT_EQ(picture(empty.image(), 0, QRect(0, 0, 32, 16)),
              std::vector<std::string>(16, std::string(32, 'o')));
}

TEST(Borders, TileHoldsOneRepetitionOfEachStrip) {
    const QImage tile = borderTile(1, 2); // P = 16, b = 1
    ASSERT_EQ(tile.size(), QSize(40, 40));
    const QRgb y = LedColourTable[2];
    // The first eight positions of each strip are lit and the next eight black, read from each
    // strip's start corner. Stopping at 16 keeps the four checked runs clear of one another's
    // corners.
    for (int k = 0; k < 16; ++k) {
        const QRgb expected = k < 8 ? y : kBlack;
        EXPECT_EQ(tile.pixel(k, 0), expected) << k;       // top, rightwards from column 0
        EXPECT_EQ(tile.pixel(39, k), expected) << k;      // right, downwards from row 0
        EXPECT_EQ(tile.pixel(39 - k, 39), expected) << k; // bottom, leftwards from column 39
        EXPECT_EQ(tile.pixel(0, 39 - k), expected) << k;  // left, upwards from row 39
    }
}

} // namespace
} // namespace brixel
