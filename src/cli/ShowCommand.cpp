/*
 * Prints a screen's parameters, or a programme's or an area's fields, for brixelctl show, either
 * as key=value lines or as one indented JSON object. The command opens a read-only session,
 * selects the node, and picks what to print by programPos(): 0 means the screen itself. Field
 * lists, values and kinds come from the fields table that set also uses.
 */
#include "cli/ShowCommand.h"

#include "cli/ContentSession.h"
#include "fields/FieldTable.h"
#include "model/PanelRules.h"
#include "model/ScreenParams.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace brixel {
namespace {

struct ShowOptions {
    NodeOptions node;
    bool json = false;
};

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// Line breaks inside a text stay on its line.
std::string oneLine(std::string s) {
    std::string out;
    for (char c : s) {
        if (c == '\r')
            continue;
        out += c == '\n' ? std::string("\\n") : std::string(1, c);
    }
    return out;
}

void showScreen(ContentSession& s, bool json, std::ostream& out) {
    const ScreenParams& params = s.state().params;
    // The text lines, in this order. The JSON branch reads lines[0], [3] and [4] by index, so
    // moving an entry here changes what the JSON form prints.
    const std::pair<const char*, std::string> lines[] = {
        {"model", std::string(modelNameOf(params.modelIndex))},
        {"width", std::to_string(params.displayWidth())},
        {"height", std::to_string(params.displayHeight())},
        {"colours", params.twoColour() ? "双色" : "单色"},
        {"link", screenInterfaceLine(params)},
        {"programmes", std::to_string(s.screen().programs.size())},
    };
    if (!json) {
        for (const auto& [key, value] : lines)
            out << key << '=' << value << '\n';
        return;
    }
    QJsonObject fields;
    fields["model"] = q(lines[0].second);
    // In JSON, the width, the height and the programme count are numbers rather than the texts the
    // line form prints.
    fields["width"] = params.displayWidth();
    fields["height"] = params.displayHeight();
    fields["colours"] = q(lines[3].second);
    fields["link"] = q(lines[4].second);
    fields["programmes"] = static_cast<int>(s.screen().programs.size());
    QJsonObject all;
    all["screen"] = params.screenNo;
    all["fields"] = fields;
    out << QJsonDocument(all).toJson(QJsonDocument::Indented).toStdString();
}

void showNode(ContentSession& s, const ShowOptions& o, std::ostream& out) {
    const int p = s.programPos();
    fields::Node node{
        s.state(),   s.ui(),
        s.home(),    p,
        s.areaPos(), static_cast<int>(s.screen().programs[static_cast<std::size_t>(p - 1)].areas.size())};
    QJsonObject values;
    // One pass serves both forms. In JSON each value is typed by its field kind: a switch becomes
    // a boolean from a non-zero number, and a list becomes an object of index and entry text.
    // Otherwise one line is printed per field.
    for (const fields::Field* f : fields::fieldsOf(node)) {
        const fields::FieldValue v = fields::readField(*f, node);
        if (o.json) {
            switch (f->kind) {
            case fields::ValueKind::Number:
                values[q(std::string(f->key))] = v.number;
                break;
            case fields::ValueKind::Switch:
                values[q(std::string(f->key))] = v.number != 0;
                break;
            case fields::ValueKind::Text:
                values[q(std::string(f->key))] = q(v.text);
                break;
            case fields::ValueKind::List:
                values[q(std::string(f->key))] = QJsonObject{{"index", v.number}, {"text", q(v.text)}};
                break;
            }
            continue;
        }
        out << f->key << '=';
        if (f->kind == fields::ValueKind::List)
            out << v.number << " (" << oneLine(v.text) << ")\n";
        else
            out << oneLine(v.text) << '\n';
    }
    if (!o.json)
        return;
    QJsonObject all;
    all["screen"] = s.state().params.screenNo;
    all["programme"] = p;
    // The area's name is written only when an area is selected, that is when areaPos() is
    // non-zero.
    if (s.areaPos())
        all["area"] = q(s.areaName());
    all["fields"] = values;
    out << QJsonDocument(all).toJson(QJsonDocument::Indented).toStdString();
}

} // namespace

void addShowCommand(CLI::App& app, CliEnv& env) {
    auto o = std::make_shared<ShowOptions>();
    CLI::App* cmd =
        app.add_subcommand("show", "print every field of a screen, a programme or an area by its key");
    addNodeOptions(*cmd, o->node, NodeLevel::Screen, NodeLevel::Area);
    cmd->add_flag("--json", o->json, "print one JSON object");
    cmd->footer("The keys are those of \"brixelctl set --help\".");
    cmd->callback([&env, o] {
        auto s = ContentSession::open(env, ContentSession::Access::Read);
        if (!s || !s->select(o->node))
            return;
        if (s->programPos() == 0)
            showScreen(*s, o->json, env.out);
        else
            showNode(*s, *o, env.out);
        env.exitCode = 0;
    });
}

} // namespace brixel
