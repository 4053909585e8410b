/*
 * Draws the LED layout and lets the user move or resize areas on it, inside DisplayPanel, which
 * places the canvas itself instead of scrolling content. LayoutCanvas composes the visible slot
 * images of the shared AppState in order_ (back to front), then the borders, then an outline with
 * eight handles around the selected slot, and scales the frame by the whole-number zoom. A press
 * on a slot selects it and starts an area drag. Until release, the drag's live rectangle stands in
 * for the slot's position and size; on release it is stored into the area record and the slot is
 * rendered again. A press on empty canvas or on the caption strip drags the whole canvas.
 * DisplayPanel keeps the strip above the canvas, keeps the canvas reachable, and keeps the scroll
 * bars in step with its position.
 */
#include "shell/LayoutCanvas.h"

#include "model/AppState.h"
#include "model/Project.h"
#include "model/Tables.h"
#include "render/Surface.h"
#include "shell/ShellContext.h"
#include "shell/SlotRendering.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

namespace brixel::shell {

namespace {
constexpr QRgb kOutline = 0xFF00FFFF; // RGB(0, 255, 255)
}

LayoutCanvas::LayoutCanvas(ShellContext& ctx, DisplayPanel& panel)
    : QWidget(panel.viewport()), ctx_(ctx), panel_(panel) {
    setObjectName("canvas");
    setMouseTracking(true);
    // paintEvent covers the whole widget with the scaled frame, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(display_);
}

void LayoutCanvas::setDisplaySize(int width, int height) {
    // At least 1 x 1 dot, so the canvas never gets a zero size.
    display_ = QSize(std::max(width, 1), std::max(height, 1));
    setFixedSize(display_ * zoom_);
    // The panel re-places the strip and pulls the canvas back into reach at its new size.
    panel_.canvasResized();
    update();
}

void LayoutCanvas::setZoom(int zoom) {
    setZoom(zoom, panel_.menuAnchor());
}

void LayoutCanvas::setZoom(int zoom, QPoint panelAnchor) {
    // Zoom stays within 1..8. An unchanged value returns early, with no re-placing and no
    // zoomChanged signal.
    zoom = std::clamp(zoom, 1, 8);
    if (zoom == zoom_)
        return;
    const int from = zoom_;
    zoom_ = zoom;
    setFixedSize(display_ * zoom_);
    // The old and new zoom let the panel move the canvas so that the dot under the anchor stays
    // under it.
    panel_.canvasZoomed(from, zoom_, panelAnchor);
    update();
    Q_EMIT zoomChanged(zoom_);
}

void LayoutCanvas::hideSlots(int s) {
    AppState& state = ctx_.state();
    auto hide = [&](int k) {
        SlotImage& slot = state.slotImages[static_cast<std::size_t>(k)];
        slot.visible = false;
        slot.left = slot.top = 0;
        // Dropping the image and the order_ entry, and clearing the selection, keeps a hidden slot
        // out of drawing, hit testing and the outline.
        slot.image = QImage();
        order_.erase(std::remove(order_.begin(), order_.end(), k), order_.end());
        if (selected_ == k)
            selected_ = 0;
    };
    // Zero hides every slot. Other values outside 1..kSlotCount hide nothing but still repaint.
    if (s == 0)
        for (int k = 1; k <= kSlotCount; ++k)
            hide(k);
    else if (s >= 1 && s <= kSlotCount)
        hide(s);
    update();
}

void LayoutCanvas::renderAreaIntoSlot(int p, int a, int s) {
    if (s < 1 || s > kSlotCount)
        return;
    // renderSlot refills the slot's image from area (p, a); showSlot then makes it visible.
    renderSlot(ctx_.state(), ctx_.project().home(), p, a, s);
    showSlot(s);
}

void LayoutCanvas::showSlot(int s) {
    if (s < 1 || s > kSlotCount)
        return;
    ctx_.state().slotImages[static_cast<std::size_t>(s)].visible = true;
    // A slot already in order_ keeps its place in the stacking; only bringToFront moves it to the
    // top.
    if (std::find(order_.begin(), order_.end(), s) == order_.end())
        order_.push_back(s);
    update();
}

void LayoutCanvas::bringToFront(int s) {
    order_.erase(std::remove(order_.begin(), order_.end(), s), order_.end());
    order_.push_back(s);
    update();
}

void LayoutCanvas::outlineSlot(int s) {
    selected_ = s;
    update();
}

void LayoutCanvas::cancelDrag() {
    dragging_ = false;
    dragSlot_ = 0;
    drag_ = AreaDrag{};
}

QRect LayoutCanvas::slotRect(int s) const {
    // During a drag the live rectangle replaces the stored position and size, so drawing, the
    // outline and hit testing follow the pointer.
    if (dragging_ && s == dragSlot_)
        return drag_.live;
    const SlotImage& slot = ctx_.state().slotImages[static_cast<std::size_t>(s)];
    return QRect(slot.left, slot.top, slot.image.width(), slot.image.height());
}

int LayoutCanvas::programmeBorder() const {
    const AppState& state = ctx_.state();
    const int p = state.current.programPos;
    // With no valid programme, areas may use the whole display.
    return ScreenModel::validProgram(p) ? borderWidth(state.model.program(p).header.pattern()) : 0;
}

QImage LayoutCanvas::composeFrame() const {
    const AppState& state = ctx_.state();
    // The frame is built at one pixel per LED dot and scaled only in paintEvent.
    QImage frame = newLedImage(display_.width(), display_.height());
    {
        QPainter painter(&frame);
        for (int s : order_) {
            const SlotImage& slot = state.slotImages[static_cast<std::size_t>(s)];
            if (!slot.visible || slot.image.isNull())
                continue;
            const QRect r = slotRect(s);
            // While an area is resized its image keeps its old picture, cut to the new size.
            painter.drawImage(r.topLeft(), slot.image, QRect(0, 0, r.width(), r.height()));
        }
    }
    // Borders are drawn after the slots, so areas never cover them.
    drawBorders(state, frame);
    // The outline is drawn only while the selected slot is still shown.
    if (selected_ && std::find(order_.begin(), order_.end(), selected_) != order_.end()) {
        Surface surface(std::move(frame));
        const QRect r = slotRect(selected_);
        // The edges sit on the last dots inside the rectangle. Example: L = 10, W = 20 puts the
        // right edge at x = 29.
        const int L = r.left(), T = r.top(), W = r.width(), H = r.height();
        surface.setPen(kOutline);
        surface.polyline({QPoint(L, T), QPoint(L + W - 1, T), QPoint(L + W - 1, T + H - 1),
                          QPoint(L, T + H - 1), QPoint(L, T)});
        auto handle = [&](int x, int y) {
            surface.polyline(
                {QPoint(x, y), QPoint(x + 4, y), QPoint(x + 4, y + 4), QPoint(x, y + 4), QPoint(x, y)});
        };
        // Handles are 5 x 5 dots, from x to x + 4. Subtracting 2 centres them: L = 10, W = 20
        // gives midX = 18, covering 18..22 around 20.
        const int midX = L + W / 2 - 2, midY = T + H / 2 - 2;
        handle(L, T);
        // L + W - 5 puts the handle's right column on the outline's right edge at L + W - 1.
        handle(L + W - 5, T);
        handle(L, T + H - 5);
        handle(L + W - 5, T + H - 5);
        handle(midX, T);
        handle(midX, T + H - 5);
        handle(L, midY);
        handle(L + W - 5, midY);
        // polyline leaves each end point out; close the outlines' last dots
        surface.setPixel(L, T, kOutline);
        frame = surface.takeImage();
    }
    return frame;
}

void LayoutCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // With smoothing off, each dot becomes a plain zoom x zoom block. A preview frame, while set,
    // replaces the composed layout.
    painter.drawImage(QRect(QPoint(0, 0), display_ * zoom_),
                      previewFrame_.isNull() ? composeFrame() : previewFrame_);
}

