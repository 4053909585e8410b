/*
 * Writes, and reads back, the .gix form of an animated text. encodeGix cuts a horizontal strip of
 * frames into GIF images over a fixed palette and stores the editor's settings in a comment block.
 * readGixSettings finds those settings again at fixed offsets. The offsets hold because everything
 * before the comment has a fixed size: 6 header bytes and 7 screen-descriptor bytes reach 13, and
 * the 768-byte palette brings the comment to 781.
 */
#include "editors/GixFile.h"

#include "base/Gb18030.h"
#include "render/Lzw.h"
#include "render/Surface.h"

#include <algorithm>

namespace brixel {

namespace {

// GIF's 16-bit fields are little-endian, low byte first.
void put16(std::string& out, int value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void putByte(std::string& out, int value) {
    out.push_back(static_cast<char>(value & 0xFF));
}

std::uint8_t byteAt(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint8_t>(bytes[at]);
}

} // namespace

std::uint8_t gixIndexOf(QRgb pixel) {
    switch (pixel & 0xFFFFFF) {
    case 0x000000:
        return 0;
    case 0xFF0000:
        return 1;
    case 0x008000:
        return 2;
    case 0xFFFF00:
        return 3;
    case 0xFFFFFF:
        return 4;
    default:
        return 0;
    }
}

void appendGixSubBlocks(std::string& out, std::span<const std::uint8_t> data) {
    std::size_t at = 0;
    // Whole 255-byte blocks are written first. For example, 600 bytes give blocks of 255, 255 and
    // 90, and an empty span writes nothing.
    while (data.size() - at >= 255) {
        putByte(out, 0xFF);
        out.append(reinterpret_cast<const char*>(data.data() + at), 255);
        at += 255;
    }
    if (at < data.size()) {
        putByte(out, static_cast<int>(data.size() - at));
        out.append(reinterpret_cast<const char*>(data.data() + at), data.size() - at);
    }
}

std::string encodeGix(const QImage& strip, int frames, QSize frameSize,
                      const TextAnimationSettings& settings) {
    const int W = frameSize.width(), H = frameSize.height();
    std::string out = "GIF89a";
    put16(out, W);
    put16(out, H);
    putByte(out, 0xF7);
    putByte(out, 0);
    putByte(out, 0);
    // GixPalette.
    const std::uint8_t first[4][3] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0}};
    // Four colours, then white for the other 252 entries, giving 256 entries of 3 bytes each.
    for (int i = 0; i < 256; ++i)
        for (int k = 0; k < 3; ++k)
            putByte(out, i < 4 ? first[i][k] : 255);

    const std::string text = toGb(animationText(settings.text));
    // The sub-block holds the 8-byte signature, the L + 5 byte, two font bytes, and the size,
    // colour and effect bytes, then L text bytes: L + 14 bytes in all. The L + 5 counts the five
    // settings bytes and the text.
    const int L = static_cast<int>(std::min(text.size(), kMaxAnimationTextBytes));
    putByte(out, 0x21);
    putByte(out, 0xFE);
    putByte(out, L + 14);
    out += kGixSignature;
    putByte(out, L + 5);
    putByte(out, settings.fontIndex >> 8);
    putByte(out, settings.fontIndex);
    putByte(out, settings.sizeIndex);
    putByte(out, settings.colourIndex);
    putByte(out, settings.effect);
    out.append(text, 0, static_cast<std::size_t>(L));
    putByte(out, 0);

    // Graphic control: no delay, no transparency.
    out += std::string("\x21\xF9\x04", 3);
    // These are four zero data bytes (flags, two delay bytes and the transparent index) and the
    // block's zero terminator.
    out.append(5, '\0');

    const QImage image = asLedImage(strip);
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(std::max(W, 0)) *
                                      static_cast<std::size_t>(std::max(H, 0)));
    LzwEncoder lzw;
    for (int f = 0; f < frames; ++f) {
        putByte(out, 0x2C);
        put16(out, 0);
        put16(out, 0);
        put16(out, W);
        put16(out, H);
        putByte(out, 0);
        putByte(out, 8);
        std::size_t i = 0;
        for (int y = 0; y < H; ++y) {
            const QRgb* line =
                y < image.height() ? reinterpret_cast<const QRgb*>(image.constScanLine(y)) : nullptr;
            for (int x = 0; x < W; ++x) {
                // Frame f is the strip's columns f*W to f*W+W-1; with W = 32, frame 2 reads
                // columns 64 to 95. Pixels past the strip's edge get index 0.
                const int sx = f * W + x;
                indices[i++] = line && sx < image.width() ? gixIndexOf(line[sx]) : 0;
            }
        }
        // The encoder is initialised again for each frame, so every image's code stream starts
        // afresh.
        lzw.InitEncode();
        lzw.Encode(indices);
        lzw.FinishEncode();
        appendGixSubBlocks(out, lzw.encoded());
        putByte(out, 0);
    }
    putByte(out, 0);
    putByte(out, 0x3B);
    return out;
}

std::optional<TextAnimationSettings> readGixSettings(std::string_view bytes) {
    // The settings start at 781 + 3 + 8 = 792 (introducer, label, length byte, signature), and the
    // text starts at 792 + 6 = 798.
    if (bytes.size() < kGixTextOffset || bytes.substr(0, 3) != "GIF")
        return std::nullopt;
    if (byteAt(bytes, kGixCommentOffset) != 0x21 || byteAt(bytes, kGixCommentOffset + 1) != 0xFE ||
        bytes.substr(kGixCommentOffset + 3, kGixSignature.size()) != kGixSignature)
        return std::nullopt;
    const int announced = byteAt(bytes, kGixSettingsOffset);
    if (announced < 5)
        return std::nullopt;
    const std::size_t L = static_cast<std::size_t>(announced - 5);
    // More text than the read-back holds is refused rather than read past its room.
    if (L > kGixMaxTextBytes || byteAt(bytes, kGixCommentOffset + 2) != L + 14 ||
        bytes.size() < kGixTextOffset + L)
        return std::nullopt;
    TextAnimationSettings s;
    s.fontIndex = byteAt(bytes, kGixSettingsOffset + 1) * 256 + byteAt(bytes, kGixSettingsOffset + 2);
    const int size = byteAt(bytes, kGixSettingsOffset + 3);
    const int colour = byteAt(bytes, kGixSettingsOffset + 4);
    const int effect = byteAt(bytes, kGixSettingsOffset + 5);
    // Indices out of range take defaults: size 7, colour 1, effect 0.
    s.sizeIndex = size <= 120 ? size : 7;
    s.colourIndex = colour <= 2 ? colour : 1;
    s.effect = effect <= 7 ? effect : 0;
    s.text = fromGb(bytes.substr(kGixTextOffset, L));
    if (s.text.empty())
        s.text = std::string(kDefaultAnimationText);
    return s;
}

} // namespace brixel
