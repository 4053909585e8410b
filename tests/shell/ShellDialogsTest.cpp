/*
 * These tests cover the shell's dialogs. The password and confirm boxes are tested on their own.
 * The screen-parameter dialog is opened through the fixture window, where boxes stubs the
 * password, the yes/no questions, the messages and the modal run. The tests follow how the
 * dialog's lists depend on model, colour and height. A screen saved smaller clears its programmes
 * only after the question is answered yes, while a screen saved larger keeps them. Adding or
 * choosing a screen acts even when the dialog is cancelled. Going from two colours to one drops
 * the borders. A save failure raised on another thread shows up only once the event loop runs.
 */
#include "ShellFixture.h"

#include "model/ScreenModel.h"
#include "shell/ScreenDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <fstream>
#include <thread>

namespace brixel::test {
namespace {
namespace fs = std::filesystem;

using ShellDialogs = ShellFixture;

// Every message the box would show goes to the callback. A trailing blank makes the text not
// match, so Return brings exactly one complaint and no acceptance. The exact text with OK is
// accepted and adds no message.
TEST(PasswordBox, RefusesATrailingBlankAcceptsTheExactPassword) {
    std::vector<QString> said;
    shell::PasswordBox box(0, [&](const QString& text) { said.push_back(text); });
    QTest::keyClicks(box.field(), "433 ");
    QTest::keyClick(box.field(), Qt::Key_Return);
    EXPECT_NE(box.result(), QDialog::Accepted);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].toStdString(), "密码不正确，请重新输入！");
    box.field()->clear();
    QTest::keyClicks(box.field(), "433");
    box.findChild<QPushButton*>("ok")->click();
    EXPECT_EQ(box.result(), QDialog::Accepted);
    EXPECT_EQ(said.size(), 1u);
    EXPECT_EQ(box.field()->echoMode(), QLineEdit::Password);
}

// Escape leaves the box open, and there is no close button, so only the buttons give an answer.
TEST(ConfirmBox, CancelAnswersNoAndEscapeDoesNothing) {
    shell::ConfirmBox box(QStringLiteral("要清空1号显示屏吗？"));
    box.show();
    QTest::keyClick(&box, Qt::Key_Escape);
    EXPECT_TRUE(box.isVisible());
    EXPECT_FALSE(box.windowFlags() & Qt::WindowCloseButtonHint);
    box.findChild<QPushButton*>("cancel")->click();
    EXPECT_EQ(box.result(), QDialog::Rejected);
}

// With the password stub refusing, the parameter dialog never runs and okFlag stays 0.
TEST_F(ShellDialogs, WrongPasswordLeavesTheDialogUnopened) {
    startWindow();
    boxes.passwordAccepted = false;
    bool opened = false;
    boxes.onRun = [&](QDialog&) {
        opened = true;
        return 0;
    };
    trigger("屏参设置(&P)");
    EXPECT_FALSE(opened);
    EXPECT_EQ(state().okFlag, 0);
}

// Collects the combo box's item texts in order, for comparing whole lists.
std::vector<std::string> items(QComboBox* c) {
    std::vector<std::string> v;
    for (int i = 0; i < c->count(); ++i)
        v.push_back(c->itemText(i).toStdString());
    return v;
}

// The width list hangs on model, colour and height. For model index 0 the colour is fixed at index
// 0 and the widest width is 224 for every height. Choosing a new height puts the width back at 32.
// Model index 9 switches the interface to USB and the load button to save. Scan index 1 leaves two
// data-flow entries and switches off read-back.
TEST_F(ShellDialogs, ListsFollowTheModel) {
    startWindow();
    shell::ScreenDialog dialog(*window);
    dialog.modelList->setCurrentIndex(0); // 2ZO10
    EXPECT_EQ(items(dialog.heightList), (std::vector<std::string>{"16", "24", "32"}));
    EXPECT_EQ(dialog.colourList->currentIndex(), 0);
    EXPECT_FALSE(dialog.colourList->isEnabled());
    EXPECT_EQ(items(dialog.widthList).back(), "224");
    dialog.heightList->setCurrentIndex(2);
    EXPECT_EQ(items(dialog.widthList).back(), "224");

    dialog.modelList->setCurrentIndex(3); // 2DO30
    dialog.colourList->setCurrentIndex(1);
    dialog.heightList->setCurrentIndex(2);
    EXPECT_EQ(items(dialog.widthList).back(), "768");
    EXPECT_EQ(dialog.widthList->currentText().toStdString(), "32"); // a new height starts at 32

    dialog.modelList->setCurrentIndex(1); // 2ZI15
    dialog.heightList->setCurrentIndex(1);
    EXPECT_EQ(items(dialog.widthList).back(), "576");
    dialog.heightList->setCurrentIndex(4);
    EXPECT_EQ(items(dialog.widthList).back(), "288");

    dialog.modelList->setCurrentIndex(9); // RU-R2
    EXPECT_EQ(dialog.interfaceList->currentText().toStdString(), "USB通讯");
    EXPECT_EQ(dialog.loadButton->text().toStdString(), "保  存");

    dialog.scanList->setCurrentIndex(1);
    EXPECT_EQ(items(dialog.dataFlowList).size(), 2u);
    EXPECT_FALSE(dialog.readBackButton->isEnabled()); // a card on the USB disk cannot answer
}