void LayoutCanvas::showPreviewFrame(const QImage& frame) {
    previewFrame_ = frame;
    update();
}

void LayoutCanvas::endPreview() {
    previewFrame_ = QImage();
    update();
}

QPoint LayoutCanvas::ledAt(QPoint w) const {
    // Division that rounds down for negative positions. Example: x = -1 at zoom 4 gives -((1 + 3)
    // / 4) = -1, where plain division would give 0. This keeps points left of or above the canvas
    // off dot 0.
    return QPoint(w.x() >= 0 ? w.x() / zoom_ : -((-w.x() + zoom_ - 1) / zoom_),
                  w.y() >= 0 ? w.y() / zoom_ : -((-w.y() + zoom_ - 1) / zoom_));
}

QPoint LayoutCanvas::widgetPointOf(QPoint led) const {
    // The centre of the dot's block. Example: dot (3, 2) at zoom 4 gives (14, 10).
    return led * zoom_ + QPoint(zoom_ / 2, zoom_ / 2);
}

int LayoutCanvas::slotAt(QPoint led) const {
    const AppState& state = ctx_.state();
    // Walks from the top of the stacking down, so the frontmost slot under the point wins.
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
        const SlotImage& slot = state.slotImages[static_cast<std::size_t>(*it)];
        if (slot.visible && slotRect(*it).contains(led))
            return *it;
    }
    return 0;
}

