/*
 * Builds the texts of a digital clock's date, weekday and time, and places them in an area image.
 * The three text functions map format codes to strings, and placeClockParts turns measured text
 * extents into positions. renderClockArea reads the area's record, draws each placed part in its
 * own colour on a Surface, and stores the shown texts, joined with spaces, as the area's text. The
 * current time is read once per call, so all parts show the same moment.
 */
#include "render/ClockRenderer.h"

#include "render/AreaRenderers.h"
#include "render/Fonts.h"
#include "render/LedColours.h"
#include "render/Surface.h"

#include <algorithm>

namespace brixel {

namespace {

// Zero-pads on the left to the given width; longer numbers are not cut.
QString pad(int value, int width) {
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

} // namespace

QString clockDateText(int format, QDate date) {
    const QString Y = pad(date.year(), 4), y = pad(date.year() % 100, 2);
    const QString M = pad(date.month(), 2), D = pad(date.day(), 2);
    const QString nian = QString::fromUtf8("年"), yue = QString::fromUtf8("月"), ri = QString::fromUtf8("日");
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
        return Y + nian + M + yue + D + ri;
    case 10:
        return y + nian + M + yue + D + ri;
    case 11:
        return M + yue + D + ri;
    case 12:
        return y + "-" + M + "-" + D;
    case 13:
        return y + "/" + M + "/" + D;
    case 14:
        return y + "." + M + "." + D;
    default:
        return QStringLiteral(" ");
    }
}

QString clockWeekText(int format, QDate date) {
    static const char* const names[] = {"日", "一", "二", "三", "四", "五", "六"};
    // Qt's 7 for Sunday becomes 0, matching names, which start at Sunday.
    const int day = date.dayOfWeek() % 7; // Qt: 1 Monday .. 7 Sunday
    if (format == 0)
        return QString::fromUtf8("星期") + QString::fromUtf8(names[day]);
    if (format == 1)
        return QString::fromUtf8("周") + QString::fromUtf8(names[day]);
    return QStringLiteral(" ");
}

QString clockTimeText(int format, QTime time) {
    const QString H = pad(time.hour(), 2), M = pad(time.minute(), 2), S = pad(time.second(), 2);
    switch (format) {
    case 0:
        return H + ":" + M + ":" + S;
    case 1:
        return H + QString::fromUtf8("时") + M + QString::fromUtf8("分") + S + QString::fromUtf8("秒");
    case 2:
        return H + ":" + M;
    case 3:
        return H + QString::fromUtf8("时") + M + QString::fromUtf8("分");
    default:
        return QStringLiteral(" ");
    }
}

// centre and bottom clamp at 0, so a part wider or taller than the image starts at its left or top
// edge. On one line each part follows the previous one's width plus the width of "-" as a gap. On
// more lines, parts are centred across and the last sits against the bottom.
ClockPlacement placeClockParts(int parts, int layout, int W, int H, const ClockMetrics& m) {
    auto centre = [W](int w) { return std::max((W - w) / 2, 0); };
    auto bottom = [H](int h) { return std::max(H - h, 0); };
    ClockPlacement at;
    switch (parts) {
    case 1:
        at.date = QPoint(0, 0);
        break;
    case 2:
        at.week = QPoint(0, 0);
        break;
    case 4:
        at.time = QPoint(0, 0);
        break;
    case 3: // date + weekday
        if (layout == 0) {
            at.date = QPoint(0, 0);
            at.week = QPoint(m.wD + m.wS, 0);
        } else {
            at.date = QPoint(centre(m.wD), 0);
            at.week = QPoint(centre(m.wK), bottom(m.hK));
        }
        break;
    case 5: // date + time
        if (layout == 0) {
            at.date = QPoint(0, 0);
            at.time = QPoint(m.wD + m.wS, 0);
        } else {
            at.date = QPoint(centre(m.wD), 0);
            at.time = QPoint(centre(m.wT), bottom(m.hT));
        }
        break;
    case 6: // weekday + time: two lines keep them side by side
        if (layout == 2) {
            at.week = QPoint(centre(m.wK), 0);
            at.time = QPoint(centre(m.wT), bottom(m.hT));
        } else {
            at.week = QPoint(0, 0);
            at.time = QPoint(m.wK + m.wS, 0);
        }
        break;
    // For all three parts, layout 1 centres the date on top and the weekday and time together as
    // one bottom row, using the weekday's height for both. Layout 2 stacks three centred lines
    // with the weekday in the vertical middle. Any other layout is one line.
    case 7:
        if (layout == 1) {
            at.date = QPoint(centre(m.wD), 0);
            const int x = std::max((W - m.wK - m.wT - m.wS) / 2, 0);
            at.week = QPoint(x, bottom(m.hK));
            at.time = QPoint(x + m.wK + m.wS, bottom(m.hK));
        } else if (layout == 2) {
            at.date = QPoint(centre(m.wD), 0);
            at.week = QPoint(centre(m.wK), std::max((H - m.hK) / 2, 0));
            at.time = QPoint(centre(m.wT), bottom(m.hT));
        } else {
            at.date = QPoint(0, 0);
            at.week = QPoint(m.wD + m.wS, 0);
            at.time = QPoint(m.wD + m.wK + 2 * m.wS, 0);
        }
        break;
    default:
        break;
    }
    return at;
}

// Only slot codes 6 to 8 are drawn here.
bool renderClockArea(AppState& state, int p, int a, int s, SlotImage& out) {
    if (s < 6 || s > 8 || !ScreenModel::valid(p, a))
        return false;
    AreaRecord& r = state.model.area(p, a);
    const QRect rect = areaRect(r);
    out.left = rect.left();
    out.top = rect.top();
    Surface surface(rect.width(), rect.height());
    surface.fill(clockBackground(state));

    const int sizeIndex = state.model.font(p, a).sizeIndex();
    surface.setFont(ledFont(kSongTi, 8 + sizeIndex));

    const QDateTime now = state.now();
    // The record's fields serve as codes: variant is the date format, stay the weekday format,
    // clearEffect the time format and selector the parts bits.
    const QString D = clockDateText(r.variant(), now.date());
    const QString K = clockWeekText(r.stay(), now.date());
    const QString T = clockTimeText(r.clearEffect(), now.time());
    const int parts = r.selector();

    // With no parts, the image shows a name numbered from the slot code (6 gives 1), and the area
    // is reset to layout 0 with that name as its text.
    if (parts == 0) {
        const QString name = QString::fromUtf8("时钟") + QString::number(s - 5);
        surface.setFontColour(LedColourTable[1]);
        surface.textOut(0, 0, name);
        r.setLayout(0);
        state.model.text(p, a) = name.toStdString();
        out.image = surface.takeImage();
        return true;
    }

    // Extents are cut to 8 bits before placing, so a width of 300 is placed as 44.
    ClockMetrics m;
    const QSize d = surface.textExtent(D), k = surface.textExtent(K), t = surface.textExtent(T);
    m.wD = byte8(d.width());
    m.hD = byte8(d.height());
    m.wK = byte8(k.width());
    m.hK = byte8(k.height());
    m.wT = byte8(t.width());
    m.hT = byte8(t.height());
    m.wS = byte8(surface.textExtent(QStringLiteral("-")).width());
    const ClockPlacement at = placeClockParts(parts, r.layout(), rect.width(), rect.height(), m);

    QStringList shown;
    // Parts without a position are skipped and left out of the area's text.
    auto draw = [&](const std::optional<QPoint>& pos, const QString& text, int colour) {
        if (!pos)
            return;
        surface.setFontColour(ledColour(colour));
        surface.textOut(pos->x(), pos->y(), text);
        shown << text;
    };
    draw(at.date, D, r.colour());
    draw(at.week, K, r.effect());
    draw(at.time, T, r.speed());
    // When nothing was placed, as for parts above 7, the area's text is left as it was.
    if (!shown.isEmpty())
        state.model.text(p, a) = shown.join(QLatin1Char(' ')).toStdString();
    out.image = surface.takeImage();
    return true;
}

} // namespace brixel
