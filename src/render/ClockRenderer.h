#pragma once
// The texts and the placement of a digital clock's parts; shared by the canvas renderer and the
// clock encoder of the card image.

#include <QDate>
#include <QPoint>
#include <QString>
#include <QTime>

#include <optional>

namespace brixel {

// Date text of a date format 0..14; any other code gives " ".
QString clockDateText(int format, QDate date);
// Weekday text: 0 "星期X", 1 "周X", Sunday first; any other format gives " ".
QString clockWeekText(int format, QDate date);
// Time text of a time format 0..3 (24-hour); any other format gives " ".
QString clockTimeText(int format, QTime time);

// Text extents kept as 8-bit values, as the clock measures them.
struct ClockMetrics {
    int wD = 0, hD = 0; // date
    int wK = 0, hK = 0; // weekday
    int wT = 0, hT = 0; // time
    int wS = 0;         // width of "-", the gap between parts on one line
};

struct ClockPlacement {
    std::optional<QPoint> date, week, time;
};

// Where the shown parts (bit 0 date, bit 1 weekday, bit 2 time) go in a W x H image for a layout
// (0 one line, 1 two lines, 2 several lines). Parts 0 and values above 7 place nothing.
ClockPlacement placeClockParts(int parts, int layout, int width, int height, const ClockMetrics& m);

// A value as the clock keeps its metrics.
inline int byte8(int value) {
    return value & 0xFF;
}

} // namespace brixel