void LayoutCanvas::applyCursor(ZoneCursor c) {
    switch (c) {
    case ZoneCursor::DiagonalNwSe:
        setCursor(Qt::SizeFDiagCursor);
        break;
    case ZoneCursor::DiagonalNeSw:
        setCursor(Qt::SizeBDiagCursor);
        break;
    case ZoneCursor::Horizontal:
        setCursor(Qt::SizeHorCursor);
        break;
    case ZoneCursor::Vertical:
        setCursor(Qt::SizeVerCursor);
        break;
    case ZoneCursor::Normal:
        setCursor(Qt::ArrowCursor);
        break;
    }
}

void LayoutCanvas::updateLabel(const QRect& r) {
    QLabel* label = panel_.positionLabel();
    label->setText(QString::fromStdString(positionLabel(r)));
    // The label and the canvas are both children of the viewport, so this puts the label 5 pixels
    // below the canvas.
    label->move(x(), y() + height() + 5);
    label->show();
    label->raise();
}

void LayoutCanvas::mousePressEvent(QMouseEvent* event) {
    if (inputLocked(ctx_.state()) || event->button() != Qt::LeftButton)
        return;
    const QPoint led = ledAt(event->position().toPoint());
    const int s = slotAt(led);
    // A press on no slot drags the whole canvas. mapToParent gives viewport coordinates, which the
    // panel works in.
    if (s == 0) {
        canvasDrag_ = true;
        panel_.beginDrag(mapToParent(event->position().toPoint()));
        return;
    }
    // Clears any drag left over before a new selection.
    cancelDrag();
    bringToFront(s);
    ctx_.status(QString()); // the user acts: the last command's result gives way
    ctx_.selectSlot(s);     // the tree's selection change redraws and outlines the area
    // If the selection leaves no area current (areaPos 0), the slot is selected but not dragged.
    if (ctx_.state().current.areaPos == 0)
        return;
    const QRect rect = slotRect(s);
    // The press offset inside the rectangle lets beginAreaDrag choose the grab zone, which decides
    // between moving and a resize edge.
    drag_ = beginAreaDrag(rect, led - rect.topLeft());
    dragging_ = true;
    dragSlot_ = s;
    selected_ = s;
    applyCursor(zoneCursor(drag_.zone));
    updateLabel(rect);
}

void LayoutCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (canvasDrag_) {
        panel_.moveDrag(mapToParent(event->position().toPoint()));
        if (!dragging_)
            setCursor(Qt::ArrowCursor);
        return;
    }
    if (inputLocked(ctx_.state()))
        return;
    QPoint led = ledAt(event->position().toPoint());
    if (!dragging_) {
        const int s = slotAt(led);
        // Resize cursors appear only over the already-selected slot, and only before a drag
        // starts.
        if (s && s == selected_) {
            const QRect r = slotRect(s);
            const GrabZone z = grabZone(led.x() - r.left(), led.y() - r.top(), r.width(), r.height());
            applyCursor(zoneCursor(z));
        } else {
            setCursor(Qt::ArrowCursor);
        }
        return;
    }
    // The pointer stays inside the display less the programme's border.
    const int B = programmeBorder();
    // Example: on a 128-dot-wide display with border 2, x is held within 2..125.
    led.setX(std::clamp(led.x(), B, display_.width() - 1 - B));
    led.setY(std::clamp(led.y(), B, display_.height() - 1 - B));
    // dragArea takes the pointer relative to the live rectangle's current top-left.
    dragArea(drag_, led - drag_.live.topLeft());
    updateLabel(drag_.live);
    update();
}

void LayoutCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (canvasDrag_) {
        canvasDrag_ = false;
        panel_.endDrag(mapToParent(event->position().toPoint()));
        // Ending a canvas drag also clears any area drag state.
        cancelDrag();
        return;
    }
    if (!dragging_)
        return;
    // A drag that neither moved nor resized stores nothing.
    if (drag_.moving)
        finishMove();
    else if (drag_.resizing)
        finishResize();
    dragging_ = false;
    panel_.positionLabel()->hide();
    setCursor(Qt::ArrowCursor);
}

void LayoutCanvas::storeAreaRectangle(const QRect& r) {
    AppState& state = ctx_.state();
    // The rectangle is clamped inside the display less the programme border. The record keeps an
    // inclusive right edge: left 10, width 20 gives right 29.
    const QRect c = clampToDisplay(r, display_, programmeBorder());
    const int p = state.current.programPos, a = state.current.areaPos;
    if (ScreenModel::valid(p, a)) {
        AreaRecord& rec = state.model.area(p, a);
        rec.setTop(c.top());
        rec.setHeight(c.height());
        rec.setLeft(c.left());
        rec.setRight(c.left() + c.width() - 1);
    }
    // Only the slot's position changes here; its image gets the new size when the area is rendered
    // into the slot again.
    SlotImage& slot = state.slotImages[static_cast<std::size_t>(dragSlot_)];
    slot.left = c.left();
    slot.top = c.top();
    ctx_.areaRectChanged();
}

void LayoutCanvas::finishMove() {
    const int s = dragSlot_;
    const QRect live = drag_.live;
    // Cleared before storing, so slotRect from here on reads the stored position and image instead
    // of the live rectangle.
    dragging_ = false;
    storeAreaRectangle(live);
    AppState& state = ctx_.state();
    renderAreaIntoSlot(state.current.programPos, state.current.areaPos, s);
    outlineSlot(s);
}

void LayoutCanvas::finishResize() {
    AppState& state = ctx_.state();
    const int s = dragSlot_;
    const int p = state.current.programPos, a = state.current.areaPos;
    // The area's layout goes to sizedRect; it is 0 when the pair is not valid.
    const int layout = ScreenModel::valid(p, a) ? state.model.area(p, a).layout() : 0;
    const QRect sized = sizedRect(drag_, s, layout, display_, programmeBorder());
    dragging_ = false;
    storeAreaRectangle(sized);
    // Slot 12 reconverts its animation, and slots 4, 5 and 13 re-render their items, before the
    // area is rendered into its slot at the new size.
    if (s == 12)
        ctx_.reconvertAnimation();
    else if (s == 4 || s == 5 || s == 13)
        ctx_.rerenderItems();
    renderAreaIntoSlot(p, a, s);
    outlineSlot(s);
}

void LayoutCanvas::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        // Without Ctrl, the wheel pans the panel.
        panel_.panByWheel(event);
        return;
    }
    // Ctrl + wheel zooms about the dot under the pointer.
    const int steps = event->angleDelta().y() / 120;
    if (steps)
        setZoom(zoom_ + steps, mapToParent(event->position().toPoint()));
    event->accept();
}

// --- Display panel ------------------------------------------------------------------------------

DisplayPanel::DisplayPanel(const QString& home, QWidget* parent) : QAbstractScrollArea(parent), home_(home) {
    setObjectName("displayPanel");
    setFrameShape(QFrame::NoFrame);
    horizontalScrollBar()->setObjectName("canvasHorizontalBar");
    verticalScrollBar()->setObjectName("canvasVerticalBar");
    // The strip is a handle above the canvas; the event filter turns presses on it into canvas
    // drags.
    strip_ = new QLabel(viewport());
    strip_->setObjectName("captionStrip");
    strip_->setFixedHeight(kStripHeight);
    strip_->setAutoFillBackground(true);
    QPalette pal = strip_->palette();
    pal.setColor(QPalette::Window, palette().color(QPalette::Inactive, QPalette::Highlight).lighter(150));
    strip_->setPalette(pal);
    strip_->installEventFilter(this);
    strip_->setCursor(Qt::SizeAllCursor);
    // The position label stays hidden until an area drag shows it.
    position_ = new QLabel(viewport());
    position_->setObjectName("positionLabel");
    QFont f = position_->font();
    f.setPointSize(8);
    position_->setFont(f);
    position_->setFixedSize(180, 15);
    position_->hide();
    reloadBackground();
}

