/*
 * Runs the model and file follow-ups after an area or programme edit, choosing the work by the
 * area type read from the area's name. Clocks and timers are resized in the model. A graphic-text
 * area's text items are relaid out, and its picture and table items re-rendered into the area's
 * folder at its inset size. An animation area's listed files are redrawn or reconverted by their
 * list position. Failed graphic-text writes are reported through the UserInterface with their
 * path, while the loop goes on.
 */
#include "fields/AreaFollowUp.h"

#include "editors/PictureItem.h"
#include "editors/TableItem.h"
#include "editors/TextAnimationItem.h"
#include "editors/TextItemFiles.h"
#include "model/AppState.h"
#include "model/ItemLists.h"
#include "model/Tables.h"
#include "model/UserInterface.h"
#include "render/AnimationFrames.h"
#include "render/AreaRenderers.h"
#include "render/AreaSizing.h"
#include "render/Avi.h"
#include "render/Gif.h"

#include <QString>

namespace brixel {
namespace fs = std::filesystem;

void resizeToContent(AppState& state, int p, int a) {
    const AreaType type = areaTypeOf(state.model.name(p, a));
    if (type == AreaType::Clock)
        resizeClock(state, p, a);
    else if (type == AreaType::Timer)
        resizeTimer(state, p, a);
}

void followSizeChange(AppState& state, UserInterface& ui, const fs::path& home, int p, int a) {
    // Clocks are not resized on a size change, and text and dial areas need nothing here.
    switch (areaTypeOf(state.model.name(p, a))) {
    case AreaType::Timer:
        resizeTimer(state, p, a);
        break;
    case AreaType::GraphicText:
        rerenderItemsForNewSize(state, ui, home, p, a);
        break;
    case AreaType::Animation:
        reconvertAnimationsForNewSize(state, ui, home, p, a);
        break;
    default:
        break;
    }
}

void fitAreasIntoProgrammeBorder(AppState& state, int p, int areaCount) {
    const BorderRecord& header = state.model.program(p).header;
    // A pattern of 45 or more leaves the areas untouched; below it the areas are fitted with that
    // pattern's width.
    if (header.pattern() < 45)
        fitAreasToBorder(state.model, p, areaCount, state.displayWidth(), state.displayHeight(),
                         borderWidth(header.pattern()));
}

void rerenderItemsForNewSize(AppState& state, UserInterface& ui, const fs::path& home, int p, int a) {
    if (!ScreenModel::valid(p, a) || areaTypeOf(state.model.name(p, a)) != AreaType::GraphicText)
        return;
    const fs::path folder = areaFolderOf(state, home, p, a);
    const GraphicTextItems list(state, ui, folder, p, a);
    const AreaInset inset = areaInset(state, p, a);
    // An invalid inset returns before any file is touched.
    if (!inset.valid())
        return;
    // Texts and subtitles are laid out again from their rich text, so their strips fit the new size.
    if (const WriteResult r = relayoutTextItems(folder, list.items(), inset.width, inset.height); !r)
        ui.saveFailed(r.path);
    // Pictures are converted again from their stored copy, tables drawn again from their files.
    const QSize size(inset.width, inset.height);
    for (const std::string& item : list.items()) {
        WriteResult w;
        // rfind at position 0 is a prefix test; texts, subtitles and other items pass both
        // branches with w left as constructed.
        if (item.rfind("图片", 0) == 0)
            w = rerenderPictureItem(folder, item, size, state.params.colourMode == 1);
        else if (item.rfind("表格", 0) == 0)
            w = rerenderTableItem(folder, item, size, state.fontList);
        if (!w.ok)
            ui.saveFailed(w.path);
    }
}

void reconvertAnimationsForNewSize(AppState& state, UserInterface& ui, const fs::path& home, int p, int a) {
    if (!ScreenModel::valid(p, a) || areaTypeOf(state.model.name(p, a)) != AreaType::Animation)
        return;
    const fs::path folder = areaFolderOf(state, home, p, a);
    AnimationList list(state, ui, folder, p, a);
    // k is the file's list position and is passed on as the frame strip's index, so a missing file
    // is skipped but keeps its slot.
    for (std::size_t k = 0; k < list.entries().size(); ++k) {
        const fs::path file = list.entries()[k];
        std::error_code ec;
        if (!fs::exists(file, ec))
            continue;
        // An animated text is drawn anew at the new size rather than scaled.
        const AreaInset in = areaInset(state, p, a);
        // This extension test is case-sensitive; a .gix whose redraw fails, or whose area has no
        // valid inset, falls back to GIF conversion.
        if (file.extension() == ".gix" && in.valid() &&
            rerenderAnimatedText(file, folder, static_cast<int>(k), QSize(in.width, in.height),
                                 state.fontList, state.params.colourMode == 1))
            continue;
        convertAnimationFile(state, ui, folder, file, p, static_cast<int>(k), a);
    }
}

int convertAnimationFile(AppState& state, UserInterface& ui, const fs::path& areaFolder, const fs::path& file,
                         int p, int k, int a) {
    // Lower-cased so that .GIF or .Avi match too.
    const QString ext = QString::fromStdString(file.extension().string()).toLower();
    FrameFields fields;
    FrameConversion result;
    if (ext == QStringLiteral(".gif") || ext == QStringLiteral(".gix"))
        result = convertGifToFrameStrip(state, ui, areaFolder, file, p, k, a, fields);
    else if (ext == QStringLiteral(".avi"))
        result = convertAviToFrameStrip(state, ui, areaFolder, file, p, k, a, fields);
    return result.frames;
}

} // namespace brixel
