/*
 * Project keeps the tree of screens, programmes and areas and the selected node, and links them to
 * the shared AppState, the ScreenStore settings and the UserInterface. buildTree rebuilds the tree
 * from each screen's programme file. Selecting a node runs selectionChanged, which stores the
 * selection, starts a background save of the screen being left, and calls refreshViewForSelection
 * to reload records and ask the UI to redraw. Only the screen numbered loadedScreenNo_ has its
 * records in state_.model, and only that screen can be saved. Operations that add, delete or open
 * nodes wait for the BackgroundSaver before removing or renaming folders on disk. treeBusy and
 * batch_ keep selection handling from running during these edits.
 */
#include "model/Project.h"

#include "model/Paths.h"
#include "model/ProgrammeFile.h"
#include "model/Tables.h"
#include "model/UserInterface.h"

#include <algorithm>

namespace brixel {
namespace fs = std::filesystem;

std::string ScreenNode::text() const {
    return screenSectionName(number);
}

std::string programNodeText(int programPos) {
    return std::string(kProgramWord) + std::to_string(programPos);
}

bool checkPassword(int passwordMode, std::string_view typed) {
    // Only mode 0 accepts a password, compared with a fixed literal; every other mode rejects all
    // input.
    switch (passwordMode) {
    case 0:
        return typed == "433";
    default:
        return false;
    }
}

namespace {

std::string limitMessage(std::string_view what, int n) {
    return "一个节目最多只能添加" + std::to_string(n) + std::string(what) + "!";
}

// Ordinal of an area within its type: the digits after the type word ("图文2" -> 2).
int ordinalOf(const std::string& name, std::string_view word) {
    // Returns 1 when the word is absent or no digits follow it; reading stops at the first
    // non-digit.
    auto at = name.find(word);
    if (at == std::string::npos)
        return 1;
    int v = 0;
    for (std::size_t i = at + word.size(); i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i)
        v = v * 10 + (name[i] - '0');
    return v > 0 ? v : 1;
}

void renameIfExists(const fs::path& from, const fs::path& to) {
    // Errors are swallowed through ec, and a missing source does nothing.
    std::error_code ec;
    if (fs::exists(from, ec))
        fs::rename(from, to, ec);
}

} // namespace

// The saver's failure callback reports the failed file to the UI through this object.
Project::Project(fs::path home, AppState& state, UserInterface& ui)
    : home_(std::move(home)), state_(state), ui_(ui), store_(std::make_unique<ScreenStore>(home_)),
      saver_(std::make_unique<BackgroundSaver>([this](const std::string& file) { ui_.saveFailed(file); })) {}

Project::~Project() {
    // The saver is destroyed explicitly first, while ui_ and the other members that its callback
    // reaches through this are still alive.
    saver_.reset();
}

void Project::start() {
    state_.current = {};
    state_.previewRunning = state_.sendBusy = state_.treeBusy = state_.screenShrunk = 0;
    // Marks the screen view fresh and the programme and area views stale.
    state_.viewFresh = {1, 0, 0};
    state_.linkState = 0;
    state_.params = store_->loadParams(store_->currentScreenNo());
    state_.model.clear();
    buildTree();
}

std::vector<int> Project::areaCounts(int screenPos) const {
    std::vector<int> counts;
    // An out-of-range position gives an empty vector, which means no programmes.
    if (screenPos < 1 || screenPos > static_cast<int>(tree_.size()))
        return counts;
    for (const ProgramNode& p : tree_[static_cast<std::size_t>(screenPos - 1)].programs)
        counts.push_back(static_cast<int>(p.areas.size()));
    return counts;
}

int Project::screenPosOf(int screenNo) const {
    // Returns the 1-based position, or 0 when the screen number is not in the tree.
    for (std::size_t i = 0; i < tree_.size(); ++i)
        if (tree_[i].number == screenNo)
            return static_cast<int>(i) + 1;
    return 0;
}

int Project::programLimit() const {
    // Model code 161 is limited to 15 programmes; every other model gets kMaxPrograms.
    return modelCode() == 161 ? 15 : kMaxPrograms;
}

ScreenNode* Project::currentScreen() {
    if (selected_.screen < 1 || selected_.screen > static_cast<int>(tree_.size()))
        return nullptr;
    return &tree_[static_cast<std::size_t>(selected_.screen - 1)];
}

int Project::currentProgramPos() const {
    if (!selected_.valid() || selected_.screen > static_cast<int>(tree_.size()))
        return 0;
    if (selected_.program)
        return selected_.program;
    // A screen-level selection counts as programme 1 when the screen has any programme.
    return tree_[static_cast<std::size_t>(selected_.screen - 1)].programs.empty() ? 0 : 1;
}

void Project::buildTree(bool singleColourNow) {
    saver_->wait(); // the tree is read from the programme files
    state_.treeBusy = 1;
    tree_.clear();
    selected_ = {};
    for (int number : store_->screenNumbers()) {
        ScreenNode screen;
        screen.number = number;
        std::string bytes;
        ScreenModel scratch;
        ProgrammeReadOptions options;
        // Only the names are needed, so the header is not checked and records go into a scratch
        // model.
        options.checkHeader = false;
        options.treeOnly = true;
        ProgrammeFileContent content;
        // An unreadable file is treated like a bad count, so the screen gets one empty programme
        // node.
        if (readFile(programmeFile(home_, number), bytes))
            content = readProgrammeFile(bytes, scratch, options);
        else
            content.status = ProgrammeFileContent::Status::BadCount;
        if (content.ok()) {
            for (const auto& names : content.areaNames)
                screen.programs.push_back(ProgramNode{names});
        } else {
            screen.programs.push_back(ProgramNode{});
        }
        tree_.push_back(std::move(screen));
    }
    state_.treeBusy = 0;

    // The remembered node, each position stopping at the last existing sibling.
    int sp = std::clamp(store_->currentScreenPos(), 1, static_cast<int>(tree_.size()));
    const ScreenNode& screen = tree_[static_cast<std::size_t>(sp - 1)];
    int pp = std::clamp(store_->storedProgramPos(), 1, static_cast<int>(screen.programs.size()));
    int count = static_cast<int>(screen.programs[static_cast<std::size_t>(pp - 1)].areas.size());
    // A stored area outside 1..count becomes 1, or 0 when the programme has no areas.
    int ap = store_->storedAreaPos();
    if (ap < 1 || ap > count)
        ap = count > 0 ? 1 : 0;

    // The screen alone is selected first so loadScreenRecords finds it through currentScreen
    // before the full node is chosen.
    selected_ = {sp, 0, 0};
    state_.currentScreenNo = screen.number;
    if (state_.params.screenNo != screen.number)
        state_.params = store_->loadParams(screen.number);
    loadScreenRecords();
    // When switching to single colour, every programme's header and area borders are set to
    // kNoBorder in memory.
    if (singleColourNow) {
        for (ProgramRecord& program : state_.model.programs) {
            program.header.setPattern(kNoBorder);
            for (BorderRecord& border : program.borders)
                border.setPattern(kNoBorder);
        }
    }
    ui_.treeChanged();
    // select validates the node and, with treeBusy back at 0, runs selectionChanged.
    select({sp, pp, ap});
}

void Project::selectQuietly(NodeRef node) {
    // Unlike select, this changes the node without any check, UI update or selection handling.
    selected_ = node;
}

void Project::select(NodeRef node) {
    if (node.screen < 1 || node.screen > static_cast<int>(tree_.size()))
        return;
    const ScreenNode& screen = tree_[static_cast<std::size_t>(node.screen - 1)];
    if (node.program < 0 || node.program > static_cast<int>(screen.programs.size()))
        return;
    // Programme 0 means the screen level, so the area is forced to 0.
    if (node.program == 0)
        node.area = 0;
    else if (node.area < 0 ||
             node.area >
                 static_cast<int>(screen.programs[static_cast<std::size_t>(node.program - 1)].areas.size()))
        return;
    selected_ = node;
    ui_.treeChanged();
    // During a tree rebuild or the batch in openProgrammeFile only selected_ changes.
    if (!state_.treeBusy && !batch_)
        selectionChanged();
}

void Project::selectionChanged() {
    if (state_.treeBusy || !selected_.valid())
        return;
    const ScreenNode& screen = tree_[static_cast<std::size_t>(selected_.screen - 1)];
    Selection sel;
    sel.screenPos = selected_.screen;
    // A screen-level selection maps to programme 1 and, when that programme has areas, to area 1.
    sel.programPos = selected_.program ? selected_.program : (screen.programs.empty() ? 0 : 1);
    if (selected_.area)
        sel.areaPos = selected_.area;
    else if (sel.programPos && !screen.programs[static_cast<std::size_t>(sel.programPos - 1)].areas.empty())
        sel.areaPos = 1;
    state_.current = sel;

    const int last1 = store_->lastSelection(1);
    const int last2 = store_->lastSelection(2);
    const int last3 = store_->lastSelection(3);
    // Compared with the last stored selection: on the same screen a different programme marks the
    // programme and area views stale, and a different area marks only the area view stale. A
    // different screen marks the screen view stale, so the refresh reloads its params and records.
    if (sel.screenPos == last1) {
        if (sel.programPos != last2) {
            state_.viewFresh[1] = 0;
            state_.viewFresh[2] = 0;
        } else if (sel.areaPos != last3) {
            state_.viewFresh[2] = 0;
        }
    } else {
        state_.viewFresh[0] = 0;
        state_.currentScreenNo = screen.number;
        store_->setCurrentScreen(screen.number, sel.screenPos);
        // Leaving a screen: its records, still in memory, are written in the background. The
        // records belong to the screen that was loaded, which is the one saved.
        if (remembersSelection_ && !state_.screenShrunk && loadedScreenNo_ != 0 &&
            loadedScreenNo_ != screen.number) {
            // pos is 0 when the loaded screen is no longer in the tree, and then nothing is saved.
            int pos = screenPosOf(loadedScreenNo_);
            if (pos)
                saveProgrammeFileInBackground(pos);
        }
    }
    store_->setStoredSelection(sel.programPos, sel.areaPos);
    store_->setLastSelection(sel.screenPos, sel.programPos, sel.areaPos);
    // The screen list file is written only when selections are remembered; a failure is reported
    // but does not stop the refresh.
    if (remembersSelection_) {
        WriteResult w = store_->saveList();
        if (!w.ok)
            ui_.saveFailed(w.path);
    }
    refreshViewForSelection();
}

void Project::refreshViewForSelection() {
    ViewRefresh what;
    const ScreenNode& screen = tree_[static_cast<std::size_t>(selected_.screen - 1)];
    // A stale screen view reloads params and records for the selected screen.
    if (!state_.viewFresh[0]) {
        state_.params = store_->loadParams(screen.number);
        loadScreenRecords();
        what.screenReloaded = true;
    }
    state_.programCount = static_cast<int>(screen.programs.size());
    // A stale screen or programme view asks for a full programme redraw; otherwise a stale area
    // view asks only for an area redraw.
    if (!state_.viewFresh[0] || !state_.viewFresh[1])
        what.programRedraw = true;
    else if (!state_.viewFresh[2])
        what.areaRedraw = true;
    ui_.refreshView(what);
    // All three views count as fresh once the UI has been asked to refresh.
    state_.viewFresh = {1, 1, 1};
}

void Project::loadScreenRecords() {
    const ScreenNode* screen = currentScreen();
    if (!screen)
        return;
    const int n = screen->number;
    // Set before the read, so the save functions accept this screen even when its file is missing.
    loadedScreenNo_ = n;
    // A save of this screen may still be on its way to the disk (the user came straight back).
    saver_->wait();
    const fs::path file = programmeFile(home_, n);
    std::string bytes;
    if (!readFile(file, bytes)) {
        // Nothing stored yet: the screen's one empty programme.
        state_.model.clear();
        state_.model.clearProgramme(1);
        state_.programCount = 1;
        return;
    }
    // The file is read into a copy. BadHeader and BadCount then replace the model with one cleared
    // programme, while Damaged keeps what was read before the fault.
    ScreenModel copy = state_.model;
    ProgrammeReadOptions options;
    options.checkHeader = false;
    ProgrammeFileContent content = readProgrammeFile(bytes, copy, options);
    if (content.status == ProgrammeFileContent::Status::Ok ||
        content.status == ProgrammeFileContent::Status::Damaged) {
        state_.model = std::move(copy);
        state_.programCount = content.programCount;
    } else {
        state_.model.clear();
        state_.model.clearProgramme(1);
        state_.programCount = 1;
    }
    if (!content.ok()) {
        // The file will be rewritten from what could be read; the damaged one is kept beside it
        // and the user told where. The same damage found again in this session is told once.
        std::string seen = file.string() + '\n' + bytes;
        if (seen != reportedDamage_) {
            reportedDamage_ = std::move(seen);
            ui_.showInformation(damagedFileMessage(keepDamagedCopy(file, bytes, state_.now())));
        }
    }
}

void Project::addNode(std::string_view word) {
    if (!selected_.valid()) {
        ui_.showInformation("先选择显示屏!");
        return;
    }
    // A programme can be added at any selection level; an area needs a programme.
    if (word == kProgramWord) {
        addProgram();
        return;
    }
    int p = currentProgramPos();
    if (p == 0) {
        ui_.showInformation("先选择节目!");
        return;
    }
    addArea(p, word);
}

void Project::addProgram() {
    ScreenNode* screen = currentScreen();
    if (!screen)
        return;
    const int count = static_cast<int>(screen->programs.size());
    const int limit = programLimit();
    // With the screen already at its limit, nothing changes and the UI names the limit.
    if (count >= limit) {
        ui_.showInformation("每个屏最多只能添加" + std::to_string(limit) + "个节目!");
        return;
    }
    state_.programCount = count + 1;
    screen->programs.push_back(ProgramNode{});
    // The model slot is cleared before select, so the redraw shows an empty programme.
    state_.model.clearProgramme(count + 1);
    select({selected_.screen, count + 1, 0});
}

void Project::addArea(int p, std::string_view word) {
    ScreenNode* screen = currentScreen();
    if (!screen || p < 1 || p > static_cast<int>(screen->programs.size()))
        return;
    std::vector<std::string>& areas = screen->programs[static_cast<std::size_t>(p - 1)].areas;
    // A programme holds at most 11 areas.
    if (areas.size() > 10) {
        ui_.showInformation(limitMessage("个分区", 11));
        return;
    }
    // Counts names containing the word anywhere, not just names that start with it.
    auto countOf = [&](std::string_view w) {
        return static_cast<int>(std::count_if(areas.begin(), areas.end(), [&](const std::string& name) {
            return name.find(w) != std::string::npos;
        }));
    };
    const int texts = countOf(kTextWord), graphics = countOf(kGraphicTextWord), clocks = countOf(kClockWord),
              dials = countOf(kDialWord), timers = countOf(kTimerWord), animations = countOf(kAnimationWord);
    // Model 18 has lower limits: text, graphic-text and animation areas together may number 2
    // instead of 5, and clocks 1 instead of 3.
    const bool small = modelCode() == 18;
    const int sumLimit = small ? 2 : 5;
    const int clockLimit = small ? 1 : 3;
    const int sum = texts + graphics + animations;
    const std::string sumMessage = "文本、图文、动画分区之和不能超过" + std::to_string(sumLimit) + "个！";

    std::string name;
    // The new name is the type word with the count + 1, so a programme with two text areas gets
    // the word followed by 3. deleteArea renumbers followers, which keeps the ordinals contiguous.
    // Example: on a model other than 18 with three texts and two graphics, the sum is 5, so
    // another text is refused with the sum message.
    if (word == kTextWord) {
        if (texts >= 5)
            ui_.showInformation(limitMessage("个文本", 5));
        else if (sum < sumLimit)
            name = std::string(kTextWord) + std::to_string(texts + 1);
        else
            ui_.showInformation(sumMessage);
    } else if (word == kClockWord) {
        if (clocks < clockLimit)
            name = std::string(kClockWord) + std::to_string(clocks + 1);
        else
            ui_.showInformation(limitMessage("个时钟", clockLimit));
    } else if (word == kDialWord) {
        if (dials >= 2)
            ui_.showInformation(limitMessage("个表盘", 2));
        else
            name = std::string(kDialWord) + std::to_string(dials + 1);
    } else if (word == kGraphicTextWord) {
        if (sum >= sumLimit)
            ui_.showInformation(sumMessage);
        else if (graphics >= 3)
            ui_.showInformation(limitMessage("个图文", 3));
        else
            name = std::string(kGraphicTextWord) + std::to_string(graphics + 1);
    } else if (word == kTimerWord) {
        if (timers >= 1)
            ui_.showInformation(limitMessage("个计时", 1));
        else
            name = std::string(kTimerWord) + "1";
    } else if (word == kAnimationWord) {
        if (sum >= sumLimit)
            ui_.showInformation(sumMessage);
        else if (animations >= 1)
            ui_.showInformation(limitMessage("个动画", 1));
        else
            name = std::string(kAnimationWord) + "1";
    } else {
        ui_.showInformation("重新添加分区!");
    }
    if (name.empty())
        return;
    areas.push_back(name);
    const int a = static_cast<int>(areas.size());
    // Defaults are written into the model at the new position before select, so the refreshed view
    // shows them.
    giveAreaDefaults(state_, p, a, name);
    select({selected_.screen, p, a});
}

void Project::commandAddDial() {
    // A dial needs a model other than 18 and a display at least 24 high, matching the 24-pixel
    // minimum commitHeight enforces for dials.
    if (modelCode() == 18)
        ui_.showInformation("控制卡不支持表盘显示！");
    else if (state_.displayHeight() >= 24)
        addNode(kDialWord);
    else
        ui_.showInformation("显示屏尺寸不支持表盘显示！");
}

void Project::commandAddTimer() {
    if (modelCode() == 18)
        ui_.showInformation("控制卡不支持计时显示！");
    else
        addNode(kTimerWord);
}

void Project::deleteSelectedNode() {
    if (!selected_.valid())
        return;
    // A shrunk screen is cleared without asking.
    if (state_.screenShrunk) {
        clearScreenContents();
        return;
    }
    std::string question;
    switch (selected_.level()) {
    case 0:
        question = "要清空" + currentScreen()->text() + "吗？";
        break;
    case 1:
        question = "确实要删除该节目吗？";
        break;
    default:
        question = "确实要删除该分区吗？";
        break;
    }
    state_.okFlag = 0;
    // okFlag is reset first, so a failing dialog leaves it 0.
    state_.okFlag = ui_.askYesNo(question) ? 1 : 0;
    if (!state_.okFlag)
        return;
    switch (selected_.level()) {
    case 0:
        clearScreenContents();
        break;
    case 1:
        deleteProgram();
        break;
    default:
        deleteArea();
        break;
    }
}

void Project::newScreen() {
    if (!selected_.valid())
        return;
    // Selecting the screen level makes deleteSelectedNode ask to clear the whole screen.
    select({selected_.screen, 0, 0});
    deleteSelectedNode();
}

void Project::clearScreenContents() {
    ScreenNode* screen = currentScreen();
    if (!screen)
        return;
    saver_->wait(); // a save still running must not bring the old file back
    state_.treeBusy = 1;
    screen->programs.clear();
    selected_ = {selected_.screen, 0, 0};
    ui_.clearCanvas();
    std::error_code ec;
    // The programme file and the screen folder are removed and the folder recreated empty.
    // addProgram then adds one empty programme, so a cleared screen keeps a single programme.
    fs::remove(programmeFile(home_, screen->number), ec);
    deleteDir(screenFolder(home_, screen->number));
    fs::create_directories(screenFolder(home_, screen->number), ec);
    state_.model.clear();
    state_.treeBusy = 0;
    state_.viewFresh[1] = 0;
    ui_.treeChanged();
    addProgram();
}

void Project::deleteProgram() {
    ScreenNode* screen = currentScreen();
    const int k = selected_.program;
    if (!screen || k < 1 || k > static_cast<int>(screen->programs.size()))
        return;
    saver_->wait(); // folders are renamed below
    const int n = screen->number;
    state_.treeBusy = 1;
    if (!screen->programs[static_cast<std::size_t>(k - 1)].areas.empty())
        ui_.clearCanvas();
    // Later programmes shift down in the model and on disk in ascending order, so each target
    // folder is already free. For example, deleting 2 of 4 moves 3 to 2, then 4 to 3.
    deleteDir(programmeFolder(home_, n, k));
    screen->programs.erase(screen->programs.begin() + (k - 1));
    state_.treeBusy = 0;
    const int remaining = static_cast<int>(screen->programs.size());
    state_.programCount = remaining;
    ui_.treeChanged();
    if (k <= remaining) {
        selectQuietly({selected_.screen, k, 0});
        for (int j = k; j <= remaining; ++j) {
            state_.model.moveProgram(j + 1, j);
            renameIfExists(programmeFolder(home_, n, j + 1), programmeFolder(home_, n, j));
        }
        state_.viewFresh[1] = 0;
        ui_.treeChanged();
        selectionChanged();
    } else if (k > 1) {
        select({selected_.screen, k - 1, 0});
    } else {
        selectQuietly({selected_.screen, 0, 0});
        addProgram();
    }
}

void Project::deleteArea() {
    ScreenNode* screen = currentScreen();
    const int p = selected_.program;
    const int a = selected_.area;
    if (!screen || p < 1 || p > static_cast<int>(screen->programs.size()))
        return;
    std::vector<std::string>& areas = screen->programs[static_cast<std::size_t>(p - 1)].areas;
    if (a < 1 || a > static_cast<int>(areas.size()))
        return;
    saver_->wait(); // folders are renamed below
    const std::string name = areas[static_cast<std::size_t>(a - 1)];
    const AreaType type = areaTypeOf(name);
    const std::string word(typeWord(type));
    const int ordinal = ordinalOf(name, word);

    ui_.hideSlot(slotCode(name));
    const fs::path base = programmeFolder(home_, screen->number, p);
    // Only graphic-text and animation areas have their folders removed. Graphic-text folders after
    // the deleted ordinal are renamed down, up to the limit of 3; for example, deleting the first
    // of three moves 2 to 1 and 3 to 2.
    if (type == AreaType::GraphicText) {
        deleteDir(base / name);
        for (int j = ordinal + 1; j <= 3; ++j)
            renameIfExists(base / (word + std::to_string(j)), base / (word + std::to_string(j - 1)));
    } else if (type == AreaType::Animation) {
        deleteDir(base / name);
    }

    state_.treeBusy = 1;
    areas.erase(areas.begin() + (a - 1));
    state_.treeBusy = 0;
    const int remaining = static_cast<int>(areas.size());
    if (a <= remaining) {
        // Followers of the same type are renumbered from the deleted ordinal; for example,
        // deleting the first of clocks 1, 2 and 3 renames the others to 1 and 2.
        if (!word.empty()) {
            int j = ordinal;
            for (int idx = a; idx <= remaining; ++idx) {
                std::string& follower = areas[static_cast<std::size_t>(idx - 1)];
                if (follower.find(word) != std::string::npos)
                    follower = word + std::to_string(j++);
            }
        }
        // Model records shift down one slot, and each slot's name is set from the renumbered tree.
        for (int idx = a; idx <= remaining; ++idx) {
            state_.model.moveArea(p, idx + 1, idx);
            state_.model.name(p, idx) = areas[static_cast<std::size_t>(idx - 1)];
        }
        selectQuietly({selected_.screen, p, a});
        state_.viewFresh[1] = 0;
        ui_.treeChanged();
        selectionChanged();
    } else if (a > 1) {
        ui_.treeChanged();
        select({selected_.screen, p, a - 1});
    } else {
        // The only area was removed, so the programme's records are cleared.
        selectQuietly({selected_.screen, p, 0});
        state_.model.clearProgramme(p);
        state_.viewFresh[1] = 0;
        ui_.treeChanged();
        selectionChanged();
    }
}

WriteResult Project::saveProgrammeFile(int screenPos) {
    WriteResult result;
    if (screenPos < 1 || screenPos > static_cast<int>(tree_.size()))
        return result;
    const int n = tree_[static_cast<std::size_t>(screenPos - 1)].number;
    // Only the screen whose records are in memory can be written.
    if (n != loadedScreenNo_)
        return result;
    saver_->wait(); // an older background save must not land after this one
    std::vector<int> counts = areaCounts(screenPos);
    // The programme count shown is updated only when the saved screen is the selected one.
    if (screenPos == selected_.screen)
        state_.programCount = static_cast<int>(counts.size());
    const fs::path file = programmeFile(home_, n);
    // Written atomically with today's date; a failure is reported to the UI and returned.
    result = writeFileAtomic(file, buildProgrammeFile(state_.model, counts, state_.now().date()));
    if (!result.ok)
        ui_.saveFailed(result.path);
    return result;
}

bool Project::saveProgrammeFileInBackground(int screenPos, std::function<void(bool written)> done) {
    if (screenPos < 1 || screenPos > static_cast<int>(tree_.size()))
        return false;
    const int n = tree_[static_cast<std::size_t>(screenPos - 1)].number;
    if (n != loadedScreenNo_)
        return false;
    SaveJob job;
    // The model is snapshotted, so later edits do not change what this job writes.
    job.snapshot = state_.model;
    job.areaCounts = areaCounts(screenPos);
    job.file = programmeFile(home_, n);
    job.date = state_.now().date();
    job.done = std::move(done);
    saver_->start(std::move(job));
    return true;
}

void Project::waitForSaves() {
    saver_->wait();
}

bool Project::openProgrammeFile(const fs::path& file) {
    std::string bytes;
    // A first read into a scratch copy with names not stored checks the whole file; only a
    // complete read goes on.
    ScreenModel scratch = state_.model;
    ProgrammeReadOptions options;
    options.storeNames = false;
    ProgrammeFileContent content;
    if (readFile(file, bytes))
        content = readProgrammeFile(bytes, scratch, options);
    else
        content.status = ProgrammeFileContent::Status::BadHeader;
    // A file that does not read whole is refused before anything changes.
    if (!content.ok()) {
        ui_.showInformation(std::string(kProgrammeFileError));
        return false;
    }
    ScreenNode* screen = currentScreen();
    if (!screen) {
        ui_.showInformation("先选中显示屏!");
        return false;
    }
    const int sp = selected_.screen;
    state_.treeBusy = 1;
    screen->programs.clear();
    state_.treeBusy = 0;
    ui_.clearCanvas();
    // batch_ keeps addArea's select calls from running selectionChanged. addArea applies the type
    // limits and defaults and builds new names from the type word.
    batch_ = true;
    for (int p = 1; p <= content.programCount; ++p) {
        screen->programs.push_back(ProgramNode{});
        state_.model.clearProgramme(p);
    }
    for (int p = 1; p <= content.programCount; ++p) {
        selectQuietly({sp, p, 0});
        for (const std::string& name : content.areaNames[static_cast<std::size_t>(p - 1)])
            addArea(p, typeWord(areaTypeOf(name)));
    }
    batch_ = false;
    // The second read over the real model replaces the defaults with the file's records; with
    // storeNames off, the names given by addArea stay.
    readProgrammeFile(bytes, state_.model, options);
    state_.programCount = content.programCount;
    state_.viewFresh[1] = 0;
    ui_.treeChanged();
    select({sp, 0, 0});
    return true;
}

fs::path Project::saveAs(fs::path target) {
    // Any other extension is replaced, so "show.txt" becomes "show.led".
    if (target.extension() != ".led")
        target.replace_extension(".led");
    const ScreenNode* screen = currentScreen();
    if (!screen)
        return {};
    // The screen is saved first and the copy taken from the saved file; any failure returns an
    // empty path.
    WriteResult saved = saveProgrammeFile(selected_.screen);
    if (!saved.ok)
        return {};
    WriteResult copied = copyFileAtomic(programmeFile(home_, screen->number), target);
    if (!copied.ok) {
        ui_.saveFailed(copied.path);
        return {};
    }
    return target;
}

void Project::close() {
    // The save succeeds only when the selected screen is the loaded one. Background saves are then
    // awaited before the list and params are written.
    if (selected_.valid())
        saveProgrammeFile(selected_.screen);
    saver_->wait();
    store_->setCurrentScreen(state_.currentScreenNo, state_.current.screenPos);
    WriteResult list = store_->saveList();
    if (!list.ok)
        ui_.saveFailed(list.path);
    WriteResult params = store_->saveParams(state_.params);
    if (!params.ok)
        ui_.saveFailed(params.path);
}

} // namespace brixel
