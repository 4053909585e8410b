/*
 * Tests the programme tree and the commands that add, delete and clear its nodes. A node is a
 * {screen, programme, area} triple in which zero means the level above: {1,0,0} lists screen 1's
 * programmes and {1,1,0} lists programme 1's areas. Each test triggers menu commands by their text
 * through the fixture. Refused additions are checked through the last information message;
 * deletions through the tree's texts, the model's records and folders on disk; restarts through
 * what a new window reads back; scrolling through the tree's vertical scroll bar.
 */
#include "ShellFixture.h"

#include "model/Tables.h"

#include <QScrollBar>

#include <fstream>

namespace brixel::test {
namespace {
namespace fs = std::filesystem;

using ShellTree = ShellFixture;

TEST_F(ShellTree, StartsWithTheDefaultScreen) {
    startWindow();
    // With no settings the first screen is 512 by 32 and holds one programme.
    EXPECT_EQ(window->canvas()->displaySize(), QSize(512, 32));
    EXPECT_EQ(window->tree()->topLevelItem(0)->text(0).toStdString(), "1号显示屏");
    EXPECT_EQ(treeTexts({1, 0, 0}), (std::vector<std::string>{"节目1"}));
    EXPECT_EQ(window->windowTitle().toStdString(), "VU2012");
    EXPECT_TRUE(window->action("发送")->isEnabled());
    EXPECT_FALSE(window->action("U盘")->isEnabled()); // model 2DA20 has no U-disk export
}

TEST_F(ShellTree, ProgrammesUpToTheLimit) {
    startWindow();
    // A screen starts with one programme, so 15 more reach the limit of 16 and the next is
    // refused.
    triggerTimes("节目", 15);
    EXPECT_TRUE(boxes.messages.empty());
    trigger("节目");
    EXPECT_EQ(boxes.lastMessage(), "每个屏最多只能添加16个节目!");
    EXPECT_EQ(programCount(), 16);
    EXPECT_EQ(treeTexts({1, 0, 0}).back(), "节目16");
}

// Five 文本 fill the shared limit of 5 for 文本, 图文 and 动画, so both of those are refused next. Then 3
// clocks, 2 dials and 1 timer make 5 + 3 + 2 + 1 = 11 areas, so the second timer meets the 11-area
// limit before its own limit of 1.
TEST_F(ShellTree, EveryAreaTypeUpToItsLimit) {
    startWindow();
    triggerTimes("文本", 5);
    trigger("文本");
    EXPECT_EQ(boxes.lastMessage(), "一个节目最多只能添加5个文本!");
    trigger("图文");
    EXPECT_EQ(boxes.lastMessage(), "文本、图文、动画分区之和不能超过5个！");
    trigger("动画");
    EXPECT_EQ(boxes.lastMessage(), "文本、图文、动画分区之和不能超过5个！");
    triggerTimes("时钟", 3);
    trigger("时钟");
    EXPECT_EQ(boxes.lastMessage(), "一个节目最多只能添加3个时钟!");
    triggerTimes("表盘", 2);
    trigger("表盘");
    EXPECT_EQ(boxes.lastMessage(), "一个节目最多只能添加2个表盘!");
    trigger("计时");
    trigger("计时");
    EXPECT_EQ(boxes.lastMessage(), "一个节目最多只能添加11个分区!");
    EXPECT_EQ(treeTexts({1, 1, 0}),
              (std::vector<std::string>{"文本1", "文本2", "文本3", "文本4", "文本5", "时钟1", "时钟2",
                                        "时钟3", "表盘1", "表盘2", "计时1"}));
    // The tree's icons follow the type.
    EXPECT_EQ(window->tree()->itemOf({1, 1, 11})->icon(0).cacheKey(),
              shell::ProgramTree::iconFor(17).cacheKey());

    // A second programme for the other limits.
    trigger("节目");
    // In a fresh programme the 图文 and 动画 limits of 3 and 1 are met before the shared sum of 5 (3 +
    // 1 + 1 timer).
    triggerTimes("图文", 3);
    trigger("图文");
    EXPECT_EQ(boxes.lastMessage(), "一个节目最多只能添加3个图文!");
    trigger("动画");
    trigger("动画");
    EXPECT_EQ(boxes.lastMessage(), "一个节目最多只能添加1个动画!");
    trigger("计时");
    trigger("计时");
    EXPECT_EQ(boxes.lastMessage(), "一个节目最多只能添加1个计时!");
    EXPECT_EQ(areas(1, 2), (std::vector<std::string>{"图文1", "图文2", "图文3", "动画1", "计时1"}));
}

TEST_F(ShellTree, SmallModelRefusesDialsAndTimers) {
    setScreen(1, 0); // 2ZO10
    startWindow();
    trigger("表盘");
    EXPECT_EQ(boxes.lastMessage(), "控制卡不支持表盘显示！");
    trigger("计时");
    EXPECT_EQ(boxes.lastMessage(), "控制卡不支持计时显示！");
    // On this model the shared sum is 2: 文本 and 图文 reach it, so 动画 is refused.
    trigger("文本");
    trigger("图文");
    trigger("动画");
    EXPECT_EQ(boxes.lastMessage(), "文本、图文、动画分区之和不能超过2个！");
    trigger("时钟");
    trigger("时钟");
    EXPECT_EQ(boxes.lastMessage(), "一个节目最多只能添加1个时钟!");
    // The timer switch command is refused as a whole on this model.
    trigger("定时开关(&T)");
    EXPECT_EQ(boxes.lastMessage(), "2ZO10不支持该功能");
}

TEST_F(ShellTree, DialNeedsTwentyFourRows) {
    setScreen(1, 2, 30, 0); // 16 rows
    startWindow();
    trigger("表盘");
    EXPECT_EQ(boxes.lastMessage(), "显示屏尺寸不支持表盘显示！");
    // The refusal adds nothing to the programme.
    EXPECT_TRUE(areas(1, 1).empty());
}

TEST_F(ShellTree, DeletingAnAreaShiftsNamesAndRecords) {
    startWindow();
    triggerTimes("文本", 3);
    for (int a = 1; a <= 3; ++a)
        state().model.text(1, a) = "text " + std::to_string(a);
    // The third area gets a marked left edge, so the test can see its record move down to the
    // second slot along with its name.
    state().model.area(1, 3).setLeft(200);
    selectNode({1, 1, 1});
    trigger("删除");
    EXPECT_EQ(boxes.questions.back(), "确实要删除该分区吗？");
    EXPECT_EQ(treeTexts({1, 1, 0}), (std::vector<std::string>{"文本1", "文本2"}));
    EXPECT_EQ(state().model.text(1, 1), "text 2");
    EXPECT_EQ(state().model.text(1, 2), "text 3");
    EXPECT_EQ(state().model.area(1, 2).left(), 200);
    trigger("文本");
    // After the deletion two areas remain, so the new one is numbered 3 again.
    EXPECT_EQ(areas(1, 1).back(), "文本3");
    // The canvas shows the remaining areas only.
    EXPECT_TRUE(state().slotImages[1].visible);
    EXPECT_TRUE(state().slotImages[3].visible);
}

TEST_F(ShellTree, DeletingAGraphicTextAreaRenamesItsFolders) {
    startWindow();
    triggerTimes("图文", 3);
    const fs::path base = programmeFolder(home.path(), 1, 1);
    for (int k = 1; k <= 3; ++k) {
        fs::create_directories(base / ("图文" + std::to_string(k)));
        // Each folder gets a mark with its number, so the test can tell which folder was renamed
        // onto which.
        std::ofstream(base / ("图文" + std::to_string(k)) / "mark") << k;
    }
    selectNode({1, 1, 1});
    // With a no answer the question is asked but nothing is deleted.
    boxes.answer = false;
    trigger("删除");
    EXPECT_EQ(areas(1, 1).size(), 3u); // "取 消" changes nothing
    boxes.answer = true;
    trigger("删除");
    auto mark = [&](const char* folder) {
        std::ifstream in(base / folder / "mark");
        int v = 0;
        in >> v;
        return v;
    };
    // Deleting 图文1 renames 图文2 to 图文1 and 图文3 to 图文2, so the marks 2 and 3 move down and the last
    // folder is gone.
    EXPECT_EQ(mark("图文1"), 2);
    EXPECT_EQ(mark("图文2"), 3);
    EXPECT_FALSE(fs::exists(base / "图文3"));
}

TEST_F(ShellTree, DeletingAProgrammeShiftsTheFollowingOnes) {
    startWindow();
    trigger("节目");
    trigger("节目");
    // New areas go to the selected programme, which is the newest one.
    trigger("时钟"); // in programme 3
    const fs::path third = programmeFolder(home.path(), 1, 3);
    fs::create_directories(third);
    std::ofstream(third / "mark") << 3;
    // Deleting programme 2 moves programme 3 down: its clock, its record and its folder all take
    // number 2.
    selectNode({1, 2, 0});
    trigger("删除");
    EXPECT_EQ(boxes.questions.back(), "确实要删除该节目吗？");
    EXPECT_EQ(treeTexts({1, 0, 0}), (std::vector<std::string>{"节目1", "节目2"}));
    EXPECT_EQ(areas(1, 2), (std::vector<std::string>{"时钟1"}));
    EXPECT_EQ(state().model.name(2, 1), "时钟1");
    EXPECT_TRUE(fs::exists(programmeFolder(home.path(), 1, 2) / "mark"));
    EXPECT_FALSE(fs::exists(third));
    // The tree's pop-up command deletes the selected node too.
    selectNode({1, 1, 0});
    // The pop-up's handler acts on the current selection. Two deletions remove both programmes,
    // and the last deletion leaves a fresh empty 节目1, because a screen always keeps one.
    window->tree()->onDelete();
    selectNode({1, 1, 0});
    window->tree()->onDelete();
    EXPECT_EQ(treeTexts({1, 0, 0}), (std::vector<std::string>{"节目1"})); // a new empty one
    EXPECT_TRUE(areas(1, 1).empty());
}

TEST_F(ShellTree, NewClearsTheScreenAfterAsking) {
    startWindow();
    trigger("文本");
    trigger("节目");
    boxes.answer = false;
    // Both menu texts reach the same command; the first is refused at the question and the second
    // clears the screen down to one empty programme.
    trigger("新建");
    EXPECT_EQ(boxes.questions.back(), "要清空1号显示屏吗？");
    EXPECT_EQ(programCount(), 2);
    boxes.answer = true;
    trigger("新建(&E)");
    EXPECT_EQ(programCount(), 1);
    EXPECT_TRUE(areas(1, 1).empty());
    EXPECT_FALSE(state().slotImages[1].visible);
}

TEST_F(ShellTree, QuittingAndStartingAgainRestoresTheProject) {
    startWindow();
    trigger("文本");
    trigger("节目");
    trigger("时钟");
    trigger("表盘");
    // Area 2 of programme 2 is 表盘1; its left edge is set to show that records survive the restart.
    state().model.area(2, 2).setLeft(100);
    selectNode({1, 2, 1});
    // The restart also restores the selection, and the properties page follows the selected area's
    // type.
    restart();
    EXPECT_EQ(treeTexts({1, 0, 0}), (std::vector<std::string>{"节目1", "节目2"}));
    EXPECT_EQ(areas(1, 2), (std::vector<std::string>{"时钟1", "表盘1"}));
    EXPECT_EQ(window->project().selectedNode(), (NodeRef{1, 2, 1}));
    EXPECT_EQ(window->tree()->currentItem()->text(0).toStdString(), "时钟1");
    EXPECT_EQ(state().model.area(2, 2).left(), 100);
    EXPECT_EQ(window->panel()->page(), shell::PropertiesPanel::ClockPage);
}

// True when the node's row lies wholly inside the tree's viewport.
bool rowVisible(shell::ProgramTree* tree, NodeRef node) {
    // visualItemRect gives an invalid rect for a row that is not laid out, which counts as not
    // visible.
    const QRect row = tree->visualItemRect(tree->itemOf(node));
    return row.isValid() && tree->viewport()->rect().contains(row);
}

TEST_F(ShellTree, AfterARestartTheSelectedNodeIsInView) {
    startWindow();
    // Twelve programmes of two areas each make a tree taller than its window.
    for (int p = 1; p <= 12; ++p) {
        if (p > 1)
            trigger("节目");
        triggerTimes("文本", 2);
    }
    selectNode({1, 12, 2});
    restart();
    // Bringing the restored node into view happens through the event loop, so events are processed
    // before the check.
    QApplication::processEvents();
    ASSERT_EQ(window->project().selectedNode(), (NodeRef{1, 12, 2}));
    EXPECT_GT(window->tree()->verticalScrollBar()->maximum(), 0); // the tree is longer than its window
    EXPECT_TRUE(rowVisible(window->tree(), {1, 12, 2}));
}

TEST_F(ShellTree, DeletingAnAreaKeepsTheTreeWhereItIs) {
    startWindow();
    // Twelve programmes of three areas each give a tree tall enough to scroll.
    for (int p = 1; p <= 12; ++p) {
        if (p > 1)
            trigger("节目");
        triggerTimes("文本", 3);
    }
    QApplication::processEvents();
    shell::ProgramTree* tree = window->tree();
    QScrollBar* bar = tree->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // The user scrolls to the middle and deletes an area shown there.
    selectNode({1, 6, 2});
    // Scrolls to half the range and checks that the selected row is on screen there, as the user
    // would see it.
    bar->setValue(bar->maximum() / 2);
    ASSERT_TRUE(rowVisible(tree, {1, 6, 2}));
    const int before = bar->value();
    trigger("删除");
    ASSERT_EQ(areas(1, 6).size(), 2u);
    QApplication::processEvents();
    // After the deletion the scroll position is unchanged and the new selection is still visible.
    EXPECT_EQ(bar->value(), before);
    EXPECT_TRUE(rowVisible(tree, window->project().selectedNode()));
}

TEST_F(ShellTree, SecondScreenSwitchesTheCanvas) {
    // A two-screen list is written before the start, so the tree shows screen 2 alongside screen
    // 1.
    IniFile list(screenListFile(home.path()));
    list.writeInt("显示屏列表", "显示屏数量", 2);
    list.writeInt("显示屏列表", "1节点显示屏序号", 1);
    list.writeInt("显示屏列表", "2节点显示屏序号", 2);
    ASSERT_TRUE(list.save().ok);
    setScreen(2, 9, 6, 4, 0, 2); // RU-R2 over USB, 128 x 48
    startWindow();
    EXPECT_TRUE(window->action("发送")->isEnabled());
    selectNode({2, 0, 0});
    EXPECT_EQ(window->canvas()->displaySize(), QSize(128, 48));
    // The commands are enabled or disabled according to the selected screen's model: sending and
    // resetting are off, U-disk export and the timer switch are on.
    EXPECT_FALSE(window->action("发送")->isEnabled());
    EXPECT_FALSE(window->action("重置屏参(&R)")->isEnabled());
    EXPECT_TRUE(window->action("U盘")->isEnabled());
    EXPECT_TRUE(window->action("存入U盘(&U)")->isEnabled());
    EXPECT_TRUE(window->action("定时开关(&T)")->isEnabled());
}

TEST_F(ShellTree, CommandsOfLaterSubsystemsSaySo) {
    startWindow();
    // With no serial port the send reports the failed open and leaves the busy count at 0.
    trigger("发送"); // no port: said, and nothing stays busy
    EXPECT_NE(boxes.lastMessage().find("打开串口失败"), std::string::npos) << boxes.lastMessage();
    EXPECT_EQ(state().sendBusy, 0);
    trigger("使用说明(&Y)");
    EXPECT_EQ(boxes.lastMessage(), "对不起，暂无说明");
    // While a send runs every command does nothing.
    state().sendBusy = 1;
    trigger("节目");
    EXPECT_EQ(programCount(), 1);
    state().sendBusy = 0;
}

TEST_F(ShellTree, PressingNearTheEdgesScrollsTheTree) {
    startWindow();
    triggerTimes("节目", 15);
    shell::ProgramTree* tree = window->tree();
    // A small tree with 16 programmes has room to scroll, and starting at 5 leaves room in both
    // directions.
    tree->resize(145, 120);
    QScrollBar* bar = tree->verticalScrollBar();
    bar->setValue(5);
    // Sends a left-button press and release at x 60 on the viewport.
    auto press = [&](int y) {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(60, y),
                          tree->viewport()->mapToGlobal(QPointF(60, y)), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &event);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(60, y),
                            tree->viewport()->mapToGlobal(QPointF(60, y)), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &release);
    };
    // A press 3 pixels from the top scrolls up by one line, from 5 to 4.
    press(3);
    EXPECT_EQ(bar->value(), 4);
    press(tree->viewport()->height() - 5);
    EXPECT_GE(bar->value(), 5); // one line, and the view may follow the node pressed there
}

} // namespace
} // namespace brixel::test
