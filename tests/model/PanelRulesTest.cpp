/*
 * Tests free functions that apply panel editing rules to area, border, font and screen records:
 * effects with their stay and speed, position fields checked against the display, clock and dial
 * selector bits, timer units and text, date and time stepping, play mode, borders, information
 * lines and single-colour forcing. Each test sets fields, calls a rule and checks the stored
 * fields. Commit functions return false on a refused value and leave the record unchanged.
 */
#include "model/PanelRules.h"

#include <gtest/gtest.h>

namespace brixel {
namespace {

// Right is inclusive: left 0 with width 64 gives right 63, and width() gives 64 again.
AreaRecord areaAt(int left, int top, int width, int height) {
    AreaRecord r;
    r.setLeft(left);
    r.setTop(top);
    r.setRight(left + width - 1);
    r.setHeight(height);
    return r;
}

TEST(PanelRules, EffectSetsStayAndSpeed) {
    const struct {
        int effect;
        int stay;
        bool stayEditable;
    } cases[] = {{0, 255, false}, {1, 3, true}, {4, 3, true},  {5, 0, true},
                 {6, 0, true},    {7, 3, true}, {36, 3, true}, {37, 1, true}};
    // Effect 0 sets stay 255 and makes stay not editable, 5 and 6 set 0, 37 sets 1 and the others
    // 3; every effect resets speed 9 to 2.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.effect);
        AreaRecord r;
        r.setSpeed(9);
        EXPECT_EQ(applyEffect(r, c.effect), c.stayEditable);
        EXPECT_EQ(r.effect(), c.effect);
        EXPECT_EQ(r.stay(), c.stay);
        EXPECT_EQ(r.speed(), 2);
    }
}

TEST(PanelRules, EffectBeyondTheListIsReset) {
    AreaRecord r;
    r.setEffect(30);
    // Effect 30 is beyond the count for model 18 and is reset to the given 5; model 34 keeps it.
    normaliseEffect(r, effectCountFor(18), 5);
    EXPECT_EQ(r.effect(), 5);
    r.setEffect(30);
    normaliseEffect(r, effectCountFor(34), 5);
    EXPECT_EQ(r.effect(), 30);
}

TEST(PanelRules, PositionFieldsAcceptOnlyWhatFits) {
    // Display 512 × 32, border 0, not a dial.
    PositionContext c{512, 32, 0, false};
    AreaRecord r = areaAt(0, 0, 64, 16);
    // Width 10 is below 16; a width reaching past the display is refused too.
    EXPECT_FALSE(commitWidth(r, "10", 0, c));
    EXPECT_FALSE(commitWidth(r, "513", 0, c));
    // Refused values leave the width at 64.
    EXPECT_FALSE(commitWidth(r, "1x", 0, c));
    EXPECT_EQ(r.width(), 64);
    EXPECT_TRUE(commitWidth(r, "100", 0, c));
    EXPECT_EQ(r.right(), 99);
    // x: left and right move together.
    EXPECT_TRUE(commitX(r, "412", 100, c));
    EXPECT_EQ(r.left(), 412);
    EXPECT_EQ(r.right(), 511);
    EXPECT_FALSE(commitX(r, "413", 100, c));
    // An empty field is the border width.
    c.border = 3;
    EXPECT_TRUE(commitX(r, "", 100, c));
    EXPECT_EQ(r.left(), 3);
    // With border 3 and height 16, y 2 lies inside the border, 13 ends at 28 and fits, and 14 ends
    // at 29, past 32 - 3 = 29 minus one.
    EXPECT_FALSE(commitY(r, "2", 16, c));
    EXPECT_TRUE(commitY(r, "13", 16, c));
    EXPECT_FALSE(commitY(r, "14", 16, c));
    EXPECT_EQ(r.top(), 13);
}

TEST(PanelRules, HugePositionValuesAreRefused) {
    // Sums near the int limit must not wrap into a value that passes the display check.
    PositionContext c{512, 32, 0, false};
    AreaRecord r = areaAt(2, 0, 64, 16);
    // Either value plus left 2 passes the int limit.
    EXPECT_FALSE(commitWidth(r, "2147483646", 2, c));
    EXPECT_FALSE(commitWidth(r, "2147483647", 2, c));
    EXPECT_FALSE(commitX(r, "2147483647", 64, c));
    EXPECT_FALSE(commitY(r, "2147483647", 16, c));
    EXPECT_FALSE(commitHeight(r, "2147483647", 1, 2, c));
    c.dial = true;
    c.displayHeight = 2000;
    // The last argument is the left edge, as in the dial test below; 2147483000 + 1000 would
    // overflow.
    EXPECT_FALSE(commitHeight(r, "1000", 0, 2147483000, c));
    // After all the refusals the record has kept every one of its fields.
    EXPECT_EQ(r.left(), 2);
    EXPECT_EQ(r.right(), 65);
    EXPECT_EQ(r.top(), 0);
    EXPECT_EQ(r.height(), 16);
}

TEST(PanelRules, DialHeightKeepsItSquare) {
    PositionContext c{128, 64, 0, true};
    AreaRecord r = areaAt(10, 0, 32, 32);
    EXPECT_FALSE(commitHeight(r, "20", 0, 10, c)); // at least 24
    EXPECT_FALSE(commitHeight(r, "64", 1, 10, c)); // past the bottom
    // A dial stays square: height 40 sets width 40 too.
    EXPECT_TRUE(commitHeight(r, "40", 0, 10, c));
    EXPECT_EQ(r.height(), 40);
    EXPECT_EQ(r.width(), 40);
    c.displayWidth = 48;
    EXPECT_FALSE(commitHeight(r, "40", 0, 10, c)); // 10 + 40 > 48
}

TEST(PanelRules, ClockPartsSetBitsAndResetFormats) {
    AreaRecord r;
    r.setSelector(0b101);
    r.setStay(1);
    r.setEffect(2);
    setClockPart(r, ClockWeek, true);
    // Week is bit 1 and date bit 0; turning the week on also sets stay 0 and effect 1.
    EXPECT_EQ(r.selector(), 0b111);
    EXPECT_EQ(r.stay(), 0);
    EXPECT_EQ(r.effect(), 1);
    r.setVariant(9);
    r.setColour(0);
    setClockPart(r, ClockDate, false);
    // Turning the date off sets variant 0 and colour 1.
    EXPECT_EQ(r.selector(), 0b110);
    EXPECT_EQ(r.variant(), 0);
    EXPECT_EQ(r.colour(), 1);
}

TEST(PanelRules, DialSwitches) {
    AreaRecord r;
    FontRecord f;
    std::string text = "上海";
    r.setSelector(0x03 | 0x20); // face 3, week shown
    setDialDate(r, true);
    // The date adds bit 0x08, variant 11 and clear effect 2.
    EXPECT_EQ(r.selector(), 0x03 | 0x20 | 0x08); // the face stays
    EXPECT_EQ(r.variant(), 11);
    EXPECT_EQ(r.clearEffect(), 2);
    setDialBackground(r, f, text, true);
    EXPECT_EQ(r.selector(), 0x03 | 0x20 | 0x08 | 0x80);
    // Background is bit 0x80; switching it off sets the text to 北京 and the font size index to 2.
    setDialBackground(r, f, text, false);
    EXPECT_EQ(r.selector(), 0x03 | 0x20 | 0x08);
    EXPECT_EQ(text, "北京");
    EXPECT_EQ(f.sizeIndex(), 2);
    setDialWeekFormat(r, 1);
    EXPECT_EQ(r.selector() & 0x10, 0x10);
    setDialWeek(r, false);
    // Switching the week off clears both 0x20 and the week format bit 0x10.
    EXPECT_EQ(r.selector(), 0x03 | 0x08);
    setDialWeekFormat(r, 1); // only while the week is shown
    EXPECT_EQ(r.selector(), 0x03 | 0x08);
    setDialDate(r, false);
    // Switching the date off sets variant 255.
    EXPECT_EQ(r.variant(), 255);
    setDialFace(r, 5);
    EXPECT_EQ(dialFace(r), 5);
}

TEST(PanelRules, TimerKeepsOneUnit) {
    AreaRecord r;
    r.setVariant(0b1000);
    // One variant bit per unit; clearing bit 3, the only one set, is refused.
    EXPECT_FALSE(setTimerUnit(r, 3, false));
    EXPECT_EQ(r.variant(), 0b1000);
    EXPECT_TRUE(setTimerUnit(r, 0, true));
    EXPECT_TRUE(setTimerUnit(r, 3, false));
    // With unit 0 set, unit 3 can be cleared, leaving 0b0001.
    EXPECT_EQ(r.variant(), 0b0001);
}

TEST(PanelRules, TimerTextAndFixedText) {
    AreaRecord r;
    r.setEffect(85);
    // A ten-character date, an eight-character time, then the fixed text.
    std::string text = "2014-01-0100:00:00距离";
    TimerText t = splitTimerText(text);
    EXPECT_EQ(t.date, "2014-01-01");
    EXPECT_EQ(t.time, "00:00:00");
    EXPECT_EQ(t.fixed, "距离");
    setTimerFixedText(r, text, false);
    // Without fixed text the effect goes from 85 to 0 and the fixed part is cut off.
    EXPECT_EQ(r.effect(), 0);
    EXPECT_EQ(text, "2014-01-0100:00:00");
}

TEST(PanelRules, DateAndTimeSteps) {
    EXPECT_EQ(datePartAt(23), DatePart::Year);
    EXPECT_EQ(datePartAt(24), DatePart::Month);
    EXPECT_EQ(datePartAt(43), DatePart::Day);
    EXPECT_EQ(timePartAt(13), TimePart::Hours);
    EXPECT_EQ(timePartAt(28), TimePart::Minutes);
    EXPECT_EQ(timePartAt(29), TimePart::Seconds);
    const struct {
        const char* from;
        DatePart part;
        int delta;
        const char* to;
    } dates[] = {
        {"2014-01-31", DatePart::Month, 1, "2014-02-28"}, {"2016-01-31", DatePart::Month, 1, "2016-02-29"},
        {"2016-02-29", DatePart::Year, 1, "2017-02-28"},  {"2099-05-05", DatePart::Year, 1, "2099-05-05"},
        {"2000-05-05", DatePart::Year, -1, "2000-05-05"}, {"2014-04-30", DatePart::Day, 1, "2014-04-30"},
        {"2014-12-01", DatePart::Month, 1, "2014-12-01"}, {"2014-09-09", DatePart::Day, 1, "2014-09-10"},
    };
    for (const auto& c : dates) {
        SCOPED_TRACE(c.from);
        EXPECT_EQ(stepDate(c.from, c.part, c.delta), c.to);
    }
    // Hours at 23 and seconds at 0 do not wrap.
    EXPECT_EQ(stepTime("23:59:59", TimePart::Hours, 1), "23:59:59");
    EXPECT_EQ(stepTime("09:59:00", TimePart::Hours, 1), "10:59:00");
    EXPECT_EQ(stepTime("00:00:00", TimePart::Seconds, -1), "00:00:00");
    EXPECT_EQ(stepTime("00:08:00", TimePart::Minutes, 1), "00:09:00");
}

TEST(PanelRules, PlayMode) {
    BorderRecord h;
    h.setPlayMode(1);
    h.setPlaySeconds(60000);
    normalisePlaySeconds(h);
    // 60000 is above the 50000 limit, so it becomes 200.
    EXPECT_EQ(h.playSeconds(), 200);
    EXPECT_TRUE(setPlaySeconds(h, "50000"));
    EXPECT_EQ(h.playSeconds(), 50000);
    EXPECT_FALSE(setPlaySeconds(h, "50001"));
    EXPECT_FALSE(setPlaySeconds(h, "0"));
    // Accepted values run from 1 to 50000; "0" and empty text are refused.
    EXPECT_FALSE(setPlaySeconds(h, ""));
    EXPECT_EQ(h.playSeconds(), 50000);
    setPlayMode(h, 0);
    EXPECT_EQ(h.playMode(), 0);
    setPlayMode(h, 1);
    // Turning play mode 1 on again resets the seconds to 200.
    EXPECT_EQ(h.playSeconds(), 200);
}

TEST(PanelRules, BorderGroup) {
    BorderRecord b;
    b.setPattern(30);
    BorderView v = showBorder(b, 34);
    EXPECT_TRUE(v.on);
    EXPECT_TRUE(v.multiColour);
    // Multi-colour pattern n is stored as 27 + n: 30 shows as 3, and pattern 4 is stored as 31
    // below.
    EXPECT_EQ(v.multiPattern, 3);
    // Model code 18 offers only patterns 0..4: anything else is stored as no border.
    v = showBorder(b, 18);
    EXPECT_FALSE(v.on);
    EXPECT_EQ(b.pattern(), kNoBorder);
    borderOn(b, true);
    // Turning the border on sets pattern 1, motion 1 and speed 7; turning it off sets motion 0.
    EXPECT_EQ(b.pattern(), 1);
    EXPECT_EQ(b.motion(), 1);
    EXPECT_EQ(b.speed(), 7);
    borderOn(b, false);
    EXPECT_EQ(b.motion(), 0);
    chooseMultiColourBorder(b);
    EXPECT_EQ(b.pattern(), 28);
    setBorderPattern(b, 4, true);
    EXPECT_EQ(b.pattern(), 31);
    borderOff(b);
    EXPECT_EQ(b.pattern(), kNoBorder);
}

TEST(PanelRules, InformationLines) {
    ScreenParams p;
    // Default parameters: 512 × 32, single colour, screen 1, serial COM1 at 38400.
    EXPECT_EQ(screenSizeLine(p), "长*高512*32,   单色,   当前屏号1");
    EXPECT_EQ(screenInterfaceLine(p), "串口通讯,   串口号com1,   波特率38400");
    p.linkMode = 1;
    p.addr1 = 192;
    p.addr2 = 168;
    p.addr3 = 0;
    p.addr4 = 7;
    // Link mode 1 shows the four address bytes as an IP; mode 2 shows USB.
    EXPECT_EQ(screenInterfaceLine(p), "网口通讯,   IP 192.168.0.7");
    p.linkMode = 2;
    EXPECT_EQ(screenInterfaceLine(p), "USB通讯");
}

TEST(PanelRules, SingleColourForcesRed) {
    AreaRecord clock;
    clock.setColour(0);
    clock.setEffect(2);
    clock.setSpeed(0);
    clock.setStay(1); // week format, not a colour
    // For a clock, colour 0 becomes 1, effect 2 becomes 1 and speed 0 becomes 1, while stay keeps
    // its value.
    EXPECT_TRUE(forceSingleColour(clock, "时钟1"));
    EXPECT_EQ(clock.colour(), 1);
    EXPECT_EQ(clock.effect(), 1);
    EXPECT_EQ(clock.speed(), 1);
    EXPECT_EQ(clock.stay(), 1);
    AreaRecord timer;
    timer.setEffect(85);
    forceSingleColour(timer, "计时1");
    // A timer keeps effect 85 and still gets colour 1.
    EXPECT_EQ(timer.effect(), 85);
    EXPECT_EQ(timer.colour(), 1);
}

} // namespace
} // namespace brixel
