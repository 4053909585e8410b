/*
 * Runs the real main window against a temporary home folder, with every modal box routed through
 * ScriptedBoxes, which records messages and questions and answers from fields the test sets
 * beforehand. Screen settings go in through setScreen before startWindow, since the window reads
 * them when it starts. startWindow then fixes the window's clock, points the link at a path that
 * is no serial port, and lets queued events run. The other helpers reach into the window's state,
 * project tree, actions and canvas, and TearDown closes whatever window is left.
 */
#pragma once
// The real main window in a fresh home folder, its modal boxes answered by a script.

#include "base/IniFile.h"
#include "link/LinkSession.h"
#include "model/Paths.h"
#include "shell/Boxes.h"
#include "shell/LayoutCanvas.h"
#include "shell/MainWindow.h"
#include "shell/ProgramTree.h"
#include "shell/PropertiesPanel.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>

#include <deque>
#include <functional>
#include <memory>

namespace brixel::test {

// Every box the window opens goes through these overrides, so no modal loop ever blocks a test;
// each answer comes from a public field set before the action that asks.
class ScriptedBoxes : public shell::Boxes {
public:
    // Only the text is kept, plus whether the parent was visible, so a test can check both what
    // was said and that it appeared over a shown window.
    void information(QWidget* parent, const QString& text) override {
        messages.push_back(text.toStdString());
        overShownWindow.push_back(parent && parent->isVisible());
    }
    // Questions are recorded even when refused; with the default answer of true every question is
    // accepted unless a test sets answer to false.
    bool confirm(QWidget*, const QString& question) override {
        questions.push_back(question.toStdString());
        return answer;
    }
    bool password(QWidget*, int) override { return passwordAccepted; }
    QString openFile(QWidget*, const QString&, const QString&) override { return fileToOpen; }
    QString saveFile(QWidget*, const QString&, const QString&) override { return fileToSave; }
    // With no script set, every dialog returns Rejected at once, so a command that opens a dialog
    // does nothing further.
    int run(QDialog& dialog) override { return onRun ? onRun(dialog) : QDialog::Rejected; }

    // Gives an empty string when no message was shown, so tests can compare without checking the
    // count first.
    std::string lastMessage() const { return messages.empty() ? std::string() : messages.back(); }

    std::vector<std::string> messages;
    std::vector<bool> overShownWindow; // per message: its parent window was on the screen
    std::vector<std::string> questions;
    bool answer = true;
    bool passwordAccepted = true;
    QString fileToOpen, fileToSave;
    std::function<int(QDialog&)> onRun;
};

class ShellFixture : public ::testing::Test {
protected:
    // Closing rather than only destroying lets the window's own close handling run; a test that
    // never started a window leaves window null.
    void TearDown() override {
        if (window)
            window->close();
    }

    // Parameters of screen n written before the program starts.
    void setScreen(int screenNo, int modelIndex, int widthCode = 30, int heightCode = 2, int colourMode = 0,
                   int linkMode = 0) {
        // The ini file is written into the fixture's home folder, which startWindow later hands to
        // the window.
        IniFile ini(settingsFile(home.path()));
        const std::string s = std::to_string(screenNo) + "号显示屏";
        ini.writeInt(s, "产品型号", modelIndex);
        // The width code is split into two bytes: the default 30 gives 0 and 30, and 300 would
        // give 1 and 44.
        ini.writeInt(s, "横向点数高", widthCode / 256);
        ini.writeInt(s, "横向点数低", widthCode % 256);
        ini.writeInt(s, "纵向点数", heightCode);
        ini.writeInt(s, "颜色", colourMode);
        ini.writeInt(s, "接口方式", linkMode);
        // A failing ASSERT here only leaves setScreen, so the calling test goes on and fails
        // later.
        ASSERT_TRUE(ini.save().ok);
    }

    void startWindow() {
        // boxes is passed by pointer and must outlive the window; window is declared after boxes,
        // so it is destroyed first.
        window = std::make_unique<shell::MainWindow>(home.path(), &boxes);
        // A fixed time keeps time-dependent output, such as the clock frame and clock areas, the
        // same on every run.
        window->state().now = [] { return QDateTime(QDate(2026, 12, 8), QTime(10, 30, 0)); };
        window->start();
        window->show();
        // Never a real serial port of the machine: a command that reaches the link finds none.
        window->link().setDevice(QString::fromStdString((home.path() / "no-port").string()));
        QApplication::processEvents(); // what the window does once it is up
    }

    // The old window is closed and freed before the new one starts on the same home folder, so
    // only one window ever uses it.
    void restart() {
        window->close();
        window.reset();
        startWindow();
    }

    // A missing action stops only this helper, not the test that called it.
    void trigger(const char* text) {
        QAction* a = window->action(QString::fromUtf8(text));
        ASSERT_NE(a, nullptr) << text;
        a->trigger();
    }
    void triggerTimes(const char* text, int times) {
        for (int i = 0; i < times; ++i)
            trigger(text);
    }

    AppState& state() { return window->state(); }
    // Screen and programme positions are 1-based and not range-checked.
    const std::vector<std::string>& areas(int screenPos, int programPos) {
        return window->project().tree()[screenPos - 1].programs[programPos - 1].areas;
    }
    int programCount(int screenPos = 1) {
        return static_cast<int>(window->project().tree()[screenPos - 1].programs.size());
    }
    // Texts of the tree window's children of a node.
    std::vector<std::string> treeTexts(NodeRef node) {
        std::vector<std::string> texts;
        QTreeWidgetItem* item = window->tree()->itemOf(node);
        for (int i = 0; item && i < item->childCount(); ++i)
            texts.push_back(item->child(i)->text(0).toStdString());
        return texts;
    }
    void selectNode(NodeRef node) {
        QTreeWidgetItem* item = window->tree()->itemOf(node);
        ASSERT_NE(item, nullptr);
        // Setting the current item emits the tree's selection signals, so whatever follows a click
        // follows here too.
        window->tree()->setCurrentItem(item); // as a click on the node does
    }

    // A mouse event on the canvas at an LED.
    void mouse(QEvent::Type type, QPoint led, Qt::MouseButtons buttons) {
        shell::LayoutCanvas* canvas = window->canvas();
        // The LED coordinate is turned into a widget point by the canvas itself, so tests keep
        // working if the canvas zoom or offset changes.
        const QPointF at = canvas->widgetPointOf(led);
        QMouseEvent event(type, at, canvas->mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(canvas, &event);
    }
    // One move halfway and one at the end, e.g. (0,0) to (10,4) moves through (5,2); the release
    // reports no buttons held.
    void drag(QPoint from, QPoint to) {
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        mouse(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
        mouse(QEvent::MouseMove, to, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }

    TempDir home;
    ScriptedBoxes boxes;
    std::unique_ptr<shell::MainWindow> window;
};

} // namespace brixel::test
