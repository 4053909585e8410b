// Encoders of the areas the card draws from separately placed parts or one fixed page: digital
// clocks, dials and the timer.

#include "base/BigEndian.h"
#include "base/Gb18030.h"
#include "cardimage/CardImageFormat.h"
#include "cardimage/Encoders.h"
#include "cardimage/ParamBlocks.h"
#include "model/AppState.h"
#include "model/Tables.h"
#include "render/Fonts.h"
#include "render/LedColours.h"
#include "render/Surface.h"

#include <QDateTime>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace brixel::cardimage {

namespace {

constexpr QRgb kBackground = 0xFF000000;
constexpr QRgb kNameRed = 0xFFFF0000;

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

// ---- texts of the clock parts -----------------------------------------------------------

QString two(int v) {
    return QString::asprintf("%.2d", v);
}
QString four(int v) {
    return QString::asprintf("%.4d", v);
}

// Date format 0..14; anything else is `other`.
QString dateText(int format, const QDate& d, const QString& other) {
    const QString Y = four(d.year()), y = two(d.year() % 100), M = two(d.month()), D = two(d.day());
    switch (format) {
    case 0:
        return Y + "-" + M + "-" + D;
    case 1:
        return Y + "/" + M + "/" + D;
    case 2:
        return Y + "." + M + "." + D;
    case 3:
        return M + "-" + D + "-" + Y;
    case 4:
        return M + "/" + D + "/" + Y;
    case 5:
        return M + "." + D + "." + Y;
    case 6:
        return D + "-" + M + "-" + Y;
    case 7:
        return D + "/" + M + "/" + Y;
    case 8:
        return D + "." + M + "." + Y;
    case 9:
        return Y + u8("年") + M + u8("月") + D + u8("日");
    case 10:
        return y + u8("年") + M + u8("月") + D + u8("日");
    case 11:
        return M + u8("月") + D + u8("日");
    case 12:
        return y + "-" + M + "-" + D;
    case 13:
        return y + "/" + M + "/" + D;
    case 14:
        return y + "." + M + "." + D;
    default:
        return other;
    }
}

// Weekday format 0 "星期X", 1 "周X"; anything else a blank.
QString weekText(int format, const QDate& d) {
    static const std::array<const char*, 7> days = {"日", "一", "二", "三", "四", "五", "六"};
    const QString day = u8(days[static_cast<std::size_t>(d.dayOfWeek() % 7)]); // Sunday first
    switch (format) {
    case 0:
        return u8("星期") + day;
    case 1:
        return u8("周") + day;
    default:
        return " ";
    }
}

QString timeText(int format, const QTime& t) {
    const QString H = two(t.hour()), M = two(t.minute()), S = two(t.second());
    switch (format) {
    case 0:
        return H + ":" + M + ":" + S;
    case 1:
        return H + u8("时") + M + u8("分") + S + u8("秒");
    case 2:
        return H + ":" + M;
    case 3:
        return H + u8("时") + M + u8("分");
    default:
        return " ";
    }
}

// ---- shared ------------------------------------------------------------------------------

// A text with its 8-bit width and height: the card's records hold them modulo 256.
struct Measured {
    QString text;
    int w = 0;
    int h = 0;
};

Measured measure(const QFont& font, const QString& text) {
    const QSize e = textExtent(font, text);
    return {text, e.width() & 0xFF, e.height() & 0xFF};
}

void putRect(std::uint8_t* rec, int top, int height, int left, int right) {
    putBe16(rec + kRecTop, static_cast<std::uint16_t>(top));
    putBe16(rec + kRecHeight, static_cast<std::uint16_t>(height));
    putBe16(rec + kRecLeft, static_cast<std::uint16_t>(left));
    putBe16(rec + kRecRight, static_cast<std::uint16_t>(right));
}

SlotImage& slotOf(AppState& state, int s) {
    return state.slotImages[static_cast<std::size_t>(std::clamp(s, 0, kSlotCount))];
}

QRgb recordColour(std::uint8_t index) {
    return index == kAbsent ? ledColour(1) : ledColour(index);
}

void drawText(Surface& surface, const QFont& font, QRgb colour, int x, int y, const QString& text) {
    surface.setFont(font);
    surface.setFontColour(colour);
    surface.setClearBrush();
    surface.textOut(x, y, text);
}

int centred(int room, int w) {
    return std::max(0, (room - w) / 2);
}
int bottom(int room, int h) {
    return std::max(0, room - h);
}

// ---- clock -------------------------------------------------------------------------------

struct ClockPart {
    Measured m;
    QRgb colour = 0;
    std::size_t record = 0; // 0 date, 1 week, 2 time
    int x = 0;
    int y = 0;
};

} // namespace

