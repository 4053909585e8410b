/*
 * Draws one frame of an entry effect inside one area of the preview surface. drawEffectFrame turns
 * the effect code into a known one, clamps the frame to lastEffectFrame, and points EffectFrame's
 * rows at the page's columns of the strip and at the area's rows of the surface. Where the page or
 * the area is not wholly inside its image, it uses a black-padded copy instead. draw then changes
 * the area for that frame, and a scratch copy is written back to the part of the area that lies on
 * the surface. No state is kept between calls. Shifting effects build on the pixels earlier frames
 * left, so frames must be drawn in order from 0.
 */
#include "preview/Effects.h"

#include "render/LedColours.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace brixel::preview {

namespace {

// Opaque black, used both for blanked rows and for padding outside the strip or the surface.
constexpr QRgb kBlack = 0xFF000000;
// The edge line of the scrolls.
constexpr QRgb kScrollLine = LedColourTable[1];

// Both formats keep one 32-bit QRgb per pixel, so either can be read straight through scanLine as
// QRgb rows.
bool rgb32(const QImage& image) {
    return image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32;
}

// The rows of the area (writable) and of the page (read-only), with the few operations the
// effects are made of. Rows and columns outside the area are ignored, so the rules can be
// written as the ranges they name.
struct EffectFrame {
    // Invariant once set up by drawEffectFrame: a and g each hold H row pointers, each pointing at
    // W valid pixels. a starts at the area's left column and g at the page's left column.
    int W = 0, H = 0;
    std::vector<QRgb*> a;
    std::vector<const QRgb*> g;

    // Copies page columns into the same area columns, clamped to the area. For example, on W = 8,
    // putCols(-2, 3) copies columns 0..3, and a range wholly outside the area copies nothing.
    void putCols(int x0, int x1) {
        x0 = std::max(x0, 0);
        x1 = std::min(x1, W - 1);
        if (x0 > x1)
            return;
        for (int y = 0; y < H; ++y)
            std::memcpy(a[y] + x0, g[y] + x0, sizeof(QRgb) * std::size_t(x1 - x0 + 1));
    }
    // An empty or inverted range simply runs the loop zero times.
    void putRows(int y0, int y1) {
        y0 = std::max(y0, 0);
        y1 = std::min(y1, H - 1);
        for (int y = y0; y <= y1; ++y)
            std::memcpy(a[y], g[y], sizeof(QRgb) * std::size_t(W));
    }
    // Page row `from` into area row `to`.
    void putRow(int from, int to) {
        if (from >= 0 && from < H && to >= 0 && to < H)
            std::memcpy(a[to], g[from], sizeof(QRgb) * std::size_t(W));
    }
    // Page column `from` into area column `to`.
    void putCol(int from, int to) {
        if (from < 0 || from >= W || to < 0 || to >= W)
            return;
        for (int y = 0; y < H; ++y)
            a[y][to] = g[y][from];
    }
    // Skips from == to, where memcpy would otherwise get the same buffer as both source and
    // destination.
    void copyRow(int from, int to) {
        if (from >= 0 && from < H && to >= 0 && to < H && from != to)
            std::memcpy(a[to], a[from], sizeof(QRgb) * std::size_t(W));
    }
    void copyCol(int from, int to) {
        if (from < 0 || from >= W || to < 0 || to >= W)
            return;
        for (int y = 0; y < H; ++y)
            a[y][to] = a[y][from];
    }
    // Paints a whole column in the scroll edge colour; the scroll effects (9, 10, 35, 36) mark
    // their moving edge with it.
    void lineDown(int x) {
        if (x < 0 || x >= W)
            return;
        for (int y = 0; y < H; ++y)
            a[y][x] = kScrollLine;
    }
    void blackRow(int y) {
        if (y >= 0 && y < H)
            std::fill(a[y], a[y] + W, kBlack);
    }

