/*
 * Registers brixelctl send, which runs one LinkSession::send of the loaded project through
 * runLinkCommand, with card rendering and a progress line switched on.
 */
#include "cli/SendCommand.h"

#include "cli/ExportCommand.h"
#include "cli/LinkRunner.h"
#include "link/LinkSession.h"

#include <memory>

namespace brixel {

void addSendCommand(CLI::App& app, CliEnv& env) {
    auto run = std::make_shared<LinkRun>();
    CLI::App* cmd = app.add_subcommand("send", "send a screen's programmes to its controller card");
    addScreenOption(*cmd, run->screenNo);
    addPortOption(*cmd, run->port);
    cmd->callback([&env, run] {
        run->renders = true;
        run->progress = true;
        run->after = [](const link::LinkSession& session, std::ostream& to) {
            // The memory figures are printed only when the last gauge reports a positive limit.
            if (session.lastGauge().limit > 0)
                printMemoryGauge(session.lastGauge(), to);
        };
        env.exitCode = runLinkCommand(env, *run, [](link::LinkSession& session, Project& project, AppState&) {
            return session.send(project);
        });
    });
}

} // namespace brixel