Encoded encodeClock(AppState& state, int p, int a, int s, const EncodeContext&) {
    const AreaRecord& r = state.model.area(p, a);
    const int W = std::max(r.width(), 1);
    const int H = std::max(int(r.height()), 1);
    SlotImage& slot = slotOf(state, s);
    slot.left = r.left();
    slot.top = r.top();
    Surface surface(W, H);
    surface.fill(kBackground);
    if (s < 6 || s > 8 || state.programParamBlocks.size() < kBlocksSize) {
        slot.image = surface.takeImage();
        return {0, QSize(W, H)};
    }
    std::uint8_t* base = blockOf(state, p) + kClockParts + kClockStride * static_cast<std::size_t>(s - 6);

    const QFont font = ledFont(kSongTi, state.model.font(p, a).sizeIndex() + kPartSizeBase, slot.fontStyle);
    const QDateTime now = state.now();
    ClockPart date{measure(font, dateText(r.variant(), now.date(), " ")), ledColour(r.b[9]), 0};
    ClockPart week{measure(font, weekText(r.stay(), now.date())), ledColour(r.b[10]), 1};
    ClockPart time{measure(font, timeText(r.clearEffect(), now.time())), ledColour(r.b[11]), 2};
    const int wS = measure(font, "-").w;
    const int parts = r.selector();
    const int layout = r.layout();

    if (parts == 0) {
        // Nothing chosen: the area's name, so that the user sees which clock it is.
        drawText(surface, font, kNameRed, 0, 0, QString::fromStdString(state.model.name(p, a)));
        slot.image = surface.takeImage();
        return {0, QSize(W, H)};
    }

    std::vector<ClockPart> drawn;
    int needW = 0;
    switch (parts) {
    case 1:
    case 2:
    case 4: {
        ClockPart only = parts == 1 ? date : parts == 2 ? week : time;
        drawn = {only};
        needW = only.m.w;
        break;
    }
    case 3:   // date + weekday
    case 5: { // date + time
        ClockPart second = parts == 3 ? week : time;
        if (layout == 0) {
            second.x = date.m.w + wS;
            needW = date.m.w + wS + second.m.w;
        } else {
            date.x = centred(W, date.m.w);
            second.x = centred(W, second.m.w);
            second.y = bottom(H, second.m.h);
            needW = std::max(date.m.w, second.m.w);
        }
        drawn = {date, second};
        break;
    }
    case 6: // weekday + time
        if (layout == 0 || layout == 1) {
            time.x = week.m.w + wS;
            needW = week.m.w + wS + time.m.w;
        } else {
            week.x = centred(W, week.m.w);
            time.x = centred(W, time.m.w);
            time.y = bottom(H, time.m.h);
            needW = std::max(week.m.w, time.m.w);
        }
        drawn = {week, time};
        break;
    case 7:
        if (layout == 0) {
            week.x = date.m.w + wS;
            time.x = date.m.w + week.m.w + 2 * wS;
            needW = date.m.w + week.m.w + time.m.w + 2 * wS;
        } else if (layout == 1) {
            date.x = centred(W, date.m.w);
            week.x = std::max(0, (W - week.m.w - time.m.w - wS) / 2);
            week.y = bottom(H, week.m.h);
            time.x = week.x + week.m.w + wS;
            time.y = week.y;
            needW = std::max(date.m.w, week.m.w + wS + time.m.w);
        } else {
            date.x = centred(W, date.m.w);
            week.x = centred(W, week.m.w);
            week.y = std::max(0, (H - week.m.h) / 2);
            time.x = centred(W, time.m.w);
            time.y = bottom(H, time.m.h);
            needW = std::max(date.m.w, week.m.w);
        }
        drawn = {date, week, time};
        break;
    default: // 8 and above: nothing is drawn
        break;
    }

    // A clock narrower or lower than its texts gets a bitmap as large as they are, so that no
    // part the card is told about is cut.
    int needH = 0;
    for (const ClockPart& part : drawn)
        needH = std::max(needH, part.m.h);
    surface.resize(std::max(W, needW), std::max(H, needH));
    for (const ClockPart& part : drawn) {
        drawText(surface, font, part.colour, part.x, part.y, part.m.text);
        putRect(base + kRecordSize * part.record, slot.top + part.y, part.m.h, slot.left + part.x,
                slot.left + part.x + part.m.w - 1);
    }
    slot.image = surface.takeImage();
    return {0, QSize(W, H)};
}

