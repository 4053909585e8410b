/*
 * Draws the flowing borders of a programme block's border entries onto a preview surface, one
 * frame per tick. previewBorderPattern turns a pattern number into a grid of dot colours, using
 * preview-only line sets for five patterns. animateBorderEntry decodes one entry, decides whether
 * this tick redraws it, and paints the four edges with the pattern shifted by the tick.
 */
#include "preview/BorderAnimation.h"

#include "base/BigEndian.h"
#include "cardimage/CardImageFormat.h"
#include "model/Tables.h"
#include "render/Borders.h"
#include "render/LedColours.h"

#include <string_view>
#include <vector>

namespace brixel::preview {

namespace {

constexpr QRgb kBlack = 0xFF000000;

// Patterns whose lines in the preview differ from the canvas's top strip.
const std::vector<std::string_view>* previewOnlyLines(int pattern) {
    static const std::vector<std::string_view> p8 = {"........########", "################"};
    static const std::vector<std::string_view> p10 = {"........########", "################",
                                                      "........########"};
    static const std::vector<std::string_view> p11 = {"....####", "########", "....####"};
    static const std::vector<std::string_view> p12 = {"#.#.....", ".#.#....", "#.#....."};
    static const std::vector<std::string_view> p13 = {"#.#.", ".#.#", "#.#."};
    switch (pattern) {
    case 8:
        return &p8;
    case 10:
        return &p10;
    case 11:
        return &p11;
    case 12:
        return &p12;
    case 13:
        return &p13;
    default:
        return nullptr;
    }
}

class Plotter {
public:
    explicit Plotter(QImage& surface) : surface_(surface), w_(surface.width()), h_(surface.height()) {}
    // Dots outside the surface are dropped, so an edge that lies partly off the surface can still
    // be drawn. Coordinates are 64-bit because they come from 16-bit fields plus offsets.
    void set(std::int64_t x, std::int64_t y, QRgb c) {
        if (x >= 0 && y >= 0 && x < w_ && y < h_)
            reinterpret_cast<QRgb*>(surface_.scanLine(int(y)))[x] = c;
    }

private:
    QImage& surface_;
    int w_, h_;
};

} // namespace

PreviewBorderPattern previewBorderPattern(int pattern, QRgb colour) {
    PreviewBorderPattern p;
    if (pattern < 0 || pattern >= kBorderPatternCount)
        return p;
    const std::vector<std::string_view>* special = previewOnlyLines(pattern);
    const std::vector<std::string_view>& lines = special ? *special : borderPatternLines(pattern);
    // Both sizes are capped to the fixed dot grid. Columns past the end of a shorter line are
    // black, so a 4-dot line with period 8 gets four black dots.
    p.lines = std::min<int>(static_cast<int>(lines.size()), PreviewBorderPattern::kMaxLines);
    p.period =
        std::min<int>(BorderPeriodTable[static_cast<std::size_t>(pattern)], PreviewBorderPattern::kMaxPeriod);
    for (int r = 0; r < p.lines; ++r) {
        const std::string_view line = lines[static_cast<std::size_t>(r)];
        for (int k = 0; k < p.period; ++k)
            p.dots[std::size_t(r)][std::size_t(k)] =
                k < static_cast<int>(line.size()) ? borderDotColour(line[std::size_t(k)], colour) : kBlack;
    }
    return p;
}

QRgb borderEntryColour(std::uint8_t colourByte) {
    // Colour bytes 0..3 index the LED table; any other byte uses entry 1.
    return colourByte < 4 ? LedColourTable[colourByte] : LedColourTable[1];
}

void animateBorderEntry(QImage& surface, const std::uint8_t* entry, int entryIndex, int tick) {
    const int pattern = entry[0];
    if (pattern >= kBorderPatternCount || surface.isNull())
        return;
    const std::int64_t y0 = getBe16(entry + 1), h = getBe16(entry + 3);
    const std::int64_t x0 = getBe16(entry + 5), x1 = getBe16(entry + 7);
    const int speedValue = entry[10];
    const int motion = entry[11];
    const std::int64_t step = std::int64_t(entry[12]) + 1;

    std::int64_t n = 0;
    const bool moving = motion == Clockwise || motion == Anticlockwise;
    if (moving) {
        // Example: speed byte 7 gives div 2 and step byte 2 gives step 3, so odd ticks draw
        // nothing and tick 10 shifts the pattern by 15 dots.
        const int div = speedValue / 4 + 1;
        if (tick % div != 0)
            return;
        n = std::int64_t(tick / div) * step;
    } else {
        // Still (and any motion the panel does not offer): the clockwise arrangement at rest.
        const bool clock = entryIndex >= kFirstClockBorderEntry && entryIndex <= kLastClockBorderEntry;
        // Entries from kFirstClockBorderEntry to kLastClockBorderEntry redraw on every tick with
        // offset 0; other entries redraw only every kStillBorderTicks ticks.
        if (!clock && tick % kStillBorderTicks != 0)
            return;
    }

    const PreviewBorderPattern pat = previewBorderPattern(pattern, borderEntryColour(entry[9]));
    const int b = pat.lines, P = pat.period;
    // The frame is Wb wide and Hb = h + b tall, and the pattern's b lines run inward from each
    // edge.
    const std::int64_t Wb = x1 - x0 + 1, Hb = h + b;
    if (P <= 0 || Wb <= 0 || Hb <= 0)
        return;
    // The conversion comes after every early return, so an entry that is not drawn leaves the
    // surface untouched. The Plotter writes whole QRgb words per pixel and needs 32-bit rows.
    if (surface.format() != QImage::Format_RGB32)
        surface = surface.convertToFormat(QImage::Format_RGB32);
    Plotter plot(surface);
    const bool anticlockwise = motion == Anticlockwise;
    auto colourAt = [&](int r, std::int64_t a, std::int64_t i) {
        // Example with P 8, a 3 and i 6: k is 1, so anticlockwise reads dot 1 and clockwise reads
        // dot 6, with the pattern running backwards.
        const std::int64_t k = (a + i) % P;
        return pat.dots[std::size_t(r)][std::size_t(anticlockwise ? k : P - 1 - k)];
    };

    // Top, right, bottom, left: the later edge's dot stays where edges meet.
    std::int64_t a = n % Wb;
    for (std::int64_t i = 0; i < Wb; ++i)
        for (int r = 0; r < b; ++r)
            plot.set(anticlockwise ? x0 + i : x1 - i, y0 + r, colourAt(r, a, i));
    a = n % Hb;
    for (std::int64_t i = 0; i < Hb; ++i)
        for (int r = 0; r < b; ++r)
            plot.set(x1 - r, anticlockwise ? y0 + i : y0 + Hb - 1 - i, colourAt(r, a, i));
    a = n % Wb;
    for (std::int64_t i = 0; i < Wb; ++i)
        for (int r = 0; r < b; ++r)
            plot.set(anticlockwise ? x1 - i : x0 + i, y0 + Hb - 1 - r, colourAt(r, a, i));
    a = n % Hb;
    for (std::int64_t i = 0; i < Hb; ++i)
        for (int r = 0; r < b; ++r)
            plot.set(x0 + r, anticlockwise ? y0 + Hb - 1 - i : y0 + i, colourAt(r, a, i));
}

void animateBorders(QImage& surface, const std::uint8_t* block, int tick) {
    // The entry index is passed on so that the still-border rule can pick out the entries in the
    // kFirstClockBorderEntry range.
    for (int e = 0; e < kBorderEntries; ++e)
        animateBorderEntry(
            surface, block + cardimage::kProgramBorder + cardimage::kRecordSize * std::size_t(e), e, tick);
}

} // namespace brixel::preview
