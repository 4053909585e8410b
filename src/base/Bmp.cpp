/*
 * Builds 24-bit uncompressed BMP files by hand: a 54-byte header (a 14-byte file header and a
 * 40-byte info header), then rows from the bottom up, each pixel stored as blue, green, red and
 * each row padded to four bytes. saveBmp sends the bytes through the atomic writer. loadBmp reads
 * the file whole and leaves decoding to Qt, returning a 32-bit RGB image.
 */
#include "base/Bmp.h"

#include <QString>

#include <cstdint>

namespace brixel {
namespace {

// Writes the low 16 bits of v, least significant byte first, as BMP fields require.
void put16(std::string& out, std::size_t at, std::uint32_t v) {
    out[at] = static_cast<char>(v & 0xFF);
    out[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& out, std::size_t at, std::uint32_t v) {
    put16(out, at, v & 0xFFFF);
    put16(out, at + 2, v >> 16);
}

// 96 dots per inch divided by 0.0254 metres per inch is about 3779.5, stored rounded as 3780.
constexpr std::uint32_t kDotsPerMetre96 = 3780;

} // namespace

std::string encodeBmp24(const QImage& source) {
    // After this conversion each scanline is an array of 32-bit QRgb, which the pixel loop relies
    // on; alpha is lost.
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const std::uint32_t w = static_cast<std::uint32_t>(image.width());
    const std::uint32_t h = static_cast<std::uint32_t>(image.height());
    // Each row's bytes are rounded up to a multiple of four: for w = 5, 15 becomes 18 & ~3 = 16.
    const std::uint32_t stride = (w * 3 + 3) & ~3u;
    const std::uint32_t dataSize = stride * h;
    // The buffer starts zero-filled, so the row padding bytes and unset header fields are already
    // zero.
    std::string out(54 + dataSize, '\0');
    out[0] = 'B';
    out[1] = 'M';
    put32(out, 2, 54 + dataSize);
    put32(out, 10, 54);
    put32(out, 14, 40);
    put32(out, 18, w);
    // A positive height marks the rows as stored bottom-up, which matches the loop below.
    put32(out, 22, h);
    put16(out, 26, 1);
    put16(out, 28, 24);
    // Compression 0 means uncompressed RGB.
    put32(out, 30, 0);
    put32(out, 34, dataSize);
    put32(out, 38, kDotsPerMetre96);
    put32(out, 42, kDotsPerMetre96);
    for (std::uint32_t y = 0; y < h; ++y) {
        // Rows are stored bottom-up, pixels as blue, green, red.
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(static_cast<int>(h - 1 - y)));
        std::size_t at = 54 + static_cast<std::size_t>(y) * stride;
        for (std::uint32_t x = 0; x < w; ++x) {
            out[at++] = static_cast<char>(qBlue(line[x]));
            out[at++] = static_cast<char>(qGreen(line[x]));
            out[at++] = static_cast<char>(qRed(line[x]));
        }
    }
    return out;
}

WriteResult saveBmp(const QImage& image, const std::filesystem::path& file) {
    return writeFileAtomic(file, encodeBmp24(image));
}

QImage loadBmp(const std::filesystem::path& file) {
    std::string bytes;
    if (!readFile(file, bytes))
        return {};
    QImage image;
    if (!image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()),
                            "BMP"))
        return {};
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace brixel
