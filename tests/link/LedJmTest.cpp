/*
 * Tests buildLedJm, which lays out a 512-byte header, then the parameter blocks and their two-byte
 * sum padded with 0xFF, then the data image, and reports the data offset and the length it kept.
 * The header opens with an eight-byte pattern, has slots for optional setting frames at bytes 8 to
 * 71 and a thirteen-byte frame at 72, and 0xFF fills the rest. Tests also cover chooseFrames,
 * which turns UsbSettingFlags and settings into those optional frames, plus correctedClock and the
 * IniFile control settings. Inputs come from sampleImage and inputFor, and results are checked as
 * byte slices.
 */
#include "link/LedJm.h"

#include "base/IniFile.h"
#include "model/ScreenParams.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace brixel::link {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies n bytes starting at from, with no bounds check, so callers check the buffer size first
// (as the ASSERTs before slicing do).
Bytes slice(const Bytes& b, std::size_t from, std::size_t n) {
    return Bytes(b.begin() + static_cast<std::ptrdiff_t>(from),
                 b.begin() + static_cast<std::ptrdiff_t>(from + n));
}

// Half-open range [from, to); an empty range counts as all 0xFF.
bool allFf(const Bytes& b, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i)
        if (b[i] != 0xFF)
            return false;
    return true;
}

struct Image {
    Bytes blocks;
    Bytes data;
};

// Blocks whose bytes are their offsets (mod 256), data counting up from 1.
Image sampleImage(int programs, std::size_t dataLength) {
    Image im;
    // Each programme takes a 544-byte parameter block.
    im.blocks.resize(static_cast<std::size_t>(programs) * 544);
    for (std::size_t i = 0; i < im.blocks.size(); ++i)
        im.blocks[i] = static_cast<std::uint8_t>(i);
    im.data.resize(dataLength);
    for (std::size_t i = 0; i < dataLength; ++i)
        im.data[i] = static_cast<std::uint8_t>(i + 1);
    return im;
}

// Screen 5 shows up twice in the header frame (bytes 78 and 79), and no optional frames are set.
LedJmInput inputFor(const Image& im, int programs, int modelCode) {
    LedJmInput in;
    in.screenNo = 5;
    in.programCount = programs;
    in.paramBlocks = im.blocks;
    in.dataImage = im.data;
    in.dataLength = static_cast<std::uint32_t>(im.data.size());
    in.modelCode = modelCode;
    return in;
}

// Two blocks (1088 bytes) plus the two-byte sum end at 1602 and are padded to 2048.
TEST(LedJm, TwoProgrammesPutTheDataAt2048) {
    Image im = sampleImage(2, 10000);
    LedJmFile f = buildLedJm(inputFor(im, 2, 82));
    ASSERT_EQ(f.dataOffset, 2048u);
    ASSERT_EQ(f.bytes.size(), 2048u + 10000u);
    EXPECT_EQ(slice(f.bytes, 0, 8), (Bytes{0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA}));
    // The header frame carries the programme count (2), then the data length as three big-endian
    // bytes: 10000 = 0x002710.
    EXPECT_EQ(slice(f.bytes, 72, 13),
              (Bytes{0xFE, 0xFE, 0xFE, 0xFE, 0xEA, 0x97, 0x05, 0x05, 0x02, 0x00, 0x27, 0x10, 0xD3}));
    EXPECT_TRUE(allFf(f.bytes, 85, 512));
    EXPECT_EQ(slice(f.bytes, 512, 1088), im.blocks);
    // Sum of (i mod 256) over 1088 bytes: four full runs 0..255 (4 * 32640) + 0..63 (2016) = 132576 =
    // 0x205E0.
    EXPECT_EQ(f.bytes[1600], 0x05);
    EXPECT_EQ(f.bytes[1601], 0xE0);
    EXPECT_TRUE(allFf(f.bytes, 1602, 2048)); // 446 bytes of padding
    EXPECT_EQ(slice(f.bytes, 2048, 10000), im.data);
}

// With no frames chosen, none of the four slots is written.
TEST(LedJm, NoFrameChosenLeavesBytes8To71Blank) {
    Image im = sampleImage(1, 64);
    LedJmFile f = buildLedJm(inputFor(im, 1, 82));
    EXPECT_TRUE(allFf(f.bytes, 8, 72));
    EXPECT_EQ(f.dataOffset, 512u + 1024u); // 544 + 2 rounds up to 1024 after the 512-byte header
}

