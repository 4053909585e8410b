/*
 * Drives the main window through start-up, shutdown and status reporting using the ShellFixture
 * helpers. Each fixture test starts a window, triggers menu commands by their text, and checks
 * what the fake message boxes recorded or what a later start reads back. One test damages a saved
 * programme file between two starts. Another ends the window with a termination signal and expects
 * the same save as a close. One follows the status bar through save, save-as, open and a save that
 * finishes late, and a plain test installs the Qt translations and reads two standard texts back.
 */
#include "ShellFixture.h"

#include "base/AtomicFile.h"
#include "base/Gb18030.h"
#include "base/Text.h"
#include "shell/TerminationSignals.h"
#include "shell/Translations.h"

#include <QDeadlineTimer>
#include <QTranslator>

#include <csignal>
#include <fstream>

namespace brixel::test {
namespace {
namespace fs = std::filesystem;

using ShellStart = ShellFixture;

TEST_F(ShellStart, ADamagedFileIsToldOverTheWindowWithItsKeptCopy) {
    startWindow();
    trigger("文本");
    trigger("节目");
    // Closing and dropping the window first leaves the programme file on disk final before the
    // test edits it, so the next start reads the damaged copy.
    window->close();
    window.reset();
    const fs::path file = programmeFile(home.path(), 1);
    std::string bytes;
    ASSERT_TRUE(readFile(file, bytes));
    // The file is GB-encoded separated text, so it is decoded, split into fields, edited and
    // encoded again; only the area count changes.
    std::vector<std::string> lines = splitSeparated(fromGb(bytes));
    lines[4] = "200"; // the first programme's area count
    ASSERT_TRUE(writeFileAtomic(file, toGb(joinLines(lines))).ok);

    // The second start meets the bad count and should show exactly one message naming the kept
    // copy, over the shown window, which is the single true recorded.
    startWindow();
    const std::string kept = file.string() + ".bak";
    EXPECT_EQ(boxes.messages, std::vector<std::string>{"节目文件出错!\n出错的文件已保留为：" + kept});
    EXPECT_EQ(boxes.overShownWindow, std::vector<bool>{true});
    EXPECT_TRUE(fs::exists(kept));
}

TEST_F(ShellStart, EndedBySignalItSavesAsWhenClosed) {
    startWindow();
    trigger("文本");
    trigger("时钟");
    {
        // The handler closes the window just as the user would, so the test expects a close's
        // save; the block ends before window.reset() because the handler captures this and uses
        // window.
        shell::TerminationSignals ending([this] { window->close(); });
        ASSERT_TRUE(ending.active());
        std::raise(SIGTERM);
        // The close need not happen inside raise(), so events are pumped in 10 ms slices for up to
        // 10 seconds until the window hides.
        QDeadlineTimer deadline(10000);
        while (window->isVisible() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_FALSE(window->isVisible());
    }
    window.reset();
    // A fresh window reads what the signal-driven close saved: both areas of programme 1.
    startWindow();
    EXPECT_EQ(areas(1, 1), (std::vector<std::string>{"文本1", "时钟1"}));
}

TEST(QtTranslations, StandardTextsReadInChinese) {
    // The returned translator is installed on the application; the test removes and deletes it at
    // the end so that later tests see untranslated texts.
    QTranslator* translator = shell::installQtTranslations(*QCoreApplication::instance());
    ASSERT_NE(translator, nullptr);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(), "取消");
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Open").toStdString(), "打开");
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

TEST_F(ShellStart, TheStatusBarSaysWhatTheLastActionDid) {
    startWindow();
    trigger("文本");
    trigger("保存");
    EXPECT_EQ(window->statusText().toStdString(), "正在保存节目");
    // The save's result reaches the status bar only after the save finishes and its queued notice
    // is processed, hence the wait followed by processEvents.
    window->project().waitForSaves();
    QApplication::processEvents();
    EXPECT_EQ(window->statusText().toStdString(), "节目已保存");

    // The fake file box returns this path for the save-as dialog; the same path is then fed to the
    // open box.
    boxes.fileToSave = QString::fromStdString((home.path() / "copy.led").string());
    trigger("另存为(&S)");
    EXPECT_EQ(window->statusText().toStdString(), "已另存为 " + (home.path() / "copy.led").string());
    trigger("节目"); // the next action's text replaces it
    EXPECT_EQ(window->statusText().toStdString(), "");

    boxes.fileToOpen = boxes.fileToSave;
    trigger("打开");
    EXPECT_EQ(window->statusText().toStdString(),
              "已打开 " + (home.path() / "copy.led").string() + "：1个节目");

    // A save whose result comes after the user has moved on leaves the newer text alone.
    trigger("保存");
    // This sends the status text past the pending save's, so the late result below must not
    // overwrite it.
    trigger("发送");
    const QString later = window->statusText();
    window->project().waitForSaves();
    QApplication::processEvents();
    EXPECT_EQ(window->statusText(), later);
}

} // namespace
} // namespace brixel::test
