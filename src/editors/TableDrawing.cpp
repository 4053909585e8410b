/*
 * Draws a table at one dot per LED. Title and cells go into one tall Surface of the page width,
 * with the rows running downward. Each page-high slice of that surface is then copied into a strip
 * laid side by side. The page count comes from tableHeight and is capped by kMaxTablePages and by
 * the strip width limit.
 */
#include "editors/TableDrawing.h"

#include "render/Fonts.h"
#include "render/LedColours.h"
#include "render/Surface.h"

#include <algorithm>

namespace brixel {

namespace {

QString qs(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Size index 0 is 5 points; TableItem writes the title RTF with the same +5.
int fontPoints(int sizeIndex) {
    return sizeIndex + 5;
}

} // namespace

int tableTitleHeight(const Table& table) {
    if (table.title.empty())
        return 0;
    // Points converted to 96-dpi pixels: index 7 gives 12 pt, so 12 * 96 / 72 = 16.
    return fontPoints(table.settings.titleSizeIndex) * 96 / 72;
}

int tableHeight(const Table& table) {
    int h = table.settings.lineWidth;
    for (int rh : table.rowHeights)
        h += rh + table.settings.lineWidth;
    return h + tableTitleHeight(table);
}

int tablePageCount(const Table& table, int pageHeight) {
    if (pageHeight <= 0)
        return 1;
    // Rounds up: a height of 35 on 16-dot pages gives (35 + 15) / 16 = 3.
    return std::max(1, (tableHeight(table) + pageHeight - 1) / pageHeight);
}

int tableTitleX(int titleWidth, int titleSpan, int lineWidth) {
    // A 40-dot title over a 100-dot span starts at 30.
    return titleWidth < titleSpan ? (titleSpan - titleWidth) / 2 : lineWidth;
}

TablePages drawTable(const Table& table, const TableFaces& faces, QSize pageSize) {
    TablePages result;
    const int W = std::max(pageSize.width(), 1), H = std::max(pageSize.height(), 1);
    const int wanted = tablePageCount(table, H);
    // With W = 128, the width cap is 102400 / 128 = 800, so the 250-page limit applies. `cut`
    // records that the wanted pages were more than the cap.
    const int pages = std::min({wanted, kMaxTablePages, std::max(1, kMaxTableStripWidth / W)});
    result.pages = pages;
    result.cut = pages < wanted;

    const TableSettings& s = table.settings;
    const int lw = s.lineWidth;
    Surface drawing(W, H * pages);
    drawing.fill(UnlitColour);
    drawing.setClearBrush();

    int y = lw;
    if (!table.title.empty()) {
        const QFont font = ledFont(faces.title, fontPoints(s.titleSizeIndex));
        drawing.setFont(font);
        drawing.setFontColour(ledColour(s.titleColour));
        const QString title = qs(table.title);
        const int x = tableTitleX(drawing.textExtent(title).width(), table.titleSpan(), lw);
        drawing.textOut(x, 0, title);
        y = tableTitleHeight(table) + lw;
    }

    drawing.setFont(ledFont(faces.text, fontPoints(s.textSizeIndex)));
    drawing.setFontColour(ledColour(s.textColour));
    // Rows and columns that start beyond the drawing are skipped.
    for (int r = 0; r < table.rows() && y < drawing.height(); ++r) {
        const int rh = table.rowHeights[static_cast<std::size_t>(r)];
        int x = lw;
        for (int c = 0; c < table.columns() && x < W; ++c) {
            const int cw = table.columnWidths[static_cast<std::size_t>(c)];
            // Rectangle (x, y) - (x + cw + lw, y + rh + lw), right and bottom edges excluded.
            drawing.setPen(ledColour(s.lineColour), lw);
            drawing.setBrush(UnlitColour);
            drawing.rectangle(QRect(x, y, cw + lw, rh + lw));
            drawing.setClearBrush();
            const std::string& text = table.cell(r, c);
            if (!text.empty())
                drawing.textOut(x + 3, y + 3, qs(text));
            // Neighbouring cells share their border.
            x += cw + lw - 1;
        }
        // Each step is one less than the cell's outer size, so the next row's top line overlaps
        // this row's bottom line.
        y += rh + lw - 1;
    }

    Surface strip(W * pages, H);
    strip.fill(UnlitColour);
    for (int i = 0; i < pages; ++i)
        strip.stretchCopy(QRect(i * W, 0, W, H), drawing.image(), QRect(0, i * H, W, H));
    result.strip = strip.takeImage();
    return result;
}

} // namespace brixel
