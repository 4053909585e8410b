/*
 * Checks the link frames byte for byte against hand-worked values. Every frame has the same shape:
 * four FE bytes, EA, a command code, the screen number twice, the command's own bytes, then D3.
 * Each test therefore varies only the part it covers: lengths, BCD fields, the scan byte,
 * brightness levels, the address frame and the block checksum.
 */
#include "link/Frames.h"

#include "link/LedJm.h"
#include "model/ScreenParams.h"

#include <gtest/gtest.h>

#include <vector>

namespace brixel::link {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(Frames, SendHeaderOfTwoProgrammesAndTenThousandBytes) {
    EXPECT_EQ(sendHeaderFrame(3, 2, 10000),
              (Bytes{0xFE, 0xFE, 0xFE, 0xFE, 0xEA, 0x97, 0x03, 0x03, 0x02, 0x00, 0x27, 0x10, 0xD3}));
    // 24 bits of length: 491520 = 0x078000.
    EXPECT_EQ(sendHeaderFrame(1, 16, 491520),
              (Bytes{0xFE, 0xFE, 0xFE, 0xFE, 0xEA, 0x97, 0x01, 0x01, 0x10, 0x07, 0x80, 0x00, 0xD3}));
}

TEST(Frames, ShortestFrameHasNoOwnBytes) {
    EXPECT_EQ(commandFrame(kCmdDisplayOn, 7), (Bytes{0xFE, 0xFE, 0xFE, 0xFE, 0xEA, 0x92, 0x07, 0x07, 0xD3}));
}

TEST(Frames, ClockSendsSecondsFirstAndCenturyLast) {
    // Sunday 8 March 2026, 14:05:09: Sunday is 7, every field but the weekday in BCD.
    ClockFields t{2026, 3, 8, 14, 5, 9, 7};
    EXPECT_EQ(clockFrame(2, t), (Bytes{0xFE, 0xFE, 0xFE, 0xFE, 0xEA, 0x91, 0x02, 0x02, 0x09, 0x05, 0x14, 0x08,
                                       0x03, 0x07, 0x26, 0x20, 0xD3}));
    // The century byte comes from year / 100, so 1999 gives 0x99 and then 0x19.
    EXPECT_EQ(clockFrame(2, {1999, 12, 31, 23, 59, 58, 5})[14], 0x99);
    EXPECT_EQ(clockFrame(2, {1999, 12, 31, 23, 59, 58, 5})[15], 0x19);
}

TEST(Frames, ScreenParameters) {
    ScreenParams p;
    p.screenNo = 1;
    p.modelIndex = 2; // code 34
    p.widthCodeHi = 0;
    p.widthCodeLo = 30; // 512 dots = 64 bytes
    p.heightCode = 2;   // 32 dots
    p.dataPolarity = 0;
    p.oePolarity = 1;
    p.scanMode = 2;
    p.dataFlow = 1;
    p.colourMode = 1;
    // Code 34 is sent as 0x22 and (30 + 2) x 16 / 8 = 64 bytes as 00 40. Scan mode 2 with flow 1
    // is sent as 0x42, and colour mode 1 as 2.
    EXPECT_EQ(screenParamsFrame(p), (Bytes{0xFE, 0xFE, 0xFE, 0xFE, 0xEA, 0x94, 0x01, 0x01, 0x22, 0x00, 0x20,
                                           0x00, 0x40, 0x55, 0x00, 0x42, 0x02, 0xD3}));
}

TEST(Frames, ScanByte) {
    struct Case {
        int scan, flow;
        std::uint8_t byte;
    };
    // Scan mode 0 ignores the flow. Modes 1 and 2 add the flow to 0x81 and 0x41.
    for (Case c : {Case{0, 0, 0x00}, Case{0, 3, 0x00}, Case{1, 0, 0x81}, Case{1, 1, 0x82}, Case{2, 0, 0x41},
                   Case{2, 4, 0x45}})
        EXPECT_EQ(scanByte(c.scan, c.flow), c.byte) << c.scan << "/" << c.flow;
}

TEST(Frames, TimedOnOffSetAndCancel) {
    // Hours and minutes are plain binary here, not BCD, so 20:30 is sent as 14 1E. Cancel sends 25
    // = 0x19 and minute 1 twice, with flag 0x00.
    EXPECT_EQ(onOffFrame(4, 8, 0, 20, 30),
              (Bytes{0xFE, 0xFE, 0xFE, 0xFE, 0xEA, 0x95, 0x04, 0x04, 0x08, 0x00, 0x14, 0x1E, 0x55, 0xD3}));
    EXPECT_EQ(onOffCancelFrame(4),
              (Bytes{0xFE, 0xFE, 0xFE, 0xFE, 0xEA, 0x95, 0x04, 0x04, 0x19, 0x01, 0x19, 0x01, 0x00, 0xD3}));
}

TEST(Frames, Brightness) {
    // Level 7 is 200 = 0xC8 and level 4 is 125 = 0x7D. Positions outside 0..7 clamp to the two
    // ends.
    EXPECT_EQ(brightnessManualFrame(1, brightnessLevel(7)),
              (Bytes{0xFE, 0xFE, 0xFE, 0xFE, 0xEA, 0x98, 0x01, 0x01, 0xC8, 0xD3}));
    EXPECT_EQ(
        brightnessTimesFrame(1, 8, 0, brightnessLevel(7), 20, 0, brightnessLevel(4)),
        (Bytes{0xFE, 0xFE, 0xFE, 0xFE, 0xEA, 0x99, 0x01, 0x01, 0x08, 0x00, 0xC8, 0x14, 0x00, 0x7D, 0xD3}));
    EXPECT_EQ(brightnessLevel(0), 3);
    EXPECT_EQ(brightnessLevel(-4), 3);
    EXPECT_EQ(brightnessLevel(12), 200);
}

TEST(Frames, CommandsWithoutOwnBytes) {
    for (std::uint8_t code : {kCmdDisplayOn, kCmdDisplayOff, kCmdReadVersion, kCmdReadParams})
        EXPECT_EQ(commandFrame(code, 9), (Bytes{0xFE, 0xFE, 0xFE, 0xFE, 0xEA, code, 0x09, 0x09, 0xD3}));
}

TEST(Frames, AddressGoesToAnyCard) {
    // 0xAA 0xAA stands where the screen number would go, and the new address 12 follows twice.
    EXPECT_EQ(addressFrame(12), (Bytes{0xFE, 0xFE, 0xFE, 0xFE, 0xEA, 0x9A, 0xAA, 0xAA, 0x0C, 0x0C, 0xD3}));
    EXPECT_EQ(addressFrame(12).size(), kAddressFrameSize);
}

TEST(Frames, ClockOfASundayFromTheLocalTime) {
    // 2026-03-08 is a Sunday: the system's weekday 0, the card's 7.
    const QDateTime sunday(QDate(2026, 3, 8), QTime(23, 59, 30));
    // With no correction the local time passes through unchanged, and Sunday becomes the card's
    // weekday 7.
    EXPECT_EQ(clockFrame(1, correctedClock(sunday, 0, 0)),
              (Bytes{0xFE, 0xFE, 0xFE, 0xFE, 0xEA, 0x91, 0x01, 0x01, 0x30, 0x59, 0x23, 0x08, 0x03, 0x07, 0x26,
                     0x20, 0xD3}));
    EXPECT_EQ(clockFrame(1, correctedClock(sunday, 0, 0)).size(), kClockFrameSize);
}

TEST(Frames, ChecksumOfTwoBlankBlocksIsLowSixteenBits) {
    std::vector<std::uint8_t> blocks(2 * 544, 0xFF); // 277440 = 0x43BC0
    auto sum = blockChecksum(blocks.data(), blocks.size());
    EXPECT_EQ(sum[0], 0x3B);
    EXPECT_EQ(sum[1], 0xC0);
}

} // namespace
} // namespace brixel::link
