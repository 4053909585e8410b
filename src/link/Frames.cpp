/*
 * Builds the card's command frames as byte vectors. Each builder hands its own bytes to
 * commandFrame, which adds four FE bytes, EA, the code, the address twice and D3, so a frame is 9
 * bytes plus its own. The clock frame sends its fields as BCD. The on/off and brightness frames
 * send hours and minutes as plain bytes. Ints are cut to their low byte by byteOf.
 */
#include "link/Frames.h"

#include "base/BigEndian.h"
#include "model/ScreenParams.h"

#include <algorithm>

namespace brixel::link {

namespace {

std::uint8_t byteOf(int v) {
    // Only the low 8 bits are kept, so 300 becomes 44 and -1 becomes 255.
    return static_cast<std::uint8_t>(v);
}

} // namespace

std::uint8_t brightnessLevel(int position) {
    // A position of 9 is clamped to 7 and gives 200; a position of -1 is clamped to 0 and gives 3.
    return BrightnessLevelTable[static_cast<std::size_t>(std::clamp(position, 0, 7))];
}

std::uint8_t bcd(int value) {
    // Adding 100 before the second modulo keeps negative inputs in 0..99: -5 % 100 is -5, plus 100
    // gives 95, which becomes 0x95. An input of 2024 becomes 24, which becomes 0x24.
    int v = ((value % 100) + 100) % 100;
    return byteOf((v / 10) << 4 | (v % 10));
}

Frame commandFrame(std::uint8_t code, std::uint8_t address, const std::vector<std::uint8_t>& own) {
    Frame f(kPreambleCount, kPreamble);
    f.reserve(kShortestFrame + own.size());
    f.push_back(kFrameStart);
    f.push_back(code);
    f.push_back(address);
    f.push_back(address);
    f.insert(f.end(), own.begin(), own.end());
    f.push_back(kFrameEnd);
    return f;
}

Frame clockFrame(std::uint8_t address, const ClockFields& t) {
    // Eight own bytes make a 17-byte frame (kClockFrameSize). The year 2024 is sent as 0x24, then
    // 0x20. The weekday is sent as plain binary, not BCD.
    return commandFrame(kCmdSetClock, address,
                        {bcd(t.second), bcd(t.minute), bcd(t.hour), bcd(t.day), bcd(t.month),
                         byteOf(t.weekday), bcd(t.year % 100), bcd(t.year / 100)});
}

std::uint8_t scanByte(int scanMode, int dataFlow) {
    switch (scanMode) {
    case 1:
        // Scan "1/8" with data flow 2 gives 0x81 + 2 = 0x83. A scan mode other than 1 or 2 gives 0
        // whatever the data flow is.
        return byteOf(kScanEighthBase + dataFlow);
    case 2:
        return byteOf(kScanQuarterBase + dataFlow);
    default:
        return 0x00; // "1/16"
    }
}

Frame screenParamsFrame(const ScreenParams& params) {
    // Nine own bytes make an 18-byte frame (kScreenParamsFrameSize).
    std::vector<std::uint8_t> own(9);
    own[0] = params.modelCode();
    putBe16(&own[1], static_cast<std::uint16_t>(params.displayHeight()));
    // The width is sent in units of 8 columns: a width of 256 is sent as 32.
    putBe16(&own[3], static_cast<std::uint16_t>(params.displayWidth() / 8));
    // A polarity index of 1 sends 0; any other index sends 0x55.
    own[5] = params.dataPolarity == 1 ? 0 : kPolarityNormal;
    own[6] = params.oePolarity == 1 ? 0 : kPolarityNormal;
    own[7] = scanByte(params.scanMode, params.dataFlow);
    // The colour-mode index is sent one higher: index 0 goes out as 1.
    own[8] = byteOf(params.colourMode + 1);
    // This frame is addressed to params.screenNo; it takes no separate address argument.
    return commandFrame(kCmdScreenParams, params.screenNo, own);
}

Frame onOffFrame(std::uint8_t address, int onHour, int onMinute, int offHour, int offMinute) {
    return commandFrame(kCmdTimedOnOff, address,
                        {byteOf(onHour), byteOf(onMinute), byteOf(offHour), byteOf(offMinute), kOnOffSet});
}

Frame onOffCancelFrame(std::uint8_t address) {
    return commandFrame(
        kCmdTimedOnOff, address,
        {kOnOffCancelHour, kOnOffCancelMinute, kOnOffCancelHour, kOnOffCancelMinute, kOnOffCancelMarker});
}

Frame sendHeaderFrame(std::uint8_t address, int programCount, std::uint32_t dataLength) {
    // Only 24 bits of the length are sent: 0x01234567 goes out as 23 45 67. The programme count is
    // cut to one byte.
    return commandFrame(
        kCmdSendHeader, address,
        {byteOf(programCount), byteOf(dataLength >> 16), byteOf(dataLength >> 8), byteOf(dataLength)});
}

Frame brightnessManualFrame(std::uint8_t address, std::uint8_t level) {
    return commandFrame(kCmdBrightnessManual, address, {level});
}

Frame brightnessTimesFrame(std::uint8_t address, int hour1, int minute1, std::uint8_t level1, int hour2,
                           int minute2, std::uint8_t level2) {
    return commandFrame(kCmdBrightnessTimes, address,
                        {byteOf(hour1), byteOf(minute1), level1, byteOf(hour2), byteOf(minute2), level2});
}

Frame addressFrame(std::uint8_t newAddress) {
    // The frame goes to kAnyCard (AA AA), and the new address is sent twice among the own bytes.
    return commandFrame(kCmdAddress, kAnyCard, {newAddress, newAddress});
}

std::array<std::uint8_t, 2> blockChecksum(const std::uint8_t* blocks, std::size_t size) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < size; ++i)
        sum += blocks[i];
    // The 32-bit sum is cut to its low 16 bits, high byte first: a sum of 0x11234 is sent as 12
    // 34.
    return {byteOf(sum >> 8), byteOf(sum)};
}

} // namespace brixel::link
