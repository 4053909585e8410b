#pragma once
// The count-down / count-up timer: the span to its target and the texts of its units. Shared by
// the canvas renderer and the timer encoder of the card image.

#include "model/AppState.h"

#include <QDateTime>
#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace brixel {

// Sets state.timerSpan from a target "YYYY-MM-DD HH:MM:SS" to the whole days, hours, minutes and
// seconds between now and then (each a total count, whichever of the two is later). A text without
// "-" at character 5, a blank at 11 and ":" at 14, or that names no real moment, leaves the span
// as it was. Returns whether the span was set.
bool computeTimerSpan(AppState& state, std::string_view text);

// The same computation for a given now.
bool timerSpanBetween(std::string_view text, const QDateTime& now, TimerSpan& span);

// The parts of a timer's AreaTexts: "YYYY-MM-DD HH:MM:SS" and the fixed text (characters 19 on).
std::string timerTargetText(const std::string& areaText);
std::string timerFixedText(const std::string& areaText);

// One unit of the count: the text drawn, right-aligned in a cell as wide as `cell`.
struct TimerUnit {
    QString text;
    QString cell;
};

// The units shown by `units` (bit 3 days, 2 hours, 1 minutes, 0 seconds) for a span, each larger
// shown unit taken out of the smaller ones.
std::vector<TimerUnit> timerUnits(const TimerSpan& span, int units);

} // namespace brixel