namespace {

// ---- dial --------------------------------------------------------------------------------

struct DialGeometry {
    int cx = 0, cy = 0, r = 0;
    // The point at angle `theta` (clockwise from 12 o'clock) and distance d; halves round to even.
    QPoint at(double theta, double d) const {
        return {cx + static_cast<int>(std::nearbyint(d * std::sin(theta))),
                cy - static_cast<int>(std::nearbyint(d * std::cos(theta)))};
    }
};

void fivePixels(Surface& s, QPoint p, QRgb c) {
    s.setPixel(p.x(), p.y(), c);
    s.setPixel(p.x() - 1, p.y(), c);
    s.setPixel(p.x() + 1, p.y(), c);
    s.setPixel(p.x(), p.y() - 1, c);
    s.setPixel(p.x(), p.y() + 1, c);
}

void drawMarks(Surface& s, const DialGeometry& g, int style, int H, QRgb colour) {
    static const std::array<const char*, 12> arabic = {"12", "1", "2", "3", "4",  "5",
                                                       "6",  "7", "8", "9", "10", "11"};
    static const std::array<const char*, 12> roman = {"XII", "I",   "II",   "III", "IV", "V",
                                                      "VI",  "VII", "VIII", "IX",  "X",  "XI"};
    if (style > 5)
        style = 0;
    const QFont numerals = ledFont(kSongTi, H <= 64 ? 5 : H <= 96 ? 6 : 8);
    for (int i = 0; i < 12; ++i) {
        const double theta = i * std::numbers::pi / 6;
        const QPoint pt = g.at(theta, g.r);
        switch (style) {
        case 0:
        case 5:
            fivePixels(s, pt, colour);
            break;
        case 1: {
            const QPoint from = g.at(theta, g.r - 5);
            s.setPen(colour, 2);
            s.moveTo(from.x(), from.y());
            s.lineTo(pt.x(), pt.y());
            break;
        }
        case 2:
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    s.setPixel(pt.x() + dx, pt.y() + dy, colour);
            break;
        default: { // 3 arabic, 4 roman numerals
            const QString text =
                u8(style == 3 ? arabic[static_cast<std::size_t>(i)] : roman[static_cast<std::size_t>(i)]);
            const QSize e = textExtent(numerals, text);
            const int w = e.width(), h = e.height();
            QPoint at(pt.x() - w / 2, pt.y() - h / 2);
            if (i == 0)
                at = {pt.x() - w / 2, pt.y() - 1};
            else if (i == 3)
                at = {pt.x() - w + 1, pt.y() - h / 2};
            else if (i == 6)
                at = {pt.x() - w / 2, pt.y() - h + 2};
            else if (i == 9)
                at = {pt.x() - 1, pt.y() - h / 2};
            else if (i == 8 && style == 4)
                at = {pt.x() - 3, pt.y() - h / 2};
            drawText(s, numerals, colour, at.x(), at.y(), text);
            break;
        }
        }
    }
    if (style == 5)
        for (int m = 0; m < 60; ++m) {
            const QPoint pt = g.at(m * std::numbers::pi / 30, g.r);
            s.setPixel(pt.x(), pt.y(), colour);
        }
}

// Bytes 1..8 of a dial's date or weekday record, relative to the slot image.
void putDialRect(std::uint8_t* rec, int x, int y, int w, int h, int W, int H) {
    const int height = y + h > H ? H - y : h;
    const int x2 = x + w > W ? W - w : x;
    putRect(rec, y, height, x, x2 + w - 1);
}

} // namespace

