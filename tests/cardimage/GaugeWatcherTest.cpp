#include "cardimage/GaugeWatcher.h"

#include "model/Tables.h"
#include "support/ProjectFixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace brixel::cardimage {
namespace {

class GaugeWatcherTest : public test::ProjectFixture {
protected:
    void SetUp() override {
        ProjectFixture::SetUp();
        setScreen(1, 5); // 2RE50: a 128-byte page per text area of this screen
        startProject();
        watcher = std::make_unique<GaugeWatcher>(*project, EncodeContext{home.path(), {}});
        watcher->setDelay(0);
        watcher->onUpdated = [this](const MemoryGauge& g) { shown = gaugeSummaryText(g); };
    }
    void TearDown() override {
        watcher.reset();
        ProjectFixture::TearDown();
    }
    int textArea(const std::string& text) {
        project->addNode(std::string(kTextWord));
        const int a = project->selectedNode().area;
        state.model.text(1, a) = text;
        return a;
    }
    // Runs the event loop until the watcher has nothing left to do.
    bool settle() {
        QDeadlineTimer deadline(60000);
        while (watcher->pending() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return !watcher->pending();
    }

    std::unique_ptr<GaugeWatcher> watcher;
    std::string shown;
};

TEST_F(GaugeWatcherTest, FollowsTheEditsWithoutTouchingTheEditedState) {
    textArea("A");
    const std::uint8_t pagesBefore = state.model.area(1, 1).variant();
    watcher->changed();
    ASSERT_TRUE(settle());
    EXPECT_EQ(shown, "存储: 128 / 491520 字节 (0%)");

    // Edits while a measurement may be under way: the last one counts.
    const int a = textArea("B");
    watcher->changed();
    state.model.text(1, a) = "";
    watcher->changed();
    ASSERT_TRUE(settle());
    EXPECT_EQ(shown, "存储: 128 / 491520 字节 (0%)");
    EXPECT_EQ(gaugeWarningText(watcher->gauge()), "无内容: 节目1 文本2");

    // The measurement ran on a copy: the program's own card image and records are as they were.
    EXPECT_EQ(state.dataLength, 0u);
    EXPECT_EQ(state.model.area(1, 1).variant(), pagesBefore);
}

TEST_F(GaugeWatcherTest, AScreenWithoutProgrammesUsesNothingOfTheModelsLimit) {
    watcher->changed();
    ASSERT_TRUE(settle());
    EXPECT_EQ(watcher->gauge().used, 0u);
    EXPECT_EQ(watcher->gauge().limit, 491520u);
}

} // namespace
} // namespace brixel::cardimage
