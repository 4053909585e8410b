#pragma once
// The colours of LED bitmaps and the one rule that decides whether a dot is lit.

#include <QColor>
#include <QRgb>

#include <array>

namespace brixel {

// An unlit dot on every area bitmap.
inline constexpr QRgb UnlitColour = 0xFF808000; // olive, RGB(128, 128, 0)

// Colour index 0 green, 1 red, 2 yellow (shown as "橙"), 3 red.
inline constexpr std::array<QRgb, 4> LedColourTable = {0xFF008000, 0xFFFF0000, 0xFFFFFF00, 0xFFFF0000};

inline QRgb ledColour(int index) {
    return index >= 0 && index < static_cast<int>(LedColourTable.size())
               ? LedColourTable[static_cast<std::size_t>(index)]
               : LedColourTable[1];
}

// A dot is unlit when it is exactly olive; any other dot is lit.
inline bool isLit(QRgb pixel) {
    return (pixel & 0xFFFFFF) != (UnlitColour & 0xFFFFFF);
}
// A lit dot belongs to the red plane when its red byte is not zero ...
inline bool litRed(QRgb pixel) {
    return isLit(pixel) && qRed(pixel) != 0;
}
// ... and to the green plane when its green byte is not zero.
inline bool litGreen(QRgb pixel) {
    return isLit(pixel) && qGreen(pixel) != 0;
}

} // namespace brixel
