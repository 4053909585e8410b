/*
 * Checks encodeGix, which writes a frame strip as a GIF89a file, and readGixSettings, which reads
 * the settings back. The file holds a 256-entry global palette, a comment extension carrying the
 * text-animation settings, a graphic control block and the LZW-coded image. readGixSettings finds
 * that comment and checks it before rebuilding the settings. The tests pin the exact bytes of a
 * two-dot frame, the 255-byte splitting of appendGixSubBlocks and a compressed frame that exactly
 * fills one sub-block. They also cover a settings round trip and the checks that make foreign or
 * inconsistent comments read as nothing.
 */
#include "editors/GixFile.h"

#include "render/Lzw.h"
#include "render/Surface.h"

#include <gtest/gtest.h>

namespace brixel {
namespace {

// Lets byte layouts be written as integers from 0 to 255.
std::string bytes(std::initializer_list<int> list) {
    std::string out;
    for (int b : list)
        out.push_back(static_cast<char>(b));
    return out;
}

TEST(GixFile, ByteLayoutOfATwoDotFrame) {
    QImage strip = newLedImage(2, 1);
    strip.setPixel(0, 0, qRgb(255, 0, 0));
    strip.setPixel(1, 0, qRgb(0, 128, 0));
    TextAnimationSettings s;
    s.text = "AB";
    // A font index above 255 exposes the byte order: it is written high byte first, 1 then 2.
    s.fontIndex = 0x0102;
    s.sizeIndex = 7;
    s.colourIndex = 2;
    s.effect = 5;
    const std::string file = encodeGix(strip, 1, QSize(2, 1), s);

    // GIF header and screen descriptor: width 2 and height 1 little-endian, then 0xF7 (a global
    // table of 256 colours), then background and aspect 0.
    EXPECT_EQ(file.substr(0, 13), bytes({'G', 'I', 'F', '8', '9', 'a', 2, 0, 1, 0, 0xF7, 0, 0}));
    // The palette begins black, red, full green, yellow and white; the strip's (0, 128, 0) dot is
    // still coded as index 2 below.
    EXPECT_EQ(file.substr(13, 15), bytes({0, 0, 0, 255, 0, 0, 0, 255, 0, 255, 255, 0, 255, 255, 255}));
    // The last entry, at 13 + 3 * 255, is also white.
    EXPECT_EQ(file.substr(13 + 3 * 255, 3), bytes({255, 255, 255}));
    // 13 header bytes plus 768 palette bytes put the comment at 781. Its length byte is 16: eight
    // signature letters, a count byte, five setting bytes and two text bytes. The count 7 is the
    // settings plus the text. The settings are font high, font low, size, colour and effect. The
    // graphic control block is all zero, the 2 x 1 image has no local palette, and the 36 bits of
    // code fill five bytes.
    EXPECT_EQ(file.substr(781), bytes({
                                    0x21,
                                    0xFE,
                                    16,
                                    'Q',
                                    'o',
                                    'm',
                                    'd',
                                    'r',
                                    'i',
                                    'l',
                                    'e', // comment
                                    7,
                                    1,
                                    2,
                                    7,
                                    2,
                                    5,
                                    'A',
                                    'B',
                                    0, // settings, text
                                    0x21,
                                    0xF9,
                                    0x04,
                                    0,
                                    0,
                                    0,
                                    0,
                                    0, // graphic control
                                    0x2C,
                                    0,
                                    0,
                                    0,
                                    0,
                                    2,
                                    0,
                                    1,
                                    0,
                                    0,
                                    8, // image
                                    // codes 256, 1, 2, 257 of 9 bits, least-significant bit first
                                    5,
                                    0x00,
                                    0x03,
                                    0x08,
                                    0x08,
                                    0x08,
                                    0, //
                                    0,
                                    0x3B,
                                }));
}

TEST(GixFile, SubBlocksOf255) {
    // Sizes on either side of one and two full blocks.
    for (std::size_t n : {254u, 255u, 256u, 510u}) {
        std::vector<std::uint8_t> data(n, 7);
        std::string out;
        appendGixSubBlocks(out, data);
        std::string expected;
        std::size_t left = n;
        // The expected output is built independently: a 255 length byte before each full block,
        // then one shorter block for any remainder, and no terminating zero block.
        while (left >= 255) {
            expected += '\xFF' + std::string(255, '\x07');
            left -= 255;
        }
        if (left)
            expected += static_cast<char>(left) + std::string(left, '\x07');
        EXPECT_EQ(out, expected) << n;
    }
}

TEST(GixFile, CompressedFrameOfExactly255BytesIsOneFullSubBlock) {
    // Find a one-row frame whose compressed data is exactly 255 bytes.
    std::vector<std::uint8_t> indices;
    LzwEncoder lzw;
    std::size_t size = 0;
    // For each seed, a pseudo-random row of indices 0 to 4 grows one dot at a time, each time
    // re-encoded whole, until it reaches 255 bytes. A seed that jumps past 255 is dropped and the
    // next is tried, up to 99 seeds.
    for (std::uint32_t seed = 1; seed < 100 && size != 255; ++seed) {
        std::uint32_t state = seed;
        indices.clear();
        size = 0;
        while (size < 255) {
            state = state * 1103515245 + 12345;
            indices.push_back(static_cast<std::uint8_t>((state >> 16) % 5));
            lzw.InitEncode();
            lzw.Encode(indices);
            lzw.FinishEncode();
            size = lzw.EncodedSize();
        }
    }
    ASSERT_EQ(size, 255u) << "no frame compresses to exactly 255 bytes";
    const std::string data(reinterpret_cast<const char*>(lzw.EncodedData()), size);
    // The colours follow palette order; (0, 128, 0) lands on index 2, as in the layout test, so
    // encodeGix must reproduce the encoder's exact indices.
    const QRgb colours[] = {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 128, 0), qRgb(255, 255, 0),
                            qRgb(255, 255, 255)};
    const int w = static_cast<int>(indices.size());
    QImage strip = newLedImage(w, 1);
    for (int x = 0; x < w; ++x)
        strip.setPixel(x, 0, colours[indices[static_cast<std::size_t>(x)]]);
    TextAnimationSettings s;
    const std::string file = encodeGix(strip, 1, QSize(w, 1), s);
    // Expected end: minimum code size 8, one full block holding exactly the encoder's data, then
    // the two zero bytes and trailer seen in the layout test. A split one byte off would add a
    // length byte or a block.
    const std::string tail = '\x08' + ('\xFF' + data) + std::string("\0\0\x3B", 3);
    ASSERT_GE(file.size(), tail.size());
    EXPECT_EQ(file.substr(file.size() - tail.size()), tail);
}

TEST(GixFile, SettingsReadBack) {
    TextAnimationSettings s;
    s.text = "新年快乐";
    s.effect = 7;
    // Font index 300 needs both of its bytes, and the non-ASCII text takes several bytes per
    // character.
    s.fontIndex = 300;
    s.sizeIndex = 20;
    s.colourIndex = 0;
    const std::string file = encodeGix(newLedImage(4, 2), 1, QSize(4, 2), s);
    EXPECT_EQ(readGixSettings(file), s);
}

TEST(GixFile, ForeignOrLyingCommentsGiveNothing) {
    TextAnimationSettings s;
    s.text = "AB";
    const std::string good = encodeGix(newLedImage(2, 1), 1, QSize(2, 1), s);
    // The unchanged file must read back, so each failure below comes from its one altered byte.
    ASSERT_TRUE(readGixSettings(good));

    std::string foreign = good;
    // Byte 784 is the first of the eight signature letters.
    foreign[784] = 'X'; // another program's comment
    EXPECT_FALSE(readGixSettings(foreign));
    std::string notGif = good;
    notGif[0] = 'J';
    EXPECT_FALSE(readGixSettings(notGif));
    std::string disagree = good;
    // Byte 783 is the comment's block length, 2 text bytes + 14 = 16.
    disagree[783] = 17; // A is not L + 14
    EXPECT_FALSE(readGixSettings(disagree));
    EXPECT_FALSE(readGixSettings(good.substr(0, 799))) << "ends inside the text";

    // 33 announced text bytes with a block length that agrees: more than the read-back holds.
    std::string longer = good.substr(0, 798) + std::string(40, 'A');
    longer[783] = static_cast<char>(33 + 14);
    // Byte 792 is the settings-plus-text count, kept at text + 5 in step with byte 783.
    longer[792] = static_cast<char>(33 + 5);
    EXPECT_FALSE(readGixSettings(longer));
    longer[783] = static_cast<char>(32 + 14);
    longer[792] = static_cast<char>(32 + 5);
    ASSERT_TRUE(readGixSettings(longer));
    EXPECT_EQ(readGixSettings(longer)->text, std::string(32, 'A'));
}

} // namespace
} // namespace brixel