void DisplayPanel::reloadBackground() {
    // A missing file gives a null image, and paintEvent then fills with the palette's Dark colour.
    background_ = QImage(home_ + QStringLiteral("/pic/background.bmp"));
}

void DisplayPanel::setCanvas(LayoutCanvas* canvas) {
    canvas_ = canvas;
    // The canvas starts at the margin, with room above it for the strip.
    placeCanvas(QPoint(kCanvasMargin, kCanvasMargin + kStripHeight));
}

void DisplayPanel::placeCanvas(QPoint topLeft) {
    if (!canvas_)
        return;
    canvas_->move(topLeft);
    // The strip matches the canvas width and sits directly above it.
    strip_->setFixedWidth(canvas_->width());
    strip_->move(canvas_->x(), canvas_->y() - kStripHeight);
    // Scroll bars are recomputed after every placement, so they always describe the current
    // position.
    updateScrollBars();
}

void DisplayPanel::canvasResized() {
    if (!canvas_)
        return;
    placeCanvas(canvas_->pos());
    keepCanvasReachable();
}

void DisplayPanel::keepCanvasReachable() {
    if (!canvas_)
        return;
    placeCanvas(clampCanvasPosition(canvas_->pos(), canvas_->size(), viewport()->size(), kStripHeight));
}

QPoint DisplayPanel::menuAnchor() const {
    return canvas_ ? menuZoomAnchor(canvas_->geometry(), viewport()->size()) : QPoint();
}

void DisplayPanel::canvasZoomed(int from, int to, QPoint anchor) {
    if (!canvas_)
        return;
    // A zoom that does not come from fitCanvas cancels the pending fit, so later resizes keep the
    // user's zoom.
    if (!fitting_)
        fitPending_ = false;
    const QSize panel = viewport()->size();
    QPoint p = zoomedCanvasPosition(canvas_->pos(), from, to, anchor);
    // Where the canvas fits in the panel, it is kept whole; only then is it clamped to stay
    // reachable.
    p = keepWholeWhereItFits(p, canvas_->size(), panel, kStripHeight);
    placeCanvas(clampCanvasPosition(p, canvas_->size(), panel, kStripHeight));
}

void DisplayPanel::fitCanvas() {
    if (!canvas_)
        return;
    // Set so that the canvasZoomed call made by setZoom does not clear fitPending_.
    fitting_ = true;
    // The whole area: a display that fits needs no scroll bars.
    canvas_->setZoom(fitZoom(canvas_->displaySize(), size(), kStripHeight));
    placeCanvas(QPoint(kCanvasMargin, kCanvasMargin + kStripHeight));
    keepCanvasReachable();
    fitting_ = false;
}

void DisplayPanel::updateScrollBars() {
    if (!canvas_)
        return;
    const bool wasSyncing = syncing_;
    // setValue fires scrollContentsBy. The flag stops that call from moving the canvas back; the
    // old value is restored so nested calls keep it.
    syncing_ = true;
    const QSize panel = viewport()->size();
    auto apply = [](QScrollBar* bar, const CanvasScroll& s) {
        bar->setRange(0, s.maximum);
        bar->setPageStep(s.page);
        bar->setSingleStep(20);
        bar->setValue(s.value);
    };
    apply(horizontalScrollBar(), horizontalCanvasScroll(canvas_->x(), canvas_->width(), panel.width()));
    apply(verticalScrollBar(),
          verticalCanvasScroll(canvas_->y(), canvas_->height(), panel.height(), kStripHeight));
    syncing_ = wasSyncing;
}

void DisplayPanel::scrollContentsBy(int, int) {
    if (syncing_ || !canvas_)
        return;
    // Any scroll by the user cancels the pending fit.
    fitPending_ = false;
    QPoint p = canvas_->pos();
    // An axis whose bar has no range keeps its current position.
    if (horizontalScrollBar()->maximum() > 0)
        p.setX(canvasLeftForScroll(horizontalScrollBar()->value()));
    if (verticalScrollBar()->maximum() > 0)
        p.setY(canvasTopForScroll(verticalScrollBar()->value(), kStripHeight));
    placeCanvas(p);
}

