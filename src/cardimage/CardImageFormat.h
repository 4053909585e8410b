#pragma once
// Every constant of the card image: the 544-byte parameter block of a programme and the packed
// data image. The card finds each item by walking the blocks in the same order the builder wrote
// them, so these offsets and sizes are the format.

#include <array>
#include <cstddef>
#include <cstdint>

namespace brixel::cardimage {

inline constexpr std::uint8_t kAbsent = 0xFF; // the card's value for "no item" everywhere

// ---- parameter block ----------------------------------------------------------------------

inline constexpr std::size_t kBlockSize = 544;
inline constexpr int kMaxBlocks = 16;
inline constexpr std::size_t kBlocksSize = kBlockSize * kMaxBlocks;

inline constexpr std::size_t kRecordSize = 16;
inline constexpr std::size_t kBorderRecordSize = 13;

// Text, graphic-text and animation areas: AreaRecord k (1..5) at (k - 1) * 16.
inline constexpr std::size_t kAreaRecords = 0;
inline constexpr int kMaxPagedAreas = 5;

// Clock n (1..3): date, week and time part records from 80 + 48 * (n - 1).
inline constexpr std::size_t kClockParts = 80;
inline constexpr std::size_t kClockStride = 48;
inline constexpr int kClockCount = 3;

// Dial n (1..2): date part at 224 / 256, week part at 240 / 272.
inline constexpr std::array<std::size_t, 2> kDialDate = {224, 256};
inline constexpr std::array<std::size_t, 2> kDialWeek = {240, 272};
// The week record of dial 2 runs into the play length: only its bytes 0..10 are ever written.
inline constexpr std::size_t kDialWeekBytes = 11;

inline constexpr std::size_t kPlayLength = 283; // 16-bit seconds

// Dial n face record.
inline constexpr std::array<std::size_t, 2> kDialFace = {288, 304};

// Timer: fixed text (with the target moment) and count.
inline constexpr std::size_t kTimerText = 320;
inline constexpr std::size_t kTimerTarget = 330; // year % 100, month, day, hour, minute, second
inline constexpr std::size_t kTimerCount = 336;

// BorderRecords.
inline constexpr std::size_t kProgramBorder = 352;
inline constexpr std::size_t kAreaBorders = 368;  // + 16 * (k - 1)
inline constexpr std::size_t kClockBorders = 448; // + 16 * (n - 1)
inline constexpr std::array<std::size_t, 2> kDialBorders = {496, 512};
inline constexpr std::size_t kTimerBorder = 528;

// Bytes of a 16-byte record: the rectangle (top, height, left, right, 16-bit each) and the rest.
inline constexpr std::size_t kRecPages = 0;
inline constexpr std::size_t kRecTop = 1;
inline constexpr std::size_t kRecHeight = 3;
inline constexpr std::size_t kRecLeft = 5;
inline constexpr std::size_t kRecRight = 7;
inline constexpr std::size_t kRecColour = 9;
inline constexpr std::size_t kRecEffect = 10; // part records: font size
inline constexpr std::size_t kRecSpeed = 11;  // timer count: unit bits
inline constexpr std::size_t kRecStay = 12;
inline constexpr std::size_t kRecClear = 13;

// Effect codes of the card.
inline constexpr std::uint8_t kEffectStatic = 50;        // "静止显示" and anything beyond the list
inline constexpr std::uint8_t kEffectAnimation = 3;      // an animation area always enters this way
inline constexpr std::uint8_t kAnimationEffectIndex = 4; // what an animation's own effect byte becomes

// Part codes: date 0x31 + format, week 0x41 + format, time 0x51 + format.
inline constexpr std::uint8_t kDateCode = 0x31;
inline constexpr std::uint8_t kWeekCode = 0x41;
inline constexpr std::uint8_t kTimeCode = 0x51;
inline constexpr int kDateFormats = 15;
inline constexpr int kWeekFormats = 2;
inline constexpr int kTimeFormats = 4;
inline constexpr int kPartSizeBase = 8; // font size in points = size index + 8

inline constexpr std::uint8_t kPartShown = 1;             // byte 0 of the face and timer records
inline constexpr std::uint8_t kTimerTextShownEffect = 85; // AreaTable byte 10 of a timer

inline constexpr int kMaxPlaySeconds = 50000;

// Model codes whose cards take the clear effect.
inline bool takesClearEffect(int modelCode) {
    return modelCode == 66 || modelCode == 82;
}

inline constexpr std::array<std::uint8_t, 16> SpeedValueTable = {2,  3,  4,  5,  6,  7,  8,  9,
                                                                 10, 11, 12, 15, 19, 24, 30, 40};
inline constexpr std::array<std::uint8_t, 16> FrameTimeTable = {4,  8,  12,  16,  20,  30,  40,  50,
                                                                60, 80, 100, 120, 140, 160, 200, 250};

// A speed index outside 0..15 (a hand-edited programme file) reads as the slowest entry rather
// than whatever lies beyond the table.
inline std::uint8_t speedValue(int index) {
    return SpeedValueTable[static_cast<std::size_t>(index < 16 ? index : 15)];
}
inline std::uint8_t frameTime(int index) {
    return FrameTimeTable[static_cast<std::size_t>(index < 16 ? index : 15)];
}

// ---- data image ---------------------------------------------------------------------------

inline constexpr std::size_t kDataImageSize = 0xA0000; // 655360
inline constexpr std::size_t kPlaneSize = 0x50000;     // 327680: one plane of one area at most
inline constexpr int kMaxPages = 250;

inline constexpr std::uint32_t kLimitCode18 = 43008;
inline constexpr std::uint32_t kLimitCode161 = 65536;
inline constexpr std::uint32_t kLimitDefault = 0x78000; // 491520; also the part packer's limit

// ModelDataLimit.
inline std::uint32_t modelDataLimit(int modelCode) {
    return modelCode == 18 ? kLimitCode18 : modelCode == 161 ? kLimitCode161 : kLimitDefault;
}

// Model code 18 takes the bytes of a row as they are; every other card reads 32-dot groups as
// little-endian words, so each group of 4 bytes is stored reversed.
inline bool reversesGroups(int modelCode) {
    return modelCode != 18;
}
// Model code 18 has no room for clock and timer parts: they add nothing to the image.
inline bool packsParts(int modelCode) {
    return modelCode != 18;
}

// Bytes of one packed row of w dots: padded to whole 32-dot groups.
inline int rowBytes(int w) {
    return w <= 0 ? 0 : 4 * ((w + 31) / 32);
}

} // namespace brixel::cardimage
