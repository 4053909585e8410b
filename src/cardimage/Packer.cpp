#include "cardimage/Packer.h"

#include "cardimage/CardImageFormat.h"
#include "render/LedColours.h"

#include <algorithm>
#include <cstring>

namespace brixel::cardimage {

namespace {

bool direct(const QImage& image) {
    const QImage::Format f = image.format();
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 ||
           f == QImage::Format_ARGB32_Premultiplied;
}

// The image in a format whose scan lines are QRgb values.
QImage readable(const QImage& image) {
    return direct(image) ? image : image.convertToFormat(QImage::Format_RGB32);
}

void reverseGroups(std::uint8_t* row, int bytes) {
    for (int g = 0; g + 4 <= bytes; g += 4) {
        std::swap(row[g], row[g + 3]);
        std::swap(row[g + 1], row[g + 2]);
    }
}

void ensureRoom(std::vector<std::uint8_t>& image, std::size_t end) {
    if (image.size() < end)
        image.resize(end, kAbsent);
}

// Appends L bytes per plane of rows of R bytes; rowAt(i, red, green) packs row i of the item
// (group reversal included). One colour: the rows one after the other. Two colours: each
// 4-byte group of the red row at dataLength and the green one R bytes further, dataLength moving
// on by 4 per group and by R more at the end of each row, so the green row is skipped over.
template <typename RowAt>
void append(std::vector<std::uint8_t>& image, std::uint32_t& dataLength, std::size_t L, int R, bool twoColour,
            bool reverse, RowAt rowAt) {
    std::vector<std::uint8_t> red(static_cast<std::size_t>(R)), green(static_cast<std::size_t>(R));
    const std::size_t groupsPerRow = static_cast<std::size_t>(R) / 4;
    if (!twoColour) {
        ensureRoom(image, dataLength + L);
        std::uint8_t* out = image.data() + dataLength;
        // Reversed rows are written in whole groups only.
        const std::size_t bytes = reverse ? L / 4 * 4 : L;
        for (std::size_t done = 0, row = 0; done < bytes; ++row) {
            rowAt(static_cast<int>(row), red.data(), nullptr);
            const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(R), bytes - done);
            std::memcpy(out + done, red.data(), n);
            done += n;
        }
        dataLength += static_cast<std::uint32_t>(L);
        return;
    }
    const std::size_t groups = L / 4;
    ensureRoom(image, dataLength + 2 * L + static_cast<std::size_t>(R) + 4);
    for (std::size_t g = 0; g < groups; ++g) {
        const std::size_t inRow = g % groupsPerRow;
        if (inRow == 0)
            rowAt(static_cast<int>(g / groupsPerRow), red.data(), green.data());
        std::memcpy(image.data() + dataLength, red.data() + 4 * inRow, 4);
        std::memcpy(image.data() + dataLength + static_cast<std::size_t>(R), green.data() + 4 * inRow, 4);
        dataLength += 4;
        if (inRow + 1 == groupsPerRow)
            dataLength += static_cast<std::uint32_t>(R);
    }
}

// Row packer over a readable image: rows of `width` dots at x0 + column offset of each row.
struct Rows {
    const QImage& image;
    int R;
    bool twoColour;
    bool reverse;

    void pack(int x0, int y, int width, std::uint8_t* red, std::uint8_t* green) const {
        packRow(image, x0, y, width, false, red);
        if (reverse)
            reverseGroups(red, R);
        if (twoColour && green) {
            packRow(image, x0, y, width, true, green);
            if (reverse)
                reverseGroups(green, R);
        }
    }
};

} // namespace

int capPages(int width, int height, int pages) {
    const long long perPage = static_cast<long long>(rowBytes(width)) * std::max(height, 0);
    if (perPage > 0 && perPage * pages > static_cast<long long>(kPlaneSize))
        pages = static_cast<int>(static_cast<long long>(kPlaneSize) / perPage);
    return std::min(pages, kMaxPages);
}

void packRow(const QImage& image, int x0, int y, int width, bool green, std::uint8_t* out) {
    const int R = rowBytes(width);
    std::memset(out, 0xFF, static_cast<std::size_t>(R));
    if (y < 0 || y >= image.height())
        return;
    const int from = std::max(0, -x0);
    const int to = std::min(width, image.width() - x0);
    if (direct(image)) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y)) + x0;
        for (int x = from; x < to; ++x)
            if (green ? litGreen(line[x]) : litRed(line[x]))
                out[x >> 3] = static_cast<std::uint8_t>(out[x >> 3] & ~(0x80 >> (x & 7)));
    } else {
        for (int x = from; x < to; ++x) {
            const QRgb px = image.pixel(x0 + x, y);
            if (green ? litGreen(px) : litRed(px))
                out[x >> 3] = static_cast<std::uint8_t>(out[x >> 3] & ~(0x80 >> (x & 7)));
        }
    }
}

int packPages(const QImage& strip, int width, int height, int pages, const PackFormat& format,
              std::vector<std::uint8_t>& image, std::uint32_t& dataLength) {
    const int R = rowBytes(width);
    if (pages <= 0 || R == 0 || height <= 0)
        return 0;
    const std::size_t perPage = static_cast<std::size_t>(R) * static_cast<std::size_t>(height);
    // The pages must fit the packing area of one item (one plane on two colours).
    const std::size_t scratch = format.twoColour ? kPlaneSize : kDataImageSize;
    std::size_t N = std::min(static_cast<std::size_t>(pages), scratch / perPage);
    std::size_t L = N * perPage;

    const std::size_t limit = modelDataLimit(format.modelCode);
    const std::size_t used = dataLength;
    const std::size_t planes = format.twoColour ? 2 : 1;
    if (limit < used + planes * L) {
        L = used < limit ? (limit - used) / planes : 0;
        if (format.twoColour)
            L = L / 4 * 4; // two planes are interleaved in whole groups only
        N = L / perPage;
    }
    if (L == 0 || N == 0)
        return 0;

    const QImage source = readable(strip);
    const Rows rows{source, R, format.twoColour, reversesGroups(format.modelCode)};
    append(image, dataLength, L, R, format.twoColour, rows.reverse,
           [&](int i, std::uint8_t* red, std::uint8_t* green) {
               const int page = i / height;
               rows.pack(page * width, i % height, width, red, green);
           });
    return static_cast<int>(N);
}

std::uint32_t packPart(const QImage& image, const QRect& part, const PackFormat& format,
                       std::vector<std::uint8_t>& dataImage, std::uint32_t& dataLength) {
    const int w = part.width();
    const int h = part.height();
    if (w <= 0 || h <= 0 || !packsParts(format.modelCode))
        return 0;
    const int R = rowBytes(w);
    std::size_t L = static_cast<std::size_t>(R) * static_cast<std::size_t>(h);
    const std::size_t planes = format.twoColour ? 2 : 1;
    const std::size_t used = dataLength;
    if (used + planes * L > kLimitDefault) {
        L = used < kLimitDefault ? (kLimitDefault - used) / planes : 0;
        if (format.twoColour)
            L = L / 4 * 4;
    }
    if (L == 0)
        return 0;

    const QImage source = readable(image);
    const Rows rows{source, R, format.twoColour, reversesGroups(format.modelCode)};
    append(dataImage, dataLength, L, R, format.twoColour, rows.reverse,
           [&](int i, std::uint8_t* red, std::uint8_t* green) {
               rows.pack(part.left(), part.top() + i, w, red, green);
           });
    return static_cast<std::uint32_t>(L);
}

} // namespace brixel::cardimage
