#pragma once
// brixelctl show: every field of a screen, programme or area node by its key.

#include "cli/CliEnv.h"

namespace brixel {

// show --screen N [--programme K [--area NAME]] [--json]
// A programme or an area prints one line "key=value" per field (a list value as its index and,
// in parentheses, the list's entry); a screen prints its parameters. --json prints one object.
void addShowCommand(CLI::App& app, CliEnv& env);

} // namespace brixel
