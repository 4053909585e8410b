/*
 * Runs one card command as the editor would. It opens the home folder, selects the screen, builds
 * a LinkSession and gathers its texts through signals. It then calls start and waits in a local
 * event loop until finished, and finally prints the texts to out or err by outcome. Every
 * connection is made before start, so texts sent during start are not lost.
 */
#include "cli/LinkRunner.h"

#include "cli/ConsoleUi.h"
#include "link/LinkSession.h"
#include "model/AppState.h"
#include "model/Project.h"
#include "render/Fonts.h"

#include <QEventLoop>
#include <QGuiApplication>

#include <iostream>
#include <unistd.h>
#include <vector>

namespace brixel {

CLI::Option* addPortOption(CLI::App& command, std::string& port) {
    return command.add_option("--port", port,
                              "the card's serial port: a device path (/dev/ttyUSB0) or a COM name; default: "
                              "the screen's port");
}

int runLinkCommand(CliEnv& env, const LinkRun& run,
                   const std::function<bool(link::LinkSession&, Project&, AppState&)>& start) {
    auto app = ensureGuiApplication();
    AppState state;
    // Fonts are set up only for commands that render content.
    if (run.renders) {
        installFontSubstitutions();
        fillFontList(state);
    }
    ConsoleUi ui(env.err);
    Project project(env.home(), state, ui);
    project.start();
    const int pos = project.screenPosOf(run.screenNo);
    if (pos == 0) {
        env.err << "没有" << run.screenNo << "号显示屏\n";
        return 1;
    }
    project.select({pos, 0, 0});

    link::LinkSession session(env.home(), state);
    if (!run.port.empty())
        session.setDevice(QString::fromStdString(run.port));

    // The texts in the order the editor shows them; a box repeating the status line is one line,
    // even where the two differ only in a full-width comma.
    std::vector<std::string> texts;
    // Drops a text equal to the previous one once full-width commas become ASCII commas. "发送成功，"
    // followed by "发送成功," prints once, as the first.
    auto say = [&texts](const QString& t) {
        const auto words = [](QString s) { return s.replace(QChar(0xFF0C), QLatin1Char(',')); };
        if (texts.empty() || words(QString::fromStdString(texts.back())) != words(t))
            texts.push_back(t.toStdString());
    };
    std::string appended;
    // Progress appears only when err is the real stderr and a terminal, so redirected output has
    // no carriage-return lines.
    const bool terminal = run.progress && &env.err == &std::cerr && isatty(STDERR_FILENO);
    QEventLoop loop;
    bool done = false;
    QObject::connect(&session, &link::LinkSession::statusText, say);
    QObject::connect(&session, &link::LinkSession::information, say);
    QObject::connect(&session, &link::LinkSession::statusAppended,
                     [&appended](const QString& t) { appended += t.toStdString(); });
    if (terminal) {
        QObject::connect(&session, &link::LinkSession::progress,
                         [&env](int percent) { env.err << "\r发送 " << percent << "%" << std::flush; });
        QObject::connect(&session, &link::LinkSession::progressHidden,
                         [&env] { env.err << "\r发送 100%\n"; });
    }
    QObject::connect(&session, &link::LinkSession::finished, [&] {
        done = true;
        loop.quit();
    });
    if (!start(session, project, state)) {
        env.err << "brixelctl: another command is running\n";
        return 1;
    }
    // finished may already have fired inside start; done stops exec from waiting for a signal that
    // has passed.
    if (!done)
        loop.exec();

    const bool ok = session.lastOutcome().ok();
    std::ostream& to = ok ? env.out : env.err;
    for (const std::string& t : texts)
        to << t << '\n';
    if (run.after)
        run.after(session, to);
    // Appended status text always goes to err, after the texts and the after hook.
    if (!appended.empty())
        env.err << appended << '\n';
    return ok ? 0 : 1;
}

} // namespace brixel
