// The entry effects against grids worked out by hand from the effect rules, on an even 8 x 4
// area and an odd 7 x 5 one. Every dot is a letter: the page's dots, the dots the previous page
// left ("old"), '.' black, '|' the red scroll line and '@' the surface around the area, which no
// effect may touch.

#include "preview/Effects.h"

#include <gtest/gtest.h>

#include <QImage>

#include <span>
#include <string>
#include <vector>

namespace brixel::preview {
namespace {

using Grid = std::vector<std::string>;

// Turns a grid character into a dot colour: '.' is black, '|' pure red, and any other character is
// stored in the green channel between a fixed red 0x10 and blue 0x20, so charOf can read it back.
QRgb colourOf(char c) {
    switch (c) {
    case '.':
        return 0xFF000000;
    case '|':
        return 0xFFFF0000;
    default:
        return qRgb(0x10, static_cast<unsigned char>(c), 0x20);
    }
}

// The inverse of colourOf, ignoring alpha; a colour colourOf never makes reads as '?', so a stray
// dot shows in the compared grid. Character colours never clash with black or red, since their red
// channel is 0x10.
char charOf(QRgb c) {
    if ((c & 0xFFFFFF) == 0)
        return '.';
    if ((c & 0xFFFFFF) == 0xFF0000)
        return '|';
    if (qRed(c) == 0x10 && qBlue(c) == 0x20)
        return static_cast<char>(qGreen(c));
    return '?';
}

void paint(QImage& image, int x0, int y0, const Grid& grid) {
    for (int y = 0; y < int(grid.size()); ++y)
        for (int x = 0; x < int(grid[std::size_t(y)].size()); ++x)
            image.setPixel(x0 + x, y0 + y, colourOf(grid[std::size_t(y)][std::size_t(x)]));
}

// QRect's right and bottom are inclusive, hence the <= bounds.
Grid read(const QImage& image, const QRect& r) {
    Grid g;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        std::string row;
        for (int x = r.left(); x <= r.right(); ++x)
            row += charOf(image.pixel(x, y));
        g.push_back(row);
    }
    return g;
}

// No character repeats within or across a page and its old page, and none is '.', '|', '@' or 'X',
// so every dot in a result shows where it came from.
const Grid kPage8x4 = {"abcdefgh", "ijklmnop", "qrstuvwx", "yzABCDEF"};
const Grid kOld8x4 = {"01234567", "89!#$%&*", "+-=<>?/~", "()[]{}:;"};
const Grid kPage7x5 = {"abcdefg", "hijklmn", "opqrstu", "vwxyzAB", "CDEFGHI"};
const Grid kOld7x5 = {"0123456", "789!#$%", "&*+-=<>", "?/~()[]", "{}:;,^_"};

// An area at (1, 1) of a surface one dot larger all round, holding the old page; the strip holds
// page 1 (all 'X') and the page under test as page 2.
struct EffectBench {
    int W, H;
    QImage surface;
    QImage strip;
    QRect area;
    int lastReported = -1; // frame at which the effect said it ended

    // area is built from W and H, which works because both are declared before area. The strip
    // puts page 1 at x 0 to W - 1 and the page under test at W to 2W - 1.
    EffectBench(const Grid& page, const Grid& old)
        : W(int(page[0].size())), H(int(page.size())), area(1, 1, W, H) {
        surface = QImage(W + 2, H + 2, QImage::Format_RGB32);
        surface.fill(colourOf('@'));
        paint(surface, 1, 1, old);
        strip = QImage(2 * W, H, QImage::Format_RGB32);
        strip.fill(colourOf('X'));
        paint(strip, W, 0, page);
    }

