#include "cardsim/ImageDecoder.h"

#include "base/BigEndian.h"

#include <gtest/gtest.h>

namespace brixel::cardsim {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One block whose text area 1 has `pages` pages of w x h dots.
Bytes blockWithArea(int pages, int w, int h) {
    Bytes b(544, 0xFF);
    b[0] = static_cast<std::uint8_t>(pages);
    putBe16(&b[1], 0);
    putBe16(&b[3], static_cast<std::uint16_t>(h));
    putBe16(&b[5], 0);
    putBe16(&b[7], static_cast<std::uint16_t>(w - 1));
    return b;
}

TEST(ImageDecoder, OneLitDotInEachByteOrder) {
    // 32 x 16, dot (0, 0) lit: model 34 stores FF FF FF 7F, model 18 7F FF FF FF.
    struct Case {
        int model;
        Bytes firstRow;
    };
    for (const Case& c : {Case{34, {0xFF, 0xFF, 0xFF, 0x7F}}, Case{18, {0x7F, 0xFF, 0xFF, 0xFF}}}) {
        Bytes image(16 * 4, 0xFF);
        std::copy(c.firstRow.begin(), c.firstRow.end(), image.begin());
        const auto pics = decodeCardImage(blockWithArea(1, 32, 16), 1, image, c.model, false);
        ASSERT_EQ(pics.size(), 1u);
        EXPECT_EQ(pics[0].name, "p1-area1-page1");
        EXPECT_EQ(pics[0].image.size(), QSize(32, 16));
        EXPECT_EQ(pics[0].image.pixel(0, 0), qRgb(255, 0, 0)) << c.model;
        EXPECT_EQ(pics[0].image.pixel(1, 0), qRgb(0, 0, 0));
        EXPECT_EQ(pics[0].image.pixel(31, 0), qRgb(0, 0, 0));
    }
}

TEST(ImageDecoder, TwoColourRowsAndPages) {
    // Two pages of 40 x 16 (rows of 8 bytes per plane); page 2 has a yellow dot at (33, 1) and a
    // green one at (0, 15).
    const int r = 8, h = 16;
    Bytes image(2 * h * r * 2, 0xFF);
    auto row = [&](int page, int y, bool green) { return ((page * h + y) * 2 + (green ? 1 : 0)) * r; };
    // Dot 33: byte 4 of the row, stored at 4 + 3 = 7 after reversal, bit 6.
    image[static_cast<std::size_t>(row(1, 1, false) + 7)] = 0xBF;
    image[static_cast<std::size_t>(row(1, 1, true) + 7)] = 0xBF;
    image[static_cast<std::size_t>(row(1, 15, true) + 3)] = 0x7F;
    const auto pics = decodeCardImage(blockWithArea(2, 40, h), 1, image, 34, true);
    ASSERT_EQ(pics.size(), 2u);
    EXPECT_EQ(pics[1].name, "p1-area1-page2");
    EXPECT_EQ(pics[1].image.pixel(33, 1), qRgb(255, 255, 0));
    EXPECT_EQ(pics[1].image.pixel(0, 15), qRgb(0, 255, 0));
    EXPECT_EQ(pics[0].image.pixel(33, 1), qRgb(0, 0, 0));
}

TEST(ImageDecoder, ItemsBeyondTheImageAreLeftOut) {
    const auto pics = decodeCardImage(blockWithArea(3, 32, 16), 1, Bytes(16 * 4 * 2, 0xFF), 34, false);
    EXPECT_EQ(pics.size(), 2u);
    EXPECT_TRUE(decodeCardImage(Bytes(100, 0xFF), 1, Bytes(64, 0xFF), 34, false).empty()) << "a short block";
}

} // namespace
} // namespace brixel::cardsim
