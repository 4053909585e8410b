#pragma once
// "led.jm", the file a USB-disk card reads: a 512-byte command header mirroring the link's
// commands, the parameter blocks with their checksum padded to 512 bytes, then the data image.

#include "link/ControlSettings.h"
#include "link/Frames.h"

#include <QDateTime>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace brixel {
struct ScreenParams;
}

namespace brixel::link {

inline constexpr const char* kLedJmName = "led.jm";

// Command header.
inline constexpr std::array<std::uint8_t, 8> kLedJmMagic = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
inline constexpr std::size_t kScreenParamsSlot = 8; // 18 bytes
inline constexpr std::size_t kBrightnessSlot = 26;  // 15 bytes
inline constexpr std::size_t kOnOffSlot = 41;       // 14 bytes
inline constexpr std::size_t kClockSlot = 55;       // 17 bytes
inline constexpr std::size_t kSendHeaderSlot = 72;  // 13 bytes
inline constexpr std::size_t kCommandHeaderSize = 512;
inline constexpr std::size_t kSectorSize = 512; // blocks + checksum are padded to a multiple of it
inline constexpr std::uint8_t kFill = 0xFF;

// The frames of the command header; a frame not chosen leaves its slot 0xFF.
struct LedJmFrames {
    std::optional<Frame> screenParams;
    std::optional<Frame> brightness;
    std::optional<Frame> onOff;
    std::optional<Frame> clock;
};

// What the export writes: the frames `flags` asks for, with the stored settings and `clock`.
LedJmFrames chooseFrames(const UsbSettingFlags& flags, const ScreenParams& params,
                         const BrightnessSettings& brightness, const OnOffTimes& onOff,
                         const ClockFields& clock);

struct LedJmInput {
    std::uint8_t screenNo = 1;
    int programCount = 0;
    std::span<const std::uint8_t> paramBlocks; // at least programCount * 544 bytes
    std::span<const std::uint8_t> dataImage;   // at least dataLength bytes
    std::uint32_t dataLength = 0;
    int modelCode = 0;
    LedJmFrames frames;
};

struct LedJmFile {
    std::vector<std::uint8_t> bytes;
    std::uint32_t dataLength = 0; // after the cut to the model's limit
    std::size_t dataOffset = 0;
};

// The whole file. The data length is cut to the model's limit, and the header carries the cut
// length. Blocks or image shorter than the counts say are padded with 0xFF, never over-read.
LedJmFile buildLedJm(const LedJmInput& input);

// The card's clock for the local time `now` corrected by minutes and seconds (each -59..59),
// the date moving to the day before or after when the correction crosses midnight.
ClockFields correctedClock(const QDateTime& now, int minutes, int seconds);

} // namespace brixel::link
