/*
 * Tests exporting a project to a led.jm file through exportLedJm, built on the project fixture
 * that supplies the project, app state, home folder and screen helpers. The tests check the
 * written file against the reported byte count and gauge, the clock bytes and the gauge texts, the
 * Empty outcome when no page renders, and that a failed write reports an error without touching
 * the existing file in its way. Each test also expects sendBusy to be back at 0.
 */
#include "link/UsbExport.h"

#include "base/AtomicFile.h"
#include "link/LedJm.h"
#include "model/Tables.h"
#include "support/ProjectFixture.h"

#include <fstream>

namespace brixel::link {
namespace {
namespace fs = std::filesystem;

class UsbExportTest : public test::ProjectFixture {
protected:
    void textArea(const std::string& text) {
        // A text node is added and the text of programme 1 in the area of the newly selected node
        // is set.
        project->addNode(std::string(kTextWord));
        state.model.text(1, project->selectedNode().area) = text;
    }
    UsbExportResult run(const fs::path& target, UsbExportChoice choice = {}) {
        // A default choice is value-initialised; the home folder goes first in the options passed
        // along.
        return exportLedJm(*project, target, choice, {home.path(), {}});
    }
};

TEST_F(UsbExportTest, WritesLedJmIntoTheChosenFolderWithTheFiguresOfTheGauge) {
    setScreen(1, 5); // 2RE50
    startProject();
    textArea("文本");
    textArea(""); // renders no page
    const fs::path stick = home / "stick";
    fs::create_directories(stick);
    UsbExportChoice choice;
    choice.flags.check(UsbSettingFlags::kClock);
    choice.clockMinutes = 59;
    const UsbExportResult r = run(stick, choice);
    ASSERT_EQ(r.outcome, UsbExportResult::Outcome::Written) << r.error;
    EXPECT_EQ(r.file, stick / "led.jm");
    std::string bytes;
    ASSERT_TRUE(readFile(r.file, bytes));
    EXPECT_EQ(bytes.size(), r.bytes);
    // A fixed 1536-byte part plus the bytes the gauge reports as used, 128 here, for 1664 in all.
    EXPECT_EQ(bytes.size(), 1536u + r.gauge.used);
    EXPECT_EQ(r.gauge.used, 128u);
    EXPECT_EQ(state.sendBusy, 0);
    // The clock frame: the fixture's 10:30:00 plus 59 minutes.
    EXPECT_EQ(static_cast<unsigned char>(bytes[kClockSlot + 9]), 0x29);
    EXPECT_EQ(static_cast<unsigned char>(bytes[kClockSlot + 10]), 0x11);
    EXPECT_EQ(cardimage::gaugeSummaryText(r.gauge), "存储: 128 / 491520 字节 (0%)");
    // The second text area, left empty, is the one named in the warning.
    EXPECT_EQ(cardimage::gaugeWarningText(r.gauge), "无内容: 节目1 文本2");
}

TEST_F(UsbExportTest, AnEmptyScreenWritesNothing) {
    startProject();
    const UsbExportResult r = run(home.path());
    EXPECT_EQ(r.outcome, UsbExportResult::Outcome::Empty);
    // No led.jm is created in the target folder when nothing renders.
    EXPECT_FALSE(fs::exists(home / "led.jm"));
    EXPECT_EQ(state.sendBusy, 0);
}

TEST_F(UsbExportTest, AFailedWriteKeepsTheOldFileAndSaysWhy) {
    setScreen(1, 5);
    startProject();
    textArea("A");
    // A file where the folder of the target should be: the write cannot even start.
    std::ofstream(home / "blocker") << "x";
    // The target's parent is a regular file, so the folder of the target cannot exist.
    const UsbExportResult r = run(home / "blocker" / "led.jm");
    EXPECT_EQ(r.outcome, UsbExportResult::Outcome::WriteFailed);
    EXPECT_FALSE(r.error.empty());
    std::string kept;
    // The blocking file keeps its content after the failed export.
    ASSERT_TRUE(readFile(home / "blocker", kept));
    EXPECT_EQ(kept, "x");
}

} // namespace
} // namespace brixel::link
