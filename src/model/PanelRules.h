#pragma once
// What the properties panel writes into the records, without widgets: every edit of a field goes
// through one of these functions, so the rules can be tested without a window.

#include "model/ScreenModel.h"
#include "model/ScreenParams.h"

#include <optional>
#include <string>
#include <string_view>

namespace brixel {

// --- Screen and programme information -------------------------------------------------------

// "长*高" + width + "*" + height + ",   " + colour + ",   " + "当前屏号" + number
std::string screenSizeLine(const ScreenParams& params);
// The interface line: serial, network or USB.
std::string screenInterfaceLine(const ScreenParams& params);

// --- Text and graphic-text effects -----------------------------------------------------------

// Number of entry effects offered for a model (21 for model code 18, else 37).
int effectCountFor(int modelCode);
// Number of single-colour border patterns offered (5 for model code 18, else 27).
int singleColourPatternCountFor(int modelCode);

// Writes the chosen effect: effect, stay time and speed. Returns whether the stay time stays
// editable (it is not for effect 0).
bool applyEffect(AreaRecord& r, int effectIndex);
// An effect beyond the offered list is reset (text 5, graphic-text 13), in the record too.
void normaliseEffect(AreaRecord& r, int effectCount, int resetTo);

// --- Clock ------------------------------------------------------------------------------------

enum ClockPart { ClockDate = 0, ClockWeek = 1, ClockTime = 2 };
// Shows or hides a part: the selector bit, its format byte reset to 0 and its colour to 1.
void setClockPart(AreaRecord& r, ClockPart part, bool on);

// --- Dial -------------------------------------------------------------------------------------

void setDialFace(AreaRecord& r, int face);
// Background text on/off; off resets the text to "北京". The size index is 2 afterwards.
void setDialBackground(AreaRecord& r, FontRecord& f, std::string& text, bool on);
void setDialDate(AreaRecord& r, bool on);
void setDialDateFormat(AreaRecord& r, int format);
void setDialWeek(AreaRecord& r, bool on);
void setDialWeekFormat(AreaRecord& r, int format);
inline bool dialDateShown(const AreaRecord& r) {
    return (r.selector() & 0x08) != 0;
}
inline bool dialWeekShown(const AreaRecord& r) {
    return (r.selector() & 0x20) != 0;
}
inline bool dialBackgroundShown(const AreaRecord& r) {
    return (r.selector() & 0x80) != 0;
}
inline int dialFace(const AreaRecord& r) {
    return (r.selector() & 0x07) > 5 ? 0 : (r.selector() & 0x07);
}
inline constexpr int kDialTextMax = 20;

// --- Timer ------------------------------------------------------------------------------------

// Unit bits of `variant`: 3 days, 2 hours, 1 minutes, 0 seconds. Clearing the only set bit is
// refused (returns false, the record unchanged).
bool setTimerUnit(AreaRecord& r, int bit, bool on);
// Fixed-text box: on sets effect 85; off sets 0 and empties the fixed text.
void setTimerFixedText(AreaRecord& r, std::string& text, bool on);
inline bool timerFixedShown(const AreaRecord& r) {
    return r.effect() == 85;
}

struct TimerText {
    std::string date;  // "YYYY-MM-DD"
    std::string time;  // "HH:MM:SS"
    std::string fixed; // the rest
};
TimerText splitTimerText(std::string_view text);
std::string joinTimerText(const TimerText& t);

enum class DatePart { Year, Month, Day };
enum class TimePart { Hours, Minutes, Seconds };
// The part of the date or time field under a click at x pixels.
DatePart datePartAt(int x);
TimePart timePartAt(int x);
// The same by the cursor position (0 = before the first character) nearest to the click, for a
// field whose font does not match the pixel limits above.
DatePart datePartAtColumn(int column);
TimePart timePartAtColumn(int column);
// Steps one part by +1 or -1 within its range; a day beyond the month's length is lowered.
std::string stepDate(std::string_view date, DatePart part, int delta);
std::string stepTime(std::string_view time, TimePart part, int delta);
int daysInMonth(int year, int month);

// --- Programme play mode ----------------------------------------------------------------------

// Shown: playSeconds 0 or above 50000 becomes 200 (in the record too).
void normalisePlaySeconds(BorderRecord& header);
void setPlayMode(BorderRecord& header, int mode);
// The seconds field: 1..50000 is written; anything else is ignored (false).
bool setPlaySeconds(BorderRecord& header, std::string_view text);

// --- Border group -----------------------------------------------------------------------------

bool borderPatternValid(int pattern, int modelCode);

struct BorderView {
    bool on = false;
    bool multiColour = false; // "花色"
    int pattern = 1;          // single-colour list index
    int multiPattern = 1;     // multi-colour list index (pattern - 27)
    int motion = 0;
    int speed = 7;
    int step = 0;
    int colour = 1;
};
// What the border group shows; an invalid pattern is stored as 255 (no border).
BorderView showBorder(BorderRecord& record, int modelCode);
void borderOn(BorderRecord& record, bool programme);
void borderOff(BorderRecord& record);
void setBorderPattern(BorderRecord& record, int listIndex, bool multiColour);
// "纯色" / "花色" chosen.
void chooseSingleColourBorder(BorderRecord& record);
void chooseMultiColourBorder(BorderRecord& record);

// --- Position group ---------------------------------------------------------------------------

struct PositionContext {
    int displayWidth = 0;
    int displayHeight = 0;
    int border = 0; // B, the programme's border width
    bool dial = false;
};

// Parses a position field: digits only (an optional leading '-'); an empty field gives `empty`.
std::optional<int> parsePositionField(std::string_view text, int empty);

// Each returns true when the value was written; false leaves the record as it was and the field
// is to show the stored value again.
bool commitX(AreaRecord& r, std::string_view text, int widthField, const PositionContext& c);
bool commitY(AreaRecord& r, std::string_view text, int heightField, const PositionContext& c);
bool commitWidth(AreaRecord& r, std::string_view text, int xField, const PositionContext& c);
bool commitHeight(AreaRecord& r, std::string_view text, int yField, int xField, const PositionContext& c);

// --- Single colour ----------------------------------------------------------------------------

// On a single-colour screen every colour of an area is red (1). Returns true when a byte changed.
bool forceSingleColour(AreaRecord& r, std::string_view areaName);

} // namespace brixel