TEST_F(ShellDialogs, OnOpeningOnlyTheFirstModelHoldsTheColourList) {
    const struct {
        int modelIndex;
        bool enabled;
        int colour;
    } cases[] = {{1, true, 1}, {8, true, 1}, {0, false, 0}, {3, true, 1}}; // codes 21, 161, 18, 50
    for (const auto& c : cases) {
        setScreen(1, c.modelIndex, 6, 2, 1); // a stored two-colour screen
        startWindow();
        shell::ScreenDialog dialog(*window);
        EXPECT_EQ(dialog.colourList->isEnabled(), c.enabled) << c.modelIndex;
        EXPECT_EQ(dialog.colourList->currentIndex(), c.colour) << c.modelIndex;
        // The window is closed and dropped so that the next startWindow reads the newly stored
        // screen.
        window->close();
        window.reset();
    }
}

// After the stub answers yes to the shrink question, the programmes are reset to a single empty
// 节目1 and the folder under programme 1 is deleted. The shrink flag goes back to 0, and the stored
// width field reads 6, the value setScreen uses for 128 dots.
TEST_F(ShellDialogs, ScreenSavedSmallerLosesItsProgrammes) {
    setScreen(1, 2, 14); // 256 wide
    startWindow();
    trigger("文本");
    trigger("节目");
    trigger("时钟");
    const fs::path folder = programmeFolder(home.path(), 1, 1) / "some";
    fs::create_directories(folder);
    std::ofstream(folder / "content.bmp") << "x";
    boxes.onRun = [](QDialog& d) {
        // The cast depends on this trigger running the ScreenDialog and nothing else.
        auto& dialog = static_cast<shell::ScreenDialog&>(d);
        EXPECT_EQ(dialog.widthList->currentText().toStdString(), "256");
        dialog.widthList->setCurrentIndex(6); // 128
        dialog.loadOrSave();
        return int(QDialog::Accepted);
    };
    trigger("屏参设置(&P)");
    EXPECT_EQ(state().displayWidth(), 128);
    EXPECT_EQ(window->canvas()->displaySize(), QSize(128, 32));
    EXPECT_EQ(treeTexts({1, 0, 0}), (std::vector<std::string>{"节目1"}));
    EXPECT_TRUE(areas(1, 1).empty());
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(boxes.questions, (std::vector<std::string>{"缩小显示屏尺寸将清除该屏的所有节目，是否继续？"}));
    EXPECT_EQ(state().screenShrunk, 0);
    // The parameters were stored.
    IniFile ini(settingsFile(home.path()));
    EXPECT_EQ(ini.readInt("1号显示屏", "横向点数低", -1), 6);
}

// When the question is refused, loadOrSave leaves the dialog open and puts the width back. The
// settings file keeps 14 and the area stays.
TEST_F(ShellDialogs, ScreenShrinkRefusedKeepsTheOldSizeAndTheProgrammes) {
    setScreen(1, 2, 14); // 256 wide
    startWindow();
    trigger("文本");
    boxes.answer = false;
    bool stayedOpen = false;
    boxes.onRun = [&stayedOpen](QDialog& d) {
        auto& dialog = static_cast<shell::ScreenDialog&>(d);
        dialog.widthList->setCurrentIndex(6); // 128
        dialog.loadOrSave();
        // Still open, showing the old width.
        stayedOpen = dialog.result() != QDialog::Accepted;
        EXPECT_EQ(dialog.widthList->currentText().toStdString(), "256");
        return int(QDialog::Rejected);
    };
    trigger("屏参设置(&P)");
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(boxes.questions.size(), 1u);
    EXPECT_EQ(state().displayWidth(), 256);
    EXPECT_EQ(areas(1, 1).size(), 1u);
    IniFile ini(settingsFile(home.path()));
    EXPECT_EQ(ini.readInt("1号显示屏", "横向点数低", -1), 14);
}

