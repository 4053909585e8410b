#pragma once
// The command frames of the card's link. Every frame is FE FE FE FE EA, the command code, the
// card address twice, the command's own bytes and D3. The builders are pure: inputs to bytes.

#include <array>
#include <cstdint>
#include <vector>

namespace brixel {
struct ScreenParams;
}

namespace brixel::link {

using Frame = std::vector<std::uint8_t>;

inline constexpr std::uint8_t kPreamble = 0xFE;
inline constexpr int kPreambleCount = 4;
inline constexpr std::uint8_t kFrameStart = 0xEA;
inline constexpr std::uint8_t kFrameEnd = 0xD3;
inline constexpr std::size_t kCodeOffset = 5;
inline constexpr std::size_t kAddressOffset = 6; // two bytes
inline constexpr std::size_t kOwnBytesOffset = 8;
inline constexpr std::size_t kShortestFrame = 9;

// Command codes (also the link state that awaits their reply).
inline constexpr std::uint8_t kCmdSetClock = 145;
inline constexpr std::uint8_t kCmdDisplayOn = 146;
inline constexpr std::uint8_t kCmdDisplayOff = 147;
inline constexpr std::uint8_t kCmdScreenParams = 148;
inline constexpr std::uint8_t kCmdTimedOnOff = 149;
inline constexpr std::uint8_t kCmdReadVersion = 150;
inline constexpr std::uint8_t kCmdSendHeader = 151;
inline constexpr std::uint8_t kCmdBrightnessManual = 152;
inline constexpr std::uint8_t kCmdBrightnessTimes = 153;
inline constexpr std::uint8_t kCmdAddress = 154;
inline constexpr std::uint8_t kCmdReadParams = 155;

// Frame lengths.
inline constexpr std::size_t kClockFrameSize = 17;
inline constexpr std::size_t kScreenParamsFrameSize = 18;
inline constexpr std::size_t kOnOffFrameSize = 14;
inline constexpr std::size_t kSendHeaderSize = 13;
inline constexpr std::size_t kBrightnessManualSize = 10;
inline constexpr std::size_t kBrightnessTimesSize = 15;
inline constexpr std::size_t kAddressFrameSize = 11;

// 154 goes to whatever card is on the line.
inline constexpr std::uint8_t kAnyCard = 0xAA;

// Screen-parameters frame: polarity bytes and scan bytes.
inline constexpr std::uint8_t kPolarityNormal = 0x55;  // polarity index 0; index 1 sends 0
inline constexpr std::uint8_t kScanEighthBase = 0x81;  // scan "1/8": 0x81 + data flow
inline constexpr std::uint8_t kScanQuarterBase = 0x41; // scan "1/4": 0x41 + data flow

// Timed on/off: the "set" marker, and the cancel frame's values.
inline constexpr std::uint8_t kOnOffSet = 0x55;
inline constexpr std::uint8_t kOnOffCancelHour = 25;
inline constexpr std::uint8_t kOnOffCancelMinute = 1;
inline constexpr std::uint8_t kOnOffCancelMarker = 0x00;

// Brightness slider position 0..7 to the card's level value.
inline constexpr std::array<std::uint8_t, 8> BrightnessLevelTable = {3, 30, 60, 100, 125, 150, 175, 200};
// A position outside 0..7 (a hand-edited settings file) is taken as the nearest end of the slider.
std::uint8_t brightnessLevel(int position);

// Two decimal digits in one byte, tens in the high nibble (59 -> 0x59). Values are taken mod 100.
std::uint8_t bcd(int value);

// The common frame with the given own bytes; the address goes into bytes 6 and 7.
Frame commandFrame(std::uint8_t code, std::uint8_t address, const std::vector<std::uint8_t>& own = {});

// A moment as the card's clock takes it.
struct ClockFields {
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 6; // 1 Monday .. 7 Sunday
    bool operator==(const ClockFields&) const = default;
};

// 145: seconds first, the century last.
Frame clockFrame(std::uint8_t address, const ClockFields& t);
// 148: the screen's model, size, polarities, scan and colours.
Frame screenParamsFrame(const ScreenParams& params);
// The scan byte of 148.
std::uint8_t scanByte(int scanMode, int dataFlow);
// 149 with the on and off times (plain binary).
Frame onOffFrame(std::uint8_t address, int onHour, int onMinute, int offHour, int offMinute);
// 149 that cancels timed on/off.
Frame onOffCancelFrame(std::uint8_t address);
// 151: programme count and data length (24 bits) of a programme send.
Frame sendHeaderFrame(std::uint8_t address, int programCount, std::uint32_t dataLength);
// 152: a level value.
Frame brightnessManualFrame(std::uint8_t address, std::uint8_t level);
// 153: two times of day with their level values.
Frame brightnessTimesFrame(std::uint8_t address, int hour1, int minute1, std::uint8_t level1, int hour2,
                           int minute2, std::uint8_t level2);

// 154: the card takes `newAddress` as its RS-485 address (addressed to every card: AA AA).
Frame addressFrame(std::uint8_t newAddress);

// Sum of the bytes of the parameter blocks, low 16 bits, as the two bytes sent after them.
std::array<std::uint8_t, 2> blockChecksum(const std::uint8_t* blocks, std::size_t size);

} // namespace brixel::link
