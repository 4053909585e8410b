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
// its caption strip of height `stripHeight`). A canvas taller than the panel may move up until its
// bottom is `kCanvasMargin` above the panel's bottom, and down until its strip is that far below
// the panel's top, the range the vertical scroll bar covers.
QPoint clampCanvasPosition(QPoint topLeft, QSize canvas, QSize panel, int stripHeight);

// Space left around the canvas (and above its strip) where it starts and when it is scrolled to an
// end.
inline constexpr int kCanvasMargin = 10;

// The largest whole zoom, 1 to 8, at which the display with its strip and margins fits the panel;
// 1 when even that does not fit.
int fitZoom(QSize display, QSize panel, int stripHeight);

// Where the canvas goes when its zoom changes from `from` to `to` so that the dot under `anchor`
// (panel coordinates) stays under it.
QPoint zoomedCanvasPosition(QPoint topLeft, int from, int to, QPoint anchor);

// The fixed point of a zoom from the menu: on each axis the canvas's near edge while that edge is
// inside the panel (the canvas grows away from it), else the middle of the part in view.
QPoint menuZoomAnchor(const QRect& canvas, QSize panel);

// A canvas that fits the panel on an axis is moved, the least, to lie whole inside on it.
QPoint keepWholeWhereItFits(QPoint topLeft, QSize canvas, QSize panel, int stripHeight);

// One scroll bar over the canvas: the range is 0..maximum, `value` the canvas's offset in it. The
// bar is needed (maximum above 0) only when the canvas (with its strip) is larger than the panel;
// it then covers the canvas and its margins.
struct CanvasScroll {
    int maximum = 0;
    int page = 0;
    int value = 0;
};
CanvasScroll horizontalCanvasScroll(int left, int canvasWidth, int panelWidth);
CanvasScroll verticalCanvasScroll(int top, int canvasHeight, int panelHeight, int stripHeight);
// The canvas's left / top for a scroll bar value.
int canvasLeftForScroll(int value);
int canvasTopForScroll(int value, int stripHeight);

} // namespace brixel
