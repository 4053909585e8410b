#pragma once
// Flowing borders: 45 patterns drawn around the whole display (the programme's border) and around
// areas. One repetition of each edge strip is drawn on a 40 x 40 tile, then copied along the
// edges clockwise, each edge starting a fresh repetition at its own start corner.

#include "model/Tables.h"

#include <QImage>
#include <QPoint>
#include <QRgb>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brixel {

struct AppState;
class Surface;

inline constexpr int kBorderPatternCount = 45;
inline constexpr int kBorderTileSize = 40;

// Length in dots of one repetition of each pattern along an edge.
inline constexpr std::array<std::uint8_t, kBorderPatternCount> BorderPeriodTable = {
    32, 16, 8,  4,  2,             // 0-4
    32, 16, 8,  16,                // 5-8
    16, 16, 8,  8,  4,  4,         // 9-14
    8,  8,  8,  8,                 // 15-18
    8,  8,  8,  20, 20, 16, 8, 16, // 19-26
    32, 32,                        // 27-28
    32, 32, 16,                    // 29-31
    32, 32, 12,                    // 32-34
    24, 24, 32, 32, 24, 24,        // 35-40
    24, 24, 20, 20};               // 41-44

// Lines of the top strip, outer line first; '#' is a dot in the border colour, 'G', 'R', 'Y' dots
// of fixed colour (patterns 27-44), '.' stays black.
const std::vector<std::string_view>& borderPatternLines(int pattern);
// The colour of one character of those lines; `borderColour` for '#'.
QRgb borderDotColour(char c, QRgb borderColour);

// The 40 x 40 tile with one repetition of each of the four strips, as drawBorder makes it.
QImage borderTile(int pattern, int colourIndex);

// Draws one border on `target` around the rectangle with corners `topLeft` and `bottomRight`
// (both inclusive). Patterns outside 0..44 draw nothing.
void drawBorder(Surface& target, int pattern, int colourIndex, QPoint topLeft, QPoint bottomRight);
void drawBorder(QImage& target, int pattern, int colourIndex, QPoint topLeft, QPoint bottomRight);

// Number of areas of programme p: the names from position 1 up to the first empty one.
int areaCountOf(const AppState& state, int p);

// Draws the border of the current programme around the whole display and every area's border of
// that programme, onto `target` (the canvas, or the preview surface while the preview runs).
void drawProgrammeBorders(const AppState& state, Surface& target);
void drawProgrammeBorders(const AppState& state, QImage& target);

} // namespace brixel
