#include "ShellFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QWheelEvent>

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

// The wheel turned one notch (down for a negative delta) over the canvas.
void turnWheel(QWidget* target, QPoint delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QPointF at(5, 5);
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), delta, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

TEST_F(ShellCanvas, StartsAtTheZoomThatFitsAndFitsAgainFromTheMenu) {
    setScreen(1, 2, 6, 2); // 128 x 32
    startWindow();
    shell::LayoutCanvas* canvas = window->canvas();
    shell::DisplayPanel* panel = window->displayPanel();
    const int fit = fitZoom(QSize(128, 32), panel->size(), shell::kStripHeight);
    ASSERT_GT(fit, 1); // the window is large enough for this to mean something
    EXPECT_EQ(canvas->zoom(), fit);
    EXPECT_EQ(canvas->size(), QSize(128, 32) * fit);
    EXPECT_EQ(canvas->pos(), QPoint(10, 10 + shell::kStripHeight));
    EXPECT_EQ(window->findChild<QLabel*>("statusZoom")->text(), QStringLiteral("%1 倍").arg(fit));
    EXPECT_TRUE(window->action(QStringLiteral("zoom%1").arg(fit).toUtf8().constData())->isChecked());

    window->action("zoom1")->trigger();
    drag(QPoint(100, 20), QPoint(110, 25)); // the canvas itself, elsewhere
    trigger("适合窗口");
    EXPECT_EQ(canvas->zoom(), fit);
    EXPECT_EQ(canvas->pos(), QPoint(10, 10 + shell::kStripHeight));
    EXPECT_EQ(window->findChild<QLabel*>("statusZoom")->text(), QStringLiteral("%1 倍").arg(fit));
}

TEST_F(ShellCanvas, AfterZoomingOutOrShrinkingThePanelTheCanvasIsReachable) {
    setScreen(1, 2, 126, 2); // 2048 x 32
    startWindow();
    shell::LayoutCanvas* canvas = window->canvas();
    shell::DisplayPanel* panel = window->displayPanel();
    ASSERT_EQ(canvas->zoom(), 1);
    window->action("zoom8")->trigger();
    QApplication::processEvents(); // the scroll bars show or hide through the event loop
    QScrollBar* bar = panel->horizontalScrollBar();
    bar->setValue(bar->maximum()); // the right end of the sign
    EXPECT_EQ(canvas->x() + canvas->width(), panel->viewport()->width() - 10);
    window->action("zoom1")->trigger();
    QApplication::processEvents();
    // The part that was in view stays in view: the sign's right end.
    EXPECT_GE(canvas->x() + canvas->width(), 10);
    EXPECT_LE(canvas->x() + canvas->width(), panel->viewport()->width());
    EXPECT_LE(canvas->x(), panel->viewport()->width() - 5);

    // Dragged to the right edge, then the window narrows: 5 dots stay inside.
    drag(QPoint(2040, 20), QPoint(2040 + 5000, 20));
    EXPECT_EQ(canvas->x(), panel->viewport()->width() - 5);
    window->resize(window->width() - 200, window->height());
    QApplication::processEvents();
    EXPECT_EQ(canvas->x(), panel->viewport()->width() - 5);
}

TEST_F(ShellCanvas, ScrollBarsAndTheWheelPanALargeDisplay) {
    setScreen(1, 2, 126, 2); // 2048 x 32
    startWindow();
    shell::LayoutCanvas* canvas = window->canvas();
    shell::DisplayPanel* panel = window->displayPanel();
    QScrollBar* h = panel->horizontalScrollBar();
    QScrollBar* v = panel->verticalScrollBar();
    EXPECT_TRUE(h->isVisible());
    EXPECT_FALSE(v->isVisible());
    EXPECT_EQ(h->maximum(), 2048 + 20 - panel->viewport()->width());
    h->setValue(500);
    EXPECT_EQ(canvas->x(), 10 - 500);
    EXPECT_EQ(panel->strip()->x(), canvas->x());
    // The wheel without Ctrl pans: down moves on to the right (only the horizontal bar is there).
    turnWheel(canvas, QPoint(0, -120));
    EXPECT_EQ(h->value(), 500 + 20 * QApplication::wheelScrollLines());
    EXPECT_EQ(canvas->x(), 10 - h->value());
    EXPECT_EQ(canvas->zoom(), 1);
    // Zoomed so that it is taller than the panel too: the wheel goes up and down, Shift sideways.
    window->action("zoom8")->trigger();
    QApplication::processEvents();
    ASSERT_GT(v->maximum(), 0);
    const int top = canvas->y();
    turnWheel(canvas, QPoint(0, -120));
    EXPECT_LT(canvas->y(), top);
    EXPECT_EQ(canvas->y(), canvasTopForScroll(v->value(), shell::kStripHeight));
    const int left = canvas->x();
    turnWheel(canvas, QPoint(0, -120), Qt::ShiftModifier);
    EXPECT_LT(canvas->x(), left);
    // Ctrl + wheel still zooms.
    turnWheel(canvas, QPoint(0, -120), Qt::ControlModifier);
    EXPECT_EQ(canvas->zoom(), 7);
}

} // namespace
} // namespace brixel::test
