/*
 * Tests the GIF reader, which turns file bytes into a strip of frames scaled to a target size and
 * reduced to LED colours, and the conversion that saves that strip as a BMP for an area. Test
 * files are built byte by byte with GifWriter. Each frame is read back as rows of letters: K
 * black, R red, G green, Y yellow. Colour tests cover how luminance bands depend on the colour
 * depth, in two-colour and one-colour modes. Frame tests cover transparency, disposal, interlacing
 * and scaling. Damage tests cover truncation, unreadable images, bad codes and oversized screens,
 * and check that the status, fault bits and frame counts match.
 */
#include "render/Gif.h"

#include "base/AtomicFile.h"
#include "base/Bmp.h"
#include "GifTestWriter.h"
#include "support/FakeUi.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <span>

namespace brixel {
namespace {

using test::frameRows;
using test::GifImageSpec;
using test::GifPalette;
using test::GifWriter;
using test::imageOf;
using Rows = std::vector<std::string>;

// 0 black (the background), 1 red, 2 green (lum 150), 3 yellow (lum 226), 4 white, 5 grey (lum 128).
const GifPalette kPalette = {{0, 0, 0},     {255, 0, 0},     {0, 255, 0},
                             {255, 255, 0}, {255, 255, 255}, {128, 128, 128}};

// Views the string's bytes as unsigned bytes and reads them for a width x height target. By
// default it reads in two-colour mode.
GifFrames read(const std::string& bytes, int width, int height, bool twoColour = true) {
    return readGifFrames(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                         FrameTarget{width, height, twoColour});
}

// Builds an image whose data is a raw list of LZW codes rather than pixel indices, so tests can
// write code streams the writer would never produce itself.
GifImageSpec codesOf(int width, int height, std::vector<int> codes, int minCodeSize = 8) {
    GifImageSpec desc = imageOf(0, 0, width, height, {});
    desc.coding = GifImageSpec::Coding::Codes;
    desc.codes = std::move(codes);
    desc.minCodeSize = minCodeSize;
    return desc;
}

// twoColour and oneColour hold one letter per drawn entry, starting with index 1 at x = 0.
struct ColourCase {
    const char* name;
    int sizeField;      // the global table's size field: colour depth = field + 1
    GifPalette entries; // drawn at x = 0, 1, ... as indices 1, 2, ...; entry 0 is the background
    const char* twoColour;
    const char* oneColour;
};

// Equal red, green and blue make the luminance equal to the value, whatever the weights.
GifPalette greys(std::initializer_list<int> values) {
    GifPalette p;
    for (int v : values)
        p.push_back({std::uint8_t(v), std::uint8_t(v), std::uint8_t(v)});
    return p;
}

// At depth 8 the bands are: up to 30 dark, 31..76 red, 77..151 green, 152..250 yellow, 251 and
// above dark. In one-colour mode every band that is not dark becomes red.
TEST(GifColours, PaletteEntriesMapByLuminanceAndDepth) {
    // Greys have lum = value, so each list walks the band edges of its depth.
    const ColourCase cases[] = {
        {"depth 8", 7, greys({30, 31, 76, 77, 128, 151, 152, 250, 251, 255}), "KRRGGGYYKK", "KRRRRRRRKK"},
        {"depth 6", 5, greys({7, 8, 76, 77, 151, 152, 252, 253}), "KRRGGYYK", "KRRRRRRK"},
        {"depth 4", 3, greys({4, 5, 76, 77, 151, 152, 253, 254}), "KRRGGYYK", "KRRRRRRK"},
        {"depth 3", 2, greys({4, 5, 77, 151, 152, 253, 254}), "KRGGYYK", "KRRRRRK"},
        // Weights 30/59/11: blue 28 (black), red 76, magenta 104, green 150, cyan 178.
        {"weights",
         7,
         {{0, 0, 255}, {255, 0, 0}, {255, 0, 255}, {0, 255, 0}, {0, 255, 255}},
         "KRGGY",
         "KRRRR"},
    };
    // Entry 0 is black and serves as the background. The case's entries follow it, and index i is
    // drawn at x = i - 1. sizeField sets the depth read from the file, independent of how many
    // entries are written.
    for (const ColourCase& c : cases) {
        GifPalette palette = {{0, 0, 0}};
        palette.insert(palette.end(), c.entries.begin(), c.entries.end());
        const int n = static_cast<int>(c.entries.size());
        std::vector<std::uint8_t> indices;
        for (int i = 1; i <= n; ++i)
            indices.push_back(std::uint8_t(i));
        GifWriter gif(n, 1, palette, 0, c.sizeField);
        gif.image(imageOf(0, 0, n, 1, indices));
        // The same bytes are read in both modes.
        for (bool two : {true, false}) {
            const GifFrames frames = read(gif.finish(), n, 1, two);
            ASSERT_EQ(frames.frames, 1) << c.name;
            EXPECT_EQ(frameRows(frames.strip, 0, n), Rows{two ? c.twoColour : c.oneColour}) << c.name;
        }
    }
}

// Entry 1 has the background's colour, so it stays dark. White and black both differ from the
// background, so both are lit.
TEST(GifColours, TwoAndFourColourFilesLightEverythingButTheBackgroundColour) {
    // Depth 1 and 2: the background entry and entries of the same colour are dark, any other lit.
    GifWriter four(4, 1, {{10, 10, 10}, {10, 10, 10}, {255, 255, 255}, {0, 0, 0}}, 0);
    four.image(imageOf(0, 0, 4, 1, {0, 1, 2, 3}));
    EXPECT_EQ(frameRows(read(four.finish(), 4, 1).strip, 0, 4), Rows{"KKRR"});
    GifWriter two(2, 1, {{255, 255, 255}, {0, 0, 0}}, 0); // black text on a white background
    two.image(imageOf(0, 0, 2, 1, {0, 1}));
    EXPECT_EQ(frameRows(read(two.finish(), 2, 1).strip, 0, 2), Rows{"KR"});
}

// Red (lum 76) gives R and grey (128) gives G. White (255) is above the depth-8 top band, so it is
// dark. Index 0 is lit because, without a global table, no entry counts as the background.
TEST(GifColours, LocalTableWithoutGlobalTableKeepsTheBackgroundIndexLit) {
    // No global table: index 0 is not the background; depth 8 still comes from the screen's flags.
    GifWriter gif(4, 1, {}, 0, 7);
    GifImageSpec desc = imageOf(0, 0, 4, 1, {0, 1, 2, 3});
    desc.local = {{255, 0, 0}, {128, 128, 128}, {255, 255, 255}, {0, 0, 0}};
    gif.image(desc);
    EXPECT_EQ(frameRows(read(gif.finish(), 4, 1).strip, 0, 4), Rows{"RGKK"});
}

// control(0, true, 3) makes index 3 transparent. The outer dots of the second image keep the red
// of the first frame.
TEST(GifFrames, TransparentIndexLeavesThePreviousPicture) {
    GifWriter gif(3, 1, kPalette);
    gif.control(0).fill(3, 1, 1);
    gif.control(0, true, 3).image(imageOf(0, 0, 3, 1, {3, 2, 3}));
    const GifFrames frames = read(gif.finish(), 3, 1);
    ASSERT_EQ(frames.frames, 2);
    EXPECT_EQ(frameRows(frames.strip, 0, 3), Rows{"RRR"});
    EXPECT_EQ(frameRows(frames.strip, 1, 3), Rows{"RGR"});
}

// Frame 1 fills yellow, frame 2 draws a red square with the case's disposal, and frame 3 draws one
// green dot. The third frame shows what that disposal left behind.
TEST(GifFrames, DisposalTwoClearsAndThreeRestores) {
    struct Case {
        int disposal;
        Rows third;
    } cases[] = {
        {2, {"GYYY", "YKKY", "YKKY", "YYYY"}}, // the square's rectangle became black
        {3, {"GYYY", "YYYY", "YYYY", "YYYY"}}, // the picture before the square came back
    };
    for (const Case& c : cases) {
        GifWriter gif(4, 4, kPalette);
        gif.control(0).fill(4, 4, 3);
        gif.control(c.disposal).image(imageOf(1, 1, 2, 2, {1, 1, 1, 1}));
        gif.control(0).image(imageOf(0, 0, 1, 1, {2}));
        const GifFrames frames = read(gif.finish(), 4, 4);
        ASSERT_EQ(frames.frames, 3);
        EXPECT_EQ(frameRows(frames.strip, 1, 4), (Rows{"YYYY", "YRRY", "YRRY", "YYYY"})) << c.disposal;
        EXPECT_EQ(frameRows(frames.strip, 2, 4), c.third) << c.disposal;
    }
}

// Image row r shows red at the column of its stored position. For example, row 1 is the sixth
// stored row, so its red dot is at column 5.
TEST(GifFrames, InterlacedRowsGoToTheirPasses) {
    // Stored row s is red at column s; stored rows fill image rows 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
    std::vector<std::uint8_t> indices(100, 0);
    for (int s = 0; s < 10; ++s)
        indices[std::size_t(s * 10 + s)] = 1;
    GifImageSpec desc = imageOf(0, 0, 10, 10, indices);
    desc.interlaced = true;
    GifWriter gif(10, 10, kPalette);
    gif.image(desc);
    const GifFrames frames = read(gif.finish(), 10, 10);
    ASSERT_EQ(frames.frames, 1);
    EXPECT_EQ(frameRows(frames.strip, 0, 10),
              (Rows{"RKKKKKKKKK", "KKKKKRKKKK", "KKKRKKKKKK", "KKKKKKRKKK", "KKRKKKKKKK", "KKKKKKKRKK",
                    "KKKKRKKKKK", "KKKKKKKKRK", "KRKKKKKKKK", "KKKKKKKKKR"}));
}

// Each target dot takes the source dot at x * srcW / targetW and y * srcH / targetH. For 8 x 1
// each column is doubled and only row 0 is used. For 2 x 2 columns 0 and 2 are kept.
TEST(GifFrames, ScreenIsScaledByDroppingAndRepeatingDots) {
    GifWriter gif(4, 2, kPalette);
    gif.image(imageOf(0, 0, 4, 2, {1, 2, 3, 0, 2, 2, 2, 2}));
    const std::string bytes = gif.finish();
    struct Case {
        int width, height;
        Rows rows;
    } cases[] = {
        {8, 1, {"RRGGYYKK"}},
        {2, 2, {"RY", "GG"}},
        {3, 4, {"RGY", "RGY", "GGG", "GGG"}}, // columns 0, 1, 2 (x * 4 / 3)
    };
    for (const Case& c : cases) {
        const GifFrames frames = read(bytes, c.width, c.height);
        EXPECT_EQ(frameRows(frames.strip, 0, c.width), c.rows) << c.width << "x" << c.height;
    }
}

// The comment's sub-blocks hold a zero byte and the bytes that start blocks. The reader must skip
// sub-blocks by their length, or it would stop early or find images that are not there.
TEST(GifFrames, CommentBytesAreNotTakenForBlocks) {
    // An animated-text comment holds zero bytes and may hold ',', '!' and ';'.
    GifWriter gif(2, 1, kPalette);
    gif.comment(std::string("Qomdrile\x0d\x00\x2c\x07\x01\x00Hi, you!;", 22));
    gif.fill(2, 1, 1);
    const GifFrames frames = read(gif.finish(), 2, 1);
    EXPECT_EQ(frames.status, GifStatus::Complete);
    ASSERT_EQ(frames.frames, 1);
    EXPECT_EQ(frameRows(frames.strip, 0, 2), Rows{"RR"});
}

// A three-image file whose last image's data is written as literal codes of 9 bits.
GifWriter threeImages() {
    // The yellow fill, then full-screen green, then full-screen red. Cutting inside the red data
    // therefore leaves green under the dots that were not reached.
    GifWriter gif(4, 4, kPalette);
    gif.fill(4, 4, 3);
    GifImageSpec green = imageOf(0, 0, 4, 4, std::vector<std::uint8_t>(16, 2));
    green.coding = GifImageSpec::Coding::Literal;
    gif.image(green);
    GifImageSpec red = imageOf(0, 0, 4, 4, std::vector<std::uint8_t>(16, 1));
    red.coding = GifImageSpec::Coding::Literal;
    gif.image(red);
    return gif;
}

// The 13 bytes of header and screen descriptor come before the global table, so 13 + 10 ends
// inside the table and gives no frame.
TEST(GifDamage, FileCutShortKeepsTheFramesBeforeTheCut) {
    const GifWriter gif = threeImages();
    const std::string whole = gif.finish();
    struct Case {
        const char* name;
        std::size_t length;
        int frames;
        Rows last;
    } cases[] = {
        {"no trailer", whole.size() - 1, 3, {"RRRR", "RRRR", "RRRR", "RRRR"}},
        // 5 bytes hold the clear code and three 9-bit codes: three red dots over the green picture.
        {"in the last image's data", gif.dataOffset(2) + 5, 3, {"RRRG", "GGGG", "GGGG", "GGGG"}},
        {"in the last image's descriptor", gif.dataOffset(2) - 6, 2, {"GGGG", "GGGG", "GGGG", "GGGG"}},
        {"in the global table", 13 + 10, 0, {}},
        {"in the screen descriptor", 10, 0, {}},
    };
    // Every cut counts as damage with GifEndedEarly set, even when all images were read. Frames
    // lie side by side, so the strip is 4 dots wide per frame.
    for (const Case& c : cases) {
        const GifFrames frames = read(whole.substr(0, c.length), 4, 4);
        EXPECT_EQ(frames.status, GifStatus::Damaged) << c.name;
        EXPECT_TRUE(frames.faults & GifEndedEarly) << c.name;
        ASSERT_EQ(frames.frames, c.frames) << c.name;
        if (c.frames > 0) {
            EXPECT_EQ(frames.strip.width(), 4 * c.frames) << c.name;
            EXPECT_EQ(frameRows(frames.strip, c.frames - 1, 4), c.last) << c.name;
        } else {
            EXPECT_TRUE(frames.strip.isNull()) << c.name;
        }
    }
}

// The tooLong image puts a clear code every 200 codes, so new codes stay below 512 and each code
// takes 9 bits. 40000 x 9 / 8 = 45000 bytes, above the 32768 limit.
TEST(GifDamage, UnreadableImagesAreSkipped) {
    GifImageSpec tooWide = imageOf(0, 0, 8, 2, std::vector<std::uint8_t>(16, 2));
    GifImageSpec tooLong = imageOf(0, 0, 4, 4, std::vector<std::uint8_t>(16, 2));
    tooLong.coding = GifImageSpec::Coding::Codes; // 40000 literal codes: 45000 bytes of data
    for (int i = 0; i < 40000; ++i)
        tooLong.codes.push_back(i % 200 == 0 ? 256 : 2);
    GifImageSpec smallCodes = codesOf(4, 4, {2, 1, 3}, 1);
    GifImageSpec largeCodes = codesOf(4, 4, {4096, 1, 4097}, 12);
    struct Case {
        const char* name;
        GifImageSpec bad;
        unsigned fault;
    } cases[] = {
        {"larger than the screen", tooWide, GifImageTooLarge},
        {"more than 32768 bytes of data", tooLong, GifDataTooLong},
        {"code size 1", smallCodes, GifBadCodeSize},
        {"code size 12", largeCodes, GifBadCodeSize},
    };
    // Each bad image sits between a yellow fill and a red fill. Skipping it adds no frame and sets
    // exactly one fault bit.
    for (const Case& c : cases) {
        GifWriter gif(4, 4, kPalette);
        gif.fill(4, 4, 3).image(c.bad).fill(4, 4, 1);
        const GifFrames frames = read(gif.finish(), 4, 4);
        EXPECT_EQ(frames.status, GifStatus::Damaged) << c.name;
        EXPECT_EQ(frames.faults, c.fault) << c.name;
        EXPECT_EQ(frames.skippedImages, 1) << c.name;
        ASSERT_EQ(frames.frames, 2) << c.name;
        EXPECT_EQ(frameRows(frames.strip, 0, 4)[0], "YYYY") << c.name;
        EXPECT_EQ(frameRows(frames.strip, 1, 4)[0], "RRRR") << c.name;
    }
}

// With code size 8, clear is 256, end is 257, and the first new code is 258. Code 258 right after
// a clear has no earlier string to extend, so nothing is drawn. Each case is followed by a yellow
// fill, which must still be read after the bad image stops.
TEST(GifDamage, CodesOutsideTheTableOrTheImageStopThatImage) {
    struct Case {
        const char* name;
        std::vector<int> codes;
        const char* row;
        bool damaged;
    } cases[] = {
        // 300 is not in the table yet (the next code is 259): the image keeps its first dot.
        {"code beyond the table", {256, 1, 300, 2, 257}, "RKKK", true},
        {"new code right after a clear", {256, 258, 257}, "KKKK", true},
        // Strings longer than the rest of the image are cut at its end.
        {"string past the end", {256, 1, 258, 259, 260, 257}, "RRRR", false},
        // Codes after the last dot are ignored: the last dot keeps its own colour.
        {"surplus codes", {256, 1, 2, 2, 3, 3, 3, 3, 257}, "RGGY", false},
        {"no end code", {256, 2, 2}, "GGKK", false},
    };
    for (const Case& c : cases) {
        GifWriter gif(4, 1, kPalette);
        gif.image(codesOf(4, 1, c.codes)).fill(4, 1, 3);
        const GifFrames frames = read(gif.finish(), 4, 1);
        EXPECT_EQ(frames.status, c.damaged ? GifStatus::Damaged : GifStatus::Complete) << c.name;
        ASSERT_EQ(frames.frames, 2) << c.name;
        EXPECT_EQ(frameRows(frames.strip, 0, 4), Rows{c.row}) << c.name;
        EXPECT_EQ(frameRows(frames.strip, 1, 4), Rows{"YYYY"}) << c.name;
    }
}

// 640 x 512 = 327680 dots is allowed. 641 x 512 = 328192 is refused with TooLarge and no frames.
TEST(GifFrames, LogicalScreenOfMoreThan320KDotsIsRefused) {
    for (const auto& [width, height, refused] : {std::tuple{640, 512, false}, std::tuple{641, 512, true}}) {
        GifWriter gif(width, height, kPalette);
        gif.fill(1, 1, 1);
        const GifFrames frames = read(gif.finish(), 4, 4);
        EXPECT_EQ(frames.status, refused ? GifStatus::TooLarge : GifStatus::Complete) << width;
        EXPECT_EQ(frames.frames, refused ? 0 : 1) << width;
    }
}

// ---------------------------------------------------------------------------------------------
// convertGifToFrameStrip on an area: files, fields and messages.

class GifFrameStripTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Area (1, 1): 6 x 4 dots with a one-dot border (pattern 0), so frames are 4 x 2.
        AreaRecord& area = state.model.area(1, 1);
        area.setTop(0);
        area.setHeight(4);
        area.setLeft(0);
        area.setRight(5);
        state.model.areaBorder(1, 1).setPattern(0);
        state.params.colourMode = 1;
    }

