/*
 * Checks the packer that turns LED pictures into card-image bytes: packPages lays out each page of
 * a strip row by row, packRow packs one row of one colour plane, packPart packs a rectangle, and
 * capPages limits a page count. Each dot is a bit that is cleared when lit, 32 dots to a four-byte
 * group, and for every code but 18 each group's bytes are reversed. Two-colour formats store a red
 * row and then a green row. Each call writes at a running length and advances it, and a slow
 * reference packer checks random pictures against the real one.
 */
#include "cardimage/Packer.h"

#include "cardimage/CardImageFormat.h"
#include "render/LedColours.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace brixel::cardimage {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Only this colour counts as unlit; any other dot is lit in the red plane if its red is not zero,
// and in the green plane if its green is not zero.
constexpr QRgb kOlive = UnlitColour;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kGreen = 0xFF008000;
constexpr QRgb kYellow = 0xFFFFFF00;
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kBlue = 0xFF0000FF;

QImage unlit(int w, int h) {
    QImage im(w, h, QImage::Format_RGB32);
    im.fill(kOlive);
    return im;
}

Bytes slice(const Bytes& b, std::size_t from, std::size_t n) {
    return Bytes(b.begin() + static_cast<std::ptrdiff_t>(from),
                 b.begin() + static_cast<std::ptrdiff_t>(from + n));
}

struct Packed {
    // The buffer starts all 0xFF so unwritten bytes read as unlit; length is the write offset, and
    // successive calls carry it on.
    Bytes image = Bytes(kDataImageSize, 0xFF);
    std::uint32_t length = 0;
};

TEST(Packer, FortyDotRowsTakeTwoGroups) {
    QImage im = unlit(40, 1);
    im.setPixel(0, 0, kRed);
    im.setPixel(39, 0, kRed);
    struct Case {
        int code;
        Bytes row;
    };
    // 40 dots round up to two groups, or 8 bytes. Dot 0 is bit 7 of byte 0 (0x7F) and dot 39 is
    // bit 0 of byte 4 (0xFE). Code 34 reverses each group, which moves them to bytes 3 and 7.
    for (const Case& c : {Case{18, {0x7F, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF}},
                          Case{34, {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0xFE}}}) {
        Packed out;
        EXPECT_EQ(packPages(im, 40, 1, 1, {c.code, false}, out.image, out.length), 1);
        EXPECT_EQ(out.length, 8u);
        EXPECT_EQ(slice(out.image, 0, 8), c.row) << "code " << c.code;
    }
}

TEST(Packer, OneLitDotOnOneColour) {
    QImage im = unlit(32, 16);
    im.setPixel(0, 0, kRed);
    struct Case {
        int code;
        Bytes first;
    };
    for (const Case& c : {Case{34, {0xFF, 0xFF, 0xFF, 0x7F}}, Case{18, {0x7F, 0xFF, 0xFF, 0xFF}}}) {
        Packed out;
        // One colour, 32 dots: 4 bytes a row, times 16 rows, is 64 bytes.
        EXPECT_EQ(packPages(im, 32, 16, 1, {c.code, false}, out.image, out.length), 1);
        EXPECT_EQ(out.length, 64u);
        EXPECT_EQ(slice(out.image, 0, 4), c.first);
        EXPECT_EQ(slice(out.image, 4, 60), Bytes(60, 0xFF));
    }
}

TEST(Packer, TwoColourRowsAreRedThenGreen) {
    struct Case {
        QRgb dot;
        Bytes row0;
    };
    const Case cases[] = {
        {kYellow, {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F}},
        {kRed, {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF}},
        {kGreen, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const Case& c : cases) {
        QImage im = unlit(32, 2);
        im.setPixel(0, 0, c.dot);
        Packed out;
        // Two rows, each with a red and a green plane row of 4 bytes, give 16 bytes; row 1 stays
        // unlit.
        EXPECT_EQ(packPages(im, 32, 2, 1, {82, true}, out.image, out.length), 1);
        EXPECT_EQ(out.length, 16u);
        EXPECT_EQ(slice(out.image, 0, 8), c.row0) << std::hex << c.dot;
        EXPECT_EQ(slice(out.image, 8, 8), Bytes(8, 0xFF));
    }
}

TEST(Packer, OnlyOliveIsUnlitButZeroRedAndGreenLightNothing) {
    struct Case {
        QRgb dot;
        bool red, green;
    };
    // Only the colour bits are compared with the unlit colour, so a case differing from it only in
    // alpha lights nothing, while one differing by a single blue step lights both planes.
    const Case cases[] = {
        {kOlive, false, false},    {kBlack, false, false},     {kBlue, false, false},
        {0xFF808001, true, true},  {0x00808000, false, false}, // alpha does not matter
        {0xFF010000, true, false}, {0xFF000100, false, true},
    };
    for (const Case& c : cases) {
        QImage im = unlit(1, 1);
        im.setPixel(0, 0, c.dot);
        std::uint8_t red[4], green[4];
        // The bool picks the green plane; no reversal is done here, so dot 0 sits in bit 7 of byte
        // 0.
        packRow(im, 0, 0, 1, false, red);
        packRow(im, 0, 0, 1, true, green);
        EXPECT_EQ(red[0], c.red ? 0x7F : 0xFF) << std::hex << c.dot;
        EXPECT_EQ(green[0], c.green ? 0x7F : 0xFF) << std::hex << c.dot;
    }
}

TEST(Packer, PagesComeFromSideBySideColumns) {
    // Two pages of 8 x 2: page 2's dot (1, 1) is strip column 9.
    QImage strip = unlit(16, 2);
    strip.setPixel(9, 1, kRed);
    Packed out;
    // Each 8-dot page row is one 4-byte group, so a page is 8 bytes and page 2 starts at byte 8.
    // Its row 1 is byte 12, where dot 1 clears bit 6 (0xBF); code 18 leaves the group unreversed.
    EXPECT_EQ(packPages(strip, 8, 2, 2, {18, false}, out.image, out.length), 2);
    EXPECT_EQ(out.length, 16u);
    EXPECT_EQ(slice(out.image, 0, 16), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                              0xFF, 0xFF, 0xBF, 0xFF, 0xFF, 0xFF}));
}

