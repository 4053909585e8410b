#pragma once
// brixelctl set: fields of a programme or an area written as the properties panel writes them.

#include "cli/CliEnv.h"

namespace brixel {

// set --screen N --programme K [--area NAME] FIELD=VALUE...
// The pairs are applied in order through the panel's rules; the first refused one prints its
// message and ends the command with exit 1, nothing saved. Otherwise the programme file is saved
// as the editor saves it. --help lists every field (generated from the field table).
void addSetCommand(CLI::App& app, CliEnv& env);

} // namespace brixel
