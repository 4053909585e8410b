/*
 * Builds the texts the USB-disk dialog shows by joining each Chinese caption with its value and ";
 * ". The screen-parameter text reads ScreenParams through the model's name lookups. The brightness
 * and on/off texts first check their include bit and give kNotIncludedText when it is clear, then
 * take the branch that the mode bits of UsbSettingFlags pick.
 */
#include "link/ControlDialogs.h"

#include "model/ScreenDialogRules.h"
#include "model/ScreenParams.h"

namespace brixel::link {

namespace {
std::string n(int v) {
    return std::to_string(v);
}
} // namespace

std::pair<std::string, std::string> usbScreenParamsText(const ScreenParams& p) {
    std::string first = "控制卡型号:" + std::string(modelNameOf(p.modelIndex)) + "; " +
                        "屏号:" + n(p.screenNo) + "; " + "高度:" + n(p.displayHeight()) + "; " +
                        "长度:" + n(p.displayWidth()) + "; " +
                        "颜色:" + std::string(colourName(p.colourMode)) + "; " +
                        "数据极性:" + std::string(dataPolarityName(p.dataPolarity)) + "; " +
                        "OE极性:" + std::string(oePolarityName(p.oePolarity)) + "; ";
    const auto& flows = dataFlowEntries(p.scanMode);
    // A data flow past the entries listed for this scan mode gives an empty flow text instead of
    // reading out of range.
    const std::string flow = p.dataFlow < flows.size() ? flows[p.dataFlow] : std::string();
    std::string second =
        "扫描方式:" + std::string(scanModeName(p.scanMode)) + "; " + "数据流向:" + flow + "; ";
    return {std::move(first), std::move(second)};
}

std::string usbBrightnessText(const UsbSettingFlags& flags, const BrightnessSettings& s) {
    if (!flags.has(UsbSettingFlags::kBrightness))
        return kNotIncludedText;
    // Without the times bit the text is manual, and it shows the slider position, not the level
    // value: manual 7 reads "手动调节，亮度等级:7".
    if (!flags.brightnessByTimes())
        return "手动调节，亮度等级:" + n(s.manual);
    return "自动调节，" + n(s.hour1) + "时" + n(s.minute1) + "分" + ",亮度" + n(s.level1) + "; " +
           n(s.hour2) + "时" + n(s.minute2) + "分" + ",亮度" + n(s.level2);
}

std::string usbOnOffText(const UsbSettingFlags& flags, const OnOffTimes& t) {
    if (!flags.has(UsbSettingFlags::kOnOff))
        return kNotIncludedText;
    // Only the cancel bit is tested, so a mode holding both the set and the cancel bits shows the
    // cancel text.
    if (flags.onOffCancels())
        return "取消定时开关机";
    return "开机时间，" + n(t.onHour) + " 时" + n(t.onMinute) + " 分" + "; 关机时间" + n(t.offHour) + " 时" +
           n(t.offMinute) + " 分";
}

} // namespace brixel::link
