#include "shell/SlotRendering.h"

#include "model/AppState.h"
#include "model/UserInterface.h"
#include "render/AnimationFrames.h"
#include "render/AreaRenderers.h"
#include "render/Avi.h"
#include "render/Borders.h"
#include "render/Gif.h"
#include "render/InstalledPictures.h"

#include <QString>

namespace brixel::shell {

void renderSlot(AppState& state, const std::filesystem::path& home, int p, int a, int s) {
    if (s < 1 || s > kSlotCount || !ScreenModel::valid(p, a))
        return;
    brixel::renderAreaIntoSlot(state, home, p, a, s);
}

void drawBorders(const AppState& state, QImage& canvas) {
    drawProgrammeBorders(state, canvas);
}

void installShellPictures(const std::filesystem::path& home, UserInterface& ui) {
    const std::vector<std::string> failed = installPictures(home);
    if (!failed.empty())
        ui.setStatus("无法写入图片：" + failed.front());
}

int convertAnimationFile(AppState& state, UserInterface& ui, const std::filesystem::path& areaFolder,
                         const std::filesystem::path& file, int p, int k, int a) {
    const QString ext = QString::fromStdString(file.extension().string()).toLower();
    FrameFields fields;
    FrameConversion result;
    if (ext == QStringLiteral(".gif") || ext == QStringLiteral(".gix"))
        result = convertGifToFrameStrip(state, ui, areaFolder, file, p, k, a, fields);
    else if (ext == QStringLiteral(".avi"))
        result = convertAviToFrameStrip(state, ui, areaFolder, file, p, k, a, fields);
    return result.frames;
}

} // namespace brixel::shell
