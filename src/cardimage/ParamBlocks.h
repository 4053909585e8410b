#pragma once
// The parameter blocks of the current screen's programmes (ProgramParamBlocks) and the order in
// which the card expects the areas of a programme.

#include "model/ScreenModel.h"

#include <cstdint>
#include <vector>

namespace brixel {
struct AppState;
struct ScreenNode;
} // namespace brixel

namespace brixel::cardimage {

enum class AreaKind { Text, GraphicText, Animation, Clock, Dial, Timer };

// One area of a programme in visiting order.
struct AreaVisit {
    int a = 0;    // area position (1-based)
    int slot = 0; // slot code 1..15
    AreaKind kind = AreaKind::Text;
    int k = 0;       // AreaIndexK (1..5) of text, graphic-text and animation areas, else 0
    int ordinal = 0; // clock 1..3, dial 1..2, timer 1; 0 for the paged kinds
    bool operator==(const AreaVisit&) const = default;
};

// All text areas, all graphic-text areas, the animation area (each in area order, numbered
// AreaIndexK 1..5), then clocks, dials and the timer in area order. Paged areas beyond the five
// records a block has (only a hand-edited file has them) are left out, here and in the image.
std::vector<AreaVisit> visitingOrder(const ScreenModel& model, int p, int areaCount);

// Fills all 16 blocks and the whole data image with 0xFF, giving both buffers their full size.
void resetCardImage(AppState& state);

// Builds the blocks of the programmes of `screen` (the current screen node; nullptr: nothing).
// Sets programCount to the screen's programme count; writes nothing unless it is 1..16. Sets
// the effect byte of every animation area to 4.
void buildParameterBlocks(AppState& state, const ScreenNode* screen);

// Block p (1-based) of the state's blocks.
std::uint8_t* blockOf(AppState& state, int p);
const std::uint8_t* blockOf(const AppState& state, int p);

} // namespace brixel::cardimage
