/*
 * Applies the properties panel's edits to area, font and border records and formats the screen
 * information lines. Effect, clock, dial and timer settings become bits and bytes of an
 * AreaRecord; for dials the selector byte packs the face, date, week and background flags. Timer
 * text is handled as fixed-width date, time and free-text parts that can be split, stepped and
 * joined again. Typed play seconds, border patterns and position fields are checked against fixed
 * ranges, and position fields also against the display size minus the border. Failed checks return
 * false and leave the record as it was. Border patterns from 27 up stand for the multi-colour
 * list.
 */
#include "model/PanelRules.h"

#include "model/ScreenDialogRules.h"
#include "model/Tables.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>

namespace brixel {

// The size line uses the display size, the colour mode and the screen number. For example, a 64 by
// 32 two-colour screen with number 1 gives the literal labels with "64*32", the two-colour word
// and "1", joined by a comma and three spaces.
std::string screenSizeLine(const ScreenParams& params) {
    return "长*高" + std::to_string(params.displayWidth()) + "*" + std::to_string(params.displayHeight()) +
           ",   " + (params.twoColour() ? "双色" : "单色") + ",   " + "当前屏号" +
           std::to_string(params.screenNo);
}

std::string screenInterfaceLine(const ScreenParams& params) {
    // linkMode 1 gives the network line, with addr1..addr4 as the four IP parts, and 2 gives USB.
    // Every other value, 0 included, gives the serial line, where addr1 is the COM port number and
    // addr2 selects the baud text through panelBaudText.
    switch (params.linkMode) {
    case 1:
        return "网口通讯,   IP " + std::to_string(params.addr1) + "." + std::to_string(params.addr2) + "." +
               std::to_string(params.addr3) + "." + std::to_string(params.addr4);
    case 2:
        return "USB通讯";
    default:
        return "串口通讯,   串口号com" + std::to_string(params.addr1) + ",   " + "波特率" +
               std::string(panelBaudText(params.addr2));
    }
}

// Model code 18 gets the shorter lists; these counts bound the effect list and the single-colour
// border list the panel offers.
int effectCountFor(int modelCode) {
    return modelCode == 18 ? 21 : 37;
}
int singleColourPatternCountFor(int modelCode) {
    return modelCode == 18 ? 5 : 27;
}

bool applyEffect(AreaRecord& r, int effectIndex) {
    r.setEffect(static_cast<std::uint8_t>(effectIndex));
    std::uint8_t stay = 1;
    if (effectIndex == 0)
        stay = 255;
    else if ((effectIndex >= 1 && effectIndex <= 4) || (effectIndex >= 7 && effectIndex <= 36))
        stay = 3;
    else if (effectIndex == 5 || effectIndex == 6)
        stay = 0;
    r.setStay(stay);
    r.setSpeed(2);
    return effectIndex != 0;
}

void normaliseEffect(AreaRecord& r, int effectCount, int resetTo) {
    // For example, an effect of 30 on a model with 21 effects is replaced by resetTo, so the list
    // selection and the stored byte agree.
    if (r.effect() >= effectCount)
        r.setEffect(static_cast<std::uint8_t>(resetTo));
}

void setClockPart(AreaRecord& r, ClockPart part, bool on) {
    // The part is 0, 1 or 2, so the bit is 0x01, 0x02 or 0x04 of the selector; the other bits are
    // kept.
    const std::uint8_t bit = static_cast<std::uint8_t>(1u << part);
    r.setSelector(static_cast<std::uint8_t>(on ? (r.selector() | bit) : (r.selector() & ~bit)));
    // The companion bytes below are reset whether the part is turned on or off.
    switch (part) {
    case ClockDate:
        r.setVariant(0);
        r.setColour(1);
        break;
    case ClockWeek:
        r.setStay(0);
        r.setEffect(1);
        break;
    case ClockTime:
        r.setClearEffect(0);
        r.setSpeed(1);
        break;
    }
}

void setDialFace(AreaRecord& r, int face) {
    // The face occupies only the low three bits; face & 7 is stored, so 9 becomes 1. dialFace
    // reads stored values above 5 as 0.
    r.setSelector(static_cast<std::uint8_t>((r.selector() & ~0x07) | (face & 0x07)));
}

void setDialBackground(AreaRecord& r, FontRecord& f, std::string& text, bool on) {
    // Bit 0x80 marks the background text. Masking with 0x3F also clears bit 0x40 in both branches,
    // while the face (0x07), date (0x08), week format (0x10) and week (0x20) bits survive.
    if (on) {
        r.setSelector(static_cast<std::uint8_t>((r.selector() & 0x3F) | 0x80));
    } else {
        r.setSelector(static_cast<std::uint8_t>(r.selector() & 0x3F));
        text = "北京";
    }
    // The effect and size index get the same fixed values whether the background is switched on or
    // off.
    r.setEffect(1);
    f.setSizeIndex(2);
}

void setDialDate(AreaRecord& r, bool on) {
    r.setSelector(static_cast<std::uint8_t>(on ? (r.selector() | 0x08) : (r.selector() & ~0x08)));
    // Turning the date on sets format 11 as its starting value; turning it off stores 255.
    r.setVariant(on ? 11 : 255);
    r.setSpeed(1);
    r.setClearEffect(2);
}

void setDialDateFormat(AreaRecord& r, int format) {
    // The format is written only while the date bit 0x08 is set and the value is 0..14; otherwise
    // the call does nothing.
    if (dialDateShown(r) && format >= 0 && format < 15)
        r.setVariant(static_cast<std::uint8_t>(format));
}

void setDialWeek(AreaRecord& r, bool on) {
    // Mask 0xCF clears both 0x20 (week shown) and 0x10 (week format), so toggling the week either
    // way resets the format to 0.
    const std::uint8_t kept = static_cast<std::uint8_t>(r.selector() & 0xCF);
    r.setSelector(on ? static_cast<std::uint8_t>(kept | 0x20) : kept);
    r.setStay(1);
    r.setLayout(2);
}

void setDialWeekFormat(AreaRecord& r, int format) {
    if (!dialWeekShown(r))
        return;
    // Only the lowest bit of format is stored, in bit 0x10, so a format of 2 acts as 0.
    r.setSelector(static_cast<std::uint8_t>((r.selector() & ~0x10) | ((format & 1) << 4)));
}

// Unit bits live in the low nibble of variant, and the high nibble is preserved. Example: variant
// 0x23 has minutes and seconds; clearing bit 1 leaves low nibble 0x01 and stores 0x21. Clearing
// bit 0 from 0x21 would leave 0, so it returns false without writing. A bit outside 0..3 is also
// refused.
bool setTimerUnit(AreaRecord& r, int bit, bool on) {
    if (bit < 0 || bit > 3)
        return false;
    const std::uint8_t mask = static_cast<std::uint8_t>(1u << bit);
    std::uint8_t v = r.variant() & 0x0F;
    if (on) {
        v |= mask;
    } else {
        v = static_cast<std::uint8_t>(v & ~mask);
        if (v == 0)
            return false; // at least one unit stays shown
    }
    r.setVariant(static_cast<std::uint8_t>((r.variant() & 0xF0) | v));
    return true;
}

void setTimerFixedText(AreaRecord& r, std::string& text, bool on) {
    // Turning the box on leaves the text as it is; only turning it off cuts the text after
    // position 18 by splitting and joining.
    if (on) {
        r.setEffect(85);
        return;
    }
    r.setEffect(0);
    TimerText t = splitTimerText(text);
    t.fixed.clear();
    text = joinTimerText(t);
}

// Fixed layout by byte offset: 0..9 is the date, 10..17 the time, and 18 onward the fixed text.
// Shorter input fills only the leading parts, so a 12-byte text gives a 10-byte date, a 2-byte
// time and an empty fixed part.
TimerText splitTimerText(std::string_view text) {
    TimerText t;
    t.date = std::string(text.substr(0, std::min<std::size_t>(10, text.size())));
    if (text.size() > 10)
        t.time = std::string(text.substr(10, std::min<std::size_t>(8, text.size() - 10)));
    if (text.size() > 18)
        t.fixed = std::string(text.substr(18));
    return t;
}

std::string joinTimerText(const TimerText& t) {
    return t.date + t.time + t.fixed;
}

DatePart datePartAt(int x) {
    // Pixel limits: x below 24 is the year, 24..42 the month, and 43 upward the day. For time,
    // below 14 is hours, 14..28 minutes, and the rest seconds.
    return x < 24 ? DatePart::Year : x < 43 ? DatePart::Month : DatePart::Day;
}
TimePart timePartAt(int x) {
    return x < 14 ? TimePart::Hours : x < 29 ? TimePart::Minutes : TimePart::Seconds;
}
// "YYYY-MM-DD" and "HH:MM:SS": a click on a separator's left half belongs to the part before it.
DatePart datePartAtColumn(int column) {
    // Column 7 sits after the month digits and counts as the month; column 8, after the second
    // '-', is the day.
    return column <= 4 ? DatePart::Year : column <= 7 ? DatePart::Month : DatePart::Day;
}
TimePart timePartAtColumn(int column) {
    return column <= 2 ? TimePart::Hours : column <= 5 ? TimePart::Minutes : TimePart::Seconds;
}

int daysInMonth(int year, int month) {
    switch (month) {
    case 2:
        return year % 4 == 0 ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    default:
        return 31;
    }
}

namespace {

// Returns fallback when the slice runs past the end or does not parse in full. For example, "20a4"
// gives fallback; from_chars on int also accepts a leading '-'.
int numberAt(std::string_view s, std::size_t at, std::size_t len, int fallback) {
    if (s.size() < at + len)
        return fallback;
    int v = 0;
    auto [ptr, ec] = std::from_chars(s.data() + at, s.data() + at + len, v);
    if (ec != std::errc() || ptr != s.data() + at + len)
        return fallback;
    return v;
}

// Pads to two digits; callers clamp to ranges below 100 first, so the buffer always suffices.
std::string two(int v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

} // namespace

// Unreadable parts fall back to 2014, month 1 and day 1, then are clamped. Steps clamp rather than
// wrap, so December +1 stays December. Example: "2016-03-31" with month -1 becomes month 2 and day
// 31, which is lowered to 29, giving "2016-02-29".
std::string stepDate(std::string_view date, DatePart part, int delta) {
    int y = std::clamp(numberAt(date, 0, 4, 2014), 2000, 2099);
    int m = std::clamp(numberAt(date, 5, 2, 1), 1, 12);
    int d = std::clamp(numberAt(date, 8, 2, 1), 1, daysInMonth(y, m));
    switch (part) {
    case DatePart::Year:
        y = std::clamp(y + delta, 2000, 2099);
        break;
    case DatePart::Month:
        m = std::clamp(m + delta, 1, 12);
        break;
    case DatePart::Day:
        d = std::clamp(d + delta, 1, daysInMonth(y, m));
        break;
    }
    d = std::min(d, daysInMonth(y, m));
    return std::to_string(y) + "-" + two(m) + "-" + two(d);
}

std::string stepTime(std::string_view time, TimePart part, int delta) {
    // Missing or unreadable parts become 0. Steps clamp at the ends, so "23:59:59" with seconds +1
    // stays "23:59:59".
    int h = std::clamp(numberAt(time, 0, 2, 0), 0, 23);
    int mi = std::clamp(numberAt(time, 3, 2, 0), 0, 59);
    int s = std::clamp(numberAt(time, 6, 2, 0), 0, 59);
    switch (part) {
    case TimePart::Hours:
        h = std::clamp(h + delta, 0, 23);
        break;
    case TimePart::Minutes:
        mi = std::clamp(mi + delta, 0, 59);
        break;
    case TimePart::Seconds:
        s = std::clamp(s + delta, 0, 59);
        break;
    }
    return two(h) + ":" + two(mi) + ":" + two(s);
}

void normalisePlaySeconds(BorderRecord& header) {
    // Only 0 and values above 50000 are replaced; 1..50000 are kept.
    if (header.playSeconds() == 0 || header.playSeconds() > 50000)
        header.setPlaySeconds(200);
}

void setPlayMode(BorderRecord& header, int mode) {
    // Any mode other than 1 is stored as 0. Choosing mode 1 also resets the seconds to 200.
    header.setPlayMode(mode == 1 ? 1 : 0);
    if (mode == 1)
        header.setPlaySeconds(200);
}

bool setPlaySeconds(BorderRecord& header, std::string_view text) {
    // Passing -1 as the empty value makes an empty field fail the range check, so it is refused.
    auto v = parsePositionField(text, -1);
    if (!v || *v < 1 || *v > 50000)
        return false;
    header.setPlaySeconds(*v);
    return true;
}

bool borderPatternValid(int pattern, int modelCode) {
    // Model 18 accepts 0..4. Other models accept 0..44, where 27..44 are the multi-colour list (27
    // + list index).
    return pattern >= 0 && pattern < (modelCode == 18 ? 5 : 45);
}

BorderView showBorder(BorderRecord& record, int modelCode) {
    BorderView v;
    // Example: pattern 30 on a model other than 18 shows multi-colour index 3. On model 18 the
    // same pattern is invalid, is rewritten in the record, and the view stays off.
    if (!borderPatternValid(record.pattern(), modelCode)) {
        record.setPattern(kNoBorder);
        return v;
    }
    v.on = true;
    v.motion = record.motion();
    v.speed = record.speed();
    v.step = record.step();
    v.colour = record.colour();
    if (record.pattern() < 27) {
        v.pattern = record.pattern();
    } else {
        v.multiColour = true;
        v.multiPattern = record.pattern() - 27;
    }
    return v;
}

void borderOn(BorderRecord& record, bool programme) {
    record.setPattern(1);
    record.setColour(1);
    record.setSpeed(7);
    // The programme header's border starts with motion 1, an area's border with 0.
    record.setMotion(programme ? 1 : 0);
    record.setStep(0);
}

void borderOff(BorderRecord& record) {
    record.setPattern(kNoBorder);
    record.setColour(1);
    record.setSpeed(7);
    record.setMotion(0);
    record.setStep(0);
}

void setBorderPattern(BorderRecord& record, int listIndex, bool multiColour) {
    // Multi-colour list index 1 becomes pattern 28. No range check happens here; showBorder
    // rewrites an out-of-range value the next time the group is shown.
    record.setPattern(static_cast<std::uint8_t>(multiColour ? 27 + listIndex : listIndex));
}

void chooseSingleColourBorder(BorderRecord& record) {
    record.setColour(1);
    record.setPattern(1);
}

void chooseMultiColourBorder(BorderRecord& record) {
    // Pattern 28 is multi-colour list index 1, matching showBorder's pattern - 27.
    record.setPattern(28);
}

std::optional<int> parsePositionField(std::string_view text, int empty) {
    // An empty field is not parsed and gives `empty` as is.
    if (text.empty())
        return empty;
    int v = 0;
    // The whole text must parse: "12px" or a trailing space fails, and so does a value beyond int
    // range, since from_chars then reports an error.
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || ptr != text.data() + text.size())
        return std::nullopt;
    return v;
}

namespace {
// Field values can be as large as an int holds; their sums must not wrap past the display check.
std::int64_t wide(int v) {
    return v;
}
} // namespace

bool commitX(AreaRecord& r, std::string_view text, int widthField, const PositionContext& c) {
    // An empty field means x equals the border. Example: display 128, border 2, width field 64. x
    // = 62 gives 126 ≤ 126 and is accepted, while x = 63 is refused. The right edge is x + width -
    // 1.
    auto x = parsePositionField(text, c.border);
    if (!x || *x < c.border || wide(*x) + widthField > c.displayWidth - c.border)
        return false;
    r.setLeft(*x);
    r.setRight(*x + widthField - 1);
    return true;
}

bool commitY(AreaRecord& r, std::string_view text, int heightField, const PositionContext& c) {
    // Only the top is stored; the height field is used just to check that the area still fits.
    auto y = parsePositionField(text, c.border);
    if (!y || *y < c.border || wide(*y) + heightField > c.displayHeight - c.border)
        return false;
    r.setTop(*y);
    return true;
}

bool commitWidth(AreaRecord& r, std::string_view text, int xField, const PositionContext& c) {
    // An empty field gives the minimum 16. The right edge is moved to x + w - 1 and the left edge
    // is unchanged.
    auto w = parsePositionField(text, 16);
    if (!w || *w < 16 || wide(xField) + *w > c.displayWidth - c.border)
        return false;
    r.setRight(xField + *w - 1);
    return true;
}

bool commitHeight(AreaRecord& r, std::string_view text, int yField, int xField, const PositionContext& c) {
    auto h = parsePositionField(text, 16);
    if (!h || *h < 16 || wide(yField) + *h > c.displayHeight - c.border)
        return false;
    // A dial is kept square: its height must be at least 24 and must also fit horizontally from x.
    // The right edge is then recomputed from the left so the width equals the height.
    if (c.dial && (*h < 24 || wide(xField) + *h > c.displayWidth - c.border))
        return false;
    r.setHeight(*h);
    if (c.dial)
        r.setRight(r.left() + *h - 1);
    return true;
}

bool forceSingleColour(AreaRecord& r, std::string_view areaName) {
    int last = -1; // colour bytes 9..last
    // Colour bytes start at index 9. Text and timer areas have one (9), clocks three (9..11), and
    // dials four (9..12). Any other type leaves last at -1, so the loop does nothing and the
    // function returns false.
    switch (areaTypeOf(areaName)) {
    case AreaType::Text:
    case AreaType::Timer:
        last = 9;
        break;
    case AreaType::Clock:
        last = 11;
        break;
    case AreaType::Dial:
        last = 12;
        break;
    default:
        break;
    }
    bool changed = false;
    for (int i = 9; i <= last; ++i) {
        if (r.b[static_cast<std::size_t>(i)] != 1) {
            r.b[static_cast<std::size_t>(i)] = 1;
            changed = true;
        }
    }
    return changed;
}

} // namespace brixel
