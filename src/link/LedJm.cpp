/*
 * Builds the bytes of a USB-disk command file. chooseFrames turns the export flags and the stored
 * settings into optional frames. buildLedJm lays those frames into fixed slots of a command header
 * that starts as kFill bytes. After the header come the parameter blocks and their two-byte
 * checksum, then the data image at an offset rounded up to whole sectors. correctedClock gives the
 * clock that the clock frame carries: the current time moved by an offset given in minutes and
 * seconds.
 */
#include "link/LedJm.h"

#include "cardimage/CardImageFormat.h"
#include "model/ScreenParams.h"

#include <algorithm>

namespace brixel::link {

LedJmFrames chooseFrames(const UsbSettingFlags& flags, const ScreenParams& params,
                         const BrightnessSettings& b, const OnOffTimes& onOff, const ClockFields& clock) {
    LedJmFrames frames;
    // Every chosen frame is addressed to the screen number.
    const std::uint8_t address = params.screenNo;
    if (flags.has(UsbSettingFlags::kScreenParams))
        frames.screenParams = screenParamsFrame(params);
    if (flags.has(UsbSettingFlags::kBrightness)) {
        // Either way, slider positions go through brightnessLevel to the card's level values, and
        // the times bit wins over manual.
        if (flags.brightnessByTimes())
            frames.brightness = brightnessTimesFrame(address, b.hour1, b.minute1, brightnessLevel(b.level1),
                                                     b.hour2, b.minute2, brightnessLevel(b.level2));
        else
            frames.brightness = brightnessManualFrame(address, brightnessLevel(b.manual));
    }
    if (flags.has(UsbSettingFlags::kOnOff)) {
        if (flags.onOffCancels())
            frames.onOff = onOffCancelFrame(address);
        else
            frames.onOff = onOffFrame(address, onOff.onHour, onOff.onMinute, onOff.offHour, onOff.offMinute);
    }
    if (flags.has(UsbSettingFlags::kClock))
        frames.clock = clockFrame(address, clock);
    return frames;
}

namespace {

// A frame in its slot of the command header, cut to the slot if it were ever longer.
void place(std::vector<std::uint8_t>& out, std::size_t at, std::size_t slot,
           const std::optional<Frame>& frame) {
    if (!frame)
        return;
    // At most one slot is copied, and a slot ends where the next one starts. With no frame, the
    // slot keeps its fill bytes.
    std::copy_n(frame->begin(), std::min(slot, frame->size()), out.begin() + static_cast<std::ptrdiff_t>(at));
}

} // namespace

LedJmFile buildLedJm(const LedJmInput& in) {
    LedJmFile file;
    // The programme count is clamped to 0..kMaxBlocks and the length is capped at the model's data
    // limit. These same capped numbers go into the send header and file.dataLength.
    const int programs = std::clamp(in.programCount, 0, cardimage::kMaxBlocks);
    const std::uint32_t length = std::min(in.dataLength, cardimage::modelDataLimit(in.modelCode));
    file.dataLength = length;

    const std::size_t blocksSize = static_cast<std::size_t>(programs) * cardimage::kBlockSize;
    // The blocks plus the two checksum bytes are rounded up to whole sectors. Blocks that fill a
    // sector exactly therefore need a second sector for the checksum.
    const std::size_t sectors = (blocksSize + 2 + kSectorSize - 1) / kSectorSize;
    file.dataOffset = kCommandHeaderSize + sectors * kSectorSize;

    std::vector<std::uint8_t>& out = file.bytes;
    // The whole file starts as kFill, so gaps between frames and any blocks or data the caller did
    // not supply stay as fill.
    out.assign(file.dataOffset + length, kFill);

    std::copy(kLedJmMagic.begin(), kLedJmMagic.end(), out.begin());
    place(out, kScreenParamsSlot, kBrightnessSlot - kScreenParamsSlot, in.frames.screenParams);
    place(out, kBrightnessSlot, kOnOffSlot - kBrightnessSlot, in.frames.brightness);
    place(out, kOnOffSlot, kClockSlot - kOnOffSlot, in.frames.onOff);
    place(out, kClockSlot, kSendHeaderSlot - kClockSlot, in.frames.clock);
    place(out, kSendHeaderSlot, kSendHeaderSize, sendHeaderFrame(in.screenNo, programs, length));

    // Only the block bytes the caller gave are copied. The checksum still covers the full
    // blocksSize, so any fill bytes left in place are counted in it.
    const std::size_t blocksAvailable = std::min(blocksSize, in.paramBlocks.size());
    auto blocksAt = out.begin() + static_cast<std::ptrdiff_t>(kCommandHeaderSize);
    std::copy_n(in.paramBlocks.begin(), blocksAvailable, blocksAt);
    const auto sum = blockChecksum(out.data() + kCommandHeaderSize, blocksSize);
    out[kCommandHeaderSize + blocksSize] = sum[0];
    out[kCommandHeaderSize + blocksSize + 1] = sum[1];

    // The data image is cut to the capped length.
    const std::size_t dataAvailable = std::min<std::size_t>(length, in.dataImage.size());
    std::copy_n(in.dataImage.begin(), dataAvailable,
                out.begin() + static_cast<std::ptrdiff_t>(file.dataOffset));
    return file;
}

ClockFields correctedClock(const QDateTime& now, int minutes, int seconds) {
    constexpr int kDay = 86400;
    QDate date = now.date();
    const QTime time = now.time();
    // This is the time of day in seconds plus the offset; a negative offset can take it below 0.
    int t = time.hour() * 3600 + time.minute() * 60 + time.second() + minutes * 60 + seconds;
    // A time past midnight moves to the next day: 23:59:30 plus 1 minute is 86430, so the date
    // advances and t becomes 30, which is 00:00:30. A negative total moves to the previous day in
    // the same way.
    if (t >= kDay) {
        date = date.addDays(1);
        t = (t - kDay) % kDay;
    } else if (t < 0) {
        date = date.addDays(-1);
        t = (t + kDay) % kDay;
    }
    ClockFields c;
    c.year = date.year();
    c.month = date.month();
    c.day = date.day();
    c.weekday = date.dayOfWeek(); // Monday 1 .. Sunday 7
    c.hour = t / 3600;
    c.minute = t / 60 % 60;
    c.second = t % 60;
    return c;
}

} // namespace brixel::link
