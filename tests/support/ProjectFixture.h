/*
 * Tests build the fixture's shared state and fake interface, call setScreen first when needed (it
 * writes the settings file the project reads), then startProject. restart closes the project and
 * builds it again from disk. The helpers read the project tree by screen and program positions
 * counted from 1.
 */
#pragma once
// A project in a fresh home folder with a recording user interface and a fixed clock.

#include "base/IniFile.h"
#include "model/Paths.h"
#include "model/Project.h"
#include "support/FakeUi.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

namespace brixel::test {

class ProjectFixture : public ::testing::Test {
protected:
    void SetUp() override {
        state.fontList = {"Arial", "Courier", "宋体", "黑体"};
        state.now = [] { return QDateTime(QDate(2026, 12, 8), QTime(10, 30, 0)); };
    }
    void TearDown() override {
        // Lets pending saves finish before the fixture's members are destroyed.
        if (project)
            project->waitForSaves();
    }

    // Writes screen parameters before the project starts.
    void setScreen(int screenNo, int modelIndex, int widthCode = 30, int heightCode = 2, int colourMode = 0) {
        IniFile ini(settingsFile(home.path()));
        std::string s = std::to_string(screenNo) + "号显示屏";
        ini.writeInt(s, "产品型号", modelIndex);
        // The width code is split into high and low bytes: 300 gives 1 and 44, and the default 30
        // gives 0 and 30.
        ini.writeInt(s, "横向点数高", widthCode / 256);
        ini.writeInt(s, "横向点数低", widthCode % 256);
        ini.writeInt(s, "纵向点数", heightCode);
        ini.writeInt(s, "颜色", colourMode);
        ASSERT_TRUE(ini.save().ok);
    }

    void startProject() {
        project = std::make_unique<Project>(home.path(), state, ui);
        project->start();
    }

    // Restarts as the program would after quitting: everything read back from disk.
    void restart() {
        // Closes before resetting so the project shuts down before it is destroyed.
        project->close();
        project.reset();
        AppState fresh;
        fresh.fontList = state.fontList;
        fresh.now = state.now;
        // Only the fonts and clock carry over; everything else must come back from disk.
        state = fresh;
        startProject();
    }

    // Position 1 maps to index 0.
    const std::vector<std::string>& areas(int screenPos, int programPos) const {
        return project->tree()[static_cast<std::size_t>(screenPos - 1)]
            .programs[static_cast<std::size_t>(programPos - 1)]
            .areas;
    }
    int programs(int screenPos = 1) const {
        return static_cast<int>(project->tree()[static_cast<std::size_t>(screenPos - 1)].programs.size());
    }
    void add(std::initializer_list<const char*> words) {
        for (const char* w : words)
            project->addNode(w);
    }
    std::filesystem::path folder(int screenNo, int programPos) const {
        return programmeFolder(home.path(), screenNo, programPos);
    }

    TempDir home;
    AppState state;
    FakeUi ui;
    std::unique_ptr<Project> project;
};

} // namespace brixel::test
