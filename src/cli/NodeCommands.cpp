/*
 * Implements the add and delete subcommands on the project tree. Each run checks its options,
 * opens a writable content session, selects the node the options name, runs one project command
 * through session->run and then saves. A failing step returns and leaves env.exitCode as it was;
 * only a full success sets it to 0.
 */
#include "cli/NodeCommands.h"

#include "cli/ContentSession.h"

#include <memory>

namespace brixel {

namespace {

struct AddOptions {
    NodeOptions node;
    std::string what;
};

// WHAT names a programme either by the English word or by kProgramWord. Every other accepted word
// names an area type, and dial and timer go through their own project commands rather than
// addNode.
void runAdd(CliEnv& env, const AddOptions& o) {
    const bool program = o.what == "programme" || o.what == kProgramWord;
    if (program && o.node.programme) {
        env.err << "brixelctl: a programme is added to the screen: leave out --programme\n";
        // A programme given together with --programme is a usage error (exit 2), while an area
        // without --programme is refused with the editor's message (exit 1).
        env.exitCode = 2;
        return;
    }
    if (!program && !o.node.programme) {
        env.err << "先选择节目!\n";
        env.exitCode = 1;
        return;
    }
    auto session = ContentSession::open(env, ContentSession::Access::Write);
    if (!session || !session->select(o.node))
        return;
    Project& project = session->project();
    const bool added = session->run([&] {
        if (program)
            project.addNode(kProgramWord);
        else if (o.what == kDialWord)
            project.commandAddDial();
        else if (o.what == kTimerWord)
            project.commandAddTimer();
        else
            project.addNode(o.what);
    });
    if (!added || !session->save())
        return;
    // The new node is the selected one: its name tells a script where it went.
    const NodeRef at = project.selectedNode();
    const ScreenNode& screen = session->screen();
    env.out << programNodeText(at.program);
    if (at.area)
        env.out << ' '
                << screen.programs[static_cast<std::size_t>(at.program - 1)]
                       .areas[static_cast<std::size_t>(at.area - 1)];
    env.out << '\n';
    env.exitCode = 0;
}

void runDelete(CliEnv& env, const NodeOptions& node) {
    auto session = ContentSession::open(env, ContentSession::Access::Write);
    if (!session || !session->select(node))
        return;
    if (!session->run([&] { session->project().deleteSelectedNode(); }) || !session->save())
        return;
    env.exitCode = 0;
}

} // namespace

void addNodeCommands(CLI::App& app, CliEnv& env) {
    auto a = std::make_shared<AddOptions>();
    CLI::App* add = app.add_subcommand(
        "add", "add a programme to a screen, or an area (文本, 图文, 时钟, 表盘, 计时, 动画) to a programme");
    addNodeOptions(*add, a->node, NodeLevel::Screen, NodeLevel::Programme);
    add->add_option("WHAT", a->what, "programme, or the area's type word")
        ->required()
        ->check(CLI::IsMember({std::string("programme"), std::string(kProgramWord), std::string(kTextWord),
                               std::string(kGraphicTextWord), std::string(kClockWord), std::string(kDialWord),
                               std::string(kTimerWord), std::string(kAnimationWord)}));
    add->callback([&env, a] { runAdd(env, *a); });

    auto d = std::make_shared<NodeOptions>();
    CLI::App* del = app.add_subcommand("delete", "delete a programme, or one of its areas with its files");
    addNodeOptions(*del, *d, NodeLevel::Programme, NodeLevel::Area);
    del->callback([&env, d] { runDelete(env, *d); });
}

} // namespace brixel