Encoded encodeDial(AppState& state, int p, int a, int s, const EncodeContext&) {
    const AreaRecord& r = state.model.area(p, a);
    const int b = borderWidth(state.model.areaBorder(p, a).pattern());
    const int W = r.width() - 2 * b;
    const int H = int(r.height()) - 2 * b;
    SlotImage& slot = slotOf(state, s);
    slot.left = r.left() + b;
    slot.top = r.top() + b;
    if (W <= 0 || H <= 0 || s < 9 || s > 10 || state.programParamBlocks.size() < kBlocksSize) {
        slot.image = W > 0 && H > 0 ? newLedImage(W, H) : QImage();
        return {W > 0 && H > 0 ? 1 : 0, QSize(std::max(W, 0), std::max(H, 0))};
    }
    Surface surface(W, H);
    surface.fill(kBackground);
    const std::size_t n = static_cast<std::size_t>(s - 9);
    std::uint8_t* block = blockOf(state, p);
    std::uint8_t* recD = block + kDialDate[n];
    std::uint8_t* recK = block + kDialWeek[n];

    DialGeometry g;
    g.cx = W / 2 - 1;
    g.cy = H / 2 - 1;
    g.r = std::min(g.cx, g.cy) - 1; // the border is outside the image already
    const std::uint8_t flags = r.selector();
    const int weekSize = r.layout(); // the weekday's size index, used as it is below
    const FontRecord& font = state.model.font(p, a);

    const std::string& text = state.model.text(p, a);
    if ((flags & 0x80) && !text.empty()) {
        const QFont f = ledFont(fontFamilyAt(state, font.fontIndex()), font.sizeIndex() + kPartSizeBase);
        const Measured m = measure(f, QString::fromStdString(text));
        drawText(surface, f, ledColour(r.b[10]), (W - m.w) / 2, (g.r - m.h) / 2, m.text);
    }

    const QDateTime now = state.now();
    int hd = 0;
    if (flags & 0x08) {
        const QFont f = ledFont(kSongTi, recD[kRecEffect]);
        const Measured m = measure(f, dateText(r.variant(), now.date(), QString()));
        const int x = centred(W, m.w);
        int y = (flags & 0x20) ? g.cy + (g.r - m.h - weekSize - 8) / 2 : g.cy + (g.r - m.h) / 2;
        y = std::max(y, g.cy + 2);
        drawText(surface, f, recordColour(recD[kRecColour]), x, y, m.text);
        putDialRect(recD, x, y, m.w, m.h, W, H);
        hd = m.h;
    }
    if (recK[0] == kWeekCode || recK[0] == kWeekCode + 1) {
        const QFont f = ledFont(kSongTi, recK[kRecEffect]);
        const Measured m = measure(f, weekText(recK[0] - kWeekCode, now.date()));
        const int x = centred(W, m.w);
        int y = (flags & 0x08) ? g.cy + hd + (g.r - hd - weekSize - 8) / 2 : g.cy + (g.r - m.h) / 2;
        if (y > g.cy + g.r)
            y = H - b - m.h - 3; // the border width counts although the image is inset already
        y = std::max(y, g.cy + 2);
        drawText(surface, f, recordColour(recK[kRecColour]), x, y, m.text);
        putDialRect(recK, x, y, m.w, m.h, W, H);
    }
    drawMarks(surface, g, flags & 7, H, ledColour(r.colour()));
    slot.image = surface.takeImage();
    return {1, QSize(W, H)};
}

namespace {

// ---- timer -------------------------------------------------------------------------------

// caltime: the span between now and "YYYY-MM-DD HH:MM:SS"; a text of another form, or one that
// names no moment, leaves the span as it was.
void caltime(AppState& state, const std::string& target) {
    if (target.size() < 19 || target[4] != '-' || target[10] != ' ' || target[13] != ':')
        return;
    const QDateTime when =
        QDateTime::fromString(QString::fromStdString(target.substr(0, 19)), "yyyy-MM-dd HH:mm:ss");
    if (!when.isValid())
        return;
    QDateTime now = state.now();
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    const std::int64_t secs = std::abs(now.secsTo(when));
    state.timerSpan = {secs / 86400, secs / 3600, secs / 60, secs};
}

QString unitNumber(std::int64_t v) {
    return QString::asprintf("%.2d", static_cast<int>(v >= 100 ? v % 100 : v));
}

} // namespace

