// "预览" and "停止" in the editor: the preview on the canvas at the chosen zoom, everything that
// edits locked while it plays, and the programme drawn again afterwards.

#include "ShellFixture.h"

#include "shell/PreviewController.h"
#include "support/PreviewHome.h"

#include <QLabel>
#include <QMenuBar>
#include <QTreeWidget>

namespace brixel::test {
namespace {

class ShellPreview : public ShellFixture {
protected:
    void SetUp() override {
        makePreviewHome(home.path());
        startWindow();
        selectNode({1, 1, 0});
    }
    shell::PreviewController& preview() { return *window->preview(); }
    QAction* menu(const char* title) {
        for (QAction* a : window->menuBar()->actions())
            if (a->text() == QString::fromUtf8(title))
                return a;
        return nullptr;
    }
};

TEST_F(ShellPreview, PreviewPlaysOnTheCanvasAtTheZoomAndLocksEditing) {
    window->action("zoom2")->trigger();
    trigger("预览");
    EXPECT_EQ(window->statusText().toStdString(), "正在预览中...");
    EXPECT_TRUE(state().previewRunning);
    EXPECT_TRUE(preview().timer().isActive());
    EXPECT_EQ(preview().timer().interval(), 20);
    EXPECT_EQ(preview().timer().timerType(), Qt::PreciseTimer);
    for (const char* locked : {"新建", "文本", "删除", "预览", "发送", "U盘"})
        EXPECT_FALSE(window->action(QString::fromUtf8(locked))->isEnabled()) << locked;
    EXPECT_TRUE(window->action(QStringLiteral("停止"))->isEnabled());
    for (const char* m : {"文件(&F)", "设置(&P)", "控制(&K)", "帮助(&H)"})
        EXPECT_FALSE(menu(m)->isEnabled()) << m;
    EXPECT_TRUE(menu("视图(&V)")->isEnabled());
    EXPECT_FALSE(window->tree()->isEnabled());

    for (int i = 0; i < 60; ++i)
        preview().tick();
    EXPECT_EQ(preview().driver().previewTick(), 59);
    // The canvas shows the preview surface, every LED a 2 x 2 block.
    const QImage surface = preview().driver().surface();
    const QImage shown = window->canvas()->grab().toImage();
    ASSERT_EQ(shown.size(), surface.size() * 2);
    std::string mismatch;
    for (int y = 0; y < shown.height() && mismatch.empty(); ++y)
        for (int x = 0; x < shown.width() && mismatch.empty(); ++x)
            if ((shown.pixel(x, y) & 0xFFFFFF) != (surface.pixel(x / 2, y / 2) & 0xFFFFFF))
                mismatch = std::to_string(x) + "," + std::to_string(y);
    EXPECT_EQ(mismatch, "");
    EXPECT_NE(surface.pixel(0, 0) & 0xFFFFFF, 0u); // the programme's yellow border flows there

    // A press on an area selects nothing while the preview plays.
    mouse(QEvent::MouseButtonPress, QPoint(20, 8), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, QPoint(20, 8), Qt::NoButton);
    EXPECT_EQ(window->project().selectedNode(), (NodeRef{1, 1, 0}));
    // The status bar shows the local time without leading zeros.
    bool clock = false;
    for (QLabel* label : window->findChildren<QLabel*>())
        clock = clock || label->text() == QStringLiteral("2026-12-8 10:30:0");
    EXPECT_TRUE(clock);
}

TEST_F(ShellPreview, StopUnlocksAndDrawsTheProgrammeAgain) {
    trigger("预览");
    for (int i = 0; i < 10; ++i)
        preview().tick();
    trigger("停止");
    EXPECT_EQ(window->statusText().toStdString(), "预览结束");
    EXPECT_FALSE(state().previewRunning);
    EXPECT_FALSE(preview().timer().isActive());
    EXPECT_FALSE(window->canvas()->showingPreview());
    EXPECT_TRUE(window->tree()->isEnabled());
    for (const char* open : {"新建", "文本", "预览", "U盘"}) // model code 82 writes to a USB disk
        EXPECT_TRUE(window->action(QString::fromUtf8(open))->isEnabled()) << open;
    EXPECT_TRUE(menu("文件(&F)")->isEnabled());
    // The areas are back on the canvas: olive dots of the clock's unlit background show again.
    const QImage frame = window->canvas()->composeFrame();
    bool olive = false;
    for (int y = 42; y < 58 && !olive; ++y)
        for (int x = 3; x < 99 && !olive; ++x)
            olive = (frame.pixel(x, y) & 0xFFFFFF) == 0x808000;
    EXPECT_TRUE(olive);
    // A second stop does nothing; a tick after the stop does not play.
    preview().tick();
    EXPECT_EQ(preview().driver().previewTick(), 9);
}

TEST_F(ShellPreview, NothingStartsOrStopsWhileTheLinkIsBusy) {
    state().sendBusy = 1;
    preview().start();
    EXPECT_FALSE(state().previewRunning);
    state().sendBusy = 0;
    preview().start();
    state().sendBusy = 1;
    preview().stop();
    EXPECT_TRUE(state().previewRunning);
    state().sendBusy = 0;
    preview().stop();
    EXPECT_FALSE(state().previewRunning);
}

} // namespace
} // namespace brixel::test