TEST(Packer, Code161FillsTo65536AndLaterAreasGetNothing) {
    // 64 x 20 pages: 160 bytes each; 250 pages are 40000 bytes.
    QImage strip = unlit(64 * 250, 20);
    for (int j = 0; j < 250; ++j)
        strip.setPixel(64 * j, 0, kRed); // every page starts with a lit dot
    const PackFormat fmt{161, false};
    Packed out;
    EXPECT_EQ(packPages(strip, 64, 20, 250, fmt, out.image, out.length), 250);
    EXPECT_EQ(out.length, 40000u);
    // 25536 bytes are left: 159 whole pages and 12 rows of the 160th.
    EXPECT_EQ(packPages(strip, 64, 20, 250, fmt, out.image, out.length), 159);
    EXPECT_EQ(out.length, 65536u);
    // Page 160 starts at 65440; its lit dot 0 lands in byte 3 of the reversed group.
    EXPECT_EQ(slice(out.image, 40000 + 159 * 160, 4), (Bytes{0xFF, 0xFF, 0xFF, 0x7F})); // page 160 begins
    // At the limit nothing more is packed, and byte 65536 just past it is left untouched.
    EXPECT_EQ(packPages(strip, 64, 20, 1, fmt, out.image, out.length), 0);
    EXPECT_EQ(out.length, 65536u);
    EXPECT_EQ(out.image[65536], 0xFF);
}

