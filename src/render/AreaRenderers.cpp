/*
 * Draws one area of the current screen into a SlotImage. startArea makes a surface of the area's
 * clamped size, fills it with the unlit colour and records the area's position. Each type's
 * renderer then draws text, a picture or a frame, inset by the area's own border.
 * renderAreaIntoSlot picks the renderer by slot code and returns lists that only the graphic-text
 * and animation renderers fill. Pictures come from the area folder, whose path is built from the
 * screen number, the programme and the area's name.
 */
#include "render/AreaRenderers.h"

#include "base/AtomicFile.h"
#include "base/Gb18030.h"
#include "base/Text.h"
#include "model/Paths.h"
#include "model/Tables.h"
#include "render/Fonts.h"
#include "render/LedColours.h"
#include "render/Surface.h"

#include <algorithm>
#include <system_error>

namespace brixel {
namespace fs = std::filesystem;

namespace {

// No display is larger than 2048 x 256; a damaged record must not make a picture of gigabytes.
constexpr int kMaxAreaSide = 4096;

int screenNumber(const AppState& state) {
    // A current screen number of 0 or less falls back to the parameter block's number.
    return state.currentScreenNo > 0 ? state.currentScreenNo : state.params.screenNo;
}

QString utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The placeholder of an empty graphic-text or animation area, centred vertically.
void drawPlaceholder(Surface& surface, const QString& text, int x, QRgb colour) {
    surface.setFont(ledFont(kSongTi, 12));
    surface.setFontColour(colour);
    // Example: a 32-dot area with a 16-dot line puts the text's top at 8.
    surface.textOut(x, (surface.height() - surface.textExtent(text).height()) / 2, text);
}

// The area's origin goes into out at once; each caller stores the image only when drawing is done.
Surface startArea(const AreaRecord& record, SlotImage& out) {
    const QRect rect = areaRect(record);
    out.left = rect.left();
    out.top = rect.top();
    Surface surface(rect.width(), rect.height());
    surface.fill(UnlitColour);
    return surface;
}

// The item names of a graphic-text area: 5-byte pieces of AreaTexts (GBK), at most 9.
std::vector<std::string> graphicTextItems(const std::string& text) {
    std::vector<std::string> items;
    // The default names mean that no items were added.
    if (text.empty() || text == "图文1" || text == "图文2" || text == "图文3")
        return items;
    const std::string gb = toGb(text);
    // A length that is not a multiple of 5 is taken as no items at all.
    if (gb.size() % 5 != 0)
        return items;
    // Pieces start at bytes 1, 6, ..., 41, so at most 9 are read: 15 bytes give 3 items, and 60
    // bytes still give only 9.
    for (std::size_t start = 1; start < gb.size() && start <= 44; start += 5)
        items.push_back(fromGb(gb.substr(start - 1, 5)));
    return items;
}

std::vector<std::string> readAnimationList(const fs::path& file) {
    std::vector<std::string> entries;
    std::string bytes;
    if (!readFile(file, bytes))
        return entries;
    for (const std::string& line : splitLines(fromGb(bytes)))
        if (!trim(line).empty() && entries.size() < 10)
            entries.push_back(line);
    return entries;
}

} // namespace

QRect areaRect(const AreaRecord& record) {
    // Only the size is clamped to 0..4096; left and top pass through unchanged.
    const int width = std::clamp(record.width(), 0, kMaxAreaSide);
    const int height = std::clamp<int>(record.height(), 0, kMaxAreaSide);
    return QRect(record.left(), record.top(), width, height);
}

int ownBorderWidth(const AppState& state, int p, int a) {
    return ScreenModel::valid(p, a) ? borderWidth(state.model.areaBorder(p, a).pattern()) : 0;
}

AreaInset areaInset(const AppState& state, int p, int a) {
    const QRect r = areaRect(state.model.area(p, a));
    AreaInset in;
    in.border = ownBorderWidth(state, p, a);
    in.left = r.left() + in.border;
    in.top = r.top() + in.border;
    // A border wider than half the area makes the width or height zero or negative, which valid()
    // rejects.
    in.width = r.width() - 2 * in.border;
    in.height = r.height() - 2 * in.border;
    return in;
}

std::uint8_t accumulateTextStyle(std::uint8_t current, int styleCode) {
    switch (styleCode) {
    case 0:
        // Style 0 clears every bit; codes above 4 change nothing.
        return 0;
    case 1:
        return current | StyleBold;
    case 2:
        return current | StyleItalic;
    case 3:
        return current | StyleUnderline;
    case 4:
        return current | StyleStrikeOut;
    default:
        return current;
    }
}

fs::path areaFolderOf(const AppState& state, const fs::path& home, int p, int a) {
    return areaFolder(home, screenNumber(state), p, state.model.name(p, a));
}

QRgb clockBackground(const AppState& state) {
    return state.previewRunning ? 0xFF000000 : UnlitColour;
}

bool renderTextArea(AppState& state, int p, int a, int s, SlotImage& out) {
    if ((s < 1 || s > 3) && s != 14 && s != 15)
        return false;
    if (!ScreenModel::valid(p, a))
        return false;
    const AreaRecord& r = state.model.area(p, a);
    const FontRecord& f = state.model.font(p, a);
    Surface surface = startArea(r, out);

    // The slot's own bits are the starting point, so bold and then italic in two renderings give
    // bold italic until a style 0 resets them.
    out.fontStyle = accumulateTextStyle(out.fontStyle, f.style());
    const int points = 5 + f.sizeIndex();
    surface.setFont(ledFont(fontFamilyAt(state, f.fontIndex()), points, out.fontStyle));
    surface.setFontColour(ledColour(r.colour()));
    const int b = ownBorderWidth(state, p, a);

    const std::vector<std::string> lines = splitLines(state.model.text(p, a));
    if (!lines.empty()) {
        // Every line takes the first line's height.
        const int lh = surface.textExtent(utf8(lines.front())).height();
        const int n = static_cast<int>(lines.size());
        // Centred as a block; negative when the lines are taller than the area.
        const int y0 = (surface.height() - n * lh) / 2;
        for (int i = 0; i < n; ++i)
            if (i * lh + y0 < surface.height())
                surface.textOut(b, i * lh + y0, utf8(lines[static_cast<std::size_t>(i)]));
    }
    out.image = surface.takeImage();
    return true;
}

bool renderGraphicTextArea(AppState& state, const fs::path& home, int p, int a, int s, SlotImage& out,
                           PanelLists* lists) {
    if (s != 4 && s != 5 && s != 13)
        return false;
    if (!ScreenModel::valid(p, a))
        return false;
    const AreaRecord& r = state.model.area(p, a);
    Surface surface = startArea(r, out);
    const int b = ownBorderWidth(state, p, a);

    const std::vector<std::string> items = graphicTextItems(state.model.text(p, a));
    const int count = static_cast<int>(items.size());
    // A selector past the last item selects nothing, and the first item is shown instead.
    const int selected = r.selector() < count ? r.selector() : -1;
    if (lists) {
        lists->items = items;
        lists->selected = selected;
    }
    if (items.empty()) {
        // The placeholder's number follows the slot: slot 4 gives 1, slot 5 gives 2 and slot 13
        // gives 3.
        const int ordinal = s == 4 ? 1 : s == 5 ? 2 : 3;
        drawPlaceholder(surface, QString::fromUtf8("图文") + QString::number(ordinal), b,
                        ledColour(r.colour()));
    } else {
        const std::string& item = items[static_cast<std::size_t>(selected >= 0 ? selected : 0)];
        const fs::path file = areaFolderOf(state, home, p, a) / (item + ".bmp");
        std::error_code ec;
        // A damaged project file must not point the picture outside the area's folder.
        const bool plainName = item.find_first_of("/\\") == std::string::npos && item.rfind('.', 0) != 0;
        if (plainName && fs::exists(file, ec)) {
            // Only the first page of a strip fits; the rest is cut off.
            const LoadedPicture picture = loadPicture(file);
            if (!picture.image.isNull())
                surface.draw(b, b, picture.image);
        }
    }
    out.image = surface.takeImage();
    return true;
}

bool renderAnimationArea(AppState& state, const fs::path& home, int p, int a, int s, SlotImage& out,
                         PanelLists* lists) {
    if (s != 12 || !ScreenModel::valid(p, a))
        return false;
    const AreaRecord& r = state.model.area(p, a);
    Surface surface = startArea(r, out);
    const int b = ownBorderWidth(state, p, a);

    const fs::path folder = areaFolderOf(state, home, p, a);
    const std::vector<std::string> entries = readAnimationList(folder / (state.model.name(p, a) + ".lis"));
    const int selected = r.selector() < static_cast<int>(entries.size()) ? r.selector() : -1;
    if (lists) {
        lists->items = entries;
        lists->selected = selected;
    }
    // With no file selected, the area stays unlit with no placeholder, and frameCount stays -1.
    if (selected >= 0) {
        const int w = surface.width() - 2 * b, h = surface.height() - 2 * b;
        const fs::path strip = folder / ("fl" + std::to_string(selected) + ".bmp");
        std::error_code ec;
        const LoadedPicture picture = fs::exists(strip, ec) ? loadPicture(strip) : LoadedPicture{};
        if (!picture.image.isNull()) {
            // The first frame: the strip's top-left interior-sized corner.
            surface.stretchCopy(QRect(b, b, w, h), picture.image, QRect(0, 0, w, h));
            if (lists)
                lists->frameCount = w > 0 ? picture.image.width() / w : 0;
        } else {
            drawPlaceholder(surface, QString::fromUtf8("动画1"), b, LedColourTable[1]);
            if (lists)
                lists->frameCount = 0;
        }
    }
    out.image = surface.takeImage();
    return true;
}

PanelLists renderAreaIntoSlot(AppState& state, const fs::path& home, int p, int a, int s) {
    PanelLists lists;
    if (s < 1 || s > kSlotCount)
        return lists;
    // Indexed by the slot code itself, not by s - 1.
    SlotImage& slot = state.slotImages[static_cast<std::size_t>(s)];
    switch (s) {
    case 1:
    case 2:
    case 3:
    case 14:
    case 15:
        renderTextArea(state, p, a, s, slot);
        break;
    case 4:
    case 5:
    case 13:
        renderGraphicTextArea(state, home, p, a, s, slot, &lists);
        break;
    case 6:
    case 7:
    case 8:
        renderClockArea(state, p, a, s, slot);
        break;
    case 9:
    case 10:
        renderDialArea(state, p, a, s, slot);
        break;
    case 11:
        renderTimerArea(state, p, a, s, slot);
        break;
    case 12:
        renderAnimationArea(state, home, p, a, s, slot, &lists);
        break;
    default:
        break;
    }
    return lists;
}

} // namespace brixel