TEST_F(ShellDialogs, ScreenSavedLargerKeepsItsProgrammes) {
    startWindow();
    trigger("文本");
    boxes.onRun = [](QDialog& d) {
        auto& dialog = static_cast<shell::ScreenDialog&>(d);
        // Height index 4 is 48 rows, and the last width is chosen so that both sizes grow.
        dialog.heightList->setCurrentIndex(4); // 48 rows, widths start again at 32
        dialog.widthList->setCurrentIndex(dialog.widthList->count() - 1);
        dialog.loadOrSave();
        return int(QDialog::Accepted);
    };
    trigger("屏参设置(&P)");
    EXPECT_EQ(state().displayHeight(), 48);
    EXPECT_EQ(areas(1, 1), (std::vector<std::string>{"文本1"}));
}

// Adding a screen acts at once: although the dialog is cancelled, the tree gains a second screen
// and the selection moves to it.
TEST_F(ShellDialogs, AddingAScreenInTheDialog) {
    startWindow();
    boxes.onRun = [](QDialog& d) {
        auto& dialog = static_cast<shell::ScreenDialog&>(d);
        dialog.addButton->click();
        EXPECT_EQ(dialog.screenList->count(), 2);
        EXPECT_EQ(dialog.nameField->text().toStdString(), "2号显示屏");
        return int(QDialog::Rejected);
    };
    trigger("屏参设置(&P)");
    EXPECT_EQ(window->tree()->topLevelItemCount(), 2);
    EXPECT_EQ(window->project().selectedNode().screen, 2);
}

TEST_F(ShellDialogs, ChoosingAnotherScreenKeepsItEvenWhenCancelled) {
    // The screen list maps tree node 1 to screen 1 and tree node 2 to screen 5, so row 1 of the
    // dialog shows screen 5's stored 128 x 16.
    IniFile list(screenListFile(home.path()));
    list.writeInt("显示屏列表", "显示屏数量", 2);
    list.writeInt("显示屏列表", "1节点显示屏序号", 1);
    list.writeInt("显示屏列表", "2节点显示屏序号", 5);
    ASSERT_TRUE(list.save().ok);
    setScreen(5, 2, 6, 0); // 128 x 16
    startWindow();
    boxes.onRun = [](QDialog& d) {
        auto& dialog = static_cast<shell::ScreenDialog&>(d);
        dialog.screenList->setCurrentRow(1);
        EXPECT_EQ(dialog.nameField->text().toStdString(), "5号显示屏");
        EXPECT_EQ(dialog.widthList->currentText().toStdString(), "128");
        EXPECT_EQ(dialog.heightList->currentText().toStdString(), "16");
        return int(QDialog::Rejected);
    };
    trigger("屏参设置(&P)");
    // The selected node counts tree positions, while currentScreenNo holds the screen's own
    // number.
    EXPECT_EQ(window->project().selectedNode().screen, 2);
    EXPECT_EQ(state().currentScreenNo, 5);
    EXPECT_EQ(window->canvas()->displaySize(), QSize(128, 16));
}

TEST_F(ShellDialogs, TwoColoursToOneRemovesTheBorders) {
    setScreen(1, 2, 30, 2, 1);
    startWindow();
    trigger("文本");
    // Both the programme header border and the area border are set, so the switch to one colour
    // must clear each of them to kNoBorder.
    state().model.program(1).header.setPattern(30);
    state().model.areaBorder(1, 1).setPattern(40);
    boxes.onRun = [](QDialog& d) {
        auto& dialog = static_cast<shell::ScreenDialog&>(d);
        dialog.colourList->setCurrentIndex(0);
        // Changing the colour refilled the width list, so the width is chosen again before saving.
        dialog.widthList->setCurrentIndex(30); // the colour choice started the widths again
        dialog.loadOrSave();
        return int(QDialog::Accepted);
    };
    trigger("屏参设置(&P)");
    EXPECT_FALSE(state().params.twoColour());
    EXPECT_EQ(state().model.program(1).header.pattern(), kNoBorder);
    EXPECT_EQ(state().model.areaBorder(1, 1).pattern(), kNoBorder);
    EXPECT_EQ(areas(1, 1), (std::vector<std::string>{"文本1"}));
}

TEST_F(ShellDialogs, SaveFailuresFromTheSaverThreadReachTheWindow) {
    startWindow();
    // saveFailed is called from a plain thread. The message appears only after processEvents, so
    // the call is passed to the GUI thread and not shown where it was made.
    std::thread saver([this] { window->saveFailed("/nowhere/Led1jm.led"); });
    saver.join();
    EXPECT_TRUE(boxes.messages.empty()); // nothing is shown from the other thread
    QApplication::processEvents();
    EXPECT_EQ(boxes.lastMessage(), "保存失败：/nowhere/Led1jm.led");
}

} // namespace
} // namespace brixel::test
