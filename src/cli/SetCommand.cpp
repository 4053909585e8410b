#include "cli/SetCommand.h"

#include "cli/ContentSession.h"
#include "fields/FieldTable.h"
#include "model/AppState.h"

#include <memory>

namespace brixel {
namespace {

struct SetOptions {
    NodeOptions node;
    std::vector<std::string> pairs;
};

} // namespace

void addSetCommand(CLI::App& app, CliEnv& env) {
    auto o = std::make_shared<SetOptions>();
    CLI::App* cmd = app.add_subcommand(
        "set", "write fields of a programme or an area as the properties panel does, then save");
    addNodeOptions(*cmd, o->node, NodeLevel::Programme, NodeLevel::Area);
    cmd->add_option("FIELD=VALUE", o->pairs, "fields to write, in order")->required();
    cmd->footer(fields::fieldHelp());
    cmd->callback([&env, o] {
        // A pair without "=" is a usage error, found before anything is opened.
        for (const std::string& pair : o->pairs)
            if (!fields::splitAssignment(pair))
                throw CLI::ValidationError("FIELD=VALUE", "expected FIELD=VALUE, got " + pair);
        auto s = ContentSession::open(env, ContentSession::Access::Write);
        if (!s || !s->select(o->node))
            return;
        const int p = s->programPos();
        const int areas =
            static_cast<int>(s->screen().programs[static_cast<std::size_t>(p - 1)].areas.size());
        // Every pair is tried on a copy of the records first: content files made again for an
        // accepted pair must not stay behind when a later pair is refused.
        AppState trial = s->state();
        fields::Node node{s->state(), s->ui(), s->home(), p, s->areaPos(), areas};
        fields::Node trialNode{trial, s->ui(), s->home(), p, s->areaPos(), areas, true};
        for (fields::Node* n : {&trialNode, &node}) {
            for (const std::string& pair : o->pairs) {
                const auto [key, value] = *fields::splitAssignment(pair);
                if (const auto refused = fields::setField(*n, key, value)) {
                    s->refuse(*refused); // nothing is saved
                    return;
                }
            }
        }
        if (!s->save())
            return;
        env.exitCode = 0;
    });
}

} // namespace brixel
