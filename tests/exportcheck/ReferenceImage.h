#pragma once
// A second, deliberately plain builder of the card image: the parameter blocks of every programme
// and the packed data image, written from the card's format rules without sharing code with the
// product's builder. Only the drawing of the areas' pixels uses the shared renderers' helpers
// (texts, placement, dial face, timer units); what is drawn where, the records, the visiting
// order, the packing and the limits are worked out here again.

#include "model/ScreenModel.h"
#include "model/ScreenParams.h"

#include <QDateTime>
#include <QImage>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace brixel::xcheck {

inline constexpr int kBlockSize = 544;
inline constexpr int kImageBufferSize = 655360;
inline constexpr int kPlaneCap = 327680;
inline constexpr int kPageCap = 250;
inline constexpr int kPartLimit = 491520;

// The data limit of a controller model code.
int referenceDataLimit(int modelCode);

// One screen as the export sees it: its parameters, its records and the programme tree.
struct ReferenceScreen {
    std::filesystem::path home;
    ScreenParams params; // screenNo is the screen number
    ScreenModel model;
    std::vector<int> areaCounts; // one entry per programme node, tree order
};

// What an area contributed, for messages when the bytes differ.
struct ReferenceArea {
    int programme = 0;
    std::string name;
    std::uint32_t dataStart = 0;
    std::uint32_t dataEnd = 0;
    int pages = -1; // -1 for part-packed areas
};

struct ReferenceImage {
    int programCount = 0;
    std::vector<std::uint8_t> blocks; // programCount * 544 bytes (empty beyond 16 programmes)
    std::vector<std::uint8_t> data;   // the whole 655360-byte image buffer
    std::uint32_t dataLength = 0;     // bytes used, before the model's cut
    std::vector<ReferenceArea> areas;
};

// Builds the blocks and the image of `screen` at the local time `now`.
ReferenceImage buildReferenceImage(const ReferenceScreen& screen, const QDateTime& now);

// One row of dots packed as the card stores it for one plane: 1 = unlit, leftmost dot in the most
// significant bit, padded with unlit dots to a multiple of 32, before any byte reordering.
std::vector<std::uint8_t> packPlaneRow(const QImage& image, int x0, int y, int width, bool redPlane,
                                       bool twoColour);

} // namespace brixel::xcheck
