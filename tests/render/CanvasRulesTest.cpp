#include "render/CanvasRules.h"

#include <gtest/gtest.h>

namespace brixel {
namespace {

TEST(CanvasRules, GrabZones) {
    const struct {
        int x, y, w, h;
        GrabZone zone;
    } cases[] = {
        {2, 7, 64, 16, GrabZone::Left},  // h/2 - 1
        {2, 11, 64, 16, GrabZone::Left}, // h/2 + 3, before the bottom-left zone
        {2, 12, 64, 16, GrabZone::BottomLeft},
        {2, 24, 64, 40, GrabZone::Interior}, // h/2 + 4 of a taller image {0, 0, 64, 16, GrabZone::TopLeft},
        {31, 0, 64, 16, GrabZone::Top},
        {35, 15, 64, 16, GrabZone::Bottom},
        {36, 15, 64, 16, GrabZone::Interior},
        {63, 0, 64, 16, GrabZone::TopRight},
        {59, 9, 64, 16, GrabZone::Right},
        {63, 15, 64, 16, GrabZone::BottomRight},
        {20, 20, 64, 40, GrabZone::Interior},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(grabZone(c.x, c.y, c.w, c.h), c.zone);
    }
}

// Presses a handle of `rect` at `press` (image coordinates) and drags it to `to` (canvas).
AreaDrag dragTo(QRect rect, QPoint press, QPoint to) {
    AreaDrag d = beginAreaDrag(rect, press);
    dragArea(d, to - d.live.topLeft());
    return d;
}

TEST(CanvasRules, MovingKeepsThePressedPointUnderThePointer) {
    AreaDrag d = dragTo(QRect(10, 4, 64, 16), QPoint(20, 8), QPoint(50, 10));
    EXPECT_TRUE(d.moving);
    EXPECT_EQ(d.live, QRect(30, 2, 64, 16));
}

TEST(CanvasRules, ResizingByEdges) {
    // The right edge follows the pointer.
    AreaDrag d = dragTo(QRect(10, 4, 64, 16), QPoint(63, 8), QPoint(100, 8));
    EXPECT_TRUE(d.resizing);
    EXPECT_EQ(d.live, QRect(10, 4, 91, 16));
    // The left edge: the right side stays.
    d = dragTo(QRect(10, 4, 64, 16), QPoint(1, 8), QPoint(30, 8));
    EXPECT_EQ(d.live, QRect(30, 4, 44, 16));
    // Below the minimum, the size rules raise it to 16 against the saved right edge.
    d = dragTo(QRect(10, 4, 64, 16), QPoint(1, 8), QPoint(70, 8));
    EXPECT_EQ(sizedRect(d, 1, 0, QSize(512, 32), 0), QRect(58, 4, 16, 16));
}

TEST(CanvasRules, SingleLineClocksKeepTheirSizeTwoLineClocksTakeTheHeight) {
    AreaDrag d = dragTo(QRect(0, 0, 80, 16), QPoint(79, 15), QPoint(120, 30));
    EXPECT_EQ(sizedRect(d, 6, 0, QSize(512, 64), 0), QRect(0, 0, 80, 16));
    EXPECT_EQ(sizedRect(d, 11, 0, QSize(512, 64), 0), QRect(0, 0, 80, 16));
    EXPECT_EQ(sizedRect(d, 7, 1, QSize(512, 64), 0), QRect(0, 0, 80, 31));
}

TEST(CanvasRules, DialsStaySquareBetween24And64) {
    const struct { int w, h, side; } cases[] = {{50, 30, 30}, {10, 30, 24}, {100, 40, 64}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // Drag the bottom-right corner of a 32 x 32 dial at (0, 0) to make it w x h.
        AreaDrag d = dragTo(QRect(0, 0, 32, 32), QPoint(31, 31), QPoint(c.w - 1, c.h - 1));
        ASSERT_EQ(d.live.size(), QSize(c.w, c.h));
        EXPECT_EQ(sizedRect(d, 9, 0, QSize(512, 128), 0), QRect(0, 0, c.side, c.side));
    }
    // The top-left corner keeps the bottom-right corner where it was.
    AreaDrag d = dragTo(QRect(40, 40, 32, 32), QPoint(0, 0), QPoint(30, 34));
    EXPECT_EQ(sizedRect(d, 10, 0, QSize(512, 128), 0), QRect(34, 34, 38, 38));
    // At the display's bottom the side is cut to what fits.
    d = dragTo(QRect(0, 10, 24, 24), QPoint(23, 23), QPoint(40, 40));
    EXPECT_EQ(sizedRect(d, 9, 0, QSize(512, 32), 0), QRect(0, 10, 22, 22));
}

TEST(CanvasRules, ClampingPushesAreasBackInside) {
    EXPECT_EQ(clampToDisplay(QRect(480, 0, 64, 16), QSize(512, 32), 0), QRect(448, 0, 64, 16));
    EXPECT_EQ(clampToDisplay(QRect(480, 20, 64, 16), QSize(512, 32), 2), QRect(446, 14, 64, 16));
    EXPECT_EQ(clampToDisplay(QRect(-5, -5, 64, 16), QSize(512, 32), 3), QRect(3, 3, 64, 16));
}

TEST(CanvasRules, PositionLabel) {
    EXPECT_EQ(positionLabel(QRect(10, 5, 64, 16)), "起点(x,y)=(10, 5) 长度64, 高度16");
}

TEST(CanvasRules, CanvasStaysReachableInItsPanel) {
    const QSize canvas(512, 32), panel(800, 400);
    EXPECT_EQ(clampCanvasPosition(QPoint(900, 50), canvas, panel, 13), QPoint(795, 50));
    EXPECT_EQ(clampCanvasPosition(QPoint(-600, 50), canvas, panel, 13), QPoint(-502, 50));
    EXPECT_EQ(clampCanvasPosition(QPoint(0, 500), canvas, panel, 13), QPoint(0, 368));
    EXPECT_EQ(clampCanvasPosition(QPoint(0, 2), canvas, panel, 13), QPoint(0, 13));
    // Taller than the panel (a 2048 x 256 sign at 4x in a 400-high panel): it moves between its
    // bottom 10 above the panel's bottom and its strip 10 below the panel's top.
    const QSize tall(8192, 1024);
    EXPECT_EQ(clampCanvasPosition(QPoint(10, -5000), tall, panel, 13), QPoint(10, 400 - 10 - 1024));
    EXPECT_EQ(clampCanvasPosition(QPoint(10, 300), tall, panel, 13), QPoint(10, 23));
    EXPECT_EQ(clampCanvasPosition(QPoint(10, -300), tall, panel, 13), QPoint(10, -300));
}

TEST(CanvasRules, FitZoomIsTheLargestWholeZoomThatFits) {
    struct Case {
        QSize display, panel;
        int zoom;
    } cases[] = {
        {{512, 32}, {800, 400}, 1},    // 1044 > 800 at 2x
        {{256, 32}, {800, 400}, 3},    // 768 + 20 fits, 1024 + 20 does not
        {{256, 32}, {788, 400}, 3},    // exactly fitting
        {{256, 32}, {787, 400}, 2},    // one dot short
        {{64, 16}, {1600, 1000}, 8},   // never beyond 8
        {{128, 96}, {1600, 400}, 3},   // the height decides: 13 + 288 + 20 <= 400 < 13 + 384 + 20
        {{2048, 256}, {1100, 500}, 1}, // too large even at 1x
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitZoom(c.display, c.panel, 13), c.zoom) << c.display.width() << "x" << c.display.height();
}

TEST(CanvasRules, ZoomKeepsTheAnchoredDotInPlace) {
    // The dot under panel point (400, 100) stays there: 2x to 1x halves the distance to it.
    EXPECT_EQ(zoomedCanvasPosition(QPoint(-3600, 20), 2, 1, QPoint(400, 100)), QPoint(-1600, 60));
    EXPECT_EQ(zoomedCanvasPosition(QPoint(10, 23), 1, 3, QPoint(10, 23)), QPoint(10, 23));
    EXPECT_EQ(zoomedCanvasPosition(QPoint(-100, 23), 1, 8, QPoint(300, 23)), QPoint(-2900, 23));
    // Menu anchor: an edge inside the panel stays; otherwise the middle of what is in view.
    const QSize panel(800, 400);
    EXPECT_EQ(menuZoomAnchor(QRect(10, 23, 512, 32), panel), QPoint(10, 23));
    EXPECT_EQ(menuZoomAnchor(QRect(-3000, 23, 4096, 32), panel), QPoint(400, 23));
    EXPECT_EQ(menuZoomAnchor(QRect(-3800, -50, 4096, 256), panel), QPoint(148, 103));
}

TEST(CanvasRules, AfterAZoomOutTheSignIsInView) {
    // Zoomed in 8x on a 2048-dot sign, scrolled to its right end, zoomed out to 1x.
    const QSize panel(800, 400);
    QPoint p(800 - 10 - 2048 * 8, 23);
    p = zoomedCanvasPosition(p, 8, 1, menuZoomAnchor(QRect(p, QSize(2048 * 8, 32 * 8)), panel));
    p = clampCanvasPosition(keepWholeWhereItFits(p, QSize(2048, 32), panel, 13), QSize(2048, 32), panel, 13);
    EXPECT_GE(p.x() + 2048, 400); // the right end, around the middle of the view before, is in view
    EXPECT_LE(p.x() + 2048, 800);
    // A sign that fits again comes whole inside.
    EXPECT_EQ(keepWholeWhereItFits(QPoint(-200, 23), QSize(512, 32), panel, 13), QPoint(0, 23));
    EXPECT_EQ(keepWholeWhereItFits(QPoint(500, 23), QSize(512, 32), panel, 13), QPoint(288, 23));
    EXPECT_EQ(keepWholeWhereItFits(QPoint(-200, 5), QSize(1024, 32), panel, 13), QPoint(-200, 13));
}

TEST(CanvasRules, ScrollBarsCoverTheCanvasAndItsMargins) {
    // 2048 wide in an 800 panel: 0..1268, the value is 10 - left.
    CanvasScroll h = horizontalCanvasScroll(10, 2048, 800);
    EXPECT_EQ(h.maximum, 2048 + 20 - 800);
    EXPECT_EQ(h.page, 800);
    EXPECT_EQ(h.value, 0);
    EXPECT_EQ(horizontalCanvasScroll(-500, 2048, 800).value, 510);
    EXPECT_EQ(horizontalCanvasScroll(-5000, 2048, 800).value, h.maximum); // dragged beyond: the end
    EXPECT_EQ(canvasLeftForScroll(h.maximum), 800 - 10 - 2048);
    EXPECT_EQ(horizontalCanvasScroll(10, 512, 800).maximum, 0); // fits: no bar
    EXPECT_EQ(horizontalCanvasScroll(10, 800, 800).maximum, 0); // the canvas fits, if not its margins
    EXPECT_EQ(horizontalCanvasScroll(10, 801, 800).maximum, 21);
    EXPECT_EQ(verticalCanvasScroll(23, 187, 200, 13).maximum, 0);
    CanvasScroll v = verticalCanvasScroll(23, 256, 200, 13);
    EXPECT_EQ(v.maximum, 13 + 256 + 20 - 200);
    EXPECT_EQ(v.value, 0);
    EXPECT_EQ(canvasTopForScroll(v.maximum, 13), 200 - 10 - 256);
    EXPECT_EQ(verticalCanvasScroll(canvasTopForScroll(40, 13), 256, 200, 13).value, 40);
}

} // namespace
} // namespace brixel
