/*
 * Drives Project through ProjectFixture under a temporary home folder. The fixture supplies
 * project, state and a ui recorder of messages, questions, refreshes and failed saves. It also
 * supplies helpers such as startProject, setScreen, add, areas, programs and folder. Each test
 * calls Project methods for starting, adding, deleting, selecting, saving and opening. It then
 * checks the tree, the model held in state, the files on disk and what ui recorded. Looping cases
 * drop the project and empty home, so every case begins as a first start.
 */
#include "base/AtomicFile.h"
#include "base/Gb18030.h"
#include "base/Text.h"
#include "model/Paths.h"
#include "model/ProgrammeFile.h"
#include "support/ProjectFixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace brixel {
namespace {
namespace fs = std::filesystem;
using test::ProjectFixture;
using Names = std::vector<std::string>;

// Writes through writeFileAtomic and fails the test when the write does not succeed. Because this
// helper returns void, the ASSERT only leaves the helper, not the calling test.
void touch(const fs::path& file, const std::string& content = "x") {
    ASSERT_TRUE(writeFileAtomic(file, content).ok);
}
// Raw bytes of a file, compared directly with what was written.
std::string contentOf(const fs::path& file) {
    std::string bytes;
    readFile(file, bytes);
    return bytes;
}

class ProjectTree : public ProjectFixture {};

TEST_F(ProjectTree, FirstStartHasOneScreenWithOneProgrammeAndWritesDefaultsAtClose) {
    startProject();
    ASSERT_EQ(project->tree().size(), 1u);
    EXPECT_EQ(project->tree()[0].text(), "1号显示屏");
    EXPECT_EQ(programs(), 1);
    EXPECT_TRUE(areas(1, 1).empty());
    EXPECT_EQ(state.params, ScreenParams{});
    EXPECT_EQ(state.params.portName(), "COM1");
    EXPECT_EQ(state.currentScreenNo, 1);
    EXPECT_EQ(state.model.program(1).header.pattern(), 255);
    EXPECT_TRUE(ui.messages.empty());

    // Closing writes the default settings and the screen list.
    project->close();
    IniFile settings(settingsFile(home.path()));
    // Each key pairs by index with the value in defaults below. The fallback of -1 makes a missing
    // key fail the check instead of matching a 0 default.
    const char* keys[] = {"接口方式", "横向点数高", "横向点数低", "纵向点数", "数据极性", "OE极性", "颜色",
                          "扫描方式", "数据流向",   "产品型号",   "IP1",      "IP2",      "IP3",    "IP4"};
    const long defaults[] = {0, 0, 30, 2, 0, 0, 0, 2, 0, 2, 1, 2, 0, 0};
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(settings.readInt("1号显示屏", keys[i], -1), defaults[i]) << keys[i];
    IniFile list(screenListFile(home.path()));
    EXPECT_EQ(list.readInt("显示屏列表", "当前显示屏序号", -1), 1);
    EXPECT_EQ(list.readInt("显示屏列表", "当前显示屏节点号", -1), 1);
    // The programme file is written at close even when the programme has no areas.
    EXPECT_TRUE(fs::exists(programmeFile(home.path(), 1)));
}

TEST_F(ProjectTree, ProgrammeLimitDependsOnTheModel) {
    struct Case {
        int modelIndex;
        int limit;
    } cases[] = {{2, 16}, {8, 15}};
    for (const Case& c : cases) {
        test::TempDir fresh;
        setScreen(1, c.modelIndex);
        startProject();
        for (int i = 0; i < 20; ++i)
            project->addNode("节目");
        EXPECT_EQ(programs(), c.limit);
        EXPECT_EQ(ui.lastMessage(), "每个屏最多只能添加" + std::to_string(c.limit) + "个节目!");
        EXPECT_EQ(state.programCount, c.limit);
        // NodeRef is screen node, programme, area. An area of 0 means the programme node itself is
        // selected.
        EXPECT_EQ(project->selectedNode(), (NodeRef{1, c.limit, 0}));
        ui.messages.clear();
        // Dropping the project and recreating an empty home makes the next case a fresh first
        // start.
        project.reset();
        fs::remove_all(home.path());
        fs::create_directories(home.path());
    }
}

TEST_F(ProjectTree, AreaLimitsAndTheirMessages) {
    struct Case {
        int modelIndex;
        std::vector<const char*> adds;
        const char* refused;
        const char* message;
    } cases[] = {
        {2, {"文本", "文本", "文本", "文本", "文本"}, "文本", "一个节目最多只能添加5个文本!"},
        {2, {"文本", "文本", "文本", "文本", "图文"}, "文本", "文本、图文、动画分区之和不能超过5个！"},
        {2, {"文本", "文本", "文本", "动画", "图文"}, "图文", "文本、图文、动画分区之和不能超过5个！"},
        {2, {"时钟", "时钟", "时钟"}, "时钟", "一个节目最多只能添加3个时钟!"},
        {2, {"表盘", "表盘"}, "表盘", "一个节目最多只能添加2个表盘!"},
        {2, {"图文", "图文", "图文"}, "图文", "一个节目最多只能添加3个图文!"},
        {2, {"计时"}, "计时", "一个节目最多只能添加1个计时!"},
        {2, {"动画"}, "动画", "一个节目最多只能添加1个动画!"},
        {2,
         {"文本", "文本", "文本", "图文", "动画", "时钟", "时钟", "时钟", "表盘", "表盘", "计时"},
         "时钟",
         "一个节目最多只能添加11个分区!"},
        {2, {}, "天气", "重新添加分区!"},
        {0, {"文本", "图文"}, "文本", "文本、图文、动画分区之和不能超过2个！"},
        {0, {"文本", "图文"}, "图文", "文本、图文、动画分区之和不能超过2个！"},
        {0, {"文本", "图文"}, "动画", "文本、图文、动画分区之和不能超过2个！"},
        {0, {"时钟"}, "时钟", "一个节目最多只能添加1个时钟!"},
    };
    for (const Case& c : cases) {
        setScreen(1, c.modelIndex);
        startProject();
        for (const char* w : c.adds)
            project->addNode(w);
        // Any message here means an earlier add was refused, which would make the checks below
        // meaningless.
        ASSERT_TRUE(ui.messages.empty()) << ui.lastMessage();
        Names before = areas(1, 1);
        EXPECT_EQ(before.size(), c.adds.size());
        project->addNode(c.refused);
        EXPECT_EQ(ui.takeMessages(), Names{c.message}) << c.refused;
        // A refused add leaves the area list exactly as it was.
        EXPECT_EQ(areas(1, 1), before);
        project.reset();
        fs::remove_all(home.path());
        fs::create_directories(home.path());
    }
}

TEST_F(ProjectTree, NewAreasAreNamedByTypeAndSelected) {
    startProject();
    add({"时钟", "文本", "文本", "表盘", "计时", "动画", "图文", "时钟"});
    // Numbers count per type, so the second clock is 时钟2 even though it is the eighth area.
    EXPECT_EQ(areas(1, 1), (Names{"时钟1", "文本1", "文本2", "表盘1", "计时1", "动画1", "图文1", "时钟2"}));
    EXPECT_EQ(project->selectedNode(), (NodeRef{1, 1, 8}));
    EXPECT_EQ(state.current, (Selection{1, 1, 8}));
    EXPECT_EQ(state.model.name(1, 8), "时钟2");
    // A new clock's default record has right edge 79, as in the clock defaults checked in
    // RecordsTest.
    EXPECT_EQ(state.model.area(1, 8).right(), 79);
}

TEST_F(ProjectTree, DialAndTimerCommandsCheckModelAndHeight) {
    // Model 2 with width code 30; height code 0 gives 16 rows, which is too short for a dial.
    setScreen(1, 2, 30, 0); // 16 rows
    startProject();
    project->commandAddDial();
    EXPECT_EQ(ui.takeMessages(), Names{"显示屏尺寸不支持表盘显示！"});
    project.reset();

    setScreen(1, 2, 30, 1); // 24 rows
    startProject();
    project->commandAddDial();
    EXPECT_TRUE(ui.takeMessages().empty());
    EXPECT_EQ(areas(1, 1), Names{"表盘1"});
    // A dial is square with the display height as its side, 24 here.
    EXPECT_EQ(state.model.area(1, 1).height(), 24);
    project.reset();

    setScreen(1, 0);
    startProject();
    project->commandAddDial();
    project->commandAddTimer();
    // Model 0 refuses both commands with their own messages, one each.
    EXPECT_EQ(ui.takeMessages(), (Names{"控制卡不支持表盘显示！", "控制卡不支持计时显示！"}));
}

// Deleting area 1 moves every later area down one slot, with all five tables kept together.
TEST_F(ProjectTree, DeletingAnAreaShiftsNamesAndRecords) {
    startProject();
    add({"文本", "时钟", "文本", "文本"});
    for (int a = 1; a <= 4; ++a) {
        state.model.area(1, a).setLeft(10 * a);
        state.model.text(1, a) = "t" + std::to_string(a);
        state.model.font(1, a).setStyle(static_cast<std::uint8_t>(a));
        state.model.areaBorder(1, a).setPattern(static_cast<std::uint8_t>(a));
    }
    project->select({1, 1, 1});
    project->deleteSelectedNode();
    EXPECT_EQ(ui.questions, Names{"确实要删除该分区吗？"});
    // The slot of the deleted area is the one reported hidden.
    EXPECT_EQ(ui.hiddenSlots, std::vector<int>{1});
    EXPECT_EQ(areas(1, 1), (Names{"时钟1", "文本1", "文本2"}));
    for (int a = 1; a <= 3; ++a) {
        EXPECT_EQ(state.model.name(1, a), areas(1, 1)[static_cast<std::size_t>(a - 1)]);
        // Area a now holds what area a + 1 held, so left is 10 × (a + 1).
        EXPECT_EQ(state.model.area(1, a).left(), 10 * (a + 1));
        EXPECT_EQ(state.model.text(1, a), "t" + std::to_string(a + 1));
        EXPECT_EQ(state.model.font(1, a).style(), a + 1);
        EXPECT_EQ(state.model.areaBorder(1, a).pattern(), a + 1);
    }
    EXPECT_EQ(project->selectedNode(), (NodeRef{1, 1, 1}));
    ASSERT_FALSE(ui.refreshes.empty());
    EXPECT_TRUE(ui.refreshes.back().programRedraw);

    project->addNode("文本");
    // Names are renumbered after a delete, so the next text continues from the two texts still
    // present.
    EXPECT_EQ(areas(1, 1).back(), "文本3");

    // Deleting the last area selects the one before it.
    project->deleteSelectedNode();
    EXPECT_EQ(project->selectedNode(), (NodeRef{1, 1, 3}));
}

TEST_F(ProjectTree, AnsweringNoChangesNothing) {
    startProject();
    add({"文本", "节目"});
    // Declining the question must leave everything unchanged. The three nodes cover the area,
    // programme and screen questions.
    ui.answer = false;
    const std::vector<ScreenNode> before = project->tree();
    for (NodeRef node : {NodeRef{1, 1, 1}, NodeRef{1, 2, 0}, NodeRef{1, 0, 0}}) {
        project->select(node);
        project->deleteSelectedNode();
        // okFlag stays 0 each time the question is declined.
        EXPECT_EQ(state.okFlag, 0);
    }
    EXPECT_EQ(ui.questions, (Names{"确实要删除该分区吗？", "确实要删除该节目吗？", "要清空1号显示屏吗？"}));
    ASSERT_EQ(project->tree().size(), 1u);
    EXPECT_EQ(project->tree()[0].programs.size(), before[0].programs.size());
    EXPECT_EQ(areas(1, 1), Names{"文本1"});
}

TEST_F(ProjectTree, DeletingAGraphicTextAreaShiftsItsFolders) {
    struct Case {
        int deleted;
        std::vector<std::pair<const char*, const char*>> folders; // folder -> marker it holds
    } cases[] = {
        {1, {{"图文1", "second"}, {"图文2", "third"}}},
        {2, {{"图文1", "first"}, {"图文2", "third"}}},
        {3, {{"图文1", "first"}, {"图文2", "second"}}},
    };
    // Deleting graphic text n moves folders n + 1 onward down one and removes the last one. Each
    // case starts from a fresh project.
    for (const Case& c : cases) {
        startProject();
        add({"图文", "图文", "图文"});
        const char* markers[] = {"first", "second", "third"};
        for (int i = 1; i <= 3; ++i)
            touch(folder(1, 1) / ("图文" + std::to_string(i)) / "文字1.bmp", markers[i - 1]);
        project->select({1, 1, c.deleted});
        project->deleteSelectedNode();
        EXPECT_EQ(areas(1, 1), (Names{"图文1", "图文2"}));
        for (auto [name, marker] : c.folders)
            EXPECT_EQ(contentOf(folder(1, 1) / name / "文字1.bmp"), marker) << "deleted " << c.deleted;
        EXPECT_FALSE(fs::exists(folder(1, 1) / "图文3"));
        project.reset();
        fs::remove_all(home.path());
        fs::create_directories(home.path());
    }
}

// Removing the last area also removes its folder and resets the header to pattern 255, play mode 0
// and 0 seconds.
TEST_F(ProjectTree, DeletingTheOnlyAreaResetsTheProgramme) {
    startProject();
    add({"动画"});
    touch(folder(1, 1) / "动画1" / "fl0.bmp");
    state.model.program(1).header.setPattern(19);
    state.model.program(1).header.setPlayMode(1);
    state.model.program(1).header.setPlaySeconds(200);
    project->deleteSelectedNode();
    EXPECT_TRUE(areas(1, 1).empty());
    EXPECT_FALSE(fs::exists(folder(1, 1) / "动画1"));
    EXPECT_EQ(state.model.program(1).header.pattern(), 255);
    EXPECT_EQ(state.model.program(1).header.playMode(), 0);
    EXPECT_EQ(state.model.program(1).header.playSeconds(), 0);
    EXPECT_EQ(project->selectedNode(), (NodeRef{1, 1, 0}));
    EXPECT_EQ(state.current, (Selection{1, 1, 0}));
}

// The adds put a text in programme 1, a clock in programme 2 and a graphic text in programme 3.
// Deleting programme 2 moves programme 3 into its place, with header, names and folder.
TEST_F(ProjectTree, DeletingAProgrammeShiftsFollowingProgrammesAndFolders) {
    startProject();
    add({"文本", "节目", "时钟", "节目", "图文"});
    for (int p = 1; p <= 3; ++p) {
        state.model.program(p).header.setPlaySeconds(100 * p);
        touch(folder(1, p) / "marker", std::to_string(p));
    }
    project->select({1, 2, 0});
    project->deleteSelectedNode();
    EXPECT_EQ(ui.questions, Names{"确实要删除该节目吗？"});
    EXPECT_EQ(programs(), 2);
    EXPECT_EQ(areas(1, 2), Names{"图文1"});
    EXPECT_EQ(state.model.name(2, 1), "图文1");
    EXPECT_EQ(state.model.program(2).header.playSeconds(), 300);
    // Folder 2 now holds programme 3's marker, and folder 3 is gone.
    EXPECT_EQ(contentOf(folder(1, 2) / "marker"), "3");
    EXPECT_FALSE(fs::exists(folder(1, 3)));
    EXPECT_EQ(project->selectedNode(), (NodeRef{1, 2, 0}));
    EXPECT_EQ(state.programCount, 2);

    // The last programme: the one before it is selected.
    project->deleteSelectedNode();
    EXPECT_EQ(programs(), 1);
    EXPECT_EQ(project->selectedNode(), (NodeRef{1, 1, 0}));
    // The only programme: a new empty one takes its place.
    project->deleteSelectedNode();
    EXPECT_EQ(programs(), 1);
    EXPECT_TRUE(areas(1, 1).empty());
    EXPECT_EQ(project->selectedNode(), (NodeRef{1, 1, 0}));
    EXPECT_FALSE(fs::exists(folder(1, 1) / "marker"));
}

// A directory link inside a programme folder is removed as a link. The folder it points to and its
// files stay as they were.
TEST_F(ProjectTree, DeletingNeverFollowsALinkOutOfTheFolder) {
    test::TempDir outside;
    touch(outside / "precious.txt", "keep me");
    startProject();
    add({"节目"});
    fs::create_directories(folder(1, 2));
    fs::create_directory_symlink(outside.path(), folder(1, 2) / "link");
    project->select({1, 2, 0});
    project->deleteSelectedNode();
    EXPECT_FALSE(fs::exists(folder(1, 2)));
    EXPECT_EQ(contentOf(outside / "precious.txt"), "keep me");
}

TEST_F(ProjectTree, ClearingAScreenRemovesItsWholeFolder) {
    startProject();
    add({"图文", "节目", "动画"});
    touch(folder(1, 1) / "图文1" / "文字1.rtf");
    touch(folder(1, 2) / "动画1" / "fl0.bmp");
    // Saving first puts the programme file in the screen folder as well, so clearing must empty it
    // of both files and area folders.
    project->saveProgrammeFile(1);
    project->newScreen();
    EXPECT_EQ(ui.questions, Names{"要清空1号显示屏吗？"});
    EXPECT_EQ(programs(), 1);
    EXPECT_TRUE(areas(1, 1).empty());
    // The screen folder itself stays, empty.
    EXPECT_TRUE(fs::is_directory(screenFolder(home.path(), 1)));
    EXPECT_TRUE(fs::is_empty(screenFolder(home.path(), 1)));
    EXPECT_EQ(project->selectedNode(), (NodeRef{1, 1, 0}));
    EXPECT_GE(ui.canvasClears, 1);
}

TEST_F(ProjectTree, AShrunkScreenIsClearedWithoutAQuestion) {
    startProject();
    add({"文本"});
    // With screenShrunk set, deleting clears the screen without asking.
    state.screenShrunk = 1;
    project->deleteSelectedNode();
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_TRUE(areas(1, 1).empty());
}

// The adds put text and clock in programme 1 and dial and timer in programme 2. After restart, the
// tree, the selection and every record come back.
TEST_F(ProjectTree, QuittingAndStartingAgainRestoresEverything) {
    startProject();
    add({"文本", "时钟", "节目", "表盘", "计时"});
    state.model.text(1, 1) = "第一行\r\n第二行";
    state.model.area(1, 2).setLeft(100);
    state.model.area(1, 2).setRight(179);
    state.model.program(2).header.setPattern(3);
    project->select({1, 2, 2});
    ScreenModel before = state.model;
    restart();
    EXPECT_EQ(areas(1, 1), (Names{"文本1", "时钟1"}));
    EXPECT_EQ(areas(1, 2), (Names{"表盘1", "计时1"}));
    EXPECT_EQ(project->selectedNode(), (NodeRef{1, 2, 2}));
    EXPECT_EQ(state.model.text(1, 1), "第一行\r\n第二行");
    for (int p = 1; p <= 2; ++p) {
        for (int a = 1; a <= 2; ++a) {
            EXPECT_EQ(state.model.area(p, a), before.area(p, a));
            EXPECT_EQ(state.model.font(p, a), before.font(p, a));
            EXPECT_EQ(state.model.name(p, a), before.name(p, a));
        }
        EXPECT_EQ(state.model.program(p).header, before.program(p).header);
    }
}

// Screen list with two nodes: node 1 is screen 1 and node 2 is screen 7.
class TwoScreens : public ProjectFixture {
protected:
    void SetUp() override {
        ProjectFixture::SetUp();
        IniFile list(screenListFile(home.path()));
        list.writeInt("显示屏列表", "显示屏数量", 2);
        list.writeInt("显示屏列表", "1节点显示屏序号", 1);
        list.writeInt("显示屏列表", "2节点显示屏序号", 7);
        ASSERT_TRUE(list.save().ok);
        // Width code 6 gives (6 + 2) × 16 = 128 columns and height code 2 gives 32 rows.
        setScreen(7, 3, 6, 2, 1); // 128 x 32, two colours, 2DO30
    }
};

TEST_F(TwoScreens, ChangingScreenSavesTheOldOneAndLoadsTheNewOne) {
    startProject();
    add({"文本"});
    state.model.text(1, 1) = "屏一";
    ui.refreshes.clear();
    // Selecting node 2 saves screen 1 and loads screen 7. waitForSaves lets the saving of screen 1
    // finish before its file is read.
    project->select({2, 0, 0});
    project->waitForSaves();
    EXPECT_EQ(state.currentScreenNo, 7);
    EXPECT_EQ(state.params.displayWidth(), 128);
    EXPECT_EQ(state.params.modelCode(), 50);
    ASSERT_EQ(ui.refreshes.size(), 1u);
    EXPECT_TRUE(ui.refreshes[0].screenReloaded);
    // Selecting a screen node lands on its programme 1.
    EXPECT_EQ(state.current, (Selection{2, 1, 0}));

    // The old screen's file holds the records as they were when the screen was left.
    ScreenModel saved;
    ASSERT_TRUE(readProgrammeFile(contentOf(programmeFile(home.path(), 1)), saved).ok());
    EXPECT_EQ(saved.text(1, 1), "屏一");

    add({"时钟"});
    // Screen 7's new clock starts with the same default right edge as on screen 1.
    EXPECT_EQ(state.model.area(1, 1).right(), 79);
    project->select({1, 1, 1});
    // Selecting back reloads screen 1's records from its file.
    EXPECT_EQ(state.model.text(1, 1), "屏一");
    EXPECT_EQ(state.model.name(1, 1), "文本1");
    project->select({2, 1, 1});
    EXPECT_EQ(state.model.name(1, 1), "时钟1");

    IniFile list(screenListFile(home.path()));
    // The list stores the current screen number and node. Under the node's own section, it also
    // stores the node of the last selection.
    EXPECT_EQ(list.readInt("显示屏列表", "当前显示屏序号", 0), 7);
    EXPECT_EQ(list.readInt("显示屏列表", "当前显示屏节点号", 0), 2);
    EXPECT_EQ(list.readInt("节目信息2", "序号1", 0), 2);
}

TEST_F(TwoScreens, AStaleLastSelectionNeverWritesOneScreensRecordsIntoAnother) {
    startProject();
    add({"文本"});
    project->select({2, 0, 0});
    add({"时钟", "时钟"});
    project->close();
    project.reset();
    const std::string screen1 = contentOf(programmeFile(home.path(), 1));

    // The list says screen 2 is current but the last selection still names screen 1.
    IniFile list(screenListFile(home.path()));
    list.writeInt("节目信息2", "序号1", 1);
    ASSERT_TRUE(list.save().ok);
    // Only the font list and the clock carry over, so nothing else from the previous session stays
    // in state.
    AppState fresh;
    fresh.fontList = state.fontList;
    fresh.now = state.now;
    state = fresh;
    startProject();
    project->waitForSaves();
    // Screen 2's records are loaded, and screen 1's file is byte-for-byte what it was before.
    EXPECT_EQ(state.model.name(1, 2), "时钟2");
    EXPECT_EQ(contentOf(programmeFile(home.path(), 1)), screen1);
}

TEST_F(ProjectTree, ADamagedProgrammeFileIsReportedAndKeptAside) {
    startProject();
    add({"文本", "时钟"});
    project->close();
    project.reset();
    const fs::path file = programmeFile(home.path(), 1);
    std::string bytes = contentOf(file);
    // Keeping only the first half of the file damages it.
    touch(file, bytes.substr(0, bytes.size() / 2));
    startProject();
    const fs::path bak(file.string() + ".bak");
    EXPECT_EQ(ui.takeMessages(), Names{"节目文件出错!\n出错的文件已保留为：" + bak.string()});
    // The damaged bytes are copied beside the file under the .bak name.
    EXPECT_EQ(contentOf(bak), bytes.substr(0, bytes.size() / 2));
    EXPECT_EQ(areas(1, 1), (Names{"文本1", "时钟1"}));
}

TEST_F(ProjectTree, AnEarlierKeptCopyIsNeverReplaced) {
    startProject();
    add({"文本", "时钟"});
    project->close();
    project.reset();
    const fs::path file = programmeFile(home.path(), 1);
    const fs::path bak(file.string() + ".bak");
    // An existing .bak must survive, so the copy needs a dated name instead.
    touch(bak, "an earlier copy");
    // An area count of 200: the editor opens with one empty programme, so the kept copy is the
    // only place the intact programmes are.
    std::vector<std::string> lines = splitSeparated(fromGb(contentOf(file)));
    // The fifth line is programme 1's area count. 200 exceeds 16, so the reader refuses the file.
    lines[4] = "200";
    const std::string damaged = toGb(joinLines(lines));
    touch(file, damaged);
    const fs::path dated(file.string() + ".20261208-103000.bak");
    for (int session = 1; session <= 2; ++session) {
        startProject();
        // Both sessions find the same bytes and name the same dated copy, so no second copy is
        // made.
        EXPECT_EQ(ui.takeMessages(), Names{"节目文件出错!\n出错的文件已保留为：" + dated.string()})
            << session;
        EXPECT_TRUE(areas(1, 1).empty());
        project.reset(); // no save: the damaged file is found again with the same bytes
        touch(file, damaged);
    }
    EXPECT_EQ(contentOf(bak), "an earlier copy");
    EXPECT_EQ(contentOf(dated), damaged);
    // Other damage in the same second goes to a third name.
    touch(file, damaged + "\r\nmore");
    startProject();
    const fs::path third(file.string() + ".20261208-103000-2.bak");
    EXPECT_EQ(ui.takeMessages(), Names{"节目文件出错!\n出错的文件已保留为：" + third.string()});
    EXPECT_EQ(contentOf(dated), damaged);
    EXPECT_EQ(contentOf(third), damaged + "\r\nmore");
}

TEST(DamagedFileMessage, NamesTheCopyOrWhyThereIsNone) {
    // With no error text, the message names the copy. With an error, it gives the reason in
    // parentheses instead.
    EXPECT_EQ(damagedFileMessage({"/h/Led1jm.led.bak", ""}),
              "节目文件出错!\n出错的文件已保留为：/h/Led1jm.led.bak");
    EXPECT_EQ(damagedFileMessage({"/h/Led1jm.led.bak", "cannot write (No space left on device)"}),
              "节目文件出错!\n出错的文件未能保留（cannot write (No space left on device)）");
}

TEST_F(ProjectTree, OpeningAFileWithAWrongHeaderChangesNothing) {
    startProject();
    add({"文本"});
    ScreenModel model = state.model;
    std::string text = fromGb(contentOf(programmeFile(home.path(), 1)));
    project->saveProgrammeFile(1);
    std::vector<std::string> lines = splitSeparated(fromGb(contentOf(programmeFile(home.path(), 1))));
    // Changing the final byte of the first line breaks the exact header match.
    lines[0].back() = '!';
    const fs::path bad = home / "bad.led";
    touch(bad, toGb(joinLines(lines)));
    // A refused file changes neither the tree nor the model. A missing file is refused too.
    EXPECT_FALSE(project->openProgrammeFile(bad));
    EXPECT_EQ(ui.takeMessages(), Names{"节目文件出错!"});
    EXPECT_EQ(areas(1, 1), Names{"文本1"});
    EXPECT_EQ(state.model, model);
    EXPECT_FALSE(project->openProgrammeFile(home / "missing.led"));
}

TEST_F(ProjectTree, OpeningAFileAppliesTheLimitsAndReadsRecordsInFileOrder) {
    startProject();
    // Six texts and a clock in one programme: the sixth text is refused.
    ScreenModel m;
    m.clearProgramme(1);
    const std::vector<std::string> names = {"文本1", "文本2", "文本3", "文本4", "文本5", "文本6", "时钟1"};
    for (int a = 1; a <= 7; ++a) {
        m.name(1, a) = names[static_cast<std::size_t>(a - 1)];
        m.area(1, a).setLeft(a);
        m.text(1, a) = "t" + std::to_string(a);
    }
    const fs::path file = home / "six.led";
    // Seven areas in one programme, each with its slot number as left edge, so the records can be
    // traced.
    touch(file, buildProgrammeFile(m, {7}, QDate(2020, 1, 2)));
    EXPECT_TRUE(project->openProgrammeFile(file));
    // The sixth text passes the five-text limit and is refused with one message. The clock after
    // it is still added.
    EXPECT_EQ(ui.takeMessages(), Names{"一个节目最多只能添加5个文本!"});
    EXPECT_EQ(areas(1, 1), (Names{"文本1", "文本2", "文本3", "文本4", "文本5", "时钟1"}));
    EXPECT_EQ(state.model.area(1, 6).left(), 6); // the refused text's record, as stored
    EXPECT_EQ(state.model.area(1, 1).left(), 1);
    // After opening, the screen node is selected.
    EXPECT_EQ(project->selectedNode(), (NodeRef{1, 0, 0}));
}

TEST_F(ProjectTree, SaveAsWritesTheProgrammeFileUnderALedName) {
    startProject();
    add({"文本"});
    // The given extension is replaced with .led and the missing out folder is created.
    fs::path written = project->saveAs(home / "out" / "copy.txt");
    EXPECT_EQ(written, home / "out" / "copy.led");
    // The file written is identical to the screen's own programme file.
    EXPECT_EQ(contentOf(written), contentOf(programmeFile(home.path(), 1)));
    EXPECT_FALSE(fs::exists(home / "out" / "copy.txt"));
}

TEST_F(ProjectTree, AFailedSaveIsReported) {
    startProject();
    add({"文本"});
    // A folder where the programme file should be.
    fs::create_directories(programmeFile(home.path(), 1));
    // The direct save reports failure in its result. The background save, after waitForSaves,
    // reports through ui. Together they give two failed saves.
    EXPECT_FALSE(project->saveProgrammeFile(1).ok);
    project->saveProgrammeFileInBackground(1);
    project->waitForSaves();
    const std::string expected = "保存失败：" + programmeFile(home.path(), 1).string();
    EXPECT_EQ(ui.failedSaves.size(), 2u);
    EXPECT_EQ(ui.statuses.back(), expected);
    EXPECT_EQ(ui.lastMessage(), expected);
}

TEST_F(ProjectTree, SelectionChangeClearsOnlyWhatItMust) {
    startProject();
    add({"文本", "时钟", "节目", "文本"});
    // After the adds, area 1 of programme 2 was selected, so the first select changes programme
    // and redraws it.
    ui.refreshes.clear();
    project->select({1, 1, 1});
    project->select({1, 1, 2});
    project->select({1, 1, 2});
    ASSERT_EQ(ui.refreshes.size(), 3u);
    EXPECT_TRUE(ui.refreshes[0].programRedraw);
    // Another area in the same programme redraws only the area. Selecting the same node again does
    // not redraw the area.
    EXPECT_FALSE(ui.refreshes[1].programRedraw);
    EXPECT_TRUE(ui.refreshes[1].areaRedraw);
    EXPECT_FALSE(ui.refreshes[2].areaRedraw);
    EXPECT_EQ(state.viewFresh, (std::array<std::uint8_t, 3>{1, 1, 1}));
    IniFile list(screenListFile(home.path()));
    // The list records programme and area indices of the last selection.
    EXPECT_EQ(list.readInt("节目信息", "节目序号", 0), 1);
    EXPECT_EQ(list.readInt("节目信息", "分区序号", 0), 2);
    // While the tree is busy the selection change does nothing.
    state.treeBusy = 1;
    project->select({1, 2, 1});
    EXPECT_EQ(ui.refreshes.size(), 3u);
    state.treeBusy = 0;
}

TEST(Password, OnlyTheExactTextOpens) {
    // Only the exact string passes for index 0. Padding, prefixes, an extra or missing digit and
    // the empty string fail, and the same string fails for index 1.
    EXPECT_TRUE(checkPassword(0, "433"));
    for (const char* wrong : {"433 ", " 433", "", "4330", "43"})
        EXPECT_FALSE(checkPassword(0, wrong)) << "'" << wrong << "'";
    EXPECT_FALSE(checkPassword(1, "433"));
}

} // namespace
} // namespace brixel
