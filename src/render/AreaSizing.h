#pragma once
// Clocks and timers are as large as their content: their size follows their settings and the text
// metrics of "宋体" at the chosen size.

#include <QSize>

#include <string>

namespace brixel {

struct AppState;
struct AreaRecord;

// Point size of a clock or timer size index (list "8".."24").
inline int clockPointSize(int sizeIndex) {
    return 8 + sizeIndex;
}

// The width and height a clock's shown parts need, before the minimum and the display's bounds.
QSize clockContentSize(const AreaRecord& r, int sizeIndex);
// The same for a timer; `text` is its AreaTexts (date, time, fixed text), `ownBorder` the width of
// the timer's own border.
QSize timerContentSize(const AreaRecord& r, const std::string& text, int sizeIndex, int ownBorder);

// Resize the area (p, a) to its content, kept inside the display less the programme's border;
// store `height` and `right`. Return the new size.
QSize resizeClock(AppState& state, int p, int a);
QSize resizeTimer(AppState& state, int p, int a);

} // namespace brixel
