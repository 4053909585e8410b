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
}

} // namespace
} // namespace brixel
