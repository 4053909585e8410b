#pragma once
// Helpers shared by the rendering tests.

#include <QImage>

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
