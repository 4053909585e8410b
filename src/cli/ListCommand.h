#pragma once
// brixelctl list [--json]: the tree as the editor shows it, or as JSON with the areas' contents.

#include "cli/CliEnv.h"

namespace brixel {

void addListCommand(CLI::App& app, CliEnv& env);

} // namespace brixel
