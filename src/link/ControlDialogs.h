#pragma once
// The texts the USB-disk dialog shows beside its check boxes: what the export will write, from
// the screen's parameters, the stored settings and the flags. Kept apart from the window so that
// tests drive them.

#include "link/ControlSettings.h"

#include <string>
#include <utility>

namespace brixel {
struct ScreenParams;
}

namespace brixel::link {

inline constexpr const char* kNotIncludedText = "无效";

// The screen's parameters in two lines: model, number, size, colour and polarities; then scan
// mode and data flow.
std::pair<std::string, std::string> usbScreenParamsText(const ScreenParams& params);
// The brightness the export writes (manual level, or the two times), "无效" when not included.
std::string usbBrightnessText(const UsbSettingFlags& flags, const BrightnessSettings& settings);
// The timed on/off the export writes (the times, or the cancel), "无效" when not included.
std::string usbOnOffText(const UsbSettingFlags& flags, const OnOffTimes& times);

} // namespace brixel::link