TEST(Packer, TwoColourLimitEndsInsideARow) {
    // 64 dots: R = 8. 520 bytes left: L = 260 per plane = 32 rows and one group.
    QImage strip = unlit(3 * 64, 16);
    for (int j = 0; j < 3; ++j)
        for (int y = 0; y < 16; ++y)
            strip.setPixel(64 * j, y, kYellow);
    Packed out;
    out.length = 491000;
    EXPECT_EQ(packPages(strip, 64, 16, 3, {82, true}, out.image, out.length), 2);
    // Two whole pages take 2 × 16 rows × 8 bytes = 512 bytes, so the length ends at 491516. The
    // third page is begun but not counted.
    EXPECT_EQ(out.length, 491000u + 32u * 16u + 4u);
    // The red group of row 32 is counted; its green group lies R bytes on, beyond the length.
    EXPECT_EQ(slice(out.image, 491512, 4), (Bytes{0xFF, 0xFF, 0xFF, 0x7F}));
    EXPECT_EQ(slice(out.image, 491516, 4), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(slice(out.image, 491520, 4), (Bytes{0xFF, 0xFF, 0xFF, 0x7F}));
}

TEST(Packer, PartsReadTheirRectangle) {
    QImage im = unlit(40, 8);
    im.setPixel(5, 2, kRed);
    Packed out;
    out.length = 100;
    // The 3 × 2 rectangle gives one group per row, 8 bytes in all. Dot (5, 2) is column 1 of the
    // rectangle's row 0, which clears bit 6 (0xBF); code 34 moves it to byte 3.
    EXPECT_EQ(packPart(im, QRect(4, 2, 3, 2), {34, false}, out.image, out.length), 8u);
    EXPECT_EQ(out.length, 108u);
    EXPECT_EQ(slice(out.image, 100, 8), (Bytes{0xFF, 0xFF, 0xFF, 0xBF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(Packer, Code18TakesNoParts) {
    QImage im = unlit(80, 16);
    im.fill(kRed);
    Packed out;
    // Code 18 packs no part at all: nothing is returned, the length stays 0 and the buffer is
    // unchanged.
    EXPECT_EQ(packPart(im, QRect(0, 0, 80, 16), {18, false}, out.image, out.length), 0u);
    EXPECT_EQ(out.length, 0u);
    EXPECT_EQ(out.image[0], 0xFF);
}

TEST(Packer, PartsAreCutAt491520WhateverTheModel) {
    QImage im = unlit(32, 2);
    im.fill(kRed);
    Packed a;
    a.length = 65000; // beyond the page limit of code 161, still packed
    // 32 × 2 in one colour is 8 bytes; code 161's 65536 limit does not apply to parts.
    EXPECT_EQ(packPart(im, QRect(0, 0, 32, 2), {161, false}, a.image, a.length), 8u);
    Packed b;
    b.length = 491516;
    // Only 4 bytes remain before 491520, so only row 0 fits.
    EXPECT_EQ(packPart(im, QRect(0, 0, 32, 2), {34, false}, b.image, b.length), 4u);
    EXPECT_EQ(b.length, 491520u);
    im.fill(kYellow);
    Packed c;
    c.length = 491512;
    // 8 bytes remain: the red and green plane rows of row 0 both fit and the length moves by 8,
    // yet 4 is returned.
    EXPECT_EQ(packPart(im, QRect(0, 0, 32, 2), {82, true}, c.image, c.length), 4u);
    EXPECT_EQ(c.length, 491520u);
    EXPECT_EQ(slice(c.image, 491512, 8), Bytes(8, 0x00)); // red row 0, then green row 0: all lit
    EXPECT_EQ(packPart(im, QRect(0, 0, 32, 2), {82, true}, c.image, c.length), 0u);
}

TEST(Packer, PageCaps) {
    struct Case {
        int w, h, pages, capped;
    };
    // In each case the result is the smaller of 250 and the number of pages of that size that fit
    // in 327680 bytes (2560 × 128), using w / 8 × h bytes a page.
    const Case cases[] = {
        {64, 16, 2560, 250}, // 128 bytes a page: the plane holds 2560, the page cap is lower
        {64, 16, 100, 100},  {512, 128, 100, 40}, // 8192 bytes a page
        {2048, 256, 10, 5},                       // 65536 bytes a page
        {64, 16, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(capPages(c.w, c.h, c.pages), c.capped) << c.w << "x" << c.h;
}

// The obvious packer: every dot looked up by its coordinates as the format describes it.
Bytes slowPack(const QImage& strip, int W, int H, int N, int code, bool two) {
    // Bytes per plane row: whole 32-dot groups of 4 bytes, so W = 33 gives 8.
    const int R = 4 * ((W + 31) / 32);
    Bytes out;
    for (int j = 0; j < N; ++j)
        for (int r = 0; r < H; ++r)
            for (int plane = 0; plane < (two ? 2 : 1); ++plane) {
                Bytes row(static_cast<std::size_t>(R), 0xFF);
                for (int x = 0; x < W; ++x) {
                    QRgb px = strip.pixel(j * W + x, r);
                    // Only the low 24 bits are compared, so alpha plays no part.
                    bool olive = (px & 0xFFFFFF) == (kOlive & 0xFFFFFF);
                    bool lit = !olive && (plane == 0 ? qRed(px) != 0 : qGreen(px) != 0);
                    if (lit)
                        row[static_cast<std::size_t>(x / 8)] &=
                            static_cast<std::uint8_t>(~(1 << (7 - x % 8)));
                }
                // Every code but 18 stores each 4-byte group in reverse.
                if (code != 18)
                    for (int g = 0; g < R; g += 4)
                        std::reverse(row.begin() + g, row.begin() + g + 4);
                out.insert(out.end(), row.begin(), row.end());
            }
    return out;
}

TEST(Packer, MatchesTheObviousPacker) {
    // A fixed seed makes any failure repeat exactly.
    std::mt19937 rng(7);
    const QRgb colours[] = {kOlive, kRed, kGreen, kYellow, kBlack, kBlue, 0xFF123456};
    // The widths straddle the 32-dot group edge, including sizes that need padding.
    for (int W : {1, 16, 31, 32, 33, 40, 64, 100})
        for (int code : {18, 34})
            for (bool two : {false, true}) {
                const int H = 1 + static_cast<int>(rng() % 9), N = 1 + static_cast<int>(rng() % 4);
                QImage strip(W * N, H, QImage::Format_RGB32);
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W * N; ++x)
                        strip.setPixel(x, y, colours[rng() % 7]);
                Packed out;
                // Starting at a nonzero length checks that packing writes from the length onward.
                out.length = 12;
                EXPECT_EQ(packPages(strip, W, H, N, {code, two}, out.image, out.length), N);
                const Bytes expected = slowPack(strip, W, H, N, code, two);
                EXPECT_EQ(out.length, 12 + expected.size());
                EXPECT_EQ(slice(out.image, 12, expected.size()), expected) << W << " " << code << " " << two;
            }
}

} // namespace
} // namespace brixel::cardimage