void DisplayPanel::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // While a fit is pending, each resize refits; otherwise the canvas is only pulled back into
    // reach.
    if (fitPending_)
        fitCanvas();
    else
        keepCanvasReachable();
}

void DisplayPanel::panByWheel(QWheelEvent* event) {
    const QPoint delta = event->angleDelta();
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    // Goes sideways with Shift, when the horizontal delta is larger, or when there is no vertical
    // range to use.
    const bool sideways = (event->modifiers() & Qt::ShiftModifier) ||
                          std::abs(delta.x()) > std::abs(delta.y()) || v->maximum() == 0;
    QScrollBar* bar = sideways ? h : v;
    // The larger delta is used, so Shift with a vertical wheel still moves by its y delta.
    const int amount = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
    if (bar->maximum() == 0 || amount == 0) {
        // Ignored events propagate to the parent.
        event->ignore();
        return;
    }
    // Wheel down or to the right moves the view on, by the usual lines per notch.
    bar->setValue(bar->value() - amount * bar->singleStep() * QApplication::wheelScrollLines() / 120);
    event->accept();
}

void DisplayPanel::wheelEvent(QWheelEvent* event) {
    if (canvas_ && (event->modifiers() & Qt::ControlModifier)) {
        const int steps = event->angleDelta().y() / 120;
        // Ctrl + wheel over the panel zooms about the pointer.
        if (steps)
            canvas_->setZoom(canvas_->zoom() + steps, event->position().toPoint());
        event->accept();
        return;
    }
    panByWheel(event);
}

void DisplayPanel::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const QRect area = viewport()->rect();
    if (background_.isNull())
        painter.fillRect(area, palette().color(QPalette::Dark));
    else
        painter.drawTiledPixmap(area, QPixmap::fromImage(background_));
    // During a canvas drag the canvas stays in place, and a frame covering strip and canvas marks
    // where it will land.
    if (dragging_ && frame_.isValid()) {
        QPen pen(QColor(0, 255, 255));
        pen.setWidth(3);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        // A 3-pixel pen spreads one pixel each side of the line, so an inset of 1 keeps all of it
        // inside the frame's box.
        painter.drawRect(frame_.adjusted(1, 1, -2, -2)); // inside the frame's box
    }
}

void DisplayPanel::beginDrag(QPoint at) {
    if (!canvas_)
        return;
    fitPending_ = false;
    dragging_ = true;
    press_ = at;
    // The frame stays empty until the first move, so a click alone draws nothing.
    frame_ = QRect();
}

void DisplayPanel::moveDrag(QPoint at) {
    if (!dragging_ || !canvas_)
        return;
    const int left = canvas_->x() + at.x() - press_.x();
    // The frame moves with the pointer's travel since the press, and its top is the strip's top.
    const int stripTop = canvas_->y() - kStripHeight + at.y() - press_.y();
    frame_ = QRect(left, stripTop, canvas_->width(), kStripHeight + canvas_->height());
    reloadBackground();
    viewport()->update();
}

void DisplayPanel::endDrag(QPoint at) {
    if (!dragging_ || !canvas_)
        return;
    dragging_ = false;
    const QPoint moved(canvas_->x() + at.x() - press_.x(), canvas_->y() + at.y() - press_.y());
    // The final position is clamped, so a drag cannot leave the canvas out of reach.
    placeCanvas(clampCanvasPosition(moved, canvas_->size(), viewport()->size(), kStripHeight));
    frame_ = QRect();
    reloadBackground();
    viewport()->update();
}

bool DisplayPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == strip_ && canvas_) {
        auto toPanel = [&](QEvent* e) {
            return strip_->mapToParent(static_cast<QMouseEvent*>(e)->position().toPoint());
        };
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // While locked, a press starts no drag but is still consumed.
            if (!(locked && locked()))
                beginDrag(toPanel(event));
            return true;
        case QEvent::MouseMove:
            moveDrag(toPanel(event));
            return true;
        case QEvent::MouseButtonRelease:
            endDrag(toPanel(event));
            // A release on the strip also clears any area drag state on the canvas.
            canvas_->cancelDrag();
            return true;
        default:
            break;
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

} // namespace brixel::shell
