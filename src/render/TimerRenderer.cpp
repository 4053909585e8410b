/*
 * Renders timer areas. The area text holds a target date, a time and fixed text; timerSpanBetween
 * measures the distance from now in whole seconds. timerUnits splits that span into the day, hour,
 * minute and second fields chosen by a bitmask. renderTimerArea draws the fixed text followed by
 * each field right-aligned in a fixed-width cell. computeTimerSpan stores the span in
 * state.timerSpan, which renderTimerArea then reads back.
 */
#include "render/TimerRenderer.h"

#include "base/Gb18030.h"
#include "render/AreaRenderers.h"
#include "render/Fonts.h"
#include "render/LedColours.h"
#include "render/Surface.h"

#include <algorithm>
#include <cstdlib>

namespace brixel {

namespace {

// Reads exactly count decimal digits starting at from; running past the end or meeting a non-digit
// fails.
bool digitsAt(std::string_view text, std::size_t from, std::size_t count, int& value) {
    value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        if (i >= text.size() || text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// Local date and time as plain calendar values: the span counts calendar seconds, unaffected by
// daylight-saving changes in between.
qint64 plainMsecs(QDate date, QTime time) {
    return QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
}

// Characters of the record text counted as the files count them (GBK bytes).
std::string gbPart(const std::string& text, std::size_t from, std::size_t count) {
    // Offsets are GBK byte positions, so a multi-byte character counts as its byte length. A start
    // past the end gives empty text.
    const std::string gb = toGb(text);
    if (from >= gb.size())
        return {};
    return fromGb(gb.substr(from, count));
}

QString twoDigits(std::int64_t value) {
    // Values of 100 and more keep their last two digits. Example: 125 shows "25", and 7 shows
    // "07".
    if (value >= 100)
        value %= 100;
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

} // namespace

bool timerSpanBetween(std::string_view text, const QDateTime& now, TimerSpan& span) {
    // Only the exact form "dddd-dd-dd dd:dd:ss" with 19 characters is accepted. On every failure
    // the span is left unwritten.
    if (text.size() < 19 || text[4] != '-' || text[10] != ' ' || text[13] != ':')
        return false;
    int year, month, day, hour, minute, second;
    if (!digitsAt(text, 0, 4, year) || !digitsAt(text, 5, 2, month) || text[7] != '-' ||
        !digitsAt(text, 8, 2, day) || !digitsAt(text, 11, 2, hour) || !digitsAt(text, 14, 2, minute) ||
        text[16] != ':' || !digitsAt(text, 17, 2, second) || text.size() != 19)
        return false;
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return false;
    // The absolute difference makes past and future targets give the same positive span.
    const qint64 ms = std::llabs(plainMsecs(date, time) - plainMsecs(now.date(), now.time()));
    const qint64 seconds = ms / 1000;
    // Each field is a total, not a remainder. Example: 93,784 seconds gives days 1, hours 26,
    // minutes 1563, seconds 93784; timerUnits takes out the larger units.
    span.days = seconds / 86400;
    span.hours = seconds / 3600;
    span.minutes = seconds / 60;
    span.seconds = seconds;
    return true;
}

bool computeTimerSpan(AppState& state, std::string_view text) {
    return timerSpanBetween(text, state.now(), state.timerSpan);
}

std::string timerTargetText(const std::string& areaText) {
    // Rejoins the stored date (bytes 0..9) and time (bytes 10..17) with a space into the
    // 19-character form the parser expects.
    return gbPart(areaText, 0, 10) + " " + gbPart(areaText, 10, 8);
}

std::string timerFixedText(const std::string& areaText) {
    return gbPart(areaText, 18, std::string::npos);
}

// Bits 8, 4, 2 and 1 select days, hours, minutes and seconds. An unselected larger unit rolls into
// the next selected one. Example: 93,784 s with bits 7 gives 26 hours, 03 minutes, 04 seconds;
// with bit 8 added, 1 day, 02 hours, 03 minutes, 04 seconds.
std::vector<TimerUnit> timerUnits(const TimerSpan& span, int units) {
    std::int64_t hours = span.hours, minutes = span.minutes, seconds = span.seconds;
    std::vector<TimerUnit> out;
    if (units & 8) {
        hours -= 24 * span.days;
        minutes -= 1440 * span.days;
        seconds -= 86400 * span.days;
        // Counts of 1000 days and more keep the last three digits, zero-padded.
        const QString number = span.days < 1000
                                   ? QString::number(span.days)
                                   : QString::number(span.days % 1000).rightJustified(3, QLatin1Char('0'));
        out.push_back({number + QString::fromUtf8("天"), QString::fromUtf8("999天")});
    }
    if (units & 4) {
        minutes -= 60 * hours;
        seconds -= 3600 * hours;
        out.push_back({twoDigits(hours) + QString::fromUtf8("小时"), QString::fromUtf8("99小时")});
    }
    if (units & 2) {
        seconds -= 60 * minutes;
        out.push_back({twoDigits(minutes) + QString::fromUtf8("分"), QString::fromUtf8("99分")});
    }
    if (units & 1)
        out.push_back({twoDigits(seconds) + QString::fromUtf8("秒"), QString::fromUtf8("99秒")});
    return out;
}

bool renderTimerArea(AppState& state, int p, int a, int s, SlotImage& out) {
    // Only slot kind 11 with a valid area renders; otherwise out is left untouched.
    if (s != 11 || !ScreenModel::valid(p, a))
        return false;
    const AreaRecord& r = state.model.area(p, a);
    const QRect rect = areaRect(r);
    out.left = rect.left();
    out.top = rect.top();
    Surface surface(rect.width(), rect.height());
    surface.fill(clockBackground(state));
    const int sizeIndex = state.model.font(p, a).sizeIndex();
    surface.setFont(ledFont(kSongTi, 8 + sizeIndex));
    surface.setFontColour(ledColour(r.colour()));

    const std::string& text = state.model.text(p, a);
    // The span is recomputed from the current time on every render; an unparsable target keeps the
    // previous span.
    computeTimerSpan(state, timerTargetText(text));
    const QString fixed = QString::fromStdString(timerFixedText(text));

    const int b = ownBorderWidth(state, p, a);
    int x = b, y = b;
    if (!fixed.isEmpty()) {
        surface.textOut(x, y, fixed);
        const QSize e = surface.textExtent(fixed);
        // Layout 0 puts the units to the right of the fixed text; any other layout puts them below
        // it.
        if (r.layout() == 0)
            x += e.width();
        else
            y += e.height();
    }
    // Each number right-aligned in a cell as wide as its widest form.
    for (const TimerUnit& unit : timerUnits(state.timerSpan, r.variant())) {
        // x advances by the widest form of the unit and the text is drawn ending there, so digits
        // stay put as their widths change.
        x += surface.textExtent(unit.cell).width();
        surface.textOut(x - surface.textExtent(unit.text).width(), y, unit.text);
    }
    out.image = surface.takeImage();
    return true;
}

} // namespace brixel
