#pragma once
// The drawing of a table item at one dot per LED: the title line, the cells with
// their shared borders, cut into pages of the area's interior and laid side by side in a strip.

#include "editors/TableModel.h"

#include <QImage>
#include <QSize>

#include <string>

namespace brixel {

// The faces the table's font indices stand for.
struct TableFaces {
    std::string text = "宋体";
    std::string title = "宋体";
};

// A strip holds at most this many pages, and never more than 102400 dots across.
inline constexpr int kMaxTablePages = 250;
inline constexpr int kMaxTableStripWidth = 102400;

// Height of the title line: the title size in pixels at 96 dpi (0 without a title).
int tableTitleHeight(const Table& table);
// line width + sum of (row height + line width), plus the title line.
int tableHeight(const Table& table);
// Pages of height `pageHeight` the table takes, rounded up (at least 1).
int tablePageCount(const Table& table, int pageHeight);
// Where the title starts: centred over the table's span when narrower, else at the line width.
int tableTitleX(int titleWidth, int titleSpan, int lineWidth);

struct TablePages {
    QImage strip;     // pageSize.width() * pages by pageSize.height(), olive background
    int pages = 1;    // "屏幕数："
    bool cut = false; // the table was taller than the strip can hold; the last pages are lost
};

TablePages drawTable(const Table& table, const TableFaces& faces, QSize pageSize);

} // namespace brixel
