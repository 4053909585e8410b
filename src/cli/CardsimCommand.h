#pragma once
// brixelctl cardsim: the virtual card on a pseudo-terminal, until interrupted.

#include "cli/CliEnv.h"

namespace brixel {

// cardsim [--model CODE] [--width W] [--height H] [--colours 1|2] [--store DIR] [--fault KIND]
// Prints the device path, then one line per command served.
void addCardsimCommand(CLI::App& app, CliEnv& env);

} // namespace brixel