    // Rows y0..y1 move to y0 + 1 .. y1 + 1 (down) or y0 - 1 .. y1 - 1 (up); a row moved past the
    // area's edge is dropped, the row left behind keeps what it had.
    void shiftDown(int y0, int y1) {
        y0 = std::max(y0, 0);
        // Walks from the bottom up so that each row is copied before it is overwritten. With H =
        // 8, shiftDown(0, 7) copies rows 6..0 into 7..1: old row 7 is lost and row 0 is left
        // unchanged.
        for (int y = std::min(y1, H - 2); y >= y0; --y)
            std::memcpy(a[y + 1], a[y], sizeof(QRgb) * std::size_t(W));
    }
    void shiftUp(int y0, int y1) {
        y1 = std::min(y1, H - 1);
        // Walks from the top down, the mirror of shiftDown. Row 0's old content is dropped and the
        // last row of the range keeps its old content.
        for (int y = std::max(y0, 1); y <= y1; ++y)
            std::memcpy(a[y - 1], a[y], sizeof(QRgb) * std::size_t(W));
    }
    // Columns x0..x1 move one column right or left, in every row or in one.
    void shiftRowRight(int y, int x0, int x1) {
        // The source and destination overlap by all but one pixel, so memmove is used rather than
        // memcpy.
        x0 = std::max(x0, 0);
        x1 = std::min(x1, W - 2);
        if (x0 <= x1)
            std::memmove(a[y] + x0 + 1, a[y] + x0, sizeof(QRgb) * std::size_t(x1 - x0 + 1));
    }
    void shiftRowLeft(int y, int x0, int x1) {
        x0 = std::max(x0, 1);
        x1 = std::min(x1, W - 1);
        if (x0 <= x1)
            std::memmove(a[y] + x0 - 1, a[y] + x0, sizeof(QRgb) * std::size_t(x1 - x0 + 1));
    }
    void shiftRight(int x0, int x1) {
        for (int y = 0; y < H; ++y)
            shiftRowRight(y, x0, x1);
    }
    void shiftLeft(int x0, int x1) {
        for (int y = 0; y < H; ++y)
            shiftRowLeft(y, x0, x1);
    }
    // Unlike the other helpers, these two do not check x; every caller passes a column in 0..W-1.
    void shiftColDown(int x) {
        for (int y = H - 1; y >= 1; --y)
            a[y][x] = a[y - 1][x];
    }
    void shiftColUp(int x) {
        for (int y = 0; y + 1 < H; ++y)
            a[y][x] = a[y + 1][x];
    }
};

// For the first H frames every row falls by one row. After that the bottom settles from the bottom
// up: k = (c - H) / 3 counts settled rows, and row H-1-k fills every fourth column, from the row
// above, over three frames. Only rows 0..H-3-k keep falling. Meanwhile row 0 is refilled each
// frame.
void snow(EffectFrame& f, int c, int last) {
    const int H = f.H, W = f.W;
    if (c < H) {
        f.shiftDown(0, H - 1);
    } else {
        const int k = (c - H) / 3;
        const int y = H - 1 - k;
        if (y >= 1)
            for (int x = (c - H) % 3 + 1; x < W; x += 4)
                f.a[y][x] = f.a[y - 1][x];
        f.shiftDown(0, H - 3 - k);
    }
    f.blackRow(0);
    // Each page row is fed into row 0 over four frames, one in every four columns per frame,
    // starting with the bottom page row. For example, with H = 8 and c = 5, page row 6 feeds
    // columns 1, 5, 9 and so on.
    const int from = H - 1 - c / 4;
    if (from >= 0)
        for (int x = c % 4; x < W; x += 4)
            f.a[0][x] = f.g[from][x];
    // On the last frame, up to five top rows are copied straight from the page, so the top ends
    // complete even where no flake has reached it.
    if (c == last)
        f.putRows(0, std::min(4, H - 1));
}

// The mirror image of snow: rows rise, the top settles first, and page rows are fed into the
// bottom row starting from page row 0.
void bubbles(EffectFrame& f, int c, int last) {
    const int H = f.H, W = f.W;
    if (c < H) {
        f.shiftUp(0, H - 1);
    } else {
        const int k = (c - H) / 3;
        if (k + 1 < H)
            for (int x = (c - H) % 3 + 1; x < W; x += 4)
                f.a[k][x] = f.a[k + 1][x];
        f.shiftUp(k + 2, H - 1);
    }
    f.blackRow(H - 1);
    const int from = c / 4;
    if (from < H)
        for (int x = c % 4; x < W; x += 4)
            f.a[H - 1][x] = f.g[from][x];
    if (c == last)
        f.putRows(std::max(0, H - 5), H - 1);
}

// c is the frame, already clamped to 0..last. Only snow and bubbles use last itself.
void draw(EffectFrame& f, int code, int c, int last) {
    const int W = f.W, H = f.H;
    switch (code) {
    case 2:
        snow(f, c, last);
        break;
    case 3:
        bubbles(f, c, last);
        break;
    case 4:
        f.putCols(0, W - 1);
        break;
    case 5:
        // Scroll left: the area moves one column left and page column c enters at the right edge.
        f.shiftLeft(0, W - 1);
        f.putCol(c, W - 1);
        break;
    case 6:
        f.shiftRight(0, W - 1);
        f.putCol(W - 1 - c, 0);
        break;
    case 7:
        f.putCol(c, c);
        break;
    case 8:
        f.putCol(W - 1 - c, W - 1 - c);
        break;
    case 9:
        // Reveals page columns 0..c and draws the scroll line on the new edge, except on the last
        // frame.
        f.putCols(0, c);
        if (c < W - 1)
            f.lineDown(c);
        break;
    case 10:
        f.putCols(W - 1 - c, W - 1);
        if (c < W - 1)
            f.lineDown(W - 1 - c);
        break;
    case 11:
        // Even rows slide right, fed from the page's right end inward; odd rows slide left, fed
        // from its left end. The clamp keeps the read index inside the row even if c is beyond W -
        // 1.
        for (int y = 0; y < H; ++y) {
            if (y % 2 == 0) {
                f.shiftRowRight(y, 0, W - 1);
                f.a[y][0] = f.g[y][std::clamp(W - 1 - c, 0, W - 1)];
            } else {
                f.shiftRowLeft(y, 0, W - 1);
                f.a[y][W - 1] = f.g[y][std::clamp(c, 0, W - 1)];
            }
        }
        break;
    case 12:
        for (int y = 0; y < H; ++y) {
            // Each row shows the n = c + 1 page columns from the opposite end, written at its own
            // end. For example, with W = 8 and c = 2, even rows take page columns 5..7 into area
            // columns 0..2.
            const int n = std::min(c, W - 1) + 1;
            const std::size_t bytes = sizeof(QRgb) * std::size_t(n);
            if (y % 2 == 0)
                std::memcpy(f.a[y], f.g[y] + (W - n), bytes);
            else
                std::memcpy(f.a[y] + (W - n), f.g[y], bytes);
        }
        break;
    case 13:
        f.shiftUp(0, H - 1);
        f.putRow(c, H - 1);
        break;
    case 14:
        f.shiftDown(0, H - 1);
        f.putRow(H - 1 - c, 0);
        break;
    case 15:
        f.putRow(H - 1 - c, H - 1 - c);
        break;
    case 16:
        f.putRow(c, c);
        break;
    case 17:
        // Page rows 0..c are laid at the bottom, so the page rises from below. With H = 8 and c =
        // 2, page rows 0..2 land in area rows 5..7.
        for (int i = 0; i <= c; ++i)
            f.putRow(i, H - 1 - c + i);
        break;
    case 18:
        for (int i = 0; i <= c; ++i)
            f.putRow(H - 1 - c + i, i);
        break;
    case 19:
        f.putRow(c, c);
        // Copying row y into y + 1 in increasing order smears page row c down to the bottom of the
        // area; each later frame overwrites it one row lower.
        if (c < H - 1)
            for (int y = c; y <= H - 2; ++y)
                f.copyRow(y, y + 1);
        break;
    case 20:
        f.putRow(H - 1 - c, H - 1 - c);
        if (c < H - 1)
            for (int y = H - 1 - c; y >= 1; --y)
                f.copyRow(y, y - 1);
        break;
    case 21:
        f.putRow(c, c);
        f.putRow(H - 1 - c, H - 1 - c);
        break;
    case 22:
        // Opens from the middle outward. With H = 8 and c = 1, rows 3..4 are shown.
        f.putRows(H / 2 - c, H / 2 + c - 1);
        break;
    case 23: {
        // Four bands of B = ceil(H / 4) rows; each band reveals c rows from its top. For example,
        // H = 10 gives B = 3 and bands starting at rows 0, 3, 6 and 9.
        const int B = (H + 3) / 4;
        for (int k = 0; k < 4; ++k)
            f.putRows(k * B, k * B + c - 1);
        break;
    }
    case 24: {
        const int B = (H + 3) / 4;
        for (int k = 1; k <= 3; ++k)
            f.putRows(k * B - 1 - c, k * B - 2);
        // The last band runs from 3B - 1 to H - 1, growing upward from the bottom but never above
        // 3B - 1.
        f.putRows(std::max(H - 1 - c, 3 * B - 1), H - 1);
        break;
    }
    case 25:
        // Each page column is fed on two frames (c / 2). From frame W onward the moving range
        // starts at c - W + 1, so left columns stop moving one at a time.
        f.shiftLeft(c < W ? 0 : c - W + 1, W - 1);
        f.putCol(c / 2, W - 1);
        break;
    case 26:
        f.shiftRight(0, c < W ? W - 1 : 2 * W - 2 - c);
        f.putCol(W - 1 - c / 2, 0);
        break;
    case 27:
        f.shiftUp(c < H ? 0 : c - H + 1, H - 1);
        f.putRow(c / 2, H - 1);
        break;
    case 28:
        f.shiftDown(0, c < H ? H - 1 : 2 * H - 2 - c);
        f.putRow(H - 1 - c / 2, 0);
        break;
    case 29:
        f.putCol(c, c);
        f.putCol(W - 1 - c, W - 1 - c);
        break;
    case 30:
        f.putCols(W / 2 - c, W / 2 + c - 1);
        break;
    case 31: {
        // Even columns take the page's bottom n rows at their top; odd columns take its top n rows
        // at their bottom.
        const int n = std::min(c, H - 1) + 1;
        for (int x = 0; x < W; ++x)
            for (int i = 0; i < n; ++i) {
                if (x % 2 == 0)
                    f.a[i][x] = f.g[H - n + i][x];
                else
                    f.a[H - n + i][x] = f.g[i][x];
            }
        break;
    }
    case 32:
        for (int x = 0; x < W; ++x) {
            if (x % 2 == 0) {
                f.shiftColDown(x);
                f.a[0][x] = f.g[std::clamp(H - 1 - c, 0, H - 1)][x];
            } else {
                f.shiftColUp(x);
                f.a[H - 1][x] = f.g[std::clamp(c, 0, H - 1)][x];
            }
        }
        break;
    case 33:
        f.putCol(c, c);
        // The column form of case 19: page column c smears right to the area's right edge.
        if (c < W - 1)
            for (int x = c; x <= W - 2; ++x)
                f.copyCol(x, x + 1);
        break;
    case 34:
        f.putCol(W - 1 - c, W - 1 - c);
        if (c < W - 1)
            for (int x = W - 1 - c; x >= 1; --x)
                f.copyCol(x, x - 1);
        break;
    case 35:
        f.putCols(0, c);
        f.putCols(W - 1 - c, W - 1);
        if (c < W / 2 - 1) {
            f.lineDown(c);
            f.lineDown(W - 1 - c);
        }
        break;
    case 36:
        f.putCols(W / 2 - c, W / 2 + c - 1);
        if (c < W / 2 - 1) {
            f.lineDown(W / 2 - c);
            f.lineDown(W / 2 + c);
        }
        break;
    // Also reached for 0 and for any code without a case.
    default: // static: page 1, which the caller has put in place of the page
        f.putCols(0, W - 1);
        break;
    }
}

// A W x H copy of the part of `source` at (x, y), black where `source` has nothing.
QImage cutOut(const QImage& source, int x, int y, int W, int H) {
    // The part is filled black first, so only the overlap with source is copied over it; source is
    // converted only when it is not already 32-bit.
    QImage part(W, H, QImage::Format_RGB32);
    part.fill(kBlack);
    const QRect have = QRect(x, y, W, H).intersected(source.rect());
    if (!have.isEmpty()) {
        const QImage src = rgb32(source) ? source : source.convertToFormat(QImage::Format_RGB32);
        for (int row = have.top(); row <= have.bottom(); ++row)
            std::memcpy(reinterpret_cast<QRgb*>(part.scanLine(row - y)) + (have.left() - x),
                        reinterpret_cast<const QRgb*>(src.constScanLine(row)) + have.left(),
                        sizeof(QRgb) * std::size_t(have.width()));
    }
    return part;
}

} // namespace

