/*
 * Reads and writes the timed on/off and brightness settings as integer keys of an IniFile, checks
 * the gap between the on and off times, and keeps the two flag bytes of the USB export. A read
 * falls back to the struct's member default when the key is missing and clamps the value into the
 * dialog's range. A write stores the values as given. The flag methods change only their own bits,
 * so the include byte and the two halves of the mode byte stay independent.
 */
#include "link/ControlSettings.h"

#include "base/IniFile.h"

#include <algorithm>

namespace brixel::link {

namespace {

int readClamped(const IniFile& file, const char* section, const char* key, int def, int lo, int hi) {
    // The clamp is done on the long value before narrowing, so a huge stored number cannot wrap
    // when cast to int. A stored hour of 99 becomes 23, and -5 becomes 0.
    long v = file.readInt(section, key, def);
    return static_cast<int>(std::clamp<long>(v, lo, hi));
}

} // namespace

bool onOffTooClose(const OnOffTimes& t) {
    constexpr int kDay = 24 * 60;
    // The double modulo brings a negative difference into 0..1439. For on 23:59 (1439) and off
    // 00:01 (1): 1 - 1439 = -1438, then % 1440 = -1438, + 1440 = 2, and % 1440 = 2. min(2, 1438) =
    // 2, which is below 3, so the times are too close. Equal times give 0 and also count as too
    // close.
    const int d = (((t.offHour * 60 + t.offMinute) - (t.onHour * 60 + t.onMinute)) % kDay + kDay) % kDay;
    return std::min(d, kDay - d) < kOnOffMinimumGapMinutes;
}

OnOffTimes readOnOffTimes(const IniFile& file) {
    OnOffTimes t;
    t.onHour = readClamped(file, kOnOffSection, kOnHourKey, t.onHour, 0, 23);
    t.onMinute = readClamped(file, kOnOffSection, kOnMinuteKey, t.onMinute, 0, 59);
    t.offHour = readClamped(file, kOnOffSection, kOffHourKey, t.offHour, 0, 23);
    t.offMinute = readClamped(file, kOnOffSection, kOffMinuteKey, t.offMinute, 0, 59);
    return t;
}

BrightnessSettings readBrightnessSettings(const IniFile& file) {
    BrightnessSettings s;
    s.manual = readClamped(file, kBrightnessSection, kManualKey, s.manual, 0, 7);
    s.hour1 = readClamped(file, kBrightnessSection, kHour1Key, s.hour1, 0, 23);
    s.minute1 = readClamped(file, kBrightnessSection, kMinute1Key, s.minute1, 0, 59);
    s.level1 = readClamped(file, kBrightnessSection, kLevel1Key, s.level1, 0, 7);
    s.hour2 = readClamped(file, kBrightnessSection, kHour2Key, s.hour2, 0, 23);
    s.minute2 = readClamped(file, kBrightnessSection, kMinute2Key, s.minute2, 0, 59);
    s.level2 = readClamped(file, kBrightnessSection, kLevel2Key, s.level2, 0, 7);
    return s;
}

void writeOnOffTimes(IniFile& file, const OnOffTimes& t) {
    file.writeInt(kOnOffSection, kOnHourKey, t.onHour);
    file.writeInt(kOnOffSection, kOnMinuteKey, t.onMinute);
    file.writeInt(kOnOffSection, kOffHourKey, t.offHour);
    file.writeInt(kOnOffSection, kOffMinuteKey, t.offMinute);
}

void writeBrightnessSettings(IniFile& file, const BrightnessSettings& s) {
    file.writeInt(kBrightnessSection, kManualKey, s.manual);
    file.writeInt(kBrightnessSection, kHour1Key, s.hour1);
    file.writeInt(kBrightnessSection, kMinute1Key, s.minute1);
    file.writeInt(kBrightnessSection, kLevel1Key, s.level1);
    file.writeInt(kBrightnessSection, kHour2Key, s.hour2);
    file.writeInt(kBrightnessSection, kMinute2Key, s.minute2);
    file.writeInt(kBrightnessSection, kLevel2Key, s.level2);
}

void UsbSettingFlags::check(std::uint8_t bit) {
    include = static_cast<std::uint8_t>(include | bit);
    // An action the user already chose is kept; only an empty action field gets "set", so an
    // included on/off always has an action.
    if ((bit & kOnOff) && !(mode & kOnOffActionMask))
        mode = static_cast<std::uint8_t>(mode | kOnOffSet);
    // In the same way, a brightness that is included but has no mode gets manual. The times mode
    // is left in place if it was chosen before.
    if ((bit & kBrightness) && !(mode & kBrightnessModeMask))
        mode = static_cast<std::uint8_t>(mode | kBrightnessManual);
}

void UsbSettingFlags::setOnOffAction(std::uint8_t action) {
    // Only the on/off bits of mode are replaced, and the brightness bits are kept. Bits of the
    // action outside the mask are dropped, and an action of 0 clears the choice.
    mode = static_cast<std::uint8_t>((mode & ~kOnOffActionMask) | (action & kOnOffActionMask));
}

void UsbSettingFlags::setBrightnessMode(std::uint8_t brightnessMode) {
    // This is the same as setOnOffAction, but for the brightness bits (4 and 8); the on/off bits
    // are kept.
    mode = static_cast<std::uint8_t>((mode & ~kBrightnessModeMask) | (brightnessMode & kBrightnessModeMask));
}

} // namespace brixel::link
