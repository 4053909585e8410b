/*
 * Checks how AVI video becomes a strip of LED frames: first the colour reduction of single pixels,
 * then whole files written by writeTestAvi and passed through convertAviToFrameStrip. The fixture
 * sets up one area whose frames are 4 x 2 dots and reads the strip back from fl2.bmp in a
 * temporary folder with loadBmp and frameRows. Each conversion test checks the returned
 * FrameConversion, the counts left in fields and the strip's dots. The failure tests also check
 * that an existing strip file and fields survive unchanged and that the last status message names
 * the file.
 */
#include "render/Avi.h"

#include "AviTestWriter.h"
#include "base/AtomicFile.h"
#include "base/Bmp.h"
#include "GifTestWriter.h"
#include "support/FakeUi.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace brixel {
namespace {

using test::frameRows;
using Rows = std::vector<std::string>;

// Each case gives the letter expected with the second argument true and with it false. The first
// three cases pin a boundary: (251, 251, 0) still gives Y, but (250, 255, 0) already gives R. A
// single unit of green, (0, 1, 0), is enough for G. With false, the Y cases give K and the G cases
// give R.
TEST(AviColours, PixelsReduceToLedColours) {
    struct Case {
        QRgb pixel;
        char twoColour, oneColour;
    } cases[] = {
        {qRgb(255, 255, 255), 'Y', 'K'}, {qRgb(251, 251, 0), 'Y', 'K'},   {qRgb(250, 255, 0), 'R', 'R'},
        {qRgb(255, 0, 0), 'R', 'R'},     {qRgb(200, 100, 0), 'R', 'R'},   {qRgb(0, 200, 0), 'G', 'R'},
        {qRgb(0, 1, 0), 'G', 'R'},       {qRgb(100, 100, 100), 'K', 'K'}, {qRgb(0, 0, 255), 'K', 'K'},
        {qRgb(0, 0, 0), 'K', 'K'},       {qRgb(128, 128, 0), 'O', 'O'}, // olive stays unlit
    };
    for (const Case& c : cases) {
        EXPECT_EQ(test::ledLetter(reduceVideoColour(c.pixel, true)), c.twoColour) << std::hex << c.pixel;
        EXPECT_EQ(test::ledLetter(reduceVideoColour(c.pixel, false)), c.oneColour) << std::hex << c.pixel;
    }
}

// Opaque one-colour image in Qt's 32-bit RGB format, used for whole video frames.
QImage solid(int width, int height, QRgb colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// 8 x 4 dots; the area's 4 x 2 frames show the dots at even columns and rows. Odd ones are green
// and must never show.
QImage patterned() {
    QImage image = solid(8, 4, qRgb(0, 255, 0));
    const QRgb row0[4] = {qRgb(255, 255, 255), qRgb(255, 0, 0), qRgb(0, 200, 0), qRgb(100, 100, 100)};
    const QRgb row2[4] = {qRgb(255, 255, 0), qRgb(0, 0, 255), qRgb(128, 128, 0), qRgb(200, 100, 0)};
    // Frame column x reads image column 2x. So in two-colour mode row0 comes out as YRGK and row2
    // as YKOR, which is the first case RawVideoFramesBecomeTheStrip expects.
    for (int x = 0; x < 4; ++x) {
        image.setPixel(2 * x, 0, row0[x]);
        image.setPixel(2 * x, 2, row2[x]);
    }
    return image;
}

// Every test starts from a fresh AppState, an empty temporary folder and fields of {7, 7}. A
// successful conversion overwrites fields with the frame count and a failed one must leave it
// alone, so the 7 shows which happened.
class AviFrameStripTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Area (1, 1): 6 x 4 dots with a one-dot border (pattern 0), so frames are 4 x 2.
        AreaRecord& area = state.model.area(1, 1);
        area.setTop(0);
        area.setHeight(4);
        area.setLeft(0);
        area.setRight(5);
        // Pattern 0 has width 1 in the border tables, which is what trims one dot from each side
        // of the area.
        state.model.areaBorder(1, 1).setPattern(0);
        // colourMode 1 is the two-colour reduction: the test that loops over modes sets 1 for its
        // twoColour cases and 0 otherwise.
        state.params.colourMode = 1;
    }

