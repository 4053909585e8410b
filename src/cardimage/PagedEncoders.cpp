// Encoders of the paged areas: text, graphic-text and animation.

#include "base/AtomicFile.h"
#include "base/Bmp.h"
#include "base/Gb18030.h"
#include "base/Text.h"
#include "cardimage/Encoders.h"
#include "cardimage/Packer.h"
#include "model/AppState.h"
#include "model/ItemLists.h"
#include "model/Tables.h"
#include "render/AreaRenderers.h"
#include "render/Fonts.h"
#include "render/LedColours.h"
#include "render/Surface.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace brixel::cardimage {

namespace {

constexpr QRgb kBackground = 0xFF000000; // the canvas colour
constexpr QRgb kPlaceholderRed = 0xFFFF0000;
constexpr int kPlaceholderPoints = 12;
constexpr int kTextSizeBase = 5; // text size list "5" .. "125"
constexpr std::size_t kItemNameBytes = 5;
constexpr int kMaxItems = 9;
constexpr int kMaxItemPages = 250; // the graphic-text strip is made for this many pages
constexpr int kMaxFrameFiles = 10;
constexpr int kFramePages = 100; // the animation strip is made for this many pages

// The area's page: its rectangle inside its own border, and where the slot image goes.
using PageGeometry = AreaInset;

PageGeometry pageOf(const AppState& state, int p, int a) {
    return areaInset(state, p, a);
}

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// A picture placed on the strip at column x.
struct Placed {
    QImage image;
    int x = 0;
};

// The strip of `pages` pages, with the pictures drawn and nothing past `drawLimit`: the strip
// the pictures were drawn on was no wider. An area without pages keeps one blank page so that
// its slot image is never empty; that page is not packed.
QImage stripOf(const PageGeometry& g, int pages, int drawLimit, const std::vector<Placed>& placed) {
    Surface strip(g.width * std::max(pages, 1), g.height);
    strip.fill(kBackground);
    for (const Placed& item : placed) {
        const int w = std::min(item.image.width(), drawLimit - item.x);
        if (w > 0)
            strip.stretchCopy(QRect(item.x, 0, w, g.height), item.image, QRect(0, 0, w, g.height));
    }
    return strip.takeImage();
}

int ceilDiv(int a, int b) {
    return (a + b - 1) / b;
}

Encoded placeholder(SlotImage& slot, const PageGeometry& g, const char* text, int x) {
    Surface s(g.width, g.height);
    s.fill(kBackground);
    s.setFont(ledFont(kSongTi, kPlaceholderPoints));
    s.setFontColour(kPlaceholderRed);
    s.setClearBrush();
    const QString t = QString::fromUtf8(text);
    s.textOut(x, (g.height - s.textExtent(t).height()) / 2, t);
    slot.image = s.takeImage();
    return {1, QSize(g.width, g.height)};
}

SlotImage& placeSlot(AppState& state, int s, const PageGeometry& g) {
    SlotImage& slot = state.slotImages[static_cast<std::size_t>(std::clamp(s, 0, kSlotCount))];
    slot.left = g.left;
    slot.top = g.top;
    return slot;
}

Encoded blank(SlotImage& slot, const PageGeometry& g) {
    slot.image = g.valid() ? newLedImage(g.width, g.height) : QImage();
    return {0, QSize(std::max(g.width, 0), std::max(g.height, 0))};
}

} // namespace

