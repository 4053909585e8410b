#pragma once
// The "led.jm" file of the USB-disk export, laid out again from its rules: the 512-byte command
// header with the chosen control frames, the parameter blocks with their checksum padded to a
// multiple of 512 bytes, and the data image cut to the model's limit.

#include "exportcheck/ReferenceImage.h"

#include <QDateTime>

#include <cstdint>
#include <vector>

namespace brixel::xcheck {

// The values of "ini/ldtj.ini" and "ini/dskg.ini" (slider positions, hours and minutes).
struct ControlValues {
    int manualLevel = 7;
    int hour1 = 8, minute1 = 0, level1 = 7;
    int hour2 = 20, minute2 = 0, level2 = 4;
    int onHour = 8, onMinute = 0, offHour = 20, offMinute = 0;
};

struct JmChoice {
    enum class Brightness { None, Manual, Times };
    enum class OnOff { None, Set, Cancel };
    bool params = false;
    Brightness brightness = Brightness::None;
    OnOff onoff = OnOff::None;
    bool clock = false;
    int correctionSeconds = 0; // minutes * 60 + seconds, with the sign
};

// The level value sent for a slider position 0..7.
int brightnessLevelValue(int position);

// The clock frame (17 bytes) of screen `screenNo` for the local time `now` corrected by
// `correctionSeconds`.
std::vector<std::uint8_t> referenceClockFrame(int screenNo, const QDateTime& now, int correctionSeconds);

std::vector<std::uint8_t> buildReferenceLedJm(const ReferenceImage& image, const ScreenParams& params,
                                              const JmChoice& choice, const ControlValues& values,
                                              const QDateTime& now);

} // namespace brixel::xcheck
