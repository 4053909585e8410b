/*
 * Builds the brixelctl CLI11 application, registers every subcommand against one shared CliEnv,
 * and parses the arguments once. Subcommand callbacks run inside parse() and report through
 * env.exitCode, which is returned unless parsing threw. Help, version and parse errors arrive as
 * CLI11 exceptions and map to exit codes 0 or 2. Before parsing, a scan finds the first bare word
 * and refuses an unknown command by name. The "import" subcommand is defined here as well.
 */
#include "cli/Commands.h"

#include "cli/CardsimCommand.h"
#include "cli/CliEnv.h"
#include "cli/ContentCommands.h"
#include "cli/ContentSession.h"
#include "cli/ControlCommands.h"
#include "cli/ExportCommand.h"
#include "cli/FramesCommand.h"
#include "cli/ListCommand.h"
#include "cli/NodeCommands.h"
#include "cli/PreviewCommand.h"
#include "cli/SendCommand.h"
#include "cli/SetCommand.h"
#include "cli/ShowCommand.h"
#include "model/Project.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>

namespace brixel {
namespace fs = std::filesystem;

namespace {

// "import" checks that the file exists before it opens a write session, so a missing file fails
// without taking the home folder's lock.
void addImportCommand(CLI::App& app, CliEnv& env) {
    struct Options {
        int screenNo = 0;
        std::string file;
    };
    auto o = std::make_shared<Options>();
    CLI::App* import =
        app.add_subcommand("import", "replace a screen's programmes by those of a programme file");
    addScreenOption(*import, o->screenNo);
    import->add_option("FILE", o->file, "programme file (\"Led<n>jm.led\")")->required();
    import->callback([&env, o] {
        // Passing ec keeps is_regular_file from throwing, so a path that cannot be examined is
        // reported the same way as a missing one.
        std::error_code ec;
    if (!fs::is_regular_file(o->file, ec)) {
        env.err << "brixelctl: no such file: " << o->file << '\n';
        env.exitCode = 1;
        return;
    }
    auto session = ContentSession::open(env, ContentSession::Access::Write);
    // On a failed open or select, the session has already printed the reason and set the exit
    // code.
    if (!session || !session->select({o->screenNo, {}, {}}))
        return;
    if (!session->project().openProgrammeFile(o->file)) {
        env.exitCode = 1;
        return;
    }
    // save() has already set exit code 1 on failure; success must be set here because nothing else
    // resets the code.
    env.exitCode = session->save() ? 0 : 1;
});
} // namespace

} // namespace brixel

// The same as the full overload, with standard input as the stream that "text -" reads.
int runBrixelctl(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err) {
    return runBrixelctl(argv, std::cin, out, err);
}

int runBrixelctl(const std::vector<std::string>& argv, std::istream& in, std::ostream& out,
                 std::ostream& err) {
    CliEnv env(out, err);
    // Subcommands read input through env.in, so tests can pass a string stream instead of
    // std::cin.
    env.in = &in;
    CLI::App app("BRIXEL: LED sign programmes and controller cards from the command line", "brixelctl");
    // Exactly one subcommand is required, so a bare "brixelctl" or two commands in a row are usage
    // errors.
    app.require_subcommand(1);
    app.set_version_flag("--version", std::string("brixelctl ") + BRIXEL_VERSION);
    // Fallthrough lets an option the subcommand does not know, such as --home, go to the parent
    // app.
    app.fallthrough(); // --home may also follow the command
    app.add_option("--home", env.homeOption,
                   "home folder (default: the program's folder, else the XDG data folder)");

    addListCommand(app, env);
    addImportCommand(app, env);
    addNodeCommands(app, env);
    addShowCommand(app, env);
    addSetCommand(app, env);
    addContentCommands(app, env);
    addExportCommand(app, env);
    addSendCommand(app, env);
    addControlCommands(app, env);
    addCardsimCommand(app, env);
    addPreviewCommand(app, env);
    addFramesCommand(app, env);

    // CLI11 would call an unknown command "a missing subcommand"; name it instead.
    for (std::size_t i = 0; i < argv.size(); ++i) {
        // The word after --home is its value, so in "--home DIR list" it is skipped and "list" is
        // checked instead of DIR.
        if (argv[i] == "--home") {
            ++i;
            continue;
        }
        // Options and empty words are skipped; only the first bare word is checked, and the break
        // after the check ends the scan.
        if (argv[i].empty() || argv[i][0] == '-')
            continue;
        // The predicate accepts everything, so this lists every registered subcommand, whether
        // parsed or not.
        const std::vector<CLI::App*> known = app.get_subcommands([](CLI::App*) { return true; });
        if (std::none_of(known.begin(), known.end(), [&](CLI::App* c) { return c->check_name(argv[i]); })) {
            err << "brixelctl: unknown command " << argv[i] << "\n" << app.help();
            return 2;
        }
        break;
    }

    // CLI11's vector overload of parse() takes its arguments in reverse order, taking the next one
    // from the back.
    std::vector<std::string> reversed(argv.rbegin(), argv.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return 0;
    } catch (const CLI::CallForVersion&) {
        out << "brixelctl " << BRIXEL_VERSION << '\n';
        return 0;
    } catch (const CLI::CallForAllHelp&) {
        out << app.help("", CLI::AppFormatMode::All);
        return 0;
    } catch (const CLI::ParseError& e) {
        err << "brixelctl: " << e.what() << '\n';
        // The subcommand named, if any, has the more useful help.
        const std::vector<CLI::App*> named = app.get_subcommands();
        err << (named.empty() ? app.help() : named.front()->help());
        return 2;
    }
    // This is the callback's result: 0, or 1 if the project or card refused.
    return env.exitCode;
}

} // namespace brixel
