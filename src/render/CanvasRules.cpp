/*
 * Turns mouse presses and drags on a layout canvas into area rectangles and keeps the canvas
 * placed inside its panel. grabZone picks the handle under a press, and beginAreaDrag records it
 * together with the rectangle's edges at the press. dragArea then updates the live rectangle on
 * each move, and sizedRect applies the per-kind size rules from those saved edges, with
 * clampToDisplay keeping the result inside the display less its border. The rest deals with the
 * canvas itself: limits on dragging it, the zoom that fits the panel, zooming about a fixed point
 * and scroll bar values, which canvasLeftForScroll and canvasTopForScroll turn back into
 * positions.
 */
#include "render/CanvasRules.h"

#include <algorithm>

namespace brixel {

// Each band is 5 dots deep from an edge, and the middle bands run from w/2-1 to w/2+3. For w = h =
// 20 the left band is x 0..4, the right band 15..19 and the middle band 9..13. Only corners and
// edge middles resize, so a press at (2, 6) in that image is Interior. In an image narrower than
// 10 dots both side bands can match, and because the left zones are tested first they win.
GrabZone grabZone(int x, int y, int w, int h) {
    const bool left = x >= 0 && x < 5;
    const bool right = x >= w - 5 && x <= w - 1;
    const bool top = y >= 0 && y < 5;
    const bool bottom = y >= h - 5 && y <= h - 1;
    const bool midY = y >= h / 2 - 1 && y <= h / 2 + 3;
    const bool midX = x >= w / 2 - 1 && x <= w / 2 + 3;
    if (left && top)
        return GrabZone::TopLeft;
    if (left && midY)
        return GrabZone::Left;
    if (left && bottom)
        return GrabZone::BottomLeft;
    if (top && midX)
        return GrabZone::Top;
    if (bottom && midX)
        return GrabZone::Bottom;
    if (right && top)
        return GrabZone::TopRight;
    if (right && midY)
        return GrabZone::Right;
    if (right && bottom)
        return GrabZone::BottomRight;
    return GrabZone::Interior;
}

bool zoneResizes(GrabZone z) {
    return z != GrabZone::Interior;
}
bool zoneHasLeft(GrabZone z) {
    return z == GrabZone::TopLeft || z == GrabZone::Left || z == GrabZone::BottomLeft;
}
bool zoneHasRight(GrabZone z) {
    return z == GrabZone::TopRight || z == GrabZone::Right || z == GrabZone::BottomRight;
}
bool zoneHasTop(GrabZone z) {
    return z == GrabZone::TopLeft || z == GrabZone::Top || z == GrabZone::TopRight;
}
bool zoneHasBottom(GrabZone z) {
    return z == GrabZone::BottomLeft || z == GrabZone::Bottom || z == GrabZone::BottomRight;
}
bool zoneIsCorner(GrabZone z) {
    return z == GrabZone::TopLeft || z == GrabZone::BottomLeft || z == GrabZone::TopRight ||
           z == GrabZone::BottomRight;
}

// Opposite corners share a diagonal shape; Interior leaves the switch and gets the normal cursor.
ZoneCursor zoneCursor(GrabZone z) {
    switch (z) {
    case GrabZone::TopLeft:
    case GrabZone::BottomRight:
        return ZoneCursor::DiagonalNwSe;
    case GrabZone::BottomLeft:
    case GrabZone::TopRight:
        return ZoneCursor::DiagonalNeSw;
    case GrabZone::Left:
    case GrabZone::Right:
        return ZoneCursor::Horizontal;
    case GrabZone::Top:
    case GrabZone::Bottom:
        return ZoneCursor::Vertical;
    case GrabZone::Interior:
        break;
    }
    return ZoneCursor::Normal;
}

// Snapping the press to its edge makes later deltas count from the edge itself. A right handle
// pressed at x = w - 3 and moved to x = w + 2 widens by 3, putting the last column under the
// pointer.
AreaDrag beginAreaDrag(const QRect& rect, QPoint p) {
    AreaDrag d;
    d.live = rect;
    d.savedLeft = rect.left();
    d.savedTop = rect.top();
    d.savedRight = rect.left() + rect.width();
    d.savedBottom = rect.top() + rect.height();
    const int w = rect.width(), h = rect.height();
    d.zone = grabZone(p.x(), p.y(), w, h);
    d.resizing = zoneResizes(d.zone);
    d.moving = !d.resizing;
    // A handle is held at its anchor: the edge it belongs to.
    if (zoneHasLeft(d.zone))
        p.setX(0);
    if (zoneHasRight(d.zone))
        p.setX(w - 1);
    if (zoneHasTop(d.zone))
        p.setY(0);
    if (zoneHasBottom(d.zone))
        p.setY(h - 1);
    d.press = d.prev = p;
    return d;
}

// Image points are relative to the live rectangle's current top-left, so each call works from the
// previous call's result.
void dragArea(AreaDrag& d, QPoint p) {
    const int x = p.x(), y = p.y();
    if (d.resizing) {
        int left = d.live.left(), top = d.live.top(), width = d.live.width(), height = d.live.height();
        const int right = left + width, bottom = top + height;
        // The right edge stays put: x is the pointer's offset from the current left edge, so width
        // shrinks by it and left follows. Live left 10, width 20 and x = -3 give width 23 and left
        // 7.
        if (zoneHasLeft(d.zone)) {
            width -= x;
            left = right - width;
        }
        // The left edge does not move here, so the change is taken from prev, which the last call
        // left at the pointer.
        if (zoneHasRight(d.zone))
            width += x - d.prev.x();
        if (zoneHasTop(d.zone)) {
            height -= y;
            top = bottom - height;
        }
        if (zoneHasBottom(d.zone))
            height += y - d.prev.y();
        // A live image never shrinks below one dot.
        width = std::max(width, 1);
        height = std::max(height, 1);
        if (zoneHasLeft(d.zone))
            left = right - width;
        if (zoneHasTop(d.zone))
            top = bottom - height;
        d.live = QRect(left, top, width, height);
    }
    // prev is updated only after the resize step, which reads the previous point.
    if (d.moving || d.resizing)
        d.prev = p;
    if (d.moving)
        d.live.moveTo(d.live.left() + x - d.press.x(), d.live.top() + y - d.press.y());
}

SlotKind slotKindOf(int slotCode) {
    if ((slotCode >= 6 && slotCode <= 8) || slotCode == 11)
        return SlotKind::ClockOrTimer;
    if (slotCode == 9 || slotCode == 10)
        return SlotKind::Dial;
    return SlotKind::Plain;
}

// Positions come from the edges saved at the press rather than from the live rectangle, so the
// edge opposite the handle stays where it was.
QRect sizedRect(const AreaDrag& d, int slotCode, int layout, QSize canvas, int B) {
    int left = d.live.left(), top = d.live.top(), width = d.live.width(), height = d.live.height();
    const GrabZone zone = d.zone;
    const SlotKind kind = slotKindOf(slotCode);
    if (kind == SlotKind::ClockOrTimer) {
        if (layout == 0) {
            // A single-line clock or timer keeps its size: it follows its content.
            return QRect(d.savedLeft, d.savedTop, d.savedRight - d.savedLeft, d.savedBottom - d.savedTop);
        }
        // Only the height follows the mouse.
        left = d.savedLeft;
        width = d.savedRight - d.savedLeft;
    }
    // Only a dragged side gets the 16-dot minimum, and it is re-anchored to the saved opposite
    // edge.
    if (kind != SlotKind::Dial) {
        if (zoneHasLeft(zone)) {
            width = std::max(width, 16);
            left = d.savedRight - width;
        }
        if (zoneHasRight(zone))
            width = std::max(width, 16);
        if (zoneHasTop(zone)) {
            height = std::max(height, 16);
            top = d.savedBottom - height;
        }
        if (zoneHasBottom(zone))
            height = std::max(height, 16);
        return QRect(left, top, width, height);
    }

    // Dials stay square, 24 to 64 dots.
    auto capSquare = [&] {
        if (width < 24 || height < 24)
            width = height = 24;
        if (width > 64 || height > 64)
            width = height = 64;
        width = height = std::min(width, height);
    };
    if (zoneIsCorner(zone)) {
        capSquare();
        // Top-left is anchored to the saved bottom-right. Passing the canvas top or left shrinks
        // the square to the room that is left. The left check runs second, so when it shrinks the
        // square it also moves top.
        if (zone == GrabZone::TopLeft) {
            top = d.savedBottom - height;
            if (top < 0) {
                top = 0;
                height = d.savedBottom;
                width = height;
            }
            left = d.savedRight - width;
            if (left < 0) {
                left = 0;
                width = d.savedRight;
                height = width;
                top = d.savedBottom - height;
            }
        } else if (zone == GrabZone::BottomLeft) {
            left = d.savedRight - width;
            if (left < 0) {
                left = 0;
                width = d.savedRight;
                height = width;
            }
        } else if (zone == GrabZone::TopRight) {
            top = d.savedBottom - height;
            if (top < 0) {
                top = 0;
                height = d.savedBottom;
                width = height;
            }
        }
    } else if (zone == GrabZone::Top || zone == GrabZone::Bottom) {
        // An edge handle sets both sides from the dragged one, while the untouched edge keeps its
        // live position.
        height = std::clamp(height, 24, 64);
        width = height;
        if (zone == GrabZone::Top)
            top = d.savedBottom - height;
    } else if (zone == GrabZone::Left || zone == GrabZone::Right) {
        width = std::clamp(width, 24, 64);
        height = width;
        if (zone == GrabZone::Left)
            left = d.savedRight - width;
    }
    // The display less its border limits the right and bottom last, keeping the square; this step
    // can take a dial below 24 dots.
    const int W = canvas.width(), H = canvas.height();
    if (left + width > W - B) {
        width = W - B - left;
        height = width;
    }
    if (top + height > H - B) {
        height = H - B - top;
        width = height;
        if (zoneHasLeft(zone))
            left = d.savedRight - width;
    }
    return QRect(left, top, width, height);
}

// Right and bottom are pulled in first and left and top pushed out second, so a rectangle larger
// than the room keeps its size and starts at B. Width 70 in a 64-wide display with B = 1 gives
// left -7, then 1.
QRect clampToDisplay(QRect r, QSize canvas, int B) {
    int left = r.left(), top = r.top();
    if (left + r.width() > canvas.width() - B)
        left = canvas.width() - B - r.width();
    if (left < B)
        left = B;
    if (top + r.height() > canvas.height() - B)
        top = canvas.height() - B - r.height();
    if (top < B)
        top = B;
    return QRect(left, top, r.width(), r.height());
}

std::string positionLabel(const QRect& r) {
    return "起点(x,y)=(" + std::to_string(r.left()) + ", " + std::to_string(r.top()) + ")" + " " + "长度" +
           std::to_string(r.width()) + ", " + "高度" + std::to_string(r.height());
}

// Horizontally the canvas may leave the panel, but its left edge stays at least 5 dots inside the
// panel's right edge and its right end at least 10 dots right of the panel's left edge.
QPoint clampCanvasPosition(QPoint p, QSize canvas, QSize panel, int stripHeight) {
    int left = p.x(), top = p.y();
    if (left > panel.width() - 5)
        left = panel.width() - 5;
    if (left + canvas.width() < 10)
        left = 10 - canvas.width();
    if (stripHeight + canvas.height() > panel.height()) {
        // Taller than the panel (zoomed in): kept whole inside it could never show its bottom.
        top = std::clamp(top, panel.height() - kCanvasMargin - canvas.height(), stripHeight + kCanvasMargin);
        return QPoint(left, top);
    }
    // A canvas that fits is kept whole below the strip; the strip test runs last, so it wins.
    if (top + canvas.height() > panel.height())
        top = panel.height() - canvas.height();
    if (top < stripHeight)
        top = stripHeight;
    return QPoint(left, top);
}

// Zooms are tried from 8 down, and the first that fits with the strip and margins on both sides is
// returned. A 64 x 32 display in a 400 x 300 panel with a 20-dot strip fails at 6 (384 + 20 > 400)
// and fits at 5.
int fitZoom(QSize display, QSize panel, int stripHeight) {
    for (int zoom = 8; zoom > 1; --zoom)
        if (display.width() * zoom + 2 * kCanvasMargin <= panel.width() &&
            stripHeight + display.height() * zoom + 2 * kCanvasMargin <= panel.height())
            return zoom;
    return 1;
}

namespace {
// `a - (a - x) * to / from`, rounded to the nearest dot.
int scaleAbout(int x, int from, int to, int a) {
    // The product is taken in 64 bits, and halves round away from zero on both sides of the
    // anchor. With x = 10, anchor 110 and zoom 2 to 3, offset is 300, scaled is 150 and left is
    // -40: the dot 100 panel dots from the edge ends 150 away.
    const long long offset = static_cast<long long>(a - x) * to;
    const long long half = from / 2;
    const long long scaled = offset >= 0 ? (offset + half) / from : -((-offset + half) / from);
    return a - static_cast<int>(scaled);
}

// A start outside the panel falls back to the middle of the visible overlap, or to the panel's
// middle when none of the canvas is in view. Start -50, length 200 and panel 100 give 50.
int anchorOnAxis(int start, int length, int panelLength) {
    if (start >= 0 && start < panelLength)
        return start;
    const int from = std::max(start, 0), to = std::min(start + length, panelLength);
    return from < to ? (from + to) / 2 : panelLength / 2;
}

// A canvas longer than the range keeps its position; otherwise high - length is at least low, as
// std::clamp needs.
int wholeInside(int start, int length, int low, int high) {
    if (length > high - low)
        return start;
    return std::clamp(start, low, high - length);
}
} // namespace

QPoint zoomedCanvasPosition(QPoint p, int from, int to, QPoint anchor) {
    if (from <= 0 || to <= 0)
        return p;
    return QPoint(scaleAbout(p.x(), from, to, anchor.x()), scaleAbout(p.y(), from, to, anchor.y()));
}

QPoint menuZoomAnchor(const QRect& canvas, QSize panel) {
    return QPoint(anchorOnAxis(canvas.left(), canvas.width(), panel.width()),
                  anchorOnAxis(canvas.top(), canvas.height(), panel.height()));
}

QPoint keepWholeWhereItFits(QPoint p, QSize canvas, QSize panel, int stripHeight) {
    return QPoint(wholeInside(p.x(), canvas.width(), 0, panel.width()),
                  wholeInside(p.y(), canvas.height(), stripHeight, panel.height()));
}

// value is how far the canvas sits left of its margin position. Canvas 600 in a 400 panel gives
// maximum 220, and left -210 gives value 220, leaving the canvas's right edge 10 dots inside the
// panel. Without a bar, maximum 0 clamps value to 0, and page is at least 1.
CanvasScroll horizontalCanvasScroll(int left, int canvasWidth, int panelWidth) {
    CanvasScroll s;
    s.page = std::max(panelWidth, 1);
    if (canvasWidth > panelWidth)
        s.maximum = canvasWidth + 2 * kCanvasMargin - panelWidth;
    s.value = std::clamp(kCanvasMargin - left, 0, s.maximum);
    return s;
}

// This follows the horizontal bar, with the strip counted in the canvas's height and in its rest
// position of margin plus strip.
CanvasScroll verticalCanvasScroll(int top, int canvasHeight, int panelHeight, int stripHeight) {
    CanvasScroll s;
    s.page = std::max(panelHeight, 1);
    if (stripHeight + canvasHeight > panelHeight)
        s.maximum = stripHeight + canvasHeight + 2 * kCanvasMargin - panelHeight;
    s.value = std::clamp(kCanvasMargin + stripHeight - top, 0, s.maximum);
    return s;
}

int canvasLeftForScroll(int value) {
    return kCanvasMargin - value;
}

int canvasTopForScroll(int value, int stripHeight) {
    return kCanvasMargin + stripHeight - value;
}

} // namespace brixel