    // Converts `file` into the fixture's folder with the fixed arguments 1, 2 and 1 and writes the
    // resulting counts into fields. Every test reads the strip back from fl2.bmp in that folder.
    FrameConversion convert(const std::filesystem::path& file) {
        return convertAviToFrameStrip(state, ui, folder, file, 1, 2, 1, fields);
    }

    // Raw bytes of the strip file, so a failed conversion can be shown to leave it byte for byte
    // as it was.
    std::string stripBytes() {
        std::string bytes;
        readFile(folder / "fl2.bmp", bytes);
        return bytes;
    }

    test::TempDir dir;
    // A non-ASCII folder name, so every path the conversion writes and the test reads holds
    // non-ASCII characters.
    std::filesystem::path folder = dir / "动画1";
    AppState state;
    test::FakeUi ui;
    FrameFields fields{7, 7};
};

TEST_F(AviFrameStripTest, RawVideoFramesBecomeTheStrip) {
    const std::filesystem::path file = dir / "clip.avi";
    ASSERT_TRUE(test::writeTestAvi(
        file, {patterned(), solid(8, 4, qRgb(255, 0, 0)), solid(8, 4, qRgb(255, 255, 0))}));
    struct Case {
        bool twoColour;
        Rows first;
        const char* second;
        const char* third;
    } cases[] = {
        {true, {"YRGK", "YKOR"}, "RRRR", "YYYY"},
        {false, {"KRRK", "KKOR"}, "RRRR", "KKKK"},
    };
    // The same file is converted once per colour mode; each pass writes a new strip over the last
    // one.
    for (const Case& c : cases) {
        state.params.colourMode = c.twoColour ? 1 : 0;
        const FrameConversion result = convert(file);
        EXPECT_TRUE(result.saved);
        EXPECT_FALSE(result.damaged);
        EXPECT_EQ(result.frames, 3);
        // Each of the first three frames reduces to one 4 x 2 frame, so the strip is 3 x 4 = 12
        // dots wide.
        EXPECT_EQ(fields, (FrameFields{3, 3}));
        const QImage strip = loadBmp(folder / "fl2.bmp");
        ASSERT_EQ(strip.size(), QSize(12, 2));
        EXPECT_EQ(frameRows(strip, 0, 4), c.first);
        EXPECT_EQ(frameRows(strip, 1, 4), (Rows{c.second, c.second}));
        EXPECT_EQ(frameRows(strip, 2, 4), (Rows{c.third, c.third}));
    }
}

TEST_F(AviFrameStripTest, LongVideoGivesAHundredFrames) {
    // 105 frames that already have the frame size, 4 x 2: yellow for even i, red for odd i.
    std::vector<QImage> frames;
    for (int i = 0; i < 105; ++i)
        frames.push_back(solid(4, 2, i % 2 ? qRgb(255, 0, 0) : qRgb(255, 255, 0)));
    const std::filesystem::path file = dir / "long.avi";
    ASSERT_TRUE(test::writeTestAvi(file, frames));
    const FrameConversion result = convert(file);
    // Only the first 100 are kept, giving a 400-dot strip. Frames 98 and 99 show yellow and red,
    // the colours of source frames 98 and 99, so the kept frames are the leading ones, in order.
    EXPECT_EQ(result.frames, 100);
    EXPECT_EQ(fields, (FrameFields{100, 100}));
    const QImage strip = loadBmp(folder / "fl2.bmp");
    ASSERT_EQ(strip.size(), QSize(400, 2));
    EXPECT_EQ(frameRows(strip, 98, 4)[0], "YYYY");
    EXPECT_EQ(frameRows(strip, 99, 4)[0], "RRRR");
}

// 16 x 16 frames reduced to 4 x 2. Each frame is one colour, so the result does not depend on
// which dots are sampled. White reads as Y because SetUp left the two-colour mode on.
TEST_F(AviFrameStripTest, MotionJpegFramesAreDecoded) {
    const std::filesystem::path file = dir / "mjpeg.avi";
    ASSERT_TRUE(test::writeTestAvi(file, {solid(16, 16, qRgb(255, 0, 0)), solid(16, 16, qRgb(255, 255, 255))},
                                   AV_CODEC_ID_MJPEG));
    const FrameConversion result = convert(file);
    EXPECT_EQ(result.frames, 2);
    const QImage strip = loadBmp(folder / "fl2.bmp");
    ASSERT_EQ(strip.size(), QSize(8, 2));
    EXPECT_EQ(frameRows(strip, 0, 4), (Rows{"RRRR", "RRRR"}));
    EXPECT_EQ(frameRows(strip, 1, 4), (Rows{"YYYY", "YYYY"}));
}

