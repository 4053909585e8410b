#pragma once
// brixelctl's control commands, one per menu command of the editor: clock, on, off, version,
// params, readback, address, onoff, brightness. They share one pattern (a frame, the card's
// answer, the system's text), so they are registered together.

#include "cli/CliEnv.h"

namespace brixel {

// Each: --screen N [--port DEVICE]; onoff also [--on HH:MM --off HH:MM | --cancel], brightness
// (--level 0..7 | --times HH:MM=L,HH:MM=L). Exit 0 when the card accepted, 1 otherwise.
void addControlCommands(CLI::App& app, CliEnv& env);

// "HH:MM" with hour 0..23 and minute 0..59.
bool parseHourMinute(const std::string& text, int& hour, int& minute);

} // namespace brixel