// The frame counts scale with the area. For example, on W = 64, codes 5..12 end at frame 63. Snow
// and bubbles take four frames per row, so on H = 16 they end at frame 60.
int lastEffectFrame(int code, int W, int H) {
    switch (code) {
    case kRandomEffect:
        // drawEffectFrame replaces the random code with static before asking, so -1 only reaches
        // other callers.
        return -1;
    case 2:
    case 3:
        return 4 * (H - 1);
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 33:
    case 34:
        return W - 1;
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
    case 31:
    case 32:
        return H - 1;
    case 21:
    case 22:
        return H / 2;
    case 23:
    case 24:
        return (H + 3) / 4;
    case 25:
    case 26:
        return 2 * W - 2;
    case 27:
    case 28:
        return 2 * H - 2;
    case 29:
    case 30:
    case 35:
    case 36:
        return W / 2;
    default: // 0 static, 4 immediate, and codes beyond the list
        return 0;
    }
}

bool drawEffectFrame(QImage& surface, const QRect& area, const QImage& strip, int page, int code, int frame) {
    // Out-of-range codes and the random code play as static.
    if (code < 0 || code >= kEffectCount || code == kRandomEffect)
        code = kStaticEffect;
    const int W = area.width(), H = area.height();
    // An empty area counts as an effect that has already finished.
    if (W <= 0 || H <= 0)
        return true;
    const int last = lastEffectFrame(code, W, H);
    // A running effect carried into a smaller area (a programme cut in the middle of it) ends
    // with the new area's last frame instead of running for ever.
    const int c = std::clamp(frame, 0, std::max(last, 0));
    // Static always shows page 1, whatever page was asked for.
    if (code == kStaticEffect)
        page = 1;

    // Page rows: straight from the strip when the page lies in it, else from a padded copy.
    QImage padded;
    // A page below 1 is read as page 1. For example, with W = 32, page 3 starts at strip column
    // 64.
    const int pageLeft = (std::max(page, 1) - 1) * W;
    const QImage* pageSource = &strip;
    int pageX = pageLeft;
    // Rows are read straight from the strip only when it is 32-bit and holds the whole page;
    // otherwise a black-padded copy is read from column 0.
    if (!rgb32(strip) || !strip.rect().contains(QRect(pageLeft, 0, W, H))) {
        padded = cutOut(strip, pageLeft, 0, W, H);
        pageSource = &padded;
        pageX = 0;
    }

    // Area rows: straight on the surface when the area lies on it, else on a copy of its part.
    if (surface.format() != QImage::Format_RGB32)
        surface = surface.convertToFormat(QImage::Format_RGB32);
    const bool inside = surface.rect().contains(area);
    QImage scratch;
    if (!inside)
        scratch = cutOut(surface, area.x(), area.y(), W, H);
    QImage& target = inside ? surface : scratch;
    // Row pointers are offset by the area's corner on the surface, or start at 0 in the scratch
    // copy.
    const int ax = inside ? area.x() : 0, ay = inside ? area.y() : 0;

    EffectFrame f;
    f.W = W;
    f.H = H;
    f.a.resize(std::size_t(H));
    f.g.resize(std::size_t(H));
    for (int y = 0; y < H; ++y) {
        f.a[std::size_t(y)] = reinterpret_cast<QRgb*>(target.scanLine(ay + y)) + ax;
        f.g[std::size_t(y)] = reinterpret_cast<const QRgb*>(pageSource->constScanLine(y)) + pageX;
    }
    draw(f, code, c, last);

    // Only the part of the area that lies on the surface is written back; the rest of the scratch
    // copy is discarded.
    if (!inside) {
        const QRect have = area.intersected(surface.rect());
        for (int row = have.top(); row <= have.bottom(); ++row)
            std::memcpy(reinterpret_cast<QRgb*>(surface.scanLine(row)) + have.left(),
                        reinterpret_cast<const QRgb*>(scratch.constScanLine(row - area.y())) +
                            (have.left() - area.x()),
                        sizeof(QRgb) * std::size_t(have.width()));
    }
    // A zero-frame effect (static, immediate, unknown codes) reports done on its first call, and
    // any frame past last also reports done.
    return c >= last;
}

} // namespace brixel::preview
