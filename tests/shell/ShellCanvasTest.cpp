#include "ShellFixture.h"

#include <QLineEdit>

namespace brixel::test {
namespace {

using ShellCanvas = ShellFixture;

TEST_F(ShellCanvas, MovingAnAreaWritesTheRecordAndTheFields) {
    startWindow();
    trigger("文本"); // 64 x 16 at (0, 0)
    drag(QPoint(20, 8), QPoint(50, 10));
    const AreaRecord& r = state().model.area(1, 1);
    EXPECT_EQ(r.left(), 30);
    EXPECT_EQ(r.top(), 2);
    EXPECT_EQ(r.right(), 93);
    EXPECT_EQ(window->panel()->xEdit->text().toStdString(), "30");
    EXPECT_EQ(window->panel()->yEdit->text().toStdString(), "2");
    EXPECT_EQ(state().slotImages[1].left, 30);
    // Pushed back inside at the right edge: the right edge ends on the last column.
    drag(QPoint(40, 5), QPoint(505, 5));
    EXPECT_EQ(r.right(), 511);
    EXPECT_EQ(r.left(), 448);
}

TEST_F(ShellCanvas, ResizingByTheRightEdgeAndTheMinimum) {
    startWindow();
    trigger("文本");
    drag(QPoint(63, 8), QPoint(99, 8));
    const AreaRecord& r = state().model.area(1, 1);
    EXPECT_EQ(r.width(), 100);
    EXPECT_EQ(window->panel()->widthEdit->text().toStdString(), "100");
    // The bottom edge dragged up to 4 rows gives the minimum 16.
    drag(QPoint(50, 15), QPoint(50, 3));
    EXPECT_EQ(r.height(), 16);
    EXPECT_EQ(r.width(), 100);
}

TEST_F(ShellCanvas, ZoomMagnifiesAndMapsTheMouseBack) {
    startWindow();
    trigger("文本");
    window->action("zoom4")->trigger();
    EXPECT_EQ(window->canvas()->zoom(), 4);
    EXPECT_EQ(window->canvas()->size(), QSize(512 * 4, 32 * 4));
    drag(QPoint(20, 8), QPoint(25, 9)); // LEDs, mapped through the zoom by the fixture
    EXPECT_EQ(state().model.area(1, 1).left(), 5);
    EXPECT_EQ(state().model.area(1, 1).top(), 1);
    // The picture is magnified: every LED of the unzoomed frame is a 4 x 4 block, LED (5, 1), the
    // area's outlined corner, the block at (20, 4).
    const QImage leds = window->canvas()->composeFrame();
    const QImage frame = window->canvas()->grab().toImage();
    ASSERT_EQ(frame.size(), leds.size() * 4);
    EXPECT_NE(leds.pixel(5, 1), leds.pixel(4, 1));
    std::string mismatch;
    for (int y = 0; y < frame.height() && mismatch.empty(); ++y)
        for (int x = 0; x < frame.width() && mismatch.empty(); ++x)
            if ((frame.pixel(x, y) & 0xFFFFFF) != (leds.pixel(x / 4, y / 4) & 0xFFFFFF))
                mismatch = std::to_string(x) + "," + std::to_string(y);
    EXPECT_EQ(mismatch, "");
}

TEST_F(ShellCanvas, PressingAnAreaSelectsItsNode) {
    startWindow();
    trigger("文本");
    trigger("时钟");
    state().model.area(1, 2).setLeft(200);
    state().model.area(1, 2).setRight(279);
    selectNode({1, 1, 0});
    selectNode({1, 1, 2});
    mouse(QEvent::MouseButtonPress, QPoint(10, 8), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, QPoint(10, 8), Qt::NoButton);
    EXPECT_EQ(window->project().selectedNode(), (NodeRef{1, 1, 1}));
    EXPECT_EQ(window->canvas()->selectedSlot(), 1);
    // The outline is drawn in cyan at the area's top-left corner.
    EXPECT_EQ(window->canvas()->composeFrame().pixel(0, 0), qRgb(0, 255, 255));
}

TEST_F(ShellCanvas, OnlyASelectedAreaIsOutlined) {
    startWindow();
    trigger("文本");
    trigger("时钟");
    const QPoint clock(state().model.area(1, 2).left(), state().model.area(1, 2).top());
    for (NodeRef node : {NodeRef{1, 1, 0}, NodeRef{1, 0, 0}}) {
        selectNode({1, 1, 2});
        selectNode(node);
        EXPECT_EQ(window->canvas()->selectedSlot(), 0) << node.level();
        const QImage frame = window->canvas()->composeFrame();
        EXPECT_NE(frame.pixel(0, 0), qRgb(0, 255, 255)) << node.level();
        EXPECT_NE(frame.pixel(clock), qRgb(0, 255, 255)) << node.level();
        // No handle cursor over an area's edge either.
        mouse(QEvent::MouseMove, QPoint(63, 8), Qt::NoButton);
        EXPECT_EQ(window->canvas()->cursor().shape(), Qt::ArrowCursor) << node.level();
    }
    selectNode({1, 1, 1});
    EXPECT_EQ(window->canvas()->selectedSlot(), 1);
    mouse(QEvent::MouseMove, QPoint(63, 8), Qt::NoButton);
    EXPECT_EQ(window->canvas()->cursor().shape(), Qt::SizeHorCursor);
}

TEST_F(ShellCanvas, SingleLineClockKeepsItsSize) {
    startWindow();
    trigger("时钟");
    const AreaRecord before = state().model.area(1, 1);
    drag(QPoint(before.right(), 8), QPoint(before.right() + 30, 8));
    EXPECT_EQ(state().model.area(1, 1), before);
}

TEST_F(ShellCanvas, NothingMovesWhileThePreviewRuns) {
    startWindow();
    trigger("文本");
    state().previewRunning = 1;
    drag(QPoint(20, 8), QPoint(50, 10));
    EXPECT_EQ(state().model.area(1, 1).left(), 0);
    state().previewRunning = 0;
}

TEST_F(ShellCanvas, DraggingTheCanvasInsideItsPanel) {
    startWindow();
    shell::LayoutCanvas* canvas = window->canvas();
    shell::DisplayPanel* panel = window->displayPanel();
    const QPoint start = canvas->pos();
    // The background of the canvas (no area there) drags the canvas itself.
    drag(QPoint(300, 20), QPoint(340, 25));
    EXPECT_EQ(canvas->pos(), start + QPoint(40, 5));
    EXPECT_EQ(panel->strip()->geometry().bottomLeft(), canvas->geometry().topLeft() - QPoint(0, 1));
    // Far to the right, 5 pixels stay inside the panel; far up, the strip stays visible.
    drag(QPoint(10, 10), QPoint(10 + 3000, 10 - 300));
    EXPECT_EQ(canvas->x(), panel->width() - 5);
    EXPECT_EQ(canvas->y(), shell::kStripHeight);
}

} // namespace
} // namespace brixel::test