    // Writes the bytes to in.gif before converting. With the default k = 3 the strip is saved as
    // fl3.bmp in folder.
    FrameConversion convert(const std::string& bytes, int k = 3) {
        const std::filesystem::path file = dir / "in.gif";
        EXPECT_TRUE(writeFileAtomic(file, bytes).ok);
        return convertGifToFrameStrip(state, ui, folder, file, 1, k, 1, fields);
    }

    // Saves a 4 x 2 strip of one colour as fl3.bmp and returns its bytes, so a test can check that
    // a failed conversion left the file untouched.
    std::string oldStrip() {
        QImage old(4, 2, QImage::Format_RGB32);
        old.fill(0xFF123456);
        EXPECT_TRUE(saveBmp(old, folder / "fl3.bmp").ok);
        std::string bytes;
        readFile(folder / "fl3.bmp", bytes);
        return bytes;
    }

    std::string stripBytes() {
        std::string bytes;
        readFile(folder / "fl3.bmp", bytes);
        return bytes;
    }

    test::TempDir dir;
    std::filesystem::path folder = dir / "动画1";
    AppState state;
    test::FakeUi ui;
    // Values that no test file produces, so any write to the fields shows up.
    FrameFields fields{7, 7};
};

// 120 images are read but only 100 frames are kept. Frame 99 comes from image 99, and 99 % 3 = 0
// gives red. In one-colour mode every frame is red.
TEST_F(GifFrameStripTest, HundredAndTwentyImagesGiveAHundredFrames) {
    // Image i fills the screen with red, green, yellow in turn.
    GifWriter gif(4, 2, kPalette);
    for (int i = 0; i < 120; ++i)
        gif.fill(4, 2, std::uint8_t(1 + i % 3));
    const std::string bytes = gif.finish();
    struct Case {
        bool twoColour;
        std::string firstFour; // frames 0, 1, 2 and 99, one letter each
    } cases[] = {{true, "RGYR"}, {false, "RRRR"}};
    for (const Case& c : cases) {
        state.params.colourMode = c.twoColour ? 1 : 0;
        const FrameConversion result = convert(bytes);
        EXPECT_TRUE(result.saved);
        EXPECT_FALSE(result.damaged);
        EXPECT_EQ(result.frames, 100);
        EXPECT_EQ(fields, (FrameFields{100, 100}));
        const QImage strip = loadBmp(folder / "fl3.bmp");
        ASSERT_EQ(strip.size(), QSize(400, 2));
        std::string letters;
        for (int frame : {0, 1, 2, 99})
            letters += frameRows(strip, frame, 4)[1][3];
        EXPECT_EQ(letters, c.firstFour);
    }
}

