#pragma once
// BMP files of the project's bitmaps: saved as 24-bit uncompressed BMP at 96 dpi, so a bitmap
// saved and loaded again is the same, pixel for pixel.

#include "base/AtomicFile.h"

#include <QImage>

#include <filesystem>
#include <string>

namespace brixel {

// The bytes of a 24-bit BMP file of `image` (any format; alpha is dropped).
std::string encodeBmp24(const QImage& image);

// Writes `image` as a 24-bit BMP through the atomic writer.
WriteResult saveBmp(const QImage& image, const std::filesystem::path& file);

// Loads a BMP file (any depth Qt reads) as a 32-bit RGB image; a null image when the file is
// missing or not a readable BMP.
QImage loadBmp(const std::filesystem::path& file);

} // namespace brixel
