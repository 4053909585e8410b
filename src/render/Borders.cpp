/*
 * Draws the flowing border patterns. Each pattern is a list of text lines for the top strip.
 * borderTile paints one repetition of that strip along all four sides of a 40 x 40 tile, turning
 * it clockwise, and drawBorder copies tile pieces one period at a time along each edge of a
 * rectangle, with a shorter piece for whatever length is left. drawProgrammeBorders applies this
 * to the current programme: first the border around the whole display, then each area's border
 * over it. The QImage overloads move the image into a Surface for the call and back out.
 */
#include "render/Borders.h"

#include "model/AppState.h"
#include "render/LedColours.h"
#include "render/Surface.h"

#include <QRect>

namespace brixel {

namespace {

using Lines = std::vector<std::string_view>;

// Top strips, outer line first.
const std::array<Lines, kBorderPatternCount> kPatterns = {{
    {"################................"},                                                 // 0
    {"########........"},                                                                 // 1
    {"####...."},                                                                         // 2
    {"##.."},                                                                             // 3
    {"#."},                                                                               // 4
    {"################................", "################................"},             // 5
    {"########........", "########........"},                                             // 6
    {"####....", "####...."},                                                             // 7
    {"########........", "################"},                                             // 8
    {"......#.........", "########........", "......#........."},                         // 9
    {"########........", "################", "########........"},                         // 10
    {"####....", "########", "####...."},                                                 // 11
    {"#..#....", ".#..#...", "#..#...."},                                                 // 12
    {"#...", ".#..", "#..."},                                                             // 13
    {".#..", "#.#.", ".#.."},                                                             // 14
    {"...#....", "..###...", ".#####..", "#######."},                                     // 15
    {"#######.", ".#####..", "..###...", "...#...."},                                     // 16
    {"...#....", "..#.#...", ".#...#..", "#######."},                                     // 17
    {"####...#", "...#...#", "...#...#", "...#####"},                                     // 18
    {"..###...", ".#####..", "##...##.", "##...##.", "##...##.", ".#####..", "..###..."}, // 19
    {"..###...", ".#...#..", "#.#.#.#.", "#.....#.", "#..#..#.", ".#...#..", "..###..."}, // 20
    {"#######.", "#.....#.", "###.###.", "..#.#...", "###.###.", "#.....#.", "#######."}, // 21
    {"..###.#...#.#...#...", ".#....#...#.##..#...", "#.....#...#.###.#...", "#.....#####.#####...",
     "#.....#...#.#.###...", ".#....#...#.#..##...", "..###.#...#.#...#..."}, // 22
    {"#...#.#####....##...", "#...#.#.......###...", "#...#.#......##.#...", "#...#.#####.##..#...",
     "#...#.....#.#####...", "#...#.....#.#...#...", "#####.#####.#...#..."}, // 23
    {"####.#...#......", "#..#.#..#.......", "#..#.#.#........", "#..#.##.........", "#..#.#.#........",
     "#..#.#..#.......", "####.#...#......"},                                             // 24
    {"..###...", ".#####..", "#######.", "#######.", "#######.", ".#####..", "..###..."}, // 25
    {"......#.........", "....#####.......", "..#########.....", "#############...", "..#########.....",
     "....#####.......", "......#........."},                                 // 26
    {"GGGGGGGG...RRRRRRRR...YYYYYYYY.."},                                     // 27
    {"GGGGGGGGRRRRRRRRYYYYYYYY........"},                                     // 28
    {"GGGGGGGGRRRRRRRRYYYYYYYY........", "GGGGGGGGRRRRRRRRYYYYYYYY........"}, // 29
    {"GGGGGGGG...RRRRRRRR...YYYYYYYY..", "YYYYYYYY...GGGGGGGG...RRRRRRRR.."}, // 30
    {"GGGGGGGGRRRRRRRR", "GGGGGGGGRRRRRRRR"},                                 // 31
    {"......G..........R..........Y...", "GGGGGGGG...RRRRRRRR...YYYYYYYY..",
     "......G..........R..........Y..."}, // 32
    {"GGGGGGGG...RRRRRRRR...YYYYYYYY..", "YYYYYYYY...GGGGGGGG...RRRRRRRR..",
     "RRRRRRRR...YYYYYYYY...GGGGGGGG.."},             // 33
    {".G...R...Y..", "G.G.R.R.Y.Y.", ".G...R...Y.."}, // 34
    {"...G.......R.......Y....", "..GGG.....RRR.....YYY...", ".GGGGG...RRRRR...YYYYY..",
     "GGGGGGG.RRRRRRR.YYYYYYY."}, // 35
    {"GGGGGGG.RRRRRRR.YYYYYYY.", ".GGGGG...RRRRR...YYYYY..", "..GGG.....RRR.....YYY...",
     "...G.......R.......Y...."}, // 36
    {"...G.......R.......Y............", "..GGG.....RRR.....YYY...........",
     ".GGGGG...RRRRR...YYYYY..........", "GGGGGGG.RRRRRRR.YYYYYYY........."}, // 37
    {"GGGGGGG.RRRRRRR.YYYYYYY.........", ".GGGGG...RRRRR...YYYYY..........",
     "..GGG.....RRR.....YYY...........", "...G.......R.......Y............"}, // 38
    {"...G.......R.......Y....", "..G.G.....R.R.....Y.Y...", ".G...G...R...R...Y...Y..",
     "GGGGGGG.RRRRRRR.YYYYYYY."}, // 39
    {"GGGG...GRRRR...RYYYY...Y", "...G...G...R...R...Y...Y", "...G...G...R...R...Y...Y",
     "...GGGGG...RRRRR...YYYYY"}, // 40
    {"..GGG.....RRR.....YYY...", ".GGGGG...RRRRR...YYYYY..", "GG...GG.RR...RR.YY...YY.",
     "GG...GG.RR...RR.YY...YY.", "GG...GG.RR...RR.YY...YY.", ".GGGGG...RRRRR...YYYYY..",
     "..GGG.....RRR.....YYY..."}, // 41
    {"..GGG.....RRR.....YYY...", ".G...G...R...R...Y...Y..", "G.G.G.G.R.R.R.R.Y.Y.Y.Y.",
     "G.....G.R.....R.Y.....Y.", "G..G..G.R..R..R.Y..Y..Y.", ".G...G...R...R...Y...Y..",
     "..GGG.....RRR.....YYY..."}, // 42
    {"..RRR.G...G.Y...Y...", ".R....G...G.YY..Y...", "R.....G...G.YYY.Y...", "R.....GGGGG.YYYYY...",
     "R.....G...G.Y.YYY...", ".R....G...G.Y..YY...", "..RRR.G...G.Y...Y..."}, // 43
    {"R...R.GGGGG....YY...", "R...R.G.......YYY...", "R...R.G......YY.Y...", "R...R.GGGGG.YY..Y...",
     "R...R.....G.YYYYY...", "R...R.....G.Y...Y...", "RRRRR.GGGGG.Y...Y..."}, // 44
}};

// Pattern 34's right strip has another innermost line.
constexpr std::string_view kPattern34RightInner = ".....GRY....";

// For patterns 8, 22 and 43 the bottom strip takes its lines in the same top-to-bottom order as
// the top strip instead of mirroring them, so the outer line ends up innermost there.
bool bottomLinesReversed(int pattern) {
    return pattern == 8 || pattern == 22 || pattern == 43;
}

} // namespace

// A '.' or any unknown character gives opaque black. 'G', 'R' and 'Y' take entries 0, 1 and 2 of
// LedColourTable, whatever border colour is chosen.
QRgb borderDotColour(char c, QRgb borderColour) {
    switch (c) {
    case '#':
        return borderColour;
    case 'G':
        return LedColourTable[0];
    case 'R':
        return LedColourTable[1];
    case 'Y':
        return LedColourTable[2];
    default:
        return 0xFF000000;
    }
}

const std::vector<std::string_view>& borderPatternLines(int pattern) {
    static const Lines none;
    // An out-of-range pattern gets a shared empty list, which borderTile turns into an all-black
    // tile.
    return pattern >= 0 && pattern < kBorderPatternCount ? kPatterns[static_cast<std::size_t>(pattern)]
                                                         : none;
}

QImage borderTile(int pattern, int colourIndex) {
    Surface tile(kBorderTileSize, kBorderTileSize); // black
    const Lines& lines = borderPatternLines(pattern);
    if (lines.empty())
        return tile.takeImage();
    const QRgb colour = ledColour(colourIndex);
    // b is the number of lines, that is, the strip's thickness in the tile; P is how many
    // characters of each line are painted.
    const int b = static_cast<int>(lines.size());
    const int P = BorderPeriodTable[static_cast<std::size_t>(pattern)];
    const int last = kBorderTileSize - 1;
    for (int d = 0; d < b; ++d) {
        const std::string_view line = lines[static_cast<std::size_t>(d)];
        const std::string_view right = pattern == 34 && d == 2 ? kPattern34RightInner : line;
        for (int k = 0; k < P; ++k) {
            const std::size_t i = static_cast<std::size_t>(k);
            // Each strip runs clockwise from its own corner.
            tile.setPixel(k, d, borderDotColour(line[i], colour));
            // Right strip: line d becomes column 39 - d, read downwards, so the outer line lies on
            // the tile's right edge. Pattern 34's innermost right line uses its own string.
            tile.setPixel(last - d, k, borderDotColour(right[i], colour));
            const int bottomRow = bottomLinesReversed(pattern) ? kBorderTileSize - b + d : last - d;
            // Bottom strip: character k lands at x = 40 - b - k, read right to left. For example,
            // b = 1 puts characters 0..31 of a period-32 line at x 39 down to 8, the range
            // drawBorder copies for a full bottom period.
            tile.setPixel(kBorderTileSize - b - k, bottomRow, borderDotColour(line[i], colour));
            // Left strip: column d, read upwards from y = 40 - b, with the same offset as the
            // bottom strip.
            tile.setPixel(d, kBorderTileSize - b - k, borderDotColour(line[i], colour));
        }
    }
    return tile.takeImage();
}

void drawBorder(Surface& target, int pattern, int colourIndex, QPoint topLeft, QPoint bottomRight) {
    if (pattern < 0 || pattern >= kBorderPatternCount)
        return;
    const int x0 = topLeft.x(), y0 = topLeft.y(), x1 = bottomRight.x(), y1 = bottomRight.y();
    // Corners are inclusive; an inverted rectangle draws nothing.
    if (x1 < x0 || y1 < y0)
        return;
    const QImage tile = borderTile(pattern, colourIndex);
    // Here b comes from BorderWidthTable and sets how wide each copied piece is across the edge.
    const int b = BorderWidthTable[static_cast<std::size_t>(pattern)];
    const int P = BorderPeriodTable[static_cast<std::size_t>(pattern)];
    const int T = kBorderTileSize;
    // Each copy is 1:1, because the destination rectangle has the source piece's size.
    auto copy = [&](int dx, int dy, QRect from) {
        target.stretchCopy(QRect(QPoint(dx, dy), from.size()), tile, from);
    };

    // Top, left to right; the rest stops one column short of the right edge's corner.
    int L = x1 - x0 + 1, n = L / P;
    // Example: x0 0, x1 99 and P 32 give L 100 and n 3, so full pieces go at x 0, 32 and 64, then
    // a rest of 3 covers x 96 to 98.
    for (int k = 1; k <= n; ++k)
        copy(x0 + (k - 1) * P, y0, QRect(0, 0, P, b));
    if (int rest = x1 - (x0 + n * P); rest > 0)
        copy(x0 + n * P, y0, QRect(0, 0, rest, b));

    // Right, top to bottom.
    L = y1 - y0 + 1;
    n = L / P;
    // Right-edge pieces come from the tile's rightmost b columns and start at y0. For example, y0
    // 0, y1 49 and P 32 give one full piece at y 0 and a rest of 17 at y 32 to 48.
    for (int k = 1; k <= n; ++k)
        copy(x1 - b + 1, y0 + (k - 1) * P, QRect(T - b, 0, b, P));
    if (int rest = y1 - (y0 + n * P); rest > 0)
        copy(x1 - b + 1, y0 + n * P, QRect(T - b, 0, b, rest));

    // Bottom, right to left; the rest runs up to and including the left corner.
    L = x1 - x0 + 1;
    n = L / P;
    // Bottom pieces are placed from the right corner leftwards: with x0 0, x1 99 and P 32 they
    // start at x 68, 36 and 4. The rest, 99 - 96 - 0 + 1 = 4, fills x 0 to 3 from tile columns 36
    // to 39, which hold the first four dots of a repetition.
    for (int k = 1; k <= n; ++k)
        copy(x1 - k * P + 1, y1 - b + 1, QRect(T + 1 - b - P, T - b, P, b));
    if (int rest = x1 - n * P - x0 + 1; rest > 0)
        copy(x0, y1 - b + 1, QRect(T - b - rest + 1, T - b, rest, b));

    // Left, bottom to top.
    L = y1 - y0 + 1;
    n = L / P;
    // Left pieces go upwards from the bottom-left corner. The rest, counted as on the bottom edge,
    // is copied at y0 from the tile rows just above the bottom strip, which hold the first dots of
    // a repetition.
    for (int k = 1; k <= n; ++k)
        copy(x0, y1 - k * P + 1, QRect(0, T + 1 - b - P, b, P));
    if (int rest = y1 - n * P - y0 + 1; rest > 0)
        copy(x0, y0, QRect(0, T - b - rest + 1, b, rest));
}

void drawBorder(QImage& target, int pattern, int colourIndex, QPoint topLeft, QPoint bottomRight) {
    // The image is moved into the Surface and taken back afterwards, so target is empty while the
    // inner call runs.
    Surface surface(std::move(target));
    drawBorder(surface, pattern, colourIndex, topLeft, bottomRight);
    target = surface.takeImage();
}

int areaCountOf(const AppState& state, int p) {
    if (!ScreenModel::validProgram(p))
        return 0;
    int count = 0;
    // Example: names set at positions 1 and 2 and an empty name at 3 give 2; a name set at 4 after
    // that empty 3 is not counted. The count stops at kMaxAreas.
    while (count < kMaxAreas && !state.model.name(p, count + 1).empty())
        ++count;
    return count;
}

void drawProgrammeBorders(const AppState& state, Surface& target) {
    // Only the programme at state.current.programPos is drawn; an invalid position draws nothing.
    const int p = state.current.programPos;
    if (!ScreenModel::validProgram(p))
        return;
    const BorderRecord& header = state.model.program(p).header;
    // A pattern of kBorderPatternCount or more means no border. The display border is drawn first,
    // so area borders drawn after it cover it where they overlap.
    if (header.pattern() < kBorderPatternCount)
        drawBorder(target, header.pattern(), header.colour(), QPoint(0, 0),
                   QPoint(state.displayWidth() - 1, state.displayHeight() - 1));
    const int count = areaCountOf(state, p);
    for (int a = 1; a <= count; ++a) {
        const BorderRecord& border = state.model.areaBorder(p, a);
        if (border.pattern() >= kBorderPatternCount)
            continue;
        const AreaRecord& r = state.model.area(p, a);
        // The record stores a height rather than a bottom, so the bottom row is top + height - 1.
        drawBorder(target, border.pattern(), border.colour(), QPoint(r.left(), r.top()),
                   QPoint(r.right(), r.top() + r.height() - 1));
    }
}

void drawProgrammeBorders(const AppState& state, QImage& target) {
    // The same move-in and take-back as the QImage overload of drawBorder.
    Surface surface(std::move(target));
    drawProgrammeBorders(state, surface);
    target = surface.takeImage();
}

} // namespace brixel
