#pragma once
// The project: the tree of screens, programmes and areas, and every operation that changes it,
// keeping the tree, the records of the current screen and the folders on disk in step.

#include "base/AtomicFile.h"
#include "model/AppState.h"
#include "model/BackgroundSaver.h"
#include "model/ScreenStore.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace brixel {

class UserInterface;

struct ProgramNode {
    std::vector<std::string> areas; // area names in tree order
};

struct ScreenNode {
    int number = 1;
    std::vector<ProgramNode> programs;
    std::string text() const; // n + "号显示屏"
};

// A node of the tree by positions (1-based); 0 = that level is not part of the node.
struct NodeRef {
    int screen = 0;
    int program = 0;
    int area = 0;
    int level() const { return area ? 2 : program ? 1 : screen ? 0 : -1; }
    bool valid() const { return screen > 0; }
    bool operator==(const NodeRef&) const = default;
};

// "节目" + k
std::string programNodeText(int programPos);

class Project {
public:
    Project(std::filesystem::path home, AppState& state, UserInterface& ui);
    ~Project();

    const std::filesystem::path& home() const { return home_; }
    AppState& state() { return state_; }
    ScreenStore& store() { return *store_; }
    const std::vector<ScreenNode>& tree() const { return tree_; }
    NodeRef selectedNode() const { return selected_; }
    // The screen whose records are in memory (0 before the first load).
    int loadedScreenNo() const { return loadedScreenNo_; }

    // A command-line session works on a screen without changing what the editor remembers: the
    // selection stays in memory (the screen list file is not written) and leaving the screen
    // loaded at start writes nothing (the session changed nothing in it). Set before start().
    void setRemembersSelection(bool remembers) { remembersSelection_ = remembers; }

    // Start of the program: the current screen's parameters, empty records, the tree.
    void start();
    // Builds the tree from the screen list and the programme files, loads the current screen's
    // records and selects the remembered node. `singleColourNow`: the screen dialog turned a
    // two-colour screen into a one-colour one, so every border is removed.
    void buildTree(bool singleColourNow = false);

    // Selects a node and runs the selection change (unless the tree is busy).
    void select(NodeRef node);
    void selectionChanged();

    // Adds a programme ("节目") or an area (its type word) to the current programme.
    void addNode(std::string_view typeWord);
    // The tool bar's "表盘" and "计时" commands, with their model and size checks.
    void commandAddDial();
    void commandAddTimer();
    // Deletes the selected node after asking.
    void deleteSelectedNode();
    // "新建": clears the current screen after asking.
    void newScreen();

    // Synchronous save of the screen at `screenPos` (its records must be the ones in memory).
    WriteResult saveProgrammeFile(int screenPos);
    // Background save of the screen at `screenPos` with a copy of the records in memory. `done`
    // is told on the saver's thread whether the file was written. False when nothing was started
    // (not the screen whose records are in memory).
    bool saveProgrammeFileInBackground(int screenPos, std::function<void(bool written)> done = {});
    void waitForSaves();
    // Loads the current screen's records from its programme file.
    void loadScreenRecords();
    // "打开": replaces the current screen's programmes by those of a programme file.
    bool openProgrammeFile(const std::filesystem::path& file);
    // "另存为": saves the selected screen, then copies its programme file to `target`
    // (extension made ".led"). Returns the name written, empty on failure.
    std::filesystem::path saveAs(std::filesystem::path target);

    // Closing the main window: synchronous save, the screen list and the screen's parameters.
    void close();

    // Area counts of the programmes of the screen at `screenPos`.
    std::vector<int> areaCounts(int screenPos) const;
    // The current programme: the selected one, or the first of a selected screen; 0 when none.
    int currentProgramPos() const;
    int screenPosOf(int screenNo) const;
    int modelCode() const { return state_.params.modelCode(); }
    int programLimit() const;

private:
    ScreenNode* currentScreen();
    void addProgram();
    void addArea(int p, std::string_view typeWord);
    void clearScreenContents();
    void deleteProgram();
    void deleteArea();
    void refreshViewForSelection();
    void selectQuietly(NodeRef node);

    std::filesystem::path home_;
    AppState& state_;
    UserInterface& ui_;
    std::unique_ptr<ScreenStore> store_;
    std::vector<ScreenNode> tree_;
    NodeRef selected_;
    int loadedScreenNo_ = 0;
    bool remembersSelection_ = true;
    bool batch_ = false;         // loading a file: the selection change runs once at the end
    std::string reportedDamage_; // path and bytes of the last damaged programme file reported
    std::unique_ptr<BackgroundSaver> saver_;
};

// The password of each password-box mode; true when `typed` matches exactly.
bool checkPassword(int passwordMode, std::string_view typed);

} // namespace brixel
