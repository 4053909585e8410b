/*
 * Prints the project's tree for brixelctl list, either as indented text lines or as one JSON
 * document. The text form walks only the tree the project already holds. The JSON form also reads
 * each area's contents, so it selects every screen of the session in turn before it asks the
 * session's state for graphic-text items, animation files or a text. The programme and area
 * positions handed to the readers are 1-based and are derived from the 0-based loop indices.
 */
#include "cli/ListCommand.h"

#include "cli/ContentSession.h"
#include "model/ItemLists.h"
#include "render/AreaRenderers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace brixel {

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// Screens start at the left margin, programmes are indented two spaces and areas four, one per
// line. A programme's label comes from its 1-based position, so the first one is
// programNodeText(1).
void printTree(const Project& project, std::ostream& out) {
    for (const ScreenNode& screen : project.tree()) {
        out << screen.text() << '\n';
        for (std::size_t p = 0; p < screen.programs.size(); ++p) {
            out << "  " << programNodeText(static_cast<int>(p) + 1) << '\n';
            for (const std::string& area : screen.programs[p].areas)
                out << "    " << area << '\n';
        }
    }
}

// Every screen with its programmes and areas; a graphic-text area with its items, an animation
// area with its files. Each screen's records are loaded in turn for that.
QJsonObject treeAsJson(ContentSession& session) {
    QJsonArray screens;
    // The loop walks a copy of the tree, taken before any select() below changes the session's
    // selection.
    const std::vector<ScreenNode> tree = session.project().tree();
    for (const ScreenNode& screen : tree) {
        // Selecting the screen alone, with no programme and no area, loads that screen's records.
        // The state reference is therefore fetched after this call, not before the loop.
        session.select({screen.number, {}, {}});
        AppState& state = session.state();
        QJsonArray programmes;
        for (std::size_t pi = 0; pi < screen.programs.size(); ++pi) {
            const int p = static_cast<int>(pi) + 1;
            QJsonArray areas;
            for (std::size_t ai = 0; ai < screen.programs[pi].areas.size(); ++ai) {
                const int a = static_cast<int>(ai) + 1;
                const std::string& name = screen.programs[pi].areas[ai];
                // The type is derived from the area's name. Only graphic-text, animation and text
                // areas get contents; areas of other types carry just their name and type.
                const AreaType type = areaTypeOf(name);
                QJsonObject area{{"name", qs(name)}, {"type", qs(std::string(typeWord(type)))}};
                if (type == AreaType::GraphicText) {
                    const GraphicTextItems items(state, session.ui(),
                                                 areaFolderOf(state, session.home(), p, a), p, a);
                    QJsonArray names;
                    for (const std::string& item : items.items())
                        names.append(qs(item));
                    area["itemCount"] = names.size();
                    area["items"] = names;
                } else if (type == AreaType::Animation) {
                    const AnimationList list(state, session.ui(), areaFolderOf(state, session.home(), p, a),
                                             p, a);
                    QJsonArray files;
                    for (const std::string& entry : list.entries())
                        files.append(qs(entry));
                    area["animationCount"] = files.size();
                    area["animations"] = files;
                } else if (type == AreaType::Text) {
                    area["text"] = qs(state.model.text(p, a));
                }
                areas.append(area);
            }
            programmes.append(
                QJsonObject{{"programme", p}, {"name", qs(programNodeText(p))}, {"areas", areas}});
        }
        screens.append(
            QJsonObject{{"screen", screen.number}, {"name", qs(screen.text())}, {"programmes", programmes}});
    }
    return QJsonObject{{"screens", screens}};
}

} // namespace

void addListCommand(CLI::App& app, CliEnv& env) {
    // The flag is held by a shared_ptr that the callback captures, because CLI11 writes it during
    // parsing and runs the callback after this function has returned.
    auto json = std::make_shared<bool>(false);
    CLI::App* list =
        app.add_subcommand("list", "print the screens, programmes and areas as the editor shows them");
    list->add_flag("--json", *json, "as JSON, with each area's type, items and animation files");
    list->callback([&env, json] {
        auto session = ContentSession::open(env, ContentSession::Access::Read);
        if (*json)
            env.out << QJsonDocument(treeAsJson(*session)).toJson(QJsonDocument::Indented).toStdString();
        else
            printTree(session->project(), env.out);
        env.exitCode = 0;
    });
}

} // namespace brixel