Encoded encodeTimer(AppState& state, int p, int a, int s, const EncodeContext&) {
    const AreaRecord& r = state.model.area(p, a);
    const int b = borderWidth(state.model.areaBorder(p, a).pattern());
    const int W = r.width() - 2 * b;
    const int H = int(r.height()) - 2 * b;
    SlotImage& slot = slotOf(state, s);
    slot.left = r.left() + b;
    slot.top = r.top() + b;
    if (W <= 0 || H <= 0 || s != 11 || state.programParamBlocks.size() < kBlocksSize) {
        slot.image = W > 0 && H > 0 ? newLedImage(W, H) : QImage();
        return {W > 0 && H > 0 ? 1 : 0, QSize(std::max(W, 0), std::max(H, 0))};
    }
    Surface surface(W, H);
    surface.fill(kBackground);
    std::uint8_t* block = blockOf(state, p);
    std::uint8_t* textRec = block + kTimerText;
    std::uint8_t* countRec = block + kTimerCount;
    const QFont font = ledFont(kSongTi, state.model.font(p, a).sizeIndex() + kPartSizeBase);

    // Positions in the text are counted in bytes of its GB18030 form, as the file stores it.
    const std::string gb = toGb(state.model.text(p, a));
    caltime(state,
            fromGb(gb.substr(0, 10)) + " " + fromGb(gb.substr(std::min<std::size_t>(gb.size(), 10), 8)));
    const QString fixed = gb.size() > 18 ? QString::fromStdString(fromGb(gb.substr(18))) : QString();

    int x = 0, y = 0;
    const int layout = r.layout();
    if (!fixed.isEmpty() && (layout == 0 || layout == 1)) {
        const QSize e = textExtent(font, fixed);
        drawText(surface, font, recordColour(textRec[kRecColour]), 0, 0, fixed);
        putRect(textRec, slot.top, e.height(), slot.left, slot.left + e.width() - 1);
        if (layout == 0)
            x = e.width();
        else
            y = e.height();
    }
    putBe16(countRec + kRecTop, static_cast<std::uint16_t>(slot.top + y));
    putBe16(countRec + kRecLeft, static_cast<std::uint16_t>(slot.left + x));

    const QRgb colour = recordColour(countRec[kRecColour]);
    TimerSpan span = state.timerSpan;
    const std::uint8_t units = r.variant();
    bool drew = false;
    auto cell = [&](const char* widest, const QString& text) {
        x += textExtent(font, u8(widest)).width();
        drawText(surface, font, colour, x - textExtent(font, text).width(), y, text);
        drew = true;
    };
    if (units & 8) {
        span.hours -= 24 * span.days;
        span.minutes -= 1440 * span.days;
        span.seconds -= 86400 * span.days;
        const QString days = span.days < 1000 ? QString::number(span.days)
                                              : QString::asprintf("%.3d", static_cast<int>(span.days % 1000));
        cell("999天", days + u8("天"));
    }
    if (units & 4) {
        span.minutes -= 60 * span.hours;
        span.seconds -= 3600 * span.hours;
        cell("99小时", unitNumber(span.hours) + u8("小时"));
    }
    if (units & 2) {
        span.seconds -= 60 * span.minutes;
        cell("99分", unitNumber(span.minutes) + u8("分"));
    }
    if (units & 1)
        cell("99秒", unitNumber(span.seconds) + u8("秒"));

    const int countLeft = getBe16(countRec + kRecLeft);
    if (!drew) {
        putBe16(countRec + kRecHeight, 0);
        putBe16(countRec + kRecRight, static_cast<std::uint16_t>(countLeft));
    } else {
        // A count whose left edge is not the display's first column takes the fixed text's
        // recorded height (0xFFFF when none was recorded, which the clipping below brings to the
        // image's bottom); at the first column, the height of "99秒".
        const int height =
            countLeft != 0 ? getBe16(textRec + kRecHeight) : textExtent(font, u8("99秒")).height();
        putBe16(countRec + kRecHeight, static_cast<std::uint16_t>(height));
        putBe16(countRec + kRecRight, static_cast<std::uint16_t>(slot.left + x - 1));
    }

    // Both records are cut to the image, so that the part packer never reads outside it.
    for (std::uint8_t* rec : {textRec, countRec}) {
        if (rec[0] == kAbsent)
            continue;
        const int top = getBe16(rec + kRecTop), height = getBe16(rec + kRecHeight);
        const int left = getBe16(rec + kRecLeft), right = getBe16(rec + kRecRight);
        const int t = std::clamp(top, slot.top, slot.top + H - 1);
        const int bottomRow = std::clamp(top + height - 1, slot.top, slot.top + H - 1);
        putRect(rec, t, bottomRow - t + 1, std::clamp(left, slot.left, slot.left + W - 1),
                std::clamp(right, slot.left, slot.left + W - 1));
    }
    slot.image = surface.takeImage();
    return {1, QSize(W, H)};
}

} // namespace brixel::cardimage