// Three frames at 4 dots each give a 12 x 2 strip. The last status message names the file.
TEST_F(GifFrameStripTest, DamagedFileKeepsTheFramesMadeAndSaysSo) {
    const std::string whole = threeImages().finish();
    const FrameConversion result = convert(whole.substr(0, whole.size() - 1));
    EXPECT_TRUE(result.saved);
    EXPECT_TRUE(result.damaged);
    EXPECT_EQ(fields, (FrameFields{3, 3}));
    EXPECT_EQ(loadBmp(folder / "fl3.bmp").size(), QSize(12, 2));
    ASSERT_FALSE(ui.statuses.empty());
    EXPECT_NE(ui.statuses.back().find("in.gif"), std::string::npos);
}

// Only the oversized screen raises an information box: 1024 x 321 = 328704 dots, over 327680. The
// other cases fail silently.
TEST_F(GifFrameStripTest, FilesThatGiveNoFrameChangeNothing) {
    const std::string whole = threeImages().finish();
    struct Case {
        const char* name;
        std::string bytes;
        const char* message; // information box, or null
    } cases[] = {
        {"not a GIF", "\x89PNG\r\n\x1a\n0000", nullptr},
        {"empty file", "", nullptr},
        {"cut in the global table", whole.substr(0, 20), nullptr},
        {"screen over 320K dots", GifWriter(1024, 321, kPalette).fill(1, 1, 1).finish(), kGifTooLargeMessage},
    };
    for (const Case& c : cases) {
        // The old strip is written again for each case, so one case cannot affect the next.
        const std::string old = oldStrip();
        ui.messages.clear();
        const FrameConversion result = convert(c.bytes);
        EXPECT_FALSE(result.saved) << c.name;
        EXPECT_EQ(stripBytes(), old) << c.name;
        EXPECT_EQ(fields, (FrameFields{7, 7})) << c.name;
        EXPECT_EQ(ui.messages, c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{})
            << c.name;
    }
}

// A GIF with no image is still a successful conversion. It sets both fields to 0 and removes the
// earlier strip.
TEST_F(GifFrameStripTest, FileWithoutImagesClearsTheStrip) {
    oldStrip();
    const FrameConversion result = convert(GifWriter(4, 2, kPalette).comment("no pictures").finish());
    EXPECT_TRUE(result.saved);
    EXPECT_EQ(result.frames, 0);
    EXPECT_EQ(fields, (FrameFields{0, 0}));
    EXPECT_FALSE(std::filesystem::exists(folder / "fl3.bmp"));
}

// Reading fails before anything is written, so the strip and the fields stay as they were.
TEST_F(GifFrameStripTest, MissingFileChangesNothing) {
    const std::string old = oldStrip();
    const FrameConversion result =
        convertGifToFrameStrip(state, ui, folder, dir / "missing.gif", 1, 3, 1, fields);
    EXPECT_FALSE(result.saved);
    EXPECT_EQ(stripBytes(), old);
    EXPECT_EQ(fields, (FrameFields{7, 7}));
}

} // namespace
} // namespace brixel
