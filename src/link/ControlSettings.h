#pragma once
// The control settings kept between sessions ("ini/dskg.ini", "ini/ldtj.ini") and the flags that
// tell the USB-disk export which of them to write for screens reached through the USB disk.

#include <cstdint>
#include <filesystem>

namespace brixel {
class IniFile;
}

namespace brixel::link {

inline constexpr const char* kOnOffSection = "定时开关机";
inline constexpr const char* kOnHourKey = "开机时间时";
inline constexpr const char* kOnMinuteKey = "开机时间分";
inline constexpr const char* kOffHourKey = "关机时间时";
inline constexpr const char* kOffMinuteKey = "关机时间分";

inline constexpr const char* kBrightnessSection = "亮度调节";
inline constexpr const char* kManualKey = "手动亮度";
inline constexpr const char* kHour1Key = "自动时一";
inline constexpr const char* kMinute1Key = "自动分一";
inline constexpr const char* kLevel1Key = "自动亮一";
inline constexpr const char* kHour2Key = "自动时二";
inline constexpr const char* kMinute2Key = "自动分二";
inline constexpr const char* kLevel2Key = "自动亮二";

inline std::filesystem::path onOffFile(const std::filesystem::path& home) {
    return home / "ini" / "dskg.ini";
}
inline std::filesystem::path brightnessFile(const std::filesystem::path& home) {
    return home / "ini" / "ldtj.ini";
}

struct OnOffTimes {
    int onHour = 8;
    int onMinute = 0;
    int offHour = 20;
    int offMinute = 0;
    bool operator==(const OnOffTimes&) const = default;
};

// Timed on/off and brightness: model code 18 has neither; the box says model name + this.
inline constexpr const char* kTextUnsupported = "不支持该功能";
inline bool modelSupportsTimedFunctions(int modelCode) {
    return modelCode != 18;
}

inline constexpr const char* kTextOnOffTooClose = "开机、关机时间必须间隔3分钟以上。";
inline constexpr int kOnOffMinimumGapMinutes = 3;

// True when the on and off times lie less than 3 minutes apart, counted either way round the
// clock (23:59 and 00:01 are 2 minutes apart). The card would switch the display on and off at
// once.
bool onOffTooClose(const OnOffTimes& times);

// Slider positions 0..7 (level values through BrightnessLevelTable).
struct BrightnessSettings {
    int manual = 7;
    int hour1 = 8;
    int minute1 = 0;
    int level1 = 7;
    int hour2 = 20;
    int minute2 = 0;
    int level2 = 4;
    bool operator==(const BrightnessSettings&) const = default;
};

// Missing keys give the defaults. Values outside the dialogs' lists (a hand-edited file) are
// brought into range so that no frame carries an hour 99 or an unknown slider position.
OnOffTimes readOnOffTimes(const IniFile& file);
BrightnessSettings readBrightnessSettings(const IniFile& file);
void writeOnOffTimes(IniFile& file, const OnOffTimes& times);
void writeBrightnessSettings(IniFile& file, const BrightnessSettings& settings);

// UsbSettingFlags.
struct UsbSettingFlags {
    // byte 0: what to include
    static constexpr std::uint8_t kScreenParams = 1;
    static constexpr std::uint8_t kClock = 2;
    static constexpr std::uint8_t kOnOff = 4;
    static constexpr std::uint8_t kBrightness = 8;
    // byte 1: how
    static constexpr std::uint8_t kOnOffSet = 1;
    static constexpr std::uint8_t kOnOffCancel = 2;
    static constexpr std::uint8_t kOnOffActionMask = 3;
    static constexpr std::uint8_t kBrightnessManual = 4;
    static constexpr std::uint8_t kBrightnessTimes = 8;
    static constexpr std::uint8_t kBrightnessModeMask = 12;

    std::uint8_t include = 0; // byte 0
    std::uint8_t mode = 0;    // byte 1

    bool has(std::uint8_t bit) const { return (include & bit) != 0; }
    // Checking a box; checking on/off or brightness without a chosen way picks "set" or "manual".
    void check(std::uint8_t bit);
    void uncheck(std::uint8_t bit) { include = static_cast<std::uint8_t>(include & ~bit); }
    void setOnOffAction(std::uint8_t action);
    void setBrightnessMode(std::uint8_t brightnessMode);
    bool onOffCancels() const { return (mode & kOnOffCancel) != 0; }
    bool brightnessByTimes() const { return (mode & kBrightnessTimes) != 0; }
    bool operator==(const UsbSettingFlags&) const = default;
};

} // namespace brixel::link
