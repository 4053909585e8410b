/*
 * Encodes the preview's ticks as a GIF89a file held in memory. The constructor writes the header,
 * a four-entry global table and the looping extension. addTick either lengthens the pending frame
 * or writes it out and starts a new one, and finish writes the last pending frame and the trailer.
 * startFrame and writeFrame share viewer_, a model of the picture a viewer holds after each
 * frame's rectangle is restored to black, so each new rectangle is measured against that model
 * rather than against the previous surface. A frame whose pixels all lie in the global table uses
 * it; any other frame carries a table of its own.
 */
#include "preview/PreviewGif.h"

#include "render/LedColours.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <vector>

namespace brixel::preview {

namespace {

constexpr QRgb kBlack = 0xFF000000;

// The global table: black first (the background), then the LED colours. Index = position.
constexpr std::array<QRgb, 4> kGlobalColours = {kBlack, LedColourTable[0], LedColourTable[1],
                                                LedColourTable[2]};
constexpr int kGlobalSizeField = 1; // 2 << 1 = 4 entries
// The project's LZW coder writes 8-bit symbols: clear code 256, codes from 9 bits.
constexpr int kMinCodeSize = 8;
constexpr int kDisposeToBackground = 2;

// Writes little-endian, as every 16-bit GIF field is stored: 300 gives the bytes 0x2C then 0x01.
void put16(std::string& out, int v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void putColour(std::string& out, QRgb c) {
    out.push_back(static_cast<char>(qRed(c)));
    out.push_back(static_cast<char>(qGreen(c)));
    out.push_back(static_cast<char>(qBlue(c)));
}

// Compares only the RGB bits, so a pixel with any alpha matches its opaque entry. A result of -1
// sends writeFrame to a frame table of its own.
int globalIndex(QRgb c) {
    for (std::size_t i = 0; i < kGlobalColours.size(); ++i)
        if (((c ^ kGlobalColours[i]) & 0xFFFFFF) == 0)
            return int(i);
    return -1;
}

// The smallest size field whose table holds `entries` colours.
int sizeFieldFor(std::size_t entries) {
    // Example: for 5 colours, 2<<0 = 2 and 2<<1 = 4 are too small and 2<<2 = 8 holds them, so the
    // field is 2. The cap at 7 gives 2<<7 = 256 entries.
    int field = 0;
    while ((std::size_t(2) << field) < entries && field < 7)
        ++field;
    return field;
}

bool sameRows(const QImage& a, const QImage& b, int y) {
    // Reads 4 bytes per pixel over a's width; the callers pass RGB32 images of one size.
    return std::memcmp(a.constScanLine(y), b.constScanLine(y), sizeof(QRgb) * std::size_t(a.width())) == 0;
}

bool sameImage(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y)
        if (!sameRows(a, b, y))
            return false;
    return true;
}

// The smallest rectangle outside which `a` and `b` agree (empty when they agree everywhere).
QRect differingRect(const QImage& a, const QImage& b) {
    int top = -1, bottom = -1, left = a.width(), right = -1;
    for (int y = 0; y < a.height(); ++y) {
        if (sameRows(a, b, y))
            continue;
        const QRgb* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        // The row is known to differ, so both scans stop inside it.
        int l = 0;
        while (ra[l] == rb[l])
            ++l;
        int r = a.width() - 1;
        while (ra[r] == rb[r])
            --r;
        if (top < 0)
            top = y;
        bottom = y;
        left = std::min(left, l);
        right = std::max(right, r);
    }
    // Both corners are inclusive, so a single differing dot gives a 1 x 1 rectangle.
    return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

QImage rgb32(const QImage& image) {
    return image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

PreviewGifWriter::PreviewGifWriter(int width, int height)
    : width_(std::clamp(width, 1, 65535)), height_(std::clamp(height, 1, 65535)) {
    bytes_ = "GIF89a";
    put16(bytes_, width_);
    put16(bytes_, height_);
    // Global table, 8 bits per primary, its size.
    bytes_.push_back(static_cast<char>(0x80 | 0x70 | kGlobalSizeField));
    bytes_.push_back(0); // background: entry 0, black
    bytes_.push_back(0);
    for (QRgb c : kGlobalColours)
        putColour(bytes_, c);
    // Played in a loop by viewers that know the Netscape extension.
    bytes_ += "\x21\xFF\x0BNETSCAPE2.0\x03\x01";
    // Loop count 0: the animation repeats without end.
    put16(bytes_, 0);
    bytes_.push_back(0);
    // Starts black, matching the background entry with which a viewer fills the screen.
    viewer_ = QImage(width_, height_, QImage::Format_RGB32);
    viewer_.fill(kBlack);
}

void PreviewGifWriter::addTick(const QImage& surface) {
    const QImage s = rgb32(surface);
    // A surface of another size is dropped without counting a tick.
    if (s.size() != viewer_.size())
        return;
    ++ticks_;
    // Same picture as the last tick: the pending frame lasts one tick longer, up to the 16-bit
    // delay limit (32767 * 2 = 65534 hundredths).
    if (havePending_ && pending_.ticks < kGifMaxTicksPerFrame && sameImage(s, last_)) {
        ++pending_.ticks;
        return;
    }
    if (havePending_)
        writeFrame(pending_);
    startFrame(s);
}

void PreviewGifWriter::startFrame(const QImage& surface) {
    QRect rect = differingRect(viewer_, surface);
    if (rect.isEmpty())
        rect = QRect(0, 0, 1, 1); // nothing to change, but the time must pass
    pending_ = {rect, surface.copy(rect), 1};
    havePending_ = true;
    last_ = surface;
    // When this frame is over the viewer restores its rectangle to the background.
    viewer_ = surface.copy();
    // Blacking the rectangle here makes the next differingRect also cover this frame's area
    // wherever the next surface is not black there.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        std::fill_n(reinterpret_cast<QRgb*>(viewer_.scanLine(y)) + rect.left(), rect.width(), kBlack);
}

void PreviewGifWriter::writeFrame(const Pending& frame) {
    const QImage& px = frame.pixels;
    const std::size_t count = std::size_t(px.width()) * std::size_t(px.height());
    std::vector<std::uint8_t> indices(count);

    // Colours beyond the global table (a picture's own) get a table of the frame's own.
    std::vector<QRgb> local;
    bool needLocal = false;
    // One colour outside the global table is enough to move the whole frame, global colours
    // included, onto a table of its own.
    for (int y = 0; y < px.height() && !needLocal; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(px.constScanLine(y));
        for (int x = 0; x < px.width(); ++x)
            if (globalIndex(row[x]) < 0) {
                needLocal = true;
                break;
            }
    }
    std::size_t i = 0;
    if (!needLocal) {
        for (int y = 0; y < px.height(); ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(px.constScanLine(y));
            for (int x = 0; x < px.width(); ++x)
                indices[i++] = static_cast<std::uint8_t>(globalIndex(row[x]));
        }
    } else {
        std::map<QRgb, int> index;
        for (int y = 0; y < px.height(); ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(px.constScanLine(y));
            for (int x = 0; x < px.width(); ++x) {
                // Forced opaque, so colours that differ only in alpha share one entry.
                const QRgb c = row[x] | 0xFF000000;
                auto it = index.find(c);
                if (it == index.end() && local.size() < 256) {
                    it = index.emplace(c, int(local.size())).first;
                    local.push_back(c);
                }
                if (it == index.end()) {
                    // More than 256 colours in one frame: the nearest of the first 256.
                    int best = 0;
                    long bestDistance = -1;
                    for (std::size_t k = 0; k < local.size(); ++k) {
                        const long dr = qRed(c) - qRed(local[k]), dg = qGreen(c) - qGreen(local[k]),
                                   db = qBlue(c) - qBlue(local[k]);
                        const long d = dr * dr + dg * dg + db * db;
                        if (bestDistance < 0 || d < bestDistance) {
                            bestDistance = d;
                            best = int(k);
                        }
                    }
                    // The match is stored, so every later dot of this colour skips the search.
                    it = index.emplace(c, best).first;
                }
                indices[i++] = static_cast<std::uint8_t>(it->second);
            }
        }
    }

    // Graphic control: disposal 2, the delay, no transparency.
    bytes_ += "\x21\xF9\x04";
    bytes_.push_back(static_cast<char>(kDisposeToBackground << 2));
    // Example: a still run of 50 ticks gives a delay of 100 hundredths, one second.
    put16(bytes_, frame.ticks * kGifTickDelay);
    bytes_.push_back(0);
    bytes_.push_back(0);
    // Image descriptor and the frame's own table, if any.
    bytes_.push_back(',');
    put16(bytes_, frame.rect.left());
    put16(bytes_, frame.rect.top());
    put16(bytes_, frame.rect.width());
    put16(bytes_, frame.rect.height());
    if (local.empty()) {
        bytes_.push_back(0);
    } else {
        const int field = sizeFieldFor(local.size());
        bytes_.push_back(static_cast<char>(0x80 | field));
        for (std::size_t k = 0; k < (std::size_t(2) << field); ++k)
            putColour(bytes_, k < local.size() ? local[k] : kBlack);
    }
    bytes_.push_back(static_cast<char>(kMinCodeSize));
    coder_.InitEncode();
    coder_.Encode(indices);
    coder_.FinishEncode();
    const std::span<const std::uint8_t> data = coder_.encoded();
    // The coded data goes out in sub-blocks of at most 255 bytes, each led by its length; the 0
    // after the loop ends the image data.
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, data.size() - at);
        bytes_.push_back(static_cast<char>(n));
        bytes_.append(reinterpret_cast<const char*>(data.data() + at), n);
    }
    bytes_.push_back(0);
    ++frames_;
}

std::string PreviewGifWriter::finish() {
    // With no tick added, a black surface compared with the black viewer gives an empty rectangle,
    // so this is a 1 x 1 frame of one tick.
    if (!havePending_) {
        QImage black(width_, height_, QImage::Format_RGB32);
        black.fill(kBlack);
        startFrame(black);
    }
    writeFrame(pending_);
    havePending_ = false;
    bytes_.push_back(';');
    return bytes_;
}

} // namespace brixel::preview
