#pragma once
// brixelctl preview: the editor's preview of a screen, written as an animated GIF.

#include "cli/CliEnv.h"

namespace brixel {

// preview --screen N [--programme K] --seconds S --out FILE.gif [--at "YYYY-MM-DD HH:MM:SS"] [--seed N]
// Plays 50 * S ticks as the editor's preview does (each run is a first preview after the program
// starts): without --programme the programmes of the screen in turn, with it that programme
// alone. --at is the local time the clocks, dials and timers start from, advancing 20 ms a tick
// (now, without it); --seed fixes the random effect's choices.
// Exit 0 when written, 1 when the screen or programme is unknown or the file cannot be written,
// 2 for a usage error.
void addPreviewCommand(CLI::App& app, CliEnv& env);

} // namespace brixel