// Model code 161 caps the data at 65536 bytes, so 70000 is cut. The file is a 512-byte header, 544
// + 2 block bytes padded to 1024, then the data.
TEST(LedJm, DataIsCutToTheModelsLimitAndTheHeaderSaysSo) {
    Image im = sampleImage(1, 70000);
    LedJmFile f = buildLedJm(inputFor(im, 1, 161));
    EXPECT_EQ(f.dataLength, 65536u);
    EXPECT_EQ(f.bytes.size(), 512u + 512u + 512u + 65536u);
    // The header shows the cut length, 65536 = 0x010000, not the 70000 that was asked for.
    EXPECT_EQ(slice(f.bytes, 81, 3), (Bytes{0x01, 0x00, 0x00}));
    EXPECT_EQ(f.bytes.back(), static_cast<std::uint8_t>(65536)); // byte 65535 of the image is 65536 mod 256
}

// Only 100 of the 544 block bytes are given, and no data bytes at all. The missing bytes come out
// as 0xFF, and the file is still sized by dataLength.
TEST(LedJm, ShortBuffersAreNeverOverRead) {
    Bytes blocks(100, 0x01);
    LedJmInput in;
    in.programCount = 1;
    in.paramBlocks = blocks;
    in.dataLength = 10; // no image bytes given
    in.modelCode = 34;
    LedJmFile f = buildLedJm(in);
    // 1536 is the 512-byte header plus one block and its sum padded to 1024.
    ASSERT_EQ(f.bytes.size(), 1536u + 10u);
    EXPECT_TRUE(allFf(f.bytes, 512 + 100, 512 + 544));
    EXPECT_TRUE(allFf(f.bytes, 1536, 1546));
}

ScreenParams usbScreen() {
    ScreenParams p;
    p.screenNo = 5;
    p.modelIndex = 5; // code 82
    return p;
}

