#pragma once
// What brixelctl's card commands share: the screen's project and parameters, a link session on
// the screen's port (or --port), an event loop until the command ends, and the system's texts.

#include "cli/CliEnv.h"

#include <functional>
#include <string>

namespace brixel {
class Project;
struct AppState;
namespace link {
class LinkSession;
}

struct LinkRun {
    int screenNo = 0;
    std::string port;      // --port: a device path or a COM name; empty: the screen's port
    bool renders = false;  // the command builds the card image (fonts needed)
    bool progress = false; // a progress line on a terminal
    // Called at the end with the stream the texts went to (the send's memory figures).
    std::function<void(const link::LinkSession&, std::ostream&)> after;
};

// Loads screen `run.screenNo`, then calls `start` (which starts one command of the session) and
// waits for the command's end. Prints the texts the editor would show: to out when the command
// succeeded, else to err. Returns the exit code (0 accepted, 1 anything else).
int runLinkCommand(CliEnv& env, const LinkRun& run,
                   const std::function<bool(link::LinkSession&, Project&, AppState&)>& start);

// The "--port DEVICE" option of the card commands.
CLI::Option* addPortOption(CLI::App& command, std::string& port);

} // namespace brixel
