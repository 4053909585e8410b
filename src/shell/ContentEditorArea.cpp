/*
 * Carries what a content editor needs about the area selected in the current programme: its
 * folder, interior size, border, slot code and colour mode. current() fills these from AppState.
 * show() then paints an editor page into that slot's image, so the layout canvas shows the result
 * while the editor is open.
 */
#include "shell/ContentEditorArea.h"

#include "model/Tables.h"
#include "render/AreaRenderers.h"
#include "render/Surface.h"

#include <QLabel>
#include <QPixmap>

#include <algorithm>

namespace brixel::shell {

ContentEditorArea ContentEditorArea::current(const AppState& state, const std::filesystem::path& home) {
    ContentEditorArea area;
    area.p = state.current.programPos;
    area.a = state.current.areaPos;
    // For areaPos 0 or an invalid pair only p and a are set: slot stays 0 and inner stays empty,
    // so valid() is false.
    if (area.a <= 0 || !ScreenModel::valid(area.p, area.a))
        return area;
    area.folder = areaFolderOf(state, home, area.p, area.a);
    const AreaInset inset = areaInset(state, area.p, area.a);
    area.border = inset.border;
    area.inner = QSize(inset.width, inset.height);
    area.slot = slotCode(state.model.name(area.p, area.a));
    area.twoColour = state.params.colourMode == 1;
    return area;
}

void ContentEditorArea::show(AppState& state, const QImage& page, QRgb background) const {
    // Slot codes outside 1..kSlotCount, or a slot with no image yet, leave the canvas untouched.
    if (slot < 1 || slot > kSlotCount)
        return;
    SlotImage& image = state.slotImages[static_cast<std::size_t>(slot)];
    if (image.image.isNull())
        return;
    Surface surface(image.image);
    // The interior starts at (b, b) inside the border. Source and destination rectangles are both
    // W x H, so the page's top-left W x H block lands there without change of size.
    surface.fillRect(QRect(border, border, inner.width(), inner.height()), background);
    surface.stretchCopy(QRect(border, border, inner.width(), inner.height()), page,
                        QRect(0, 0, inner.width(), inner.height()));
    // The painted copy is stored back into the shared slot image.
    image.image = surface.takeImage();
}

void showMagnified(QLabel& label, const QImage& image, int maxWidth) {
    if (image.isNull()) {
        label.clear();
        return;
    }
    // Example: a 64-dot page with maxWidth 480 gives 480/64 = 7. A 32-dot page gives 15, clamped
    // to 8. A page wider than 480 gives 0, clamped to 1. max(…, 1) keeps a zero width from
    // dividing by zero.
    const int factor = std::clamp(maxWidth / std::max(image.width(), 1), 1, 8);
    label.setPixmap(QPixmap::fromImage(
        image.scaled(image.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
}

QString pageCountText(int pages) {
    return QStringLiteral("屏幕数：") + QString::number(pages);
}

} // namespace brixel::shell