// The manual brightness frame is 10 bytes at offset 26, and its 15-byte slot is filled out with
// 0xFF.
TEST(LedJm, ManualBrightnessIsTenBytesAndFiveBlanks) {
    UsbSettingFlags flags;
    flags.check(UsbSettingFlags::kBrightness);
    BrightnessSettings b;
    b.manual = 3; // level 100
    Image im = sampleImage(1, 16);
    LedJmInput in = inputFor(im, 1, 82);
    in.frames = chooseFrames(flags, usbScreen(), b, {}, {});
    LedJmFile f = buildLedJm(in);
    EXPECT_EQ(slice(f.bytes, 26, 15), (Bytes{0xFE, 0xFE, 0xFE, 0xFE, 0xEA, 0x98, 0x05, 0x05, 0x64, 0xD3, 0xFF,
                                             0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_TRUE(allFf(f.bytes, 8, 26));
    EXPECT_TRUE(allFf(f.bytes, 41, 72));
}

// The slots sit at 8 (18 bytes, screen parameters), 26 (15, brightness), 41 (14, on/off) and 55
// (17, clock), which together fill bytes 8 to 71.
TEST(LedJm, EveryFrameInItsSlot) {
    UsbSettingFlags flags;
    flags.check(UsbSettingFlags::kScreenParams);
    flags.check(UsbSettingFlags::kBrightness);
    flags.setBrightnessMode(UsbSettingFlags::kBrightnessTimes);
    flags.check(UsbSettingFlags::kOnOff);
    flags.setOnOffAction(UsbSettingFlags::kOnOffCancel);
    flags.check(UsbSettingFlags::kClock);
    const ScreenParams p = usbScreen();
    // Fields are year, month, day, hour, minute, second, weekday.
    const ClockFields clock{2026, 3, 11, 0, 29, 0, 3};
    LedJmFrames frames = chooseFrames(flags, p, BrightnessSettings{}, OnOffTimes{}, clock);

    Image im = sampleImage(1, 16);
    LedJmInput in = inputFor(im, 1, 82);
    in.frames = frames;
    LedJmFile f = buildLedJm(in);
    EXPECT_EQ(slice(f.bytes, 8, 18), screenParamsFrame(p));
    EXPECT_EQ(slice(f.bytes, 26, 15), brightnessTimesFrame(5, 8, 0, 200, 20, 0, 125));
    EXPECT_EQ(slice(f.bytes, 41, 14), onOffCancelFrame(5));
    // Each clock field is one byte holding two decimal digits (29 becomes 0x29), written seconds,
    // minutes, hours, day, weekday, month, then 26 and 20 for the year.
    EXPECT_EQ(slice(f.bytes, 55, 17), (Bytes{0xFE, 0xFE, 0xFE, 0xFE, 0xEA, 0x91, 0x05, 0x05, 0x00, 0x29, 0x00,
                                             0x11, 0x03, 0x03, 0x26, 0x20, 0xD3}));
}

// Checking a setting with no way chosen yet sets the on/off frame to set (not cancel) and
// brightness to manual, and the flags read include 0x0C, mode 0x05.
TEST(LedJm, CheckingWithoutAChosenWayPicksSetAndManual) {
    UsbSettingFlags flags;
    flags.check(UsbSettingFlags::kOnOff);
    flags.check(UsbSettingFlags::kBrightness);
    EXPECT_EQ(flags.include, 0x0C);
    EXPECT_EQ(flags.mode, 0x05);
    OnOffTimes t{7, 15, 22, 45};
    LedJmFrames frames = chooseFrames(flags, usbScreen(), {}, t, {});
    EXPECT_EQ(*frames.onOff, onOffFrame(5, 7, 15, 22, 45));
    EXPECT_EQ(frames.brightness->size(), 10u);
    EXPECT_FALSE(frames.clock);
    EXPECT_FALSE(frames.screenParams);
    // A way already chosen is kept.
    flags.setOnOffAction(UsbSettingFlags::kOnOffCancel);
    flags.uncheck(UsbSettingFlags::kOnOff);
    flags.check(UsbSettingFlags::kOnOff);
    EXPECT_TRUE(flags.onOffCancels());
}

// The minute and second offsets are added to now, carrying into day, month and year. Weekday runs
// 1 to 7 with Sunday as 7.
TEST(LedJm, ClockCorrection) {
    struct Case {
        QDateTime now;
        int minutes, seconds;
        ClockFields expected;
    };
    const Case cases[] = {
        // +59 minutes at 23:30:00 on Tuesday 10 March 2026: 00:29:00 on Wednesday the 11th.
        {QDateTime(QDate(2026, 3, 10), QTime(23, 30, 0)), 59, 0, {2026, 3, 11, 0, 29, 0, 3}},
        // -59:59 at 00:10:00 on Thursday 1 January 2027: 23:10:01 on Thursday 31 December 2026.
        {QDateTime(QDate(2027, 1, 1), QTime(0, 10, 0)), -59, -59, {2026, 12, 31, 23, 10, 1, 4}},
        // +0:30 at 23:59:40 on New Year's Eve: the year moves on too.
        {QDateTime(QDate(2026, 12, 31), QTime(23, 59, 40)), 0, 30, {2027, 1, 1, 0, 0, 10, 5}},
        // No correction on a Sunday: weekday 7.
        {QDateTime(QDate(2026, 3, 8), QTime(12, 0, 5)), 0, 0, {2026, 3, 8, 12, 0, 5, 7}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(correctedClock(c.now, c.minutes, c.seconds), c.expected) << c.now.toString().toStdString();
}

// An empty file gives defaults. Stored values out of range are clamped (hour 99 to 23, level 9 to
// 7, -1 to 0), and keys left out keep their defaults.
TEST(ControlSettings, DefaultsAndStoredValues) {
    IniFile empty;
    EXPECT_EQ(readOnOffTimes(empty), (OnOffTimes{8, 0, 20, 0}));
    EXPECT_EQ(readBrightnessSettings(empty), (BrightnessSettings{7, 8, 0, 7, 20, 0, 4}));

    IniFile f;
    f.parse("[定时开关机]\r\n开机时间时=6\r\n开机时间分=30\r\n关机时间时=99\r\n"
            "[亮度调节]\r\n手动亮度=2\r\n自动亮一=9\r\n自动亮二=-1\r\n");
    EXPECT_EQ(readOnOffTimes(f), (OnOffTimes{6, 30, 23, 0}));
    BrightnessSettings b = readBrightnessSettings(f);
    EXPECT_EQ(b.manual, 2);
    EXPECT_EQ(b.level1, 7);
    EXPECT_EQ(b.level2, 0);

    // What is written reads back equal.
    IniFile out;
    writeBrightnessSettings(out, b);
    writeOnOffTimes(out, readOnOffTimes(f));
    EXPECT_EQ(readBrightnessSettings(out), b);
    EXPECT_EQ(readOnOffTimes(out), readOnOffTimes(f));
}

} // namespace
} // namespace brixel::link
