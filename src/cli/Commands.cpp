#include "cli/Commands.h"

#include "base/HomeFolder.h"
#include "cli/ConsoleUi.h"
#include "cli/ExportCommand.h"
#include "model/Project.h"

#include <filesystem>
#include <optional>

namespace brixel {
namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: brixelctl [--home DIR] list\n"
    "       brixelctl [--home DIR] import --screen N FILE\n"
    "       brixelctl [--home DIR] export --screen N --out FILE [--params] [--brightness[=manual|times]]\n"
    "                 [--onoff[=set|cancel]] [--clock[=±MM:SS]]\n";

struct Args {
    std::vector<std::string> items;
    std::size_t pos = 0;
    bool done() const { return pos >= items.size(); }
    const std::string& peek() const { return items[pos]; }
    std::string take() { return items[pos++]; }
};

int usage(std::ostream& err, const std::string& why) {
    if (!why.empty())
        err << "brixelctl: " << why << '\n';
    err << kUsage;
    return 2;
}

std::optional<int> parseNumber(const std::string& s) {
    try {
        std::size_t used = 0;
        int v = std::stoi(s, &used);
        if (used != s.size())
            return std::nullopt;
        return v;
    } catch (...) {
        return std::nullopt;
    }
}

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

int commandList(const fs::path& home, Args& args, std::ostream& out, std::ostream& err) {
    if (!args.done())
        return usage(err, "list takes no arguments");
    AppState state;
    ConsoleUi ui(err);
    Project project(home, state, ui);
    project.start();
    printTree(project, out);
    return 0;
}

int commandImport(const fs::path& home, Args& args, std::ostream& err) {
    std::optional<int> screenNo;
    std::optional<fs::path> file;
    while (!args.done()) {
        std::string a = args.take();
        if (a == "--screen" && !args.done()) {
            screenNo = parseNumber(args.take());
            if (!screenNo)
                return usage(err, "--screen needs a screen number");
        } else if (a.rfind("--screen=", 0) == 0) {
            screenNo = parseNumber(a.substr(9));
            if (!screenNo)
                return usage(err, "--screen needs a screen number");
        } else if (!a.empty() && a[0] == '-') {
            return usage(err, "unknown option " + a);
        } else if (!file) {
            file = a;
        } else {
            return usage(err, "import takes one file");
        }
    }
    if (!screenNo || !file)
        return usage(err, "import needs --screen N and a file");

    AppState state;
    ConsoleUi ui(err);
    Project project(home, state, ui);
    project.start();
    int pos = project.screenPosOf(*screenNo);
    if (pos == 0) {
        err << "没有" << *screenNo << "号显示屏\n";
        return 1;
    }
    std::error_code ec;
    if (!fs::is_regular_file(*file, ec)) {
        err << "brixelctl: no such file: " << file->string() << '\n';
        return 1;
    }
    project.select({pos, 0, 0});
    if (!project.openProgrammeFile(*file))
        return 1;
    project.close();
    return ui.saveFailures() ? 1 : 0;
}

} // namespace

int runBrixelctl(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err) {
    Args args{argv, 0};
    std::optional<fs::path> homeOption;
    while (!args.done() && args.peek().rfind("--", 0) == 0) {
        std::string a = args.take();
        if (a == "--home") {
            if (args.done())
                return usage(err, "--home needs a folder");
            homeOption = args.take();
        } else if (a.rfind("--home=", 0) == 0) {
            homeOption = a.substr(7);
        } else if (a == "--help") {
            out << kUsage;
            return 0;
        } else {
            return usage(err, "unknown option " + a);
        }
    }
    if (args.done())
        return usage(err, "");
    const std::string command = args.take();
    const fs::path home = resolveHomeFolder(homeOption, executableFolder());

    if (command == "list")
        return commandList(home, args, out, err);
    if (command == "import")
        return commandImport(home, args, err);
    if (command == "export")
        return commandExport(
            home, {args.items.begin() + static_cast<std::ptrdiff_t>(args.pos), args.items.end()}, out, err);
    return usage(err, "unknown command " + command);
}

} // namespace brixel
