#pragma once
// The layout engines of the text and subtitle editors: rich text laid out into pages of exactly the
// area's inner size (W x H), drawn side by side into one strip, page k in columns k*W to (k+1)*W - 1.
// Every character is drawn on its own with its font (never anti-aliased) and colour over olive.

#include "editors/RichText.h"

#include <QImage>

namespace brixel {

inline constexpr int kMaxStripPages = 250;
inline constexpr int kMaxStripColumns = 102400;

// Width of the strip while a layout runs: room for 250 pages, at most 102400 columns.
int stripCapacity(int pageWidth);
// The most pages a strip keeps for a page width.
int maxStripPages(int pageWidth);

struct LaidOutPages {
    QImage strip; // pageCount pages of W x H; a text's empty layout keeps one blank page
    int pageCount = 0;
    Alignment lastAlignment = Alignment::Left; // of the last line that ended with characters
};

// The text editor's layout: lines wrapped anew to W (the editor's own wrapping is ignored), each
// line as tall as its tallest character, `lineSpacing` rows after every line, lines filling a page
// from the top and the block of lines centred vertically when the page is flushed.
LaidOutPages layoutTextPages(const RichText& text, int pageWidth, int pageHeight, int lineSpacing);

// The subtitle editor's layout: every character of every paragraph on one line, cut into pages.
// An empty subtitle gives no page and a null strip.
LaidOutPages layoutSubtitlePages(const RichText& text, int pageWidth, int pageHeight);

// Shows page 1 of a strip inside an area's image: the interior (border b, W x H) is filled olive and
// the first page drawn into it.
void showFirstPage(QImage& areaImage, int border, int pageWidth, int pageHeight, const QImage& strip);

} // namespace brixel