TEST_F(AviFrameStripTest, FilesThatAreNoVideoLeaveTheOldStrip) {
    const std::filesystem::path good = dir / "good.avi";
    ASSERT_TRUE(test::writeTestAvi(good, {solid(8, 4, qRgb(255, 0, 0)), solid(8, 4, qRgb(255, 0, 0))}));
    std::string avi;
    ASSERT_TRUE(readFile(good, avi));
    // Every byte from offset 12 on is XORed with 0x5A. The first 12 bytes, the RIFF header with
    // its AVI form type, stay intact, so the file still starts like an AVI while every chunk after
    // it is garbage.
    std::string corrupt = avi;
    for (std::size_t i = 12; i < corrupt.size(); ++i)
        corrupt[i] = static_cast<char>(corrupt[i] ^ 0x5A);
    const struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"text", "这不是视频文件\r\n"},
        {"empty", ""},
        {"GIF", test::GifWriter(2, 2, {{0, 0, 0}, {255, 0, 0}}).fill(2, 2, 1).finish()},
        {"AVI header only", avi.substr(0, 200)},
        {"scrambled AVI", corrupt},
    };
    QImage old = solid(4, 2, 0xFF123456);
    for (const Case& c : cases) {
        // The old strip is written afresh before each case, so each comparison starts from the
        // same bytes.
        ASSERT_TRUE(saveBmp(old, folder / "fl2.bmp").ok);
        const std::string before = stripBytes();
        const std::filesystem::path file = dir / "bad.avi";
        // Every case reuses the name bad.avi, which the last status message must contain.
        ASSERT_TRUE(writeFileAtomic(file, c.bytes).ok);
        const FrameConversion result = convert(file);
        EXPECT_FALSE(result.saved) << c.name;
        EXPECT_EQ(stripBytes(), before) << c.name;
        EXPECT_EQ(fields, (FrameFields{7, 7})) << c.name;
        ASSERT_FALSE(ui.statuses.empty()) << c.name;
        EXPECT_NE(ui.statuses.back().find("bad.avi"), std::string::npos) << c.name;
    }
    // A path that does not exist must also fail and leave fields alone; no status message is
    // checked for it.
    const FrameConversion missing = convert(dir / "missing.avi");
    EXPECT_FALSE(missing.saved);
    EXPECT_EQ(fields, (FrameFields{7, 7}));
}

TEST_F(AviFrameStripTest, VideoCutShortKeepsTheFramesRead) {
    std::vector<QImage> frames;
    for (int i = 0; i < 10; ++i)
        frames.push_back(solid(64, 32, qRgb(255, 0, 0))); // frames far larger than the headers
    const std::filesystem::path good = dir / "ten.avi";
    ASSERT_TRUE(test::writeTestAvi(good, frames));
    std::string avi;
    ASSERT_TRUE(readFile(good, avi));
    const std::filesystem::path cut = dir / "cut.avi";
    // Keeps the first half of the file. With 64 x 32 frames the frame data make up most of the
    // file, so the cut is expected to fall after some frames are complete and before the last.
    ASSERT_TRUE(writeFileAtomic(cut, avi.substr(0, avi.size() / 2)).ok);
    const FrameConversion result = convert(cut);
    // A cut file is still saved, but flagged as damaged, with only the frames read before the cut.
    EXPECT_TRUE(result.saved);
    EXPECT_TRUE(result.damaged);
    EXPECT_GT(result.frames, 0);
    EXPECT_LT(result.frames, 10);
    EXPECT_EQ(fields, (FrameFields{result.frames, result.frames}));
    // Each frame adds 4 columns to the strip.
    EXPECT_EQ(loadBmp(folder / "fl2.bmp").width(), 4 * result.frames);
}

} // namespace
} // namespace brixel
