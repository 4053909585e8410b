#pragma once
// brixelctl frames: a GIF (or ".gix") or AVI file converted into the animation area's frame strip,
// so a clip can be checked before it goes on a sign and scripts can prepare content.

#include "cli/CliEnv.h"

namespace brixel {

// frames FILE.gif|FILE.avi --width W --height H [--colours 1|2] --out STRIP.bmp
// Writes the strip (W x N by H, unlit dots black, the LED colours of the colour count) and prints
// the number of frames. Exit 0 when written, 1 when the file is not a readable GIF or AVI, too
// large or the strip cannot be written, 2 for a usage error.
void addFramesCommand(CLI::App& app, CliEnv& env);

} // namespace brixel
