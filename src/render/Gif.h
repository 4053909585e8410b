#pragma once
// GIF files (and the animation editor's ".gix" files) as frame strips of the animation area.
// The reader maps each palette entry to an LED colour by its luminance and the file's colour
// depth, honours transparency, interlace and the disposal methods "restore to background" (2)
// and "restore to previous" (3), and keeps at most 100 frames.
//
// Damaged files never make it read or write outside its buffers:
// - a file that ends early keeps the frames finished before the cut; an image whose pixel data is
//   cut off is kept as far as its data goes;
// - an image wider or taller than the logical screen, or with more than 32768 bytes of compressed
//   data, or with a code size outside 2..8, is skipped (no frame), and reading goes on;
// - a code that is not in the table yet ends that image's data: the image keeps the pixels decoded
//   before it; pixels beyond the image's size are ignored.

#include "render/AnimationFrames.h"

#include <QImage>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace brixel {

class UserInterface;

// Larger logical screens are refused.
inline constexpr std::int64_t kGifMaxScreenPixels = 327680;
// Compressed data of one image beyond this is not decoded.
inline constexpr std::size_t kGifMaxCompressedBytes = 32768;

inline constexpr const char* kGifTooLargeMessage = "图片太大，不能超过320K";

enum class GifStatus {
    NotGif,   // the file does not start with "GIF": nothing is made
    TooLarge, // the logical screen has more than 320K pixels: nothing is made
    Complete, // every image up to the trailer (or the 100th frame) was read
    Damaged,  // the file was damaged; `frames` holds what was read (see above)
};

// Faults met in a damaged file (bits).
enum GifFault : unsigned {
    GifEndedEarly = 1u << 0,    // the file ends before its trailer
    GifImageTooLarge = 1u << 1, // an image larger than the logical screen was skipped
    GifDataTooLong = 1u << 2,   // an image with more compressed data than the buffer was skipped
    GifBadCodeSize = 1u << 3,   // an image with a code size outside 2..8 was skipped
    GifBadCode = 1u << 4,       // an image's data held a code not in the table
};

struct GifFrames {
    GifStatus status = GifStatus::NotGif;
    int frames = 0;      // frames in `strip`, at most 100
    QImage strip;        // frames * w by h; null when there is no frame
    unsigned faults = 0; // GifFault bits
    int skippedImages = 0;
};

// Decodes GIF image data (variable-width LZW, codes least-significant bit first, the sub-blocks
// already joined) into at most out.size() indices and returns how many it wrote. Decoding ends at
// the end code, at the end of the data, when `out` is full, or at a code not yet in the table,
// which sets `badCode`. `minCodeSize` must be 2..8.
std::size_t decodeGifLzw(std::span<const std::uint8_t> data, int minCodeSize, std::span<std::uint8_t> out,
                         bool& badCode);

// Converts the bytes of a GIF file into a frame strip for `target`.
GifFrames readGifFrames(std::span<const std::uint8_t> file, const FrameTarget& target);

// convertGifToFrameStrip: converts a GIF or ".gix" file into fl<k>.bmp of area (p, a), whose folder is
// `areaFolder`, and gives the frame fields the number of frames. A file that is not a GIF, or
// damaged before its first frame, or cannot be read, changes nothing.
FrameConversion convertGifToFrameStrip(AppState& state, UserInterface& ui,
                                       const std::filesystem::path& areaFolder,
                                       const std::filesystem::path& file, int p, int k, int a,
                                       FrameFields& fields);

} // namespace brixel
