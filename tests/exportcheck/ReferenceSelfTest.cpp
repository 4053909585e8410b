// The reference itself against bytes worked out by hand, so that agreement with the product means
// both are right rather than both wrong in the same way.

#include "exportcheck/FixtureHome.h"
#include "exportcheck/ReferenceImage.h"
#include "exportcheck/ReferenceLedJm.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace brixel::xcheck {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Model indices as passed to the fixtures and to ScreenParams. Each name carries the controller
// model code that the test names and comments use for that index.
constexpr int kModel18 = 0, kModel34 = 2, kModel82 = 5, kModel161 = 8;

// Copies count bytes starting at from. The caller must keep from + count within the vector.
Bytes slice(const Bytes& bytes, std::size_t from, std::size_t count) {
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                 bytes.begin() + static_cast<std::ptrdiff_t>(from + count));
}

// One packing case: an olive page with a single dot of the given colour at (x, 0), and the bytes
// expected at the start of the image. On two colours the row holds both planes one after the
// other, so each plane's row is half its length.
struct DotCase {
    const char* name;
    int modelIndex;
    int colourMode;
    int width;
    int x; // the one dot drawn in row 0
    QRgb colour;
    Bytes row; // packed row 0 as stored (both planes on two colours)
};

class PackedRow : public ::testing::TestWithParam<DotCase> {};

// Each case builds one programme with one picture area c.width x 16. The image is then a single
// page, and its first row can be compared byte for byte.
TEST_P(PackedRow, OneDot) {
    const DotCase& c = GetParam();
    test::TempDir dir;
    FixtureHome home(dir.path());
    ScreenFixture& s = home.addScreen(1, c.modelIndex, 2, 0, c.colourMode); // 64 x 16
    const int p = s.addProgramme();
    const int a = s.addArea(p, "图文1", 0, 0, c.width, 16);
    s.text(p, a) = "图片1";
    QImage page(c.width, 16, QImage::Format_RGB32);
    page.fill(kOlive);
    page.setPixel(c.x, 0, c.colour);
    s.savePicture(p, a, "图片1.bmp", page);

    // A fixed time keeps the build independent of the clock.
    const ReferenceImage ref = buildReferenceImage(s.reference(), QDateTime(QDate(2026, 5, 3), QTime(9, 0)));
    const int planes = c.colourMode == 1 ? 2 : 1;
    const std::size_t rowLength = c.row.size() / static_cast<std::size_t>(planes);
    // Each plane's row is padded to a multiple of 32 dots. A 40-dot row therefore takes 8 bytes,
    // so the page is 8 x 16 = 128 bytes on one colour and twice that on two.
    EXPECT_EQ(ref.dataLength, rowLength * 16 * static_cast<std::size_t>(planes));
    EXPECT_EQ(slice(ref.data, 0, c.row.size()), c.row);
    // Row 1 is unlit throughout.
    EXPECT_EQ(slice(ref.data, c.row.size(), c.row.size()), Bytes(c.row.size(), 0xFF));
    EXPECT_EQ(ref.blocks[0], 1); // one page
}

