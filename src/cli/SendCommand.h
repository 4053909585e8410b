#pragma once
// brixelctl send: the editor's "发送" for one screen, over its serial port or --port.

#include "cli/CliEnv.h"

namespace brixel {

// send --screen N [--port DEVICE]. Exit 0 when the card took the programmes, 1 when it refused,
// did not answer or the port could not be used.
void addSendCommand(CLI::App& app, CliEnv& env);

} // namespace brixel
