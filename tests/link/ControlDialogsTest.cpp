/*
 * Checks the texts the USB-disk dialogs show for a screen's parameters, its brightness and its
 * timed on/off. It also checks that brightness and on/off read 无效 until their flags are checked.
 */
#include "link/ControlDialogs.h"
#include "model/ScreenParams.h"

#include <gtest/gtest.h>

namespace brixel::link {
namespace {

TEST(UsbDialogTexts, ScreenParametersInTwoLines) {
    ScreenParams p;
    p.screenNo = 3;
    p.modelIndex = 5; // 2RE50
    // Width code 14 with high code 0 gives (14 + 2) x 16 = 256 dots, and height code 2 gives 32,
    // as the first line shows.
    p.widthCodeLo = 14;
    p.heightCode = 2;
    p.colourMode = 1;
    p.dataPolarity = 1;
    p.oePolarity = 0;
    p.scanMode = 1;
    p.dataFlow = 1;
    const auto [first, second] = usbScreenParamsText(p);
    EXPECT_EQ(first,
              "控制卡型号:2RE50; 屏号:3; 高度:32; 长度:256; 颜色:双色; 数据极性:正极性; OE极性:高有效; ");
    EXPECT_EQ(second, "扫描方式:1/8; 数据流向:2、上蛇形，一路数据带16行，8列折行 ; ");
}

// With neither flag checked both texts read 无效. Checking the flags shows manual brightness and set
// times, and the two setters then switch to timed brightness and to cancel.
TEST(UsbDialogTexts, BrightnessAndOnOffByTheFlags) {
    BrightnessSettings b;
    b.manual = 5;
    b.hour1 = 6;
    b.minute1 = 30;
    b.level1 = 7;
    b.hour2 = 21;
    b.minute2 = 5;
    b.level2 = 1;
    const OnOffTimes t{7, 5, 22, 30};
    UsbSettingFlags f;
    EXPECT_EQ(usbBrightnessText(f, b), "无效");
    EXPECT_EQ(usbOnOffText(f, t), "无效");
    f.check(UsbSettingFlags::kBrightness);
    f.check(UsbSettingFlags::kOnOff);
    EXPECT_EQ(usbBrightnessText(f, b), "手动调节，亮度等级:5");
    EXPECT_EQ(usbOnOffText(f, t), "开机时间，7 时5 分; 关机时间22 时30 分");
    f.setBrightnessMode(UsbSettingFlags::kBrightnessTimes);
    f.setOnOffAction(UsbSettingFlags::kOnOffCancel);
    EXPECT_EQ(usbBrightnessText(f, b), "自动调节，6时30分,亮度7; 21时5分,亮度1");
    EXPECT_EQ(usbOnOffText(f, t), "取消定时开关机");
}

} // namespace
} // namespace brixel::link
