/*
 * Thin wrappers from the shell into the renderers. They add a range check before slot rendering
 * and turn a list of failed picture installs into a status message.
 */
#include "shell/SlotRendering.h"

#include "model/AppState.h"
#include "model/UserInterface.h"
#include "render/AreaRenderers.h"
#include "render/Borders.h"
#include "render/InstalledPictures.h"

namespace brixel::shell {

void renderSlot(AppState& state, const std::filesystem::path& home, int p, int a, int s) {
    // Slot codes outside 1..kSlotCount and (p, a) pairs rejected by ScreenModel::valid are
    // ignored.
    if (s < 1 || s > kSlotCount || !ScreenModel::valid(p, a))
        return;
    brixel::renderAreaIntoSlot(state, home, p, a, s);
}

void drawBorders(const AppState& state, QImage& canvas) {
    drawProgrammeBorders(state, canvas);
}

void installShellPictures(const std::filesystem::path& home, UserInterface& ui) {
    const std::vector<std::string> failed = installPictures(home);
    // Only the first failed file is named.
    if (!failed.empty())
        ui.setStatus("无法写入图片：" + failed.front());
}

} // namespace brixel::shell
