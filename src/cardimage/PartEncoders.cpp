// Encoders of the areas the card draws from separately placed parts or one fixed page: digital
// clocks, dials and the timer. The texts, the clock's placement table, the dial's face and the
// timer's span are the renderers'; what differs for the card is here: black background, the
// records' sizes and colours, and the rectangles written into the parameter block.

#include "base/BigEndian.h"
#include "cardimage/CardImageFormat.h"
#include "cardimage/Encoders.h"
#include "cardimage/ParamBlocks.h"
#include "model/AppState.h"
#include "render/AreaRenderers.h"
#include "render/ClockRenderer.h"
#include "render/DialRenderer.h"
#include "render/Fonts.h"
#include "render/LedColours.h"
#include "render/Surface.h"
#include "render/TimerRenderer.h"

#include <QDateTime>

#include <algorithm>

namespace brixel::cardimage {

namespace {

constexpr QRgb kBackground = 0xFF000000; // the canvas colour

void putRect(std::uint8_t* rec, int top, int height, int left, int right) {
    putBe16(rec + kRecTop, static_cast<std::uint16_t>(top));
    putBe16(rec + kRecHeight, static_cast<std::uint16_t>(height));
    putBe16(rec + kRecLeft, static_cast<std::uint16_t>(left));
    putBe16(rec + kRecRight, static_cast<std::uint16_t>(right));
}

SlotImage& slotOf(AppState& state, int s) {
    return state.slotImages[static_cast<std::size_t>(std::clamp(s, 0, kSlotCount))];
}

// A record's colour, red when the record carries none (a one-colour screen).
QRgb recordColour(std::uint8_t index) {
    return index == kAbsent ? LedColourTable[1] : ledColour(index);
}

bool haveBlocks(const AppState& state) {
    return state.programParamBlocks.size() >= kBlocksSize;
}

// The slot image of an area drawn inside its own border: placed, black, W x H.
using Inset = AreaInset;

Inset insetOf(AppState& state, int p, int a, int s) {
    const Inset in = areaInset(state, p, a);
    SlotImage& slot = slotOf(state, s);
    slot.left = in.left;
    slot.top = in.top;
    return in;
}

Encoded blankPage(AppState& state, int s, const Inset& in) {
    slotOf(state, s).image = in.valid() ? newLedImage(in.width, in.height) : QImage();
    return {in.valid() ? 1 : 0, QSize(std::max(in.width, 0), std::max(in.height, 0))};
}

// Bytes 1..8 of a dial's date or weekday record, relative to the slot image.
void putDialRect(std::uint8_t* rec, const QRect& t, int W, int H) {
    const int height = t.y() + t.height() > H ? H - t.y() : t.height();
    const int x2 = t.x() + t.width() > W ? W - t.width() : t.x();
    putRect(rec, t.y(), height, t.x(), x2 + t.width() - 1);
}

} // namespace

Encoded encodeClock(AppState& state, int p, int a, int s, const EncodeContext&) {
    const AreaRecord& r = state.model.area(p, a);
    const QRect rect = areaRect(r);
    const int W = std::max(rect.width(), 1), H = std::max(rect.height(), 1);
    SlotImage& slot = slotOf(state, s);
    slot.left = rect.left();
    slot.top = rect.top();
    Surface surface(W, H);
    surface.fill(kBackground);
    if (s < 6 || s > 8 || !haveBlocks(state)) {
        slot.image = surface.takeImage();
        return {0, QSize(W, H)};
    }
    std::uint8_t* base = blockOf(state, p) + kClockParts + kClockStride * static_cast<std::size_t>(s - 6);
    surface.setFont(ledFont(kSongTi, state.model.font(p, a).sizeIndex() + kPartSizeBase, slot.fontStyle));
    surface.setClearBrush();

    const int parts = r.selector();
    if (parts == 0) {
        // Nothing chosen: the area's name, so that the user sees which clock it is.
        surface.setFontColour(LedColourTable[1]);
        surface.textOut(0, 0, QString::fromStdString(state.model.name(p, a)));
        slot.image = surface.takeImage();
        return {0, QSize(W, H)};
    }

    const QDateTime now = state.now();
    const QString texts[3] = {clockDateText(r.variant(), now.date()), clockWeekText(r.stay(), now.date()),
                              clockTimeText(r.clearEffect(), now.time())};
    QSize size[3];
    for (int i = 0; i < 3; ++i) {
        const QSize e = surface.textExtent(texts[i]);
        size[i] = QSize(byte8(e.width()), byte8(e.height()));
    }
    ClockMetrics m;
    m.wD = size[0].width();
    m.hD = size[0].height();
    m.wK = size[1].width();
    m.hK = size[1].height();
    m.wT = size[2].width();
    m.hT = size[2].height();
    m.wS = byte8(surface.textExtent(QStringLiteral("-")).width());
    const int layout = r.layout();
    const ClockPlacement at = placeClockParts(parts, layout, W, H, m);
    const std::optional<QPoint> where[3] = {at.date, at.week, at.time};

    // The width the texts need: one part, parts on one line, or the wider of stacked lines.
    int needW = 0, needH = 0;
    const bool date = at.date.has_value(), week = at.week.has_value(), time = at.time.has_value();
    const int shown = int(date) + int(week) + int(time);
    if (shown == 1)
        needW = date ? m.wD : week ? m.wK : m.wT;
    else if (shown == 3)
        needW = layout == 1   ? std::max(m.wD, m.wK + m.wS + m.wT)
                : layout == 2 ? std::max(m.wD, m.wK)
                              : m.wD + m.wK + m.wT + 2 * m.wS;
    else if (shown == 2) {
        const bool oneLine = date ? layout == 0 : layout != 2; // as the placement table has it
        const int w1 = date ? m.wD : m.wK, w2 = time ? m.wT : m.wK;
        needW = oneLine ? w1 + m.wS + w2 : std::max(w1, w2);
    }
    for (int i = 0; i < 3; ++i)
        if (where[i])
            needH = std::max(needH, size[i].height());
    // A clock narrower or lower than its texts gets a bitmap as large as they are, so that no
    // part the card is told about is cut.
    surface.resize(std::max(W, needW), std::max(H, needH));

    const std::uint8_t colours[3] = {r.b[9], r.b[10], r.b[11]};
    for (int i = 0; i < 3; ++i) {
        if (!where[i])
            continue;
        const QPoint pt = *where[i];
        surface.setFontColour(ledColour(colours[i]));
        surface.textOut(pt.x(), pt.y(), texts[i]);
        putRect(base + kRecordSize * static_cast<std::size_t>(i), slot.top + pt.y(), size[i].height(),
                slot.left + pt.x(), slot.left + pt.x() + size[i].width() - 1);
    }
    slot.image = surface.takeImage();
    return {0, QSize(W, H)};
}

Encoded encodeDial(AppState& state, int p, int a, int s, const EncodeContext&) {
    const Inset in = insetOf(state, p, a, s);
    if (!in.valid() || s < 9 || s > 10 || !haveBlocks(state))
        return blankPage(state, s, in);
    const AreaRecord& r = state.model.area(p, a);
    const FontRecord& f = state.model.font(p, a);
    const std::size_t n = static_cast<std::size_t>(s - 9);
    std::uint8_t* recD = blockOf(state, p) + kDialDate[n];
    std::uint8_t* recK = blockOf(state, p) + kDialWeek[n];
    const int flags = r.selector();
    const QDateTime now = state.now();

    DialFace face;
    face.style = flags & 7;
    face.dialColour = ledColour(r.colour());
    face.imageHeight = in.height;
    face.border = in.border; // the weekday's fall-back counts it although the image is inset
    face.backgroundText = QString::fromStdString(state.model.text(p, a));
    face.showBackground = (flags & 0x80) != 0 && !face.backgroundText.isEmpty();
    face.backgroundFamily = fontFamilyAt(state, f.fontIndex());
    face.backgroundPoints = f.sizeIndex() + kPartSizeBase;
    face.backgroundColour = ledColour(r.effect());
    // Date and weekday as the parameter block tells the card: its sizes and colours.
    face.showDate = (flags & 0x08) != 0;
    face.dateText = r.variant() < kDateFormats ? clockDateText(r.variant(), now.date()) : QString();
    face.datePoints = recD[kRecEffect];
    face.dateColour = recordColour(recD[kRecColour]);
    face.showWeek = recK[0] == kWeekCode || recK[0] == kWeekCode + 1;
    face.weekText = clockWeekText(recK[0] - kWeekCode, now.date());
    face.weekPoints = recK[kRecEffect];
    face.weekSizeIndex = r.layout();
    face.weekColour = recordColour(recK[kRecColour]);

    Surface surface(in.width, in.height);
    surface.fill(kBackground);
    // The border lies outside the image already: the radius does not lose it again.
    const DialFaceTexts drawn = drawDialFace(surface, face, dialGeometry(in.width, in.height, 0));
    if (face.showDate)
        putDialRect(recD, drawn.date, in.width, in.height);
    if (face.showWeek)
        putDialRect(recK, drawn.week, in.width, in.height); // bytes 1..8 only: 273..280 for dial 2
    slotOf(state, s).image = surface.takeImage();
    return {1, QSize(in.width, in.height)};
}

Encoded encodeTimer(AppState& state, int p, int a, int s, const EncodeContext&) {
    const Inset in = insetOf(state, p, a, s);
    if (!in.valid() || s != 11 || !haveBlocks(state))
        return blankPage(state, s, in);
    const AreaRecord& r = state.model.area(p, a);
    std::uint8_t* textRec = blockOf(state, p) + kTimerText;
    std::uint8_t* countRec = blockOf(state, p) + kTimerCount;
    Surface surface(in.width, in.height);
    surface.fill(kBackground);
    surface.setFont(ledFont(kSongTi, state.model.font(p, a).sizeIndex() + kPartSizeBase));
    surface.setClearBrush();

    const std::string& text = state.model.text(p, a);
    computeTimerSpan(state, timerTargetText(text));
    const QString fixed = QString::fromStdString(timerFixedText(text));

    // The fixed text is drawn and stepped over whether or not the card is told to show it.
    int x = 0, y = 0;
    const int layout = r.layout();
    if (!fixed.isEmpty() && (layout == 0 || layout == 1)) {
        const QSize e = surface.textExtent(fixed);
        surface.setFontColour(recordColour(textRec[kRecColour]));
        surface.textOut(0, 0, fixed);
        putRect(textRec, in.top, e.height(), in.left, in.left + e.width() - 1);
        if (layout == 0)
            x = e.width();
        else
            y = e.height();
    }
    const int countLeft = in.left + x;
    putBe16(countRec + kRecTop, static_cast<std::uint16_t>(in.top + y));
    putBe16(countRec + kRecLeft, static_cast<std::uint16_t>(countLeft));

    surface.setFontColour(recordColour(countRec[kRecColour]));
    const std::vector<TimerUnit> units = timerUnits(state.timerSpan, r.variant());
    for (const TimerUnit& unit : units) {
        x += surface.textExtent(unit.cell).width();
        surface.textOut(x - surface.textExtent(unit.text).width(), y, unit.text);
    }
    if (units.empty()) {
        putBe16(countRec + kRecHeight, 0);
        putBe16(countRec + kRecRight, static_cast<std::uint16_t>(countLeft));
    } else {
        // A count whose left edge is not the display's first column takes the fixed text's
        // recorded height (0xFFFF when none was recorded, which the clipping below brings to the
        // image's bottom); at the first column, the height of "99秒".
        const int height = countLeft != 0 ? getBe16(textRec + kRecHeight)
                                          : surface.textExtent(QString::fromUtf8("99秒")).height();
        putBe16(countRec + kRecHeight, static_cast<std::uint16_t>(height));
        putBe16(countRec + kRecRight, static_cast<std::uint16_t>(in.left + x - 1));
    }

    // Both records are cut to the image, so that the part packer never reads outside it.
    for (std::uint8_t* rec : {textRec, countRec}) {
        if (rec[0] == kAbsent)
            continue;
        const int top = getBe16(rec + kRecTop), height = getBe16(rec + kRecHeight);
        const int left = getBe16(rec + kRecLeft), right = getBe16(rec + kRecRight);
        const int t = std::clamp(top, in.top, in.top + in.height - 1);
        const int bottom = std::clamp(top + height - 1, in.top, in.top + in.height - 1);
        putRect(rec, t, bottom - t + 1, std::clamp(left, in.left, in.left + in.width - 1),
                std::clamp(right, in.left, in.left + in.width - 1));
    }
    slotOf(state, s).image = surface.takeImage();
    return {1, QSize(in.width, in.height)};
}

} // namespace brixel::cardimage
