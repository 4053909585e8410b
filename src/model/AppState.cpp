/*
 * Gives a new area its default records according to the kind its name selects. giveAreaDefaults
 * resets the area's border, then sets the area text, variant byte, placement, tail bytes 9..15 and
 * font for that kind. songTiIndex supplies the font index several kinds use. The clock default
 * reads the date through state.now, so tests fix it.
 */
#include "model/AppState.h"

#include "model/Tables.h"

#include <algorithm>

namespace brixel {

// The first exact match wins; because the fallback is also 0, a missing font and a font stored
// first give the same index.
int AppState::songTiIndex() const {
    auto it = std::find(fontList.begin(), fontList.end(), "宋体");
    return it == fontList.end() ? 0 : static_cast<int>(it - fontList.begin());
}

void giveAreaDefaults(AppState& state, int p, int a, const std::string& name) {
    // Invalid program or area positions change nothing at all.
    if (!ScreenModel::valid(p, a))
        return;
    ScreenModel& m = state.model;
    BorderRecord& border = m.areaBorder(p, a);
    // The whole border record is reset before pattern and colour, so nothing left by an earlier
    // area at this position survives.
    border = BorderRecord{};
    border.setPattern(kNoBorder);
    border.setColour(1);

    const int W = state.displayWidth();
    const int H = state.displayHeight();
    // B is the width of the program frame's border; every default area starts B pixels in from the
    // top and left.
    const int B = borderWidth(m.program(p).header.pattern());

    AreaRecord& r = m.area(p, a);
    FontRecord& f = m.font(p, a);
    m.name(p, a) = name;

    // Right is clamped to the last column: with W = 64, B = 2 and width 64, right = min(65, 63) =
    // 63.
    auto place = [&](int height, int width) {
        r.setTop(B);
        r.setHeight(height);
        r.setLeft(B);
        r.setRight(std::min(B + width - 1, W - 1));
    };
    // Bytes 9..15; -1 keeps the byte as it was.
    auto setTail = [&](std::array<int, 7> v) {
        for (int i = 0; i < 7; ++i)
            if (v[static_cast<std::size_t>(i)] >= 0)
                r.b[static_cast<std::size_t>(9 + i)] =
                    static_cast<std::uint8_t>(v[static_cast<std::size_t>(i)]);
    };

    switch (areaTypeOf(name)) {
    case AreaType::Text:
        m.text(p, a) = name;
        r.setVariant(1);
        place(16, 64);
        setTail({1, 5, 2, 0, 255, -1, -1});
        f.setFontIndex(state.songTiIndex());
        f.setSizeIndex(7);
        f.setStyle(0);
        break;
    case AreaType::GraphicText:
        m.text(p, a).clear();
        r.setVariant(1);
        place(16, 64);
        setTail({1, 13, 2, 3, 255, -1, -1});
        f.setFontIndex(0);
        f.setSizeIndex(7);
        f.setStyle(0);
        // Only the graphic-text default resets the shared editor settings.
        state.editor.reset();
        break;
    case AreaType::Clock: {
        QDate today = state.now().date();
        // Month and day are written without leading zeros.
        m.text(p, a) = std::to_string(today.year()) + "-" + std::to_string(today.month()) + "-" +
                       std::to_string(today.day());
        r.setVariant(1);
        place(16, 80);
        setTail({1, 1, 1, 0, 0, 2, 1});
        f.setFontIndex(state.songTiIndex());
        f.setSizeIndex(4);
        break;
    }
    case AreaType::Dial: {
        m.text(p, a) = "北京";
        r.setVariant(255);
        // The dial is square: the smaller display side minus both borders, capped at 64; W = 128,
        // H = 32, B = 1 gives 30.
        int side = std::min({W, H}) - 2 * B;
        side = std::min(side, 64);
        place(side, side);
        setTail({1, 1, 1, 1, 2, 2, 0});
        f.setFontIndex(state.songTiIndex());
        f.setSizeIndex(2);
        break;
    }
    case AreaType::Timer:
        m.text(p, a) = "2014-01-0100:00:00距离";
        r.setVariant(8);
        place(16, 72);
        setTail({1, 85, -1, -1, -1, 0, -1});
        f.setFontIndex(state.songTiIndex());
        f.setSizeIndex(4);
        break;
    case AreaType::Animation:
        m.text(p, a) = name;
        r.setVariant(1);
        place(16, 64);
        setTail({1, 4, 2, 0, 255, 1, 0});
        // The animation default leaves the font record untouched.
        break;
    case AreaType::None:
        break;
    }
}

} // namespace brixel
