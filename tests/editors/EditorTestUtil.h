#pragma once
// Helpers shared by the editor engines' tests: formats, texts and a reference drawing of a line.

#include "editors/RichText.h"
#include "render/Fonts.h"
#include "render/LedColours.h"
#include "render/RenderTestUtil.h"
#include "render/Surface.h"

#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brixel::test {

// A face whose ASCII characters all have the same width, so widths are easy to reason about.
inline CharFormat mono(int points = 12, QRgb colour = 0xFFFF0000, std::uint8_t style = 0) {
    CharFormat f;
    f.family = "DejaVu Sans Mono";
    f.charset = 0;
    f.pointSize = points;
    f.colour = colour;
    f.style = style;
    return f;
}

inline QSize extentOf(const CharFormat& f, const QString& text) {
    return textExtent(ledFont(f.family, f.pointSize, f.style), text);
}

// Paragraphs of one format each.
inline RichText paragraphs(const std::vector<QString>& texts, const CharFormat& f = mono(),
                           Alignment alignment = Alignment::Left) {
    RichText rich;
    for (const QString& t : texts) {
        rich.newParagraph(alignment);
        rich.append(t, f);
    }
    return rich;
}

inline bool allOlive(const QImage& image, QRect rect = QRect()) {
    if (rect.isNull())
        rect = image.rect();
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (isLit(image.pixel(x, y)))
                return false;
    return true;
}

// One character drawn by hand where the layout is expected to put it.
struct Expected {
    QString text;
    CharFormat format;
    int x;
    int y;
};

// A W x H olive page with the given characters drawn one by one.
inline QImage referencePage(int w, int h, const std::vector<Expected>& chars) {
    Surface page(w, h);
    page.fill(UnlitColour);
    for (const Expected& c : chars) {
        page.setFont(ledFont(c.format.family, c.format.pointSize, c.format.style));
        page.setFontColour(c.format.colour);
        page.setClearBrush();
        page.textOut(c.x, c.y, c.text);
    }
    return page.takeImage();
}

inline QImage pageOf(const QImage& strip, int k, int w) {
    return strip.copy(k * w, 0, w, strip.height());
}

} // namespace brixel::test
