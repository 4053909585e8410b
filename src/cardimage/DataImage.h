#pragma once
// The data image of the current screen (DataImage, DataLength): every area of every programme
// rendered by its encoder and packed, in the order the card walks the parameter blocks. And the
// memory gauge, so that a user whose programmes outgrow the card's memory is told which areas
// the card will not show in full.

#include "cardimage/Encoders.h"

#include <cstdint>
#include <string>
#include <vector>

namespace brixel {
struct AppState;
struct ScreenNode;
class Project;
} // namespace brixel

namespace brixel::cardimage {

// What one area took of the image.
struct AreaUsage {
    int p = 0;
    int a = 0;
    std::string name;
    int pagesRendered = 0; // pages the encoder made (paged areas; clocks and timers: 0)
    int pagesStored = 0;   // pages the card will show (what AreaRecord byte 0 says)
    std::uint32_t offset = 0;
    std::uint32_t bytes = 0;
    // The card's memory ran out: fewer pages than rendered, a part cut short or left out, or
    // bytes beyond the model's limit that the send and the export cut off.
    bool cut = false;
};

struct MemoryGauge {
    std::uint32_t built = 0; // DataLength as built
    std::uint32_t used = 0;  // what is sent: DataLength cut to the model's limit
    std::uint32_t limit = 0; // ModelDataLimit
    std::vector<AreaUsage> areas;

    bool anyCut() const;
    std::vector<AreaUsage> cutAreas() const;
    // Areas with pages to show that rendered none (an empty text, a list without items): the
    // card shows nothing there.
    std::vector<AreaUsage> emptyAreas() const;
    // Percent of the limit in use, rounded down.
    int percentUsed() const;
};

// Renders and packs every programme of `screen` into state.dataImage from state.dataLength on
// (both as resetCardImage and the caller left them; buildParameterBlocks must have run). Writes the page
// counts into the AreaRecords and the areas' records. The slot images keep the last programme's rendering.
MemoryGauge buildDataImage(AppState& state, const ScreenNode& screen, const EncodeContext& context);

// buildDataImageForCurrentScreen: buildDataImage for the current screen node of `project`, then the
// programme's areas are drawn again (the second view flag cleared, the selection handler run again).
MemoryGauge buildDataImageForCurrentScreen(Project& project, const EncodeContext& context);

// The gauge of `screen` built on a copy of the state (blocks and image of their own), so that it
// can be measured on another thread while the user edits on.
MemoryGauge measureCardImage(AppState copy, const ScreenNode& screen, const EncodeContext& context);

// "存储: 12345 / 491520 字节 (2%)".
std::string gaugeSummaryText(const MemoryGauge& gauge);
// One line naming the areas the card will not show in full and those with nothing to show
// ("容量不足: 节目1 文本1、节目2 图文1; 无内容: 节目1 文本2"), empty when there are none.
std::string gaugeWarningText(const MemoryGauge& gauge);

// buildParameterBlocks for the current screen node of `project`.
void buildParameterBlocks(Project& project);

// The current screen node of `project`, nullptr when there is none.
const ScreenNode* currentScreenNode(const Project& project);

} // namespace brixel::cardimage
