#pragma once
// A small GIF writer for tests, fuzzing seeds and benchmarks: logical screen, palettes, graphic
// control blocks and images whose data is either packed by LzwEncoder or given as raw codes.

#include "render/Lzw.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace brixel::test {

using GifPalette = std::vector<std::array<std::uint8_t, 3>>;

// The palette's size field: entries = 2 << field. The palette is padded with black to that size.
inline int gifSizeField(std::size_t entries) {
    int field = 0;
    while ((std::size_t(2) << field) < entries && field < 7)
        ++field;
    return field;
}

// Packs codes as GIF image data, least-significant bit first, widening the codes exactly as a
// reader does (after each code but the first after a clear, when the table reaches 1 << width).
inline std::vector<std::uint8_t> packGifCodes(const std::vector<int>& codes, int minCodeSize) {
    std::vector<std::uint8_t> out;
    const int clear = 1 << minCodeSize;
    int width = minCodeSize + 1, next = clear + 2;
    bool havePrevious = false;
    std::uint32_t bits = 0;
    int count = 0;
    for (int code : codes) {
        bits |= std::uint32_t(code & ((1 << width) - 1)) << count;
        count += width;
        while (count >= 8) {
            out.push_back(static_cast<std::uint8_t>(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
        if (code == clear) {
            width = minCodeSize + 1;
            next = clear + 2;
            havePrevious = false;
            continue;
        }
        if (havePrevious && next < 4096) {
            ++next;
            if (next == (1 << width) && width < 12)
                ++width;
        }
        havePrevious = true;
    }
    if (count > 0)
        out.push_back(static_cast<std::uint8_t>(bits & 0xFF));
    return out;
}

// Indices as literal codes only (no string is ever reused), with a clear code before the reader
// would widen the codes: clear, i0, i1, ..., end.
inline std::vector<int> literalGifCodes(const std::vector<std::uint8_t>& indices, int minCodeSize) {
    const int clear = 1 << minCodeSize;
    std::vector<int> codes{clear};
    int sinceClear = 0;
    for (std::uint8_t index : indices) {
        if (sinceClear == clear - 2) {
            codes.push_back(clear);
            sinceClear = 0;
        }
        codes.push_back(index);
        ++sinceClear;
    }
    codes.push_back(clear + 1);
    return codes;
}

inline std::vector<std::uint8_t> lzwEncode(const std::vector<std::uint8_t>& indices) {
    LzwEncoder coder;
    coder.InitEncode();
    coder.Encode(indices);
    coder.FinishEncode(); // appends to the output of the one Encode
    return {coder.EncodedData(), coder.EncodedData() + coder.EncodedSize()};
}

struct GifImageSpec {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<std::uint8_t> indices; // in stored order (pass order when interlaced)
    bool interlaced = false;
    GifPalette local; // empty: the global table
    enum class Coding { Lzw, Literal, Codes } coding = Coding::Lzw;
    std::vector<int> codes; // Coding::Codes: the codes to pack as they are
    int minCodeSize = 8;
};

// An image of the given place and size with its colour indices in stored order.
inline GifImageSpec imageOf(int left, int top, int width, int height, std::vector<std::uint8_t> indices) {
    GifImageSpec desc;
    desc.left = left;
    desc.top = top;
    desc.width = width;
    desc.height = height;
    desc.indices = std::move(indices);
    return desc;
}

class GifWriter {
public:
    // `sizeField` sets the size field of the screen's flags (the colour depth the reader uses; the
    // palette is padded to it); -1 takes it from the palette. An empty palette writes no global
    // table.
    GifWriter(int width, int height, const GifPalette& global, int background = 0, int sizeField = -1) {
        bytes_ = "GIF89a";
        put16(width);
        put16(height);
        const int field = sizeField >= 0 ? sizeField : gifSizeField(global.size());
        bytes_.push_back(static_cast<char>((global.empty() ? 0 : 0x80) | (field & 7) | 0x70));
        bytes_.push_back(static_cast<char>(background));
        bytes_.push_back(0);
        if (!global.empty())
            putPalette(global, field);
    }

    // A graphic control block: disposal method, transparency.
    GifWriter& control(int disposal, bool transparent = false, int transparentIndex = 0) {
        bytes_ += "\x21\xF9\x04";
        bytes_.push_back(static_cast<char>(((disposal & 7) << 2) | (transparent ? 1 : 0)));
        put16(10);
        bytes_.push_back(static_cast<char>(transparentIndex));
        bytes_.push_back(0);
        return *this;
    }

    GifWriter& comment(const std::string& text) {
        bytes_ += "\x21\xFE";
        putSubBlocks(std::vector<std::uint8_t>(text.begin(), text.end()));
        return *this;
    }

    GifWriter& image(const GifImageSpec& desc) {
        bytes_.push_back(',');
        put16(desc.left);
        put16(desc.top);
        put16(desc.width);
        put16(desc.height);
        const int field = gifSizeField(desc.local.size());
        bytes_.push_back(
            static_cast<char>((desc.local.empty() ? 0 : 0x80 | field) | (desc.interlaced ? 0x40 : 0)));
        if (!desc.local.empty())
            putPalette(desc.local, field);
        bytes_.push_back(static_cast<char>(desc.minCodeSize));
        std::vector<std::uint8_t> data;
        switch (desc.coding) {
        case GifImageSpec::Coding::Lzw:
            data = lzwEncode(desc.indices);
            break;
        case GifImageSpec::Coding::Literal:
            data = packGifCodes(literalGifCodes(desc.indices, desc.minCodeSize), desc.minCodeSize);
            break;
        case GifImageSpec::Coding::Codes:
            data = packGifCodes(desc.codes, desc.minCodeSize);
            break;
        }
        dataOffsets_.push_back(bytes_.size() + 1);
        putSubBlocks(data);
        return *this;
    }

    // A whole-screen image of one index, coded by LzwEncoder.
    GifWriter& fill(int width, int height, std::uint8_t index) {
        GifImageSpec desc;
        desc.width = width;
        desc.height = height;
        desc.indices.assign(std::size_t(width) * std::size_t(height), index);
        return image(desc);
    }

    GifWriter& raw(const std::string& bytes) {
        bytes_ += bytes;
        return *this;
    }

    // Offset of the first data byte of image i (after its first sub-block's length byte).
    std::size_t dataOffset(std::size_t i) const { return dataOffsets_.at(i); }
    std::size_t size() const { return bytes_.size(); }

    std::string finish(bool trailer = true) const { return trailer ? bytes_ + ";" : bytes_; }

private:
    void put16(int v) {
        bytes_.push_back(static_cast<char>(v & 0xFF));
        bytes_.push_back(static_cast<char>((v >> 8) & 0xFF));
    }
    void putPalette(const GifPalette& palette, int field) {
        const std::size_t entries = std::size_t(2) << field;
        for (std::size_t i = 0; i < entries; ++i)
            for (int c = 0; c < 3; ++c)
                bytes_.push_back(static_cast<char>(i < palette.size() ? palette[i][std::size_t(c)] : 0));
    }
    void putSubBlocks(const std::vector<std::uint8_t>& data) {
        for (std::size_t at = 0; at < data.size(); at += 255) {
            const std::size_t n = std::min<std::size_t>(255, data.size() - at);
            bytes_.push_back(static_cast<char>(n));
            bytes_.append(reinterpret_cast<const char*>(data.data() + at), n);
        }
        bytes_.push_back(0);
    }

    std::string bytes_;
    std::vector<std::size_t> dataOffsets_;
};

} // namespace brixel::test

#include <QImage>

namespace brixel::test {

// One letter per LED colour of a frame strip: K black, R red, G green, Y yellow, O olive, ? other.
inline char ledLetter(QRgb c) {
    switch (c & 0xFFFFFF) {
    case 0x000000:
        return 'K';
    case 0xFF0000:
        return 'R';
    case 0x008000:
        return 'G';
    case 0xFFFF00:
        return 'Y';
    case 0x808000:
        return 'O';
    default:
        return '?';
    }
}

// Rows of frame `frame` (from 0) of a strip whose frames are `width` wide, as letters.
inline std::vector<std::string> frameRows(const QImage& strip, int frame, int width) {
    std::vector<std::string> rows;
    for (int y = 0; y < strip.height(); ++y) {
        std::string row;
        for (int x = frame * width; x < (frame + 1) * width && x < strip.width(); ++x)
            row += ledLetter(strip.pixel(x, y));
        rows.push_back(row);
    }
    return rows;
}

} // namespace brixel::test
