#pragma once
// The layout canvas's arithmetic without widgets: which grab zone a press hits, how a drag moves or
// resizes an area, the size rules at the end of a resize, the clamping into the display, the
// position label and where the canvas may be dragged inside its panel. Every coordinate is in LEDs.

#include <QPoint>
#include <QRect>

#include <string>

namespace brixel {

enum class GrabZone { TopLeft, Left, BottomLeft, Top, Bottom, TopRight, Right, BottomRight, Interior };

// The first matching zone for a press at (x, y) in an image of w x h dots.
GrabZone grabZone(int x, int y, int w, int h);
bool zoneResizes(GrabZone z);
bool zoneHasLeft(GrabZone z);
bool zoneHasRight(GrabZone z);
bool zoneHasTop(GrabZone z);
bool zoneHasBottom(GrabZone z);
bool zoneIsCorner(GrabZone z);

// Cursor shape names of the zones, for whichever toolkit shows them.
enum class ZoneCursor { Normal, DiagonalNwSe, DiagonalNeSw, Horizontal, Vertical };
ZoneCursor zoneCursor(GrabZone z);

// An area being moved or resized with the mouse.
struct AreaDrag {
    GrabZone zone = GrabZone::Interior;
    bool moving = false;
    bool resizing = false;
    // Rectangle at the press: left, top, right = left + width, bottom = top + height (exclusive).
    int savedLeft = 0, savedTop = 0, savedRight = 0, savedBottom = 0;
    QPoint press; // image coordinates, replaced by the zone's anchor for handles
    QPoint prev;
    // The live rectangle of the image: left, top, width, height.
    QRect live;
};

// Press at `imagePoint` on an image whose canvas rectangle is `rect`.
AreaDrag beginAreaDrag(const QRect& rect, QPoint imagePoint);
// Pointer moved to `imagePoint` (coordinates relative to the live image's top-left).
void dragArea(AreaDrag& d, QPoint imagePoint);

enum class SlotKind { Plain, ClockOrTimer, Dial };
SlotKind slotKindOf(int slotCode);

// The size rules at the end of a resize (before clamping). `layout` is the area's layout byte;
// `canvas` the display size, B the programme's border width.
QRect sizedRect(const AreaDrag& d, int slotCode, int layout, QSize canvas, int B);

// Keeps a rectangle inside the display less the border (storeAreaRectangle's clamping).
QRect clampToDisplay(QRect r, QSize canvas, int B);

// "起点(x,y)=(" left ", " top ")" " " "长度" width ", " "高度" height
std::string positionLabel(const QRect& r);

// Where the canvas ends after being dragged inside its panel; `top` is the canvas's top (below
// its caption strip of height `stripHeight`).
QPoint clampCanvasPosition(QPoint topLeft, QSize canvas, QSize panel, int stripHeight);

} // namespace brixel
