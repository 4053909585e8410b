#pragma once
// The layout canvas: the current programme at one dot per LED (magnified by the zoom), its slot
// images, borders and the selection outline; areas are moved and resized with the mouse. The
// display panel around it holds the caption strip and lets the user drag the canvas about.

#include "render/CanvasRules.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QLabel>
#include <QWidget>

#include <functional>
#include <vector>

namespace brixel::shell {

class ShellContext;
class DisplayPanel;

class LayoutCanvas : public QWidget {
    Q_OBJECT
public:
    LayoutCanvas(ShellContext& ctx, DisplayPanel& panel);

    // The display's size in LEDs (set at start and on every refresh of the tree).
    void setDisplaySize(int width, int height);
    QSize displaySize() const { return display_; }
    int zoom() const { return zoom_; }
    // A zoom from the menu (the canvas's near edges stay while they are in view, else the middle
    // of what is in view), or about a point of the panel (the dot under it stays there).
    void setZoom(int zoom);
    void setZoom(int zoom, QPoint panelAnchor);

    // hideSlots: s = 0 hides every slot image, 1..15 one of them.
    void hideSlots(int s);
    // renderAreaIntoSlot: renders area (p, a) into slot s and shows it.
    void renderAreaIntoSlot(int p, int a, int s);
    void showSlot(int s);
    void bringToFront(int s);
    // outlineSlot: outline slot s (0 = none, only the borders).
    void outlineSlot(int s);
    void cancelDrag();
    int selectedSlot() const { return selected_; }
    bool pressed() const { return dragging_; }

    // The picture the canvas shows, at one pixel per LED.
    QImage composeFrame() const;
    // While the preview plays the canvas shows its surface instead, at the same zoom.
    void showPreviewFrame(const QImage& frame);
    void endPreview();
    bool showingPreview() const { return !previewFrame_.isNull(); }
    // LED under a point of this widget.
    QPoint ledAt(QPoint widgetPoint) const;
    // Widget point at the centre of an LED (for tests and for the cursor).
    QPoint widgetPointOf(QPoint led) const;
    // The slot image under an LED, front-most first; 0 when none.
    int slotAt(QPoint led) const;

Q_SIGNALS:
    void zoomChanged(int zoom);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QRect slotRect(int s) const;
    int programmeBorder() const;
    void updateLabel(const QRect& r);
    void finishMove();
    void finishResize();
    void storeAreaRectangle(const QRect& r);
    void applyCursor(ZoneCursor c);

    ShellContext& ctx_;
    DisplayPanel& panel_;
    QSize display_{512, 32};
    int zoom_ = 1;
    std::vector<int> order_; // slot codes, back to front
    int selected_ = 0;       // the slot whose outline is drawn
    bool dragging_ = false;  // an area is pressed
    int dragSlot_ = 0;
    AreaDrag drag_;
    bool canvasDrag_ = false;
    QImage previewFrame_;
};

// The display panel: background picture, the caption strip above the canvas, and the frame shown
// while the canvas is dragged. When the zoomed canvas is larger than the panel, scroll bars (and
// the wheel) pan it. The canvas, strip and position label live on the viewport; "panel
// coordinates" are the viewport's.
class DisplayPanel : public QAbstractScrollArea {
    Q_OBJECT
public:
    DisplayPanel(const QString& home, QWidget* parent = nullptr);
    void setCanvas(LayoutCanvas* canvas);
    LayoutCanvas* canvas() const { return canvas_; }
    QLabel* strip() const { return strip_; }
    QLabel* positionLabel() const { return position_; }
    // Puts the canvas at a place (its top-left) and the strip above it.
    void placeCanvas(QPoint topLeft);
    // The canvas changed size (display size or zoom): the strip follows and the canvas is kept
    // reachable.
    void canvasResized();
    // The canvas's zoom went from `from` to `to`, about `anchor` (panel coordinates).
    void canvasZoomed(int from, int to, QPoint anchor);
    // The zoom from the menu keeps this point (see menuZoomAnchor).
    QPoint menuAnchor() const;

    // "适合窗口": the largest zoom at which the whole display fits, the canvas at its first place.
    void fitCanvas();
    // Fits again at every size change until the user zooms, drags or scrolls (the window takes
    // its final size only after it is shown).
    void fitUntilTheUserActs() { fitPending_ = true; }

    // Dragging the canvas by its caption strip or its background (points in panel coordinates).
    void beginDrag(QPoint at);
    void moveDrag(QPoint at);
    void endDrag(QPoint at);
    bool draggingCanvas() const { return dragging_; }
    // The wheel without Ctrl: scrolls the bar of its direction (the horizontal one when the
    // canvas only overflows sideways, or with Shift).
    void panByWheel(QWheelEvent* event);
    // "pic/background.bmp" read again (it may have been installed after the panel was made).
    void reloadBackground();
    // True while a send or the preview runs: the canvas stays where it is.
    std::function<bool()> locked;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void keepCanvasReachable();
    void updateScrollBars();

    QString home_;
    QImage background_;
    LayoutCanvas* canvas_ = nullptr;
    QLabel* strip_;
    QLabel* position_;
    bool dragging_ = false;
    QPoint press_;
    QRect frame_;             // the outline while dragging
    bool fitPending_ = false; // fit at every resize until the user acts
    bool fitting_ = false;
    bool syncing_ = false; // the scroll bars are being set to the canvas's place
};

inline constexpr int kStripHeight = 13;

} // namespace brixel::shell