// The same lit first dot is stored as 7F FF FF FF on code 18 but as FF FF FF 7F on code 34, so
// these cases pin each model's byte order. Dot 9 clears bit 6 of the word's byte 1 (0xBF), which
// code 34 stores at byte 2. Dot 39 clears bit 0 of byte 4 (0xFE) on code 18. On two colours red
// clears a bit only in the first plane, green only in the second, and yellow in both.
INSTANTIATE_TEST_SUITE_P(
    Reference, PackedRow,
    ::testing::Values(
        DotCase{"Code34RedFirstDot", kModel34, 0, 32, 0, kRedDot, {0xFF, 0xFF, 0xFF, 0x7F}},
        DotCase{"Code18RedFirstDot", kModel18, 0, 32, 0, kRedDot, {0x7F, 0xFF, 0xFF, 0xFF}},
        DotCase{"Code34GreenIsUnlitOnOneColour", kModel34, 0, 32, 0, kGreen, {0xFF, 0xFF, 0xFF, 0xFF}},
        DotCase{"Code34AlmostOliveIsLit", kModel34, 0, 32, 0, kAlmostOlive, {0xFF, 0xFF, 0xFF, 0x7F}},
        DotCase{"Code34BlueIsUnlit", kModel34, 0, 32, 0, kBlue, {0xFF, 0xFF, 0xFF, 0xFF}},
        DotCase{"Code34FortyDotsDot32",
                kModel34,
                0,
                40,
                32,
                kRedDot,
                {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
        DotCase{"Code18FortyDotsDot39",
                kModel18,
                0,
                40,
                39,
                kWhite,
                {0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF}},
        DotCase{"Code34Dot9", kModel34, 0, 32, 9, kFaintRed, {0xFF, 0xFF, 0xBF, 0xFF}},
        DotCase{
            "TwoColourYellow", kModel82, 1, 32, 0, kYellow, {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F}},
        DotCase{
            "TwoColourRed", kModel82, 1, 32, 0, kRedDot, {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF}},
        DotCase{
            "TwoColourGreen", kModel82, 1, 32, 0, kGreen, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
        DotCase{
            "TwoColourOlive", kModel82, 1, 32, 0, kOlive, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        DotCase{"TwoColourBlack",
                kModel82,
                1,
                32,
                0,
                kBlackDot,
                {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}),
    [](const ::testing::TestParamInfo<DotCase>& info) { return std::string(info.param.name); });

// A 128 x 32 page is 16 x 32 = 512 bytes, so the first area's 130 pages would need 66560 bytes.
// Only 128 of them fit in 65536. The second area's record starts at byte 16 of the block and gets
// a page count of 0.
TEST(ReferenceLimits, Code161FillsTo65536AndLaterAreasGetNoPage) {
    test::TempDir dir;
    FixtureHome home(dir.path());
    ScreenFixture& s = home.addScreen(1, kModel161, 6, 2, 0); // 128 x 32: 16 x 32 = 512 bytes a page
    const int p = s.addProgramme();
    int a = s.addArea(p, "图文1", 0, 0, 128, 32);
    s.text(p, a) = "文字1";
    s.savePicture(p, a, "文字1.bmp", patternStrip(128, 32, 130, 1, {kRedDot}));
    a = s.addArea(p, "图文2", 0, 0, 32, 16);
    s.text(p, a) = "文字1";
    s.savePicture(p, a, "文字1.bmp", patternStrip(32, 16, 1, 2, {kRedDot}));

    const ReferenceImage ref = buildReferenceImage(s.reference(), QDateTime(QDate(2026, 5, 3), QTime(9, 0)));
    EXPECT_EQ(ref.dataLength, 65536u);
    EXPECT_EQ(ref.blocks[0], 128); // 65536 / 512 whole pages of the 130
    EXPECT_EQ(ref.blocks[16], 0);
}

// Only the 64 x 16 picture page reaches the data, 64 / 8 x 16 = 128 bytes. The clock area adds a
// record but no data bytes.
TEST(ReferenceLimits, Code18ClockAddsNoBytes) {
    test::TempDir dir;
    FixtureHome home(dir.path());
    ScreenFixture& s = home.addScreen(1, kModel18, 2, 0, 0);
    const int p = s.addProgramme();
    int a = s.addArea(p, "图文1", 0, 0, 64, 16);
    s.text(p, a) = "文字1";
    s.savePicture(p, a, "文字1.bmp", patternStrip(64, 16, 1, 1, {kRedDot}));
    a = s.addArea(p, "时钟1", 0, 0, 64, 16);
    s.area(p, a).setSelector(4);
    s.area(p, a).b[13] = 2;

    const ReferenceImage ref = buildReferenceImage(s.reference(), QDateTime(QDate(2026, 5, 3), QTime(9, 0)));
    EXPECT_EQ(ref.dataLength, 128u);  // one 64 x 16 page: 8 x 16 bytes
    EXPECT_EQ(ref.blocks[112], 0x53); // the time part ("HH:MM") is recorded all the same
}

// Four areas with distinct effects, one of them bordered, check the record order, the border's
// inset and the bytes left unused.
TEST(ReferenceBlocks, AreaOrderEffectsAndBorders) {
    test::TempDir dir;
    FixtureHome home(dir.path());
    ScreenFixture& s = home.addScreen(1, kModel34, 2, 1, 0); // 64 x 24
    const int p = s.addProgramme();
    int a = s.addArea(p, "图文1", 0, 0, 16, 16);
    s.area(p, a).setEffect(37);
    a = s.addArea(p, "文本2", 16, 0, 16, 16);
    s.area(p, a).setEffect(0);
    a = s.addArea(p, "动画1", 32, 0, 16, 20);
    s.area(p, a).setEffect(9);
    s.area(p, a).setSpeed(15);
    s.border(p, a).setPattern(5); // width 2
    s.border(p, a).setStep(7);
    a = s.addArea(p, "文本1", 48, 0, 16, 16);
    s.area(p, a).setEffect(1);
    s.header(p).setPlayMode(1);
    s.header(p).setPlaySeconds(50001);

    const ReferenceImage ref = buildReferenceImage(s.reference(), QDateTime(QDate(2026, 5, 3), QTime(9, 0)));
    const Bytes& b = ref.blocks;
    // Records 1..4: 文本2, 文本1, 图文1, 动画1 (lefts 16, 48, 0, 32 + border 2).
    EXPECT_EQ(slice(b, 5, 2), (Bytes{0, 16}));
    EXPECT_EQ(slice(b, 16 + 5, 2), (Bytes{0, 48}));
    EXPECT_EQ(slice(b, 32 + 5, 2), (Bytes{0, 0}));
    // 动画1 inside its border: top 2, height 16, left 34, right 45; colour FF, effect 3, frame time 250.
    EXPECT_EQ(slice(b, 48 + 1, 12), (Bytes{0, 2, 0, 16, 0, 34, 0, 45, 0xFF, 3, 250, 0}));
    EXPECT_EQ(b[10], 50);      // effect 0
    EXPECT_EQ(b[16 + 10], 0);  // effect 1
    EXPECT_EQ(b[32 + 10], 50); // effect 37
    EXPECT_EQ(b[13], 0xFF);    // no clear effect on code 34
    // Its border record at 368 + 48: height 20 - 2 once.
    EXPECT_EQ(slice(b, 416, 16), (Bytes{5, 0, 0, 0, 18, 0, 32, 0, 47, 0xFF, 2, 0, 8, 0xFF, 0xFF, 0xFF}));
    // A play length of 50001 is out of range, so its five bytes stay 0xFF. Compare 50000, written
    // as C3 50 in the next test.
    EXPECT_EQ(slice(b, 283, 5), (Bytes(5, 0xFF))); // 50001 seconds is no play length
    // The bytes between the records and the border record, and after the border record up to the
    // block's end, stay 0xFF.
    EXPECT_EQ(slice(b, 80, 416 - 80), (Bytes(416 - 80, 0xFF)));
    EXPECT_EQ(slice(b, 432, kBlockSize - 432), (Bytes(kBlockSize - 432, 0xFF)));
}

// A programme with a border and a play length, plus a timer area whose text is 17 characters, one
// short of a full date and time.
TEST(ReferenceBlocks, ShortTimerTextAndTwoColourBorders) {
    test::TempDir dir;
    FixtureHome home(dir.path());
    ScreenFixture& s = home.addScreen(1, kModel82, 6, 2, 1); // 128 x 32, two colours
    const int p = s.addProgramme();
    s.header(p).setPattern(27);
    s.header(p).setColour(2);
    s.header(p).setPlayMode(1);
    s.header(p).setPlaySeconds(50000);
    const int a = s.addArea(p, "计时1", 1, 1, 100, 20);
    s.text(p, a) = "2014-01-0100:00:0"; // 17 characters
    s.area(p, a).setColour(2);
    s.border(p, a).setPattern(4);
    s.border(p, a).setColour(2);

    const ReferenceImage ref = buildReferenceImage(s.reference(), QDateTime(QDate(2026, 5, 3), QTime(9, 0)));
    const Bytes& b = ref.blocks;
    EXPECT_EQ(slice(b, 330, 6), Bytes(6, 0xFF));
    EXPECT_EQ(b[329], 2);
    // 50000 = 0xC350, written high byte first.
    EXPECT_EQ(slice(b, 283, 2), (Bytes{0xC3, 0x50}));
    // The programme's border record holds height 32 - 1 = 31 and width 128 - 1 = 127.
    EXPECT_EQ(slice(b, 352, 13), (Bytes{27, 0, 0, 0, 31, 0, 0, 0, 127, 0xFF, 2, 0, 1})); // multi-colour: FF
    EXPECT_EQ(slice(b, 528, 13), (Bytes{4, 0, 1, 0, 19, 0, 1, 0, 100, 2, 2, 0, 1}));
}

// No frames are chosen, with two blocks of 0xFF and 10000 data bytes. The header is 512 bytes and
// blocks plus checksum (1090) pad to 1536, so the data starts at 2048.
TEST(ReferenceLedJmLayout, TwoProgrammesNoFrames) {
    ReferenceImage image;
    image.programCount = 2;
    image.blocks.assign(2 * kBlockSize, 0xFF);
    image.data.assign(kImageBufferSize, 0x11);
    image.dataLength = 10000;
    ScreenParams params;
    params.screenNo = 3;
    params.modelIndex = kModel82;
    const Bytes jm = buildReferenceLedJm(image, params, {}, {}, QDateTime(QDate(2026, 5, 3), QTime(9, 0)));

    ASSERT_EQ(jm.size(), 2048u + 10000u);
    EXPECT_EQ(slice(jm, 0, 8), (Bytes{0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA}));
    EXPECT_EQ(slice(jm, 8, 64), Bytes(64, 0xFF));
    EXPECT_EQ(slice(jm, 72, 13),
              (Bytes{0xFE, 0xFE, 0xFE, 0xFE, 0xEA, 0x97, 3, 3, 2, 0x00, 0x27, 0x10, 0xD3}));
    EXPECT_EQ(slice(jm, 85, 427), Bytes(427, 0xFF));
    // 2 x 544 x 255 = 277440 = 0x43BC0, and only the low 16 bits, 3B C0, are written.
    EXPECT_EQ(slice(jm, 512 + 1088, 2), (Bytes{0x3B, 0xC0}));
    EXPECT_EQ(slice(jm, 512 + 1090, 446), Bytes(446, 0xFF));
    EXPECT_EQ(jm[2048], 0x11);
}

// Every frame is chosen, on a code-161 screen whose data is longer than its limit.
TEST(ReferenceLedJmLayout, FramesAndTheDataCut) {
    ReferenceImage image;
    image.programCount = 1;
    image.blocks.assign(kBlockSize, 0x00);
    image.data.assign(kImageBufferSize, 0x22);
    image.dataLength = 70000;
    ScreenParams params;
    params.screenNo = 1;
    params.modelIndex = kModel161;
    params.widthCodeHi = 0;
    params.widthCodeLo = 6; // 128 dots: 16 bytes
    params.heightCode = 2;  // 32 dots
    params.scanMode = 2;
    params.dataFlow = 3;
    params.oePolarity = 1;
    JmChoice choice;
    choice.params = true;
    choice.brightness = JmChoice::Brightness::Manual;
    choice.onoff = JmChoice::OnOff::Cancel;
    choice.clock = true;
    // 59 minutes forward from 23:30:00 crosses midnight.
    choice.correctionSeconds = 59 * 60;
    const QDateTime sunday(QDate(2026, 5, 3), QTime(23, 30, 0));
    const Bytes jm = buildReferenceLedJm(image, params, choice, {}, sunday);

    // Model code 161, height 32, width 16 bytes, data polarity 0 sent as 0x55, OE polarity 1 sent
    // as 0x00, scan 0x41 + 3 = 0x44, colour mode 0 + 1.
    EXPECT_EQ(slice(jm, 8, 18), (Bytes{0xFE, 0xFE, 0xFE, 0xFE, 0xEA, 0x94, 1, 1, 161, 0, 32, 0, 16, 0x55,
                                       0x00, 0x44, 1, 0xD3}));
    // The default manual position 7 sends level 200, followed by 5 filler bytes.
    EXPECT_EQ(slice(jm, 26, 15),
              (Bytes{0xFE, 0xFE, 0xFE, 0xFE, 0xEA, 0x98, 1, 1, 200, 0xD3, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(slice(jm, 41, 14), (Bytes{0xFE, 0xFE, 0xFE, 0xFE, 0xEA, 0x95, 1, 1, 25, 1, 25, 1, 0x00, 0xD3}));
    // 00:29:00 on Monday 4 May 2026.
    EXPECT_EQ(slice(jm, 55, 17), (Bytes{0xFE, 0xFE, 0xFE, 0xFE, 0xEA, 0x91, 1, 1, 0x00, 0x29, 0x00, 0x04,
                                        0x05, 1, 0x26, 0x20, 0xD3}));
    EXPECT_EQ(slice(jm, 80, 4), (Bytes{1, 0x01, 0x00, 0x00})); // one programme, 65536 bytes
    // After the 512-byte header, one 544-byte block plus checksum pads to 1024 bytes, and the
    // 70000 data bytes are cut to 65536.
    ASSERT_EQ(jm.size(), 1536u + 65536u);
    // A block of zeros has the checksum 00 00.
    EXPECT_EQ(slice(jm, 512 + 544, 2), (Bytes{0, 0}));
}

// 00:05:30 is 330 seconds. Minus 600 gives -270, which steps back one day to 86130 seconds, i.e.
// 23:55:30.
TEST(ReferenceLedJmLayout, ClockCorrectionBackOverMidnight) {
    const Bytes frame = referenceClockFrame(7, QDateTime(QDate(2026, 1, 1), QTime(0, 5, 30)), -(10 * 60));
    // 23:55:30 on Wednesday 31 December 2025.
    EXPECT_EQ(frame, (Bytes{0xFE, 0xFE, 0xFE, 0xFE, 0xEA, 0x91, 7, 7, 0x30, 0x55, 0x23, 0x31, 0x12, 3, 0x25,
                            0x20, 0xD3}));
}

} // namespace
} // namespace brixel::xcheck