Encoded encodeText(AppState& state, int p, int a, int s, const EncodeContext& context) {
    const PageGeometry g = pageOf(state, p, a);
    SlotImage& slot = placeSlot(state, s, g);
    const FontRecord& f = state.model.font(p, a);
    slot.fontStyle = accumulateTextStyle(slot.fontStyle, f.style());
    if (!g.valid())
        return blank(slot, g);

    const QFont font =
        ledFont(fontFamilyAt(state, f.fontIndex()), kTextSizeBase + f.sizeIndex(), slot.fontStyle);
    const std::string& text = state.model.text(p, a);
    const std::vector<std::string> lines = context.memoLines ? context.memoLines(text) : splitLines(text);
    if (lines.empty())
        return blank(slot, g);

    std::vector<QString> texts;
    int maxw = 0;
    for (const std::string& line : lines) {
        texts.push_back(qs(line));
        maxw = std::max(maxw, textExtent(font, texts.back()).width());
    }
    const int h = textExtent(font, texts.front()).height();
    const int y0 = (g.height - static_cast<int>(texts.size()) * h) / 2; // truncated toward zero
    const int pages = capPages(g.width, g.height, ceilDiv(maxw, g.width));
    if (pages == 0)
        return blank(slot, g);

    Surface strip(g.width * pages, g.height);
    strip.fill(kBackground);
    strip.setFont(font);
    strip.setFontColour(ledColour(state.model.area(p, a).colour()));
    strip.setClearBrush();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const int y = y0 + static_cast<int>(i) * h;
        if (y < g.height)
            strip.textOut(0, y, texts[i]);
    }
    // The lines are written on a strip of 102400 dots; nothing of them lies beyond.
    if (strip.width() > kMaxStripWidth)
        strip.fillRect(QRect(kMaxStripWidth, 0, strip.width() - kMaxStripWidth, g.height), kBackground);
    slot.image = strip.takeImage();
    return {pages, QSize(g.width, g.height)};
}

Encoded encodeGraphicText(AppState& state, int p, int a, int s, const EncodeContext& context) {
    const PageGeometry g = pageOf(state, p, a);
    SlotImage& slot = placeSlot(state, s, g);
    if (!g.valid())
        return blank(slot, g);

    const std::string gb = toGb(state.model.text(p, a));
    if (gb.empty() || gb.size() % kItemNameBytes != 0)
        return placeholder(slot, g, "图文", 0);

    const std::filesystem::path folder = areaFolderOf(state, context.home, p, a);
    std::vector<Placed> placed;
    int x = 0, pages = 0;
    const std::size_t count = std::min<std::size_t>(gb.size() / kItemNameBytes, kMaxItems);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string name = fromGb(gb.substr(i * kItemNameBytes, kItemNameBytes));
        const bool known = std::any_of(kItemKinds.begin(), kItemKinds.end(), [&](std::string_view kind) {
            return name.find(kind) != std::string::npos;
        });
        if (!known)
            continue;
        QImage picture = loadBmp(folder / (name + ".bmp"));
        if (picture.isNull() || picture.width() == 0)
            continue;
        const int w = picture.width();
        placed.push_back({std::move(picture), x});
        x += w;
        pages = capPages(g.width, g.height, pages + ceilDiv(w, g.width));
    }
    const int drawLimit = std::min(g.width * kMaxItemPages, kMaxStripWidth);
    slot.image = stripOf(g, pages, drawLimit, placed);
    return {pages, QSize(g.width, g.height)};
}

Encoded encodeAnimation(AppState& state, int p, int a, int s, const EncodeContext& context) {
    const PageGeometry g = pageOf(state, p, a);
    SlotImage& slot = placeSlot(state, s, g);
    if (!g.valid())
        return blank(slot, g);

    const std::filesystem::path folder = areaFolderOf(state, context.home, p, a);
    std::string list;
    if (!readFile(folder / (state.model.name(p, a) + ".lis"), list))
        return placeholder(slot, g, "动画1", g.border);

    // A list of no line or of more than ten lines gives no pages.
    const int n = static_cast<int>(splitLines(list).size());
    std::vector<Placed> placed;
    int x = 0, pages = 0;
    if (n >= 1 && n <= kMaxFrameFiles) {
        for (int k = 0; k < n; ++k) {
            QImage frames = loadBmp(folder / ("fl" + std::to_string(k) + ".bmp"));
            if (frames.isNull())
                continue;
            const int w = frames.width();
            placed.push_back({std::move(frames), x});
            x += w;
            pages = capPages(g.width, g.height, pages + w / g.width); // whole frames only
        }
    }
    const int drawLimit = std::min(g.width * kFramePages, kMaxStripWidth);
    slot.image = stripOf(g, pages, drawLimit, placed);
    return {pages, QSize(g.width, g.height)};
}

} // namespace brixel::cardimage