    // Frames 0..c, as the driver calls them; stops early when the effect ends.
    Grid run(int code, int c, int page = 2) {
        // Frame numbers start at 0 and rise by one, as the driver's calls do; a true return marks
        // the last frame, which is recorded in lastReported.
        for (int f = 0; f <= c; ++f)
            if (drawEffectFrame(surface, area, strip, page, code, f)) {
                lastReported = f;
                break;
            }
        return read(surface, area);
    }
    // Runs the whole effect; returns the number of frames it took.
    int runToEnd(int code, int page = 2) {
        // Returns the last frame plus one, or -1 if no end comes within 1000 frames.
        for (int f = 0; f < 1000; ++f)
            if (drawEffectFrame(surface, area, strip, page, code, f))
                return f + 1;
        return -1;
    }
    // Any dot outside the area that is not '@' means the effect drew past its area.
    bool surroundUntouched() const {
        for (int y = 0; y < surface.height(); ++y)
            for (int x = 0; x < surface.width(); ++x)
                if (!area.contains(x, y) && charOf(surface.pixel(x, y)) != '@')
                    return false;
        return true;
    }
};

// Expected frame counts for one effect code on the 8 x 4 and the 7 x 5 bench.
struct FrameCase {
    int code;
    int frames8x4;
    int frames7x5;
};

// Frames of every effect (c runs from 0 to the table's last frame), counted by hand.
const FrameCase kFrameCases[] = {
    {0, 1, 1},    {2, 13, 17},  {3, 13, 17}, {4, 1, 1},  {5, 8, 7},  {6, 8, 7},  {7, 8, 7},  {8, 8, 7},
    {9, 8, 7},    {10, 8, 7},   {11, 8, 7},  {12, 8, 7}, {13, 4, 5}, {14, 4, 5}, {15, 4, 5}, {16, 4, 5},
    {17, 4, 5},   {18, 4, 5},   {19, 4, 5},  {20, 4, 5}, {21, 3, 3}, {22, 3, 3}, {23, 2, 3}, {24, 2, 3},
    {25, 15, 13}, {26, 15, 13}, {27, 7, 9},  {28, 7, 9}, {29, 5, 4}, {30, 5, 4}, {31, 4, 5}, {32, 4, 5},
    {33, 8, 7},   {34, 8, 7},   {35, 5, 4},  {36, 5, 4},
};

// Static (code 0) ends on page 1's 'X' dots whatever page is asked for; every other effect must
// end showing the page exactly, apart from the odd-area openings below.
TEST(Effects, EveryEffectTakesItsFramesAndLeavesThePageWithNothingDrawnOutside) {
    // On 7 x 5 the openings from the middle never reach the last row or column (halves round down).
    const Grid open7x5Vertical = {"abcdefg", "hijklmn", "opqrstu", "vwxyzAB", "{}:;,^_"};
    // Each half of the horizontal opening covers 7 / 2 = 3 columns, reaching columns 0 to 5 and
    // leaving old column 6; the vertical one likewise leaves old row 4 from 5 / 2 = 2 rows a side.
    const Grid open7x5Horizontal = {"abcdef6", "hijklm%", "opqrst>", "vwxyzA]", "CDEFGH_"};
    for (const FrameCase& fc : kFrameCases) {
        SCOPED_TRACE("effect " + std::to_string(fc.code));
        EffectBench even(kPage8x4, kOld8x4);
        EXPECT_EQ(even.runToEnd(fc.code), fc.frames8x4);
        EXPECT_EQ(read(even.surface, even.area), fc.code == 0 ? Grid(4, "XXXXXXXX") : kPage8x4);
        EXPECT_TRUE(even.surroundUntouched());

        EffectBench odd(kPage7x5, kOld7x5);
        EXPECT_EQ(odd.runToEnd(fc.code), fc.frames7x5);
        Grid expected = kPage7x5;
        if (fc.code == 0)
            expected = Grid(5, "XXXXXXX");
        else if (fc.code == 22)
            expected = open7x5Vertical;
        else if (fc.code == 30 || fc.code == 36)
            expected = open7x5Horizontal;
        EXPECT_EQ(read(odd.surface, odd.area), expected);
        EXPECT_TRUE(odd.surroundUntouched());
    }
}

TEST(Effects, LengthsFollowTheAreaSize) {
    // Read together with kFrameCases: effect 23 on the 8 x 4 area has 4 / 4 = 1 as its last frame,
    // so runToEnd counts 2 frames, and on 7 x 5 the rounded-up 5 / 4 = 2 gives 3.
    EXPECT_EQ(lastEffectFrame(5, 64, 16), 63); // 64 ticks at speed index 2
    EXPECT_EQ(lastEffectFrame(15, 64, 16), 15);
    EXPECT_EQ(lastEffectFrame(23, 64, 13), 4); // B = 13 / 4 rounded up
    EXPECT_EQ(lastEffectFrame(1, 64, 16), -1); // the random effect has no length of its own
    EXPECT_EQ(lastEffectFrame(99, 64, 16), 0); // beyond the list: static
}

struct GridCase {
    const char* what;
    int code;
    int frame; // the grid after frames 0..frame
    Grid expected;
};

// Worked example, continuous left at frame 2: three frames have run, so three old columns have
// left at the left and page columns a to c have entered at the right, giving 34567abc.
const GridCase k8x4Cases[] = {
    {"static shows page 1 whatever the page", 0, 0, {"XXXXXXXX", "XXXXXXXX", "XXXXXXXX", "XXXXXXXX"}},
    {"immediate", 4, 0, {"abcdefgh", "ijklmnop", "qrstuvwx", "yzABCDEF"}},
    {"snow, first frames fall", 2, 3, {"...B...F", "..A...E.", ".z...D..", "y...C..."}},
    {"snow, bottom row settles", 2, 4, {"q...u...", "...B...F", "..A...E.", "yz..CD.."}},
    {"snow, two rows settled", 2, 9, {".j...n..", "i...m...", "qrstuvwx", "yzABCDEF"}},
    {"bubbles, top row settles", 3, 4, {"ab..ef..", "..c...g.", "...d...h", "i...m..."}},
    {"bubbles, two rows settled", 3, 9, {"abcdefgh", "ijklmnop", "q...u...", ".r...v.."}},
    {"continuous left", 5, 2, {"34567abc", "#$%&*ijk", "<>?/~qrs", "]{}:;yzA"}},
    {"continuous right", 6, 2, {"fgh01234", "nop89!#$", "vwx+-=<>", "DEF()[]{"}},
    {"cover rightwards", 7, 2, {"abc34567", "ijk#$%&*", "qrs<>?/~", "yzA]{}:;"}},
    {"cover leftwards", 8, 2, {"01234fgh", "89!#$nop", "+-=<>vwx", "()[]{DEF"}},
    {"scroll unrolls right", 9, 2, {"ab|34567", "ij|#$%&*", "qr|<>?/~", "yz|]{}:;"}},
    {"scroll unrolls right, last line", 9, 6, {"abcdef|7", "ijklmn|*", "qrstuv|~", "yzABCD|;"}},
    {"scroll unrolls left", 10, 2, {"01234|gh", "89!#$|op", "+-=<>|wx", "()[]{|EF"}},
    {"interleaved move-in, horizontal", 11, 2, {"fgh01234", "#$%&*ijk", "vwx+-=<>", "]{}:;yzA"}},
    {"interleaved curtain, horizontal", 12, 2, {"fgh34567", "89!#$ijk", "vwx<>?/~", "()[]{yzA"}},
    {"move in upwards", 13, 1, {"+-=<>?/~", "()[]{}:;", "abcdefgh", "ijklmnop"}},
    {"move in downwards", 14, 1, {"qrstuvwx", "yzABCDEF", "01234567", "89!#$%&*"}},
    {"cover upwards", 15, 1, {"01234567", "89!#$%&*", "qrstuvwx", "yzABCDEF"}},
    {"cover downwards", 16, 1, {"abcdefgh", "ijklmnop", "+-=<>?/~", "()[]{}:;"}},
    {"curtain up", 17, 1, {"01234567", "89!#$%&*", "abcdefgh", "ijklmnop"}},
    {"curtain down", 18, 1, {"qrstuvwx", "yzABCDEF", "+-=<>?/~", "()[]{}:;"}},
    {"laser up", 19, 1, {"abcdefgh", "ijklmnop", "ijklmnop", "ijklmnop"}},
    {"laser down", 20, 1, {"qrstuvwx", "qrstuvwx", "qrstuvwx", "yzABCDEF"}},
    {"close from top and bottom", 21, 0, {"abcdefgh", "89!#$%&*", "+-=<>?/~", "yzABCDEF"}},
    {"open vertically", 22, 1, {"01234567", "ijklmnop", "qrstuvwx", "()[]{}:;"}},
    {"blinds downwards, nothing at frame 0", 23, 0, {"01234567", "89!#$%&*", "+-=<>?/~", "()[]{}:;"}},
    {"blinds upwards, the fourth blind first", 24, 0, {"01234567", "89!#$%&*", "+-=<>?/~", "yzABCDEF"}},
    {"stretch leftwards, old page pushed out", 25, 7, {"aabbccdd", "iijjkkll", "qqrrsstt", "yyzzAABB"}},
    {"stretch leftwards, closing up", 25, 10, {"abcddeef", "ijkllmmn", "qrsttuuv", "yzABBCCD"}},
    {"stretch rightwards, old page pushed out", 26, 7, {"eeffgghh", "mmnnoopp", "uuvvwwxx", "CCDDEEFF"}},
    {"stretch rightwards, closing up", 26, 10, {"cddeefgh", "kllmmnop", "sttuuvwx", "ABBCCDEF"}},
    {"stretch upwards", 27, 1, {"+-=<>?/~", "()[]{}:;", "abcdefgh", "abcdefgh"}},
    {"stretch upwards, closing up", 27, 4, {"abcdefgh", "ijklmnop", "ijklmnop", "qrstuvwx"}},
    {"stretch downwards, closing up", 28, 4, {"ijklmnop", "qrstuvwx", "qrstuvwx", "yzABCDEF"}},
    {"close from left and right", 29, 1, {"ab2345gh", "ij!#$%op", "qr=<>?wx", "yz[]{}EF"}},
    {"open horizontally", 30, 2, {"01cdef67", "89klmn&*", "+-stuv/~", "()ABCD:;"}},
    {"interleaved move-in, vertical", 31, 1, {"q1s3u5w7", "y9A#C%E*", "+b=d>f/h", "(j[l{n:p"}},
    {"interleaved curtain, vertical", 32, 1, {"q-s<u?w~", "y)A]C}E;", "0b2d4f6h", "8j!l$n&p"}},
    {"laser left", 33, 2, {"abcccccc", "ijkkkkkk", "qrssssss", "yzAAAAAA"}},
    {"laser right", 34, 2, {"ffffffgh", "nnnnnnop", "vvvvvvwx", "DDDDDDEF"}},
    {"scroll closes", 35, 1, {"a|2345|h", "i|!#$%|p", "q|=<>?|x", "y|[]{}|F"}},
    {"scroll closes, last line", 35, 2, {"ab|34|gh", "ij|#$|op", "qr|<>|wx", "yz|]{|EF"}},
    {"scroll opens", 36, 1, {"012|e|67", "89!|m|&*", "+-=|u|/~", "()[|C|:;"}},
    {"scroll opens, last line", 36, 2, {"01|def|7", "89|lmn|*", "+-|tuv|~", "()|BCD|;"}},
    {"scroll opens, no line on the next-to-last frame",
     36,
     3,
     {"0bcdefg7", "8jklmno*", "+rstuvw~", "(zABCDE;"}},
};

// A new bench for each case, so no case starts from another's surface.
void expectGrids(const Grid& page, const Grid& old, std::span<const GridCase> cases) {
    for (const GridCase& gc : cases) {
        SCOPED_TRACE(gc.what);
        EffectBench bench(page, old);
        EXPECT_EQ(bench.run(gc.code, gc.frame), gc.expected);
        EXPECT_TRUE(bench.surroundUntouched());
    }
}

TEST(Effects, FramesOnAnEvenArea) {
    expectGrids(kPage8x4, kOld8x4, k8x4Cases);
}

// Odd sizes test the rounding: in the horizontal interleave after frames 0 to 3, even rows bring
// four page columns in from the left and odd rows from the right.
const GridCase k7x5Cases[] = {
    {"snow, falling", 2, 4, {"v...z..", "...F...", "..E...I", ".D...H.", "C...G.."}},
    {"snow, bottom row settles", 2, 5, {".w...A.", "v...z..", "...F...", "..E...I", "CD..GH."}},
    {"interleaved move-in, horizontal", 11, 3, {"defg012", "#$%hijk", "rstu&*+", ")[]vwxy", "FGHI{}:"}},
    {"move in upwards", 13, 2, {"?/~()[]", "{}:;,^_", "abcdefg", "hijklmn", "opqrstu"}},
    {"close from top and bottom", 21, 1, {"abcdefg", "hijklmn", "&*+-=<>", "vwxyzAB", "CDEFGHI"}},
    {"blinds downwards", 23, 1, {"abcdefg", "789!#$%", "opqrstu", "?/~()[]", "CDEFGHI"}},
    {"blinds upwards, no fourth blind", 24, 1, {"abcdefg", "789!#$%", "opqrstu", "?/~()[]", "CDEFGHI"}},
    {"blinds upwards, nothing at frame 0", 24, 0, {"0123456", "789!#$%", "&*+-=<>", "?/~()[]", "{}:;,^_"}},
    {"stretch leftwards", 25, 8, {"abccdde", "hijjkkl", "opqqrrs", "vwxxyyz", "CDEEFFG"}},
    {"stretch upwards", 27, 6, {"abcdefg", "hijklmn", "opqrstu", "opqrstu", "vwxyzAB"}},
    {"close from left and right", 29, 2, {"abc3efg", "hij!lmn", "opq-stu", "vwx(zAB", "CDE;GHI"}},
    {"interleaved curtain, vertical", 32, 2, {"o/q(s[u", "v}x;z^B", "CbEdGfI", "0i2k4m6", "7p9r#t%"}},
    {"scroll closes, no lines on the last two frames",
     35,
     2,
     {"abc3efg", "hij!lmn", "opq-stu", "vwx(zAB", "CDE;GHI"}},
    {"scroll opens", 36, 1, {"01|d|56", "78|k|$%", "&*|r|<>", "?/|y|[]", "{}|F|^_"}},
};

TEST(Effects, FramesOnAnOddArea) {
    expectGrids(kPage7x5, kOld7x5, k7x5Cases);
}

TEST(Effects, ShiftsCarryTheOldPageOutCoversDrawOverIt) {
    // Half-way, a shifting effect shows old dots moved; a cover shows old dots where they were.
    EffectBench shifting(kPage8x4, kOld8x4);
    // After frames 0 to 3 four page columns are in; the shift has moved old columns 4 to 7 to the
    // left, while the cover leaves them where they were.
    EXPECT_EQ(shifting.run(5, 3)[0], "4567abcd");
    EffectBench covering(kPage8x4, kOld8x4);
    EXPECT_EQ(covering.run(7, 3)[0], "abcd4567");
}

TEST(Effects, AnAreaReachingPastTheSurfaceIsCutAtItsEdge) {
    QImage surface(6, 3, QImage::Format_RGB32);
    surface.fill(colourOf('@'));
    QImage strip(8, 4, QImage::Format_RGB32);
    paint(strip, 0, 0, kPage8x4);
    // Effect 7 takes 8 frames on an 8-wide area, so frames 0 to 7 complete it; only surface
    // columns 2 to 5 and rows 1 and 2 lie inside the area, and they show page columns a to d.
    const QRect area(2, 1, 8, 4); // 4 columns and 2 rows lie on the surface
    for (int f = 0; f <= 7; ++f)
        drawEffectFrame(surface, area, strip, 1, 7, f);
    EXPECT_EQ(read(surface, surface.rect()), (Grid{"@@@@@@", "@@abcd", "@@ijkl"}));
}

TEST(Effects, APageMissingFromTheStripReadsBlack) {
    EffectBench bench(kPage8x4, kOld8x4);
    // The strip holds only pages 1 and 2, so asking for page 3 gives black dots rather than a
    // failure.
    EXPECT_EQ(bench.run(4, 0, 3), Grid(4, "........"));
}

TEST(Effects, AnEffectCarriedIntoASmallerAreaEndsThere) {
    // Frame 40 of "连续左移" in an 8-dot area: drawn as the last frame, and the effect ends.
    EffectBench bench(kPage8x4, kOld8x4);
    // With 8 frames listed for effect 5 on this area, its last frame is 7; a later frame number,
    // as when an effect is carried into a smaller area, must still end it.
    EXPECT_TRUE(drawEffectFrame(bench.surface, bench.area, bench.strip, 2, 5, 40));
}

} // namespace
} // namespace brixel::preview
