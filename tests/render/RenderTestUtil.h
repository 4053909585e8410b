#pragma once
// Helpers shared by the rendering tests.

#include <QImage>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace brixel::test {

// The distinct colours of an image (alpha ignored).
inline std::set<QRgb> coloursOf(const QImage& image) {
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y) & 0xFFFFFF);
    return colours;
}

// Rows of an image as text: '.' for `background`, '#' for any other colour.
inline std::vector<std::string> dotRows(const QImage& image, QRgb background) {
    std::vector<std::string> rows;
    for (int y = 0; y < image.height(); ++y) {
        std::string row;
        for (int x = 0; x < image.width(); ++x)
            row += (image.pixel(x, y) & 0xFFFFFF) == (background & 0xFFFFFF) ? '.' : '#';
        rows.push_back(row);
    }
    return rows;
}

// Bounding box of the pixels that differ from `background`; empty when there are none.
inline QRect inkBox(const QImage& image, QRgb background) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF))
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace brixel::test

#include "model/AppState.h"
#include "render/Fonts.h"
#include "render/LedColours.h"
#include "render/Surface.h"

namespace brixel::test {

// A 512 x 32 two-colour screen with one programme and its first area at (left, top), w x h.
inline AppState stateWithArea(const std::string& name, int left, int top, int w, int h) {
    installFontSubstitutions();
    AppState state;
    state.params.widthCodeHi = 0;
    state.params.widthCodeLo = 30; // (30 + 2) x 16 = 512
    state.params.heightCode = 2;   // 32
    state.params.colourMode = 1;
    state.params.screenNo = 1;
    state.currentScreenNo = 1;
    state.fontList = systemFontList();
    state.current = Selection{1, 1, 1};
    state.model.clearProgramme(1);
    giveAreaDefaults(state, 1, 1, name);
    AreaRecord& r = state.model.area(1, 1);
    r.setLeft(left);
    r.setTop(top);
    r.setRight(left + w - 1);
    r.setHeight(h);
    return state;
}

// An olive surface of the given size to draw expected pictures on.
inline Surface oliveSurface(int w, int h) {
    Surface s(w, h);
    s.fill(UnlitColour);
    return s;
}

// Pixel-by-pixel equality with the first difference in the message.
inline ::testing::AssertionResult sameImage(const QImage& actual, const QImage& expected) {
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure()
               << "size " << actual.width() << "x" << actual.height() << " instead of " << expected.width()
               << "x" << expected.height();
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if ((actual.pixel(x, y) & 0xFFFFFF) != (expected.pixel(x, y) & 0xFFFFFF))
                return ::testing::AssertionFailure() << "first difference at " << x << "," << y << ": "
                                                     << std::hex << (actual.pixel(x, y) & 0xFFFFFF)
                                                     << " instead of " << (expected.pixel(x, y) & 0xFFFFFF);
    return ::testing::AssertionSuccess();
}

} // namespace brixel::test
