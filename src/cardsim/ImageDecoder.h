#pragma once
// Turns a received card image back into pictures: the parameter blocks say where each item lies
// and how large it is, and the data image is walked in the order the card walks it.

#include <QImage>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace brixel::cardsim {

struct DecodedPicture {
    std::string name; // "p1-area2-page3", "p1-clock1-time", "p2-dial1", "p1-timer-count"
    QImage image;     // lit dots in their LED colour, unlit dots black
};

// Every page of every paged area and every clock, dial and timer part of `programCount`
// programmes. The second pass takes the clocks, dials and the timer in slot order. Items that
// reach beyond the image are left out.
std::vector<DecodedPicture> decodeCardImage(std::span<const std::uint8_t> blocks, int programCount,
                                            std::span<const std::uint8_t> image, int modelCode,
                                            bool twoColour);

} // namespace brixel::cardsim
