#pragma once
// ".gix" files: the animated texts' frames as a GIF89a file whose comment block carries the
// editor's settings, so the animation reads like any GIF and can be edited again.
//
// Layout: "GIF89a"; logical screen W, H, flags 0xF7, background 0, aspect 0; a 256-entry palette
// (black, red, green, yellow, then white); the comment extension 0x21 0xFE with one sub-block of
// L + 14 bytes: "Qomdrile", L + 5, the font index (high byte, low byte), size index, colour index,
// effect index and the L text bytes (GB18030), then 0x00; a graphic control extension without delay
// or transparency; per frame an image descriptor of the whole screen, LZW minimum code size 8, the
// data in sub-blocks of 255 bytes and a last shorter one, 0x00; then 0x00 and the trailer 0x3B.

#include "editors/TextAnimation.h"

#include <QImage>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brixel {

inline constexpr std::string_view kGixSignature = "Qomdrile";
inline constexpr std::size_t kGixPaletteOffset = 13;
inline constexpr std::size_t kGixCommentOffset = 781;
inline constexpr std::size_t kGixSettingsOffset = 792;
inline constexpr std::size_t kGixTextOffset = 798;
// The read-back holds at most this many text bytes.
inline constexpr std::size_t kGixMaxTextBytes = 32;

// The frame pixels' palette indices: black 0, red 1, green (0, 128, 0) 2, yellow 3, white 4, any
// other colour 0.
std::uint8_t gixIndexOf(QRgb pixel);

// Appends `data` as GIF sub-blocks: blocks of 255 bytes, each after the byte 0xFF, and the rest
// (1..254 bytes) after its length; no terminator.
void appendGixSubBlocks(std::string& out, std::span<const std::uint8_t> data);

// The whole file for the frames of `strip` (frames of frameSize side by side).
std::string encodeGix(const QImage& strip, int frames, QSize frameSize,
                      const TextAnimationSettings& settings);

// The settings of a ".gix" file's comment block, or nothing when the file does not begin with
// "GIF", the block is not there or not ours, its lengths disagree, or it announces more than 32
// text bytes. Indices outside their lists take their defaults.
std::optional<TextAnimationSettings> readGixSettings(std::string_view bytes);

} // namespace brixel
