#pragma once
// The two packers that turn the dots of a slot image into the card's bit format and append them
// to the data image: the page packer (pages side by side in a strip) and the part packer (one
// rectangle of a clock or timer part).
//
// A row of w dots takes 4 * ceil(w / 32) bytes, dot x in byte x / 8, bit 7 - x % 8, 0 = lit.
// Every card but model code 18 reads each 32-dot group as a little-endian word, so the groups are
// stored reversed. On two colours each row is stored twice: the red plane's row, then the green's.

#include <QImage>
#include <QRect>

#include <cstdint>
#include <vector>

namespace brixel::cardimage {

struct PackFormat {
    int modelCode = 34;
    bool twoColour = false;
};

// The page caps of an area's encoder: one plane of the area within 327680 bytes, then at most 250.
int capPages(int width, int height, int pages);

// Appends `pages` pages of `height` rows and `width` dots, page j (from 0) taken from columns
// j * width .. of `strip`. Cuts at the model's limit: returns the pages that fit whole (0 when
// nothing was appended); the bytes of a partial last page still fill the image up to the limit.
int packPages(const QImage& strip, int width, int height, int pages, const PackFormat& format,
              std::vector<std::uint8_t>& image, std::uint32_t& dataLength);

// Appends the dots of `part` (in image coordinates) as one item, cut at 491520 bytes whatever
// the model. Model code 18 takes no parts. Returns the bytes appended per plane.
std::uint32_t packPart(const QImage& image, const QRect& part, const PackFormat& format,
                       std::vector<std::uint8_t>& dataImage, std::uint32_t& dataLength);

// One packed row of plane `green` (false: the red plane, which is also the one plane of a
// one-colour screen) from `width` dots of `row` starting at x0, before any group reversal. Dots
// outside the image are unlit.
void packRow(const QImage& image, int x0, int y, int width, bool green, std::uint8_t* out);

} // namespace brixel::cardimage
