#pragma once
// The home folder as a content command sees it: opened the way the editor starts (fonts, the
// current screen's parameters, the tree, the records), a node chosen by --screen, --programme and
// --area, and the programme file saved the way the editor saves it. A command that writes holds the
// editor's lock for its whole run and is refused while the editor has the home folder.

#include "cli/CliEnv.h"
#include "cli/ConsoleUi.h"
#include "model/AppState.h"
#include "model/Project.h"
#include "model/Tables.h"

#include <CLI/CLI.hpp>

#include <QLockFile>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

class QGuiApplication;

namespace brixel {

// The node a content command works on, as given on its command line.
struct NodeOptions {
    int screenNo = 0;
    std::optional<int> programme;    // --programme K (1-based position, as "节目K")
    std::optional<std::string> area; // --area NAME ("文本1", "图文2", ...)
};

enum class NodeLevel { Screen, Programme, Area };

// Adds "--screen N" (always required) and, up to `offered`, "--programme K" and "--area NAME";
// those up to `required` are required.
void addNodeOptions(CLI::App& command, NodeOptions& node, NodeLevel required, NodeLevel offered);

class ContentSession {
public:
    enum class Access { Read, Write };

    // Opens the home folder of `env`. Write takes the editor's lock first; while it is held (or
    // cannot be made), says so on env.err, sets env.exitCode to 1 and returns nullptr, having read
    // and written nothing. Read takes no lock and writes nothing.
    static std::unique_ptr<ContentSession> open(CliEnv& env, Access access);
    ~ContentSession();

    const std::filesystem::path& home() const { return project_->home(); }
    AppState& state() { return state_; }
    Project& project() { return *project_; }
    ConsoleUi& ui() { return ui_; }

    // Selects the node of `node` in the tree (the screen, its programme, the area), loading the
    // screen's records. A missing screen, programme or area is said on env.err ("没有2号显示屏",
    // "1号显示屏没有节目3", "节目1没有文本2"), env.exitCode becomes 1 and the answer is false.
    bool select(const NodeOptions& node);

    // What select() chose: positions (0 when not given), the area's name and type.
    int screenPos() const { return screenPos_; }
    int programPos() const { return programPos_; }
    int areaPos() const { return areaPos_; }
    const std::string& areaName() const { return areaName_; }
    AreaType areaType() const { return areaTypeOf(areaName_); }
    // The tree node of the selected screen.
    const ScreenNode& screen() const;

    // Runs a model operation that answers a refusal with a message (the editor's information
    // box): true when it showed none. A refusal sets env.exitCode to 1.
    template <class Operation> bool run(Operation&& operation) {
        const int before = ui_.messageCount();
        operation();
        if (ui_.messageCount() == before)
            return true;
        env_.exitCode = 1;
        return false;
    }

    // Says `message` on env.err and sets env.exitCode to 1 (a refusal of the command's own).
    void refuse(const std::string& message);
    // True when the selected area is of `type`; otherwise refused with "图文1不是文本分区!".
    bool requireArea(AreaType type);
    // The selected area's folder.
    std::filesystem::path areaFolder() const;

    // Saves the selected screen's programme file as the editor does (synchronously, through the
    // atomic writer). Write sessions only. A failure is said and sets env.exitCode to 1.
    bool save();

private:
    ContentSession(CliEnv& env, Access access);

    CliEnv& env_;
    Access access_;
    std::unique_ptr<QGuiApplication> app_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLockFile> commandLock_; // this command's turn among commands
    AppState state_;
    ConsoleUi ui_;
    std::unique_ptr<Project> project_;
    int screenPos_ = 0;
    int programPos_ = 0;
    int areaPos_ = 0;
    std::string areaName_;
};

// The files of one folder (not below it) as they were when made; restore() puts them back byte for
// byte, removing files made since, so a command refused half-way leaves the folder as it found it.
class FolderSnapshot {
public:
    explicit FolderSnapshot(std::filesystem::path folder);
    void restore() const;

private:
    std::filesystem::path folder_;
    bool existed_ = false;
    std::map<std::string, std::string> files_;
};

} // namespace brixel
