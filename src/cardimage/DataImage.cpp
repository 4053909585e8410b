/*
 * Builds the card's data image for one screen: each area of each programme is visited in
 * visitingOrder, rendered by its encoder into its slot image and appended at state.dataLength by
 * the packer. Text, graphic-text, animation and dial areas are packed as page strips, while clocks
 * and timers pack only the part rectangles their records name. Each visit leaves an AreaUsage
 * (offset, bytes, pages, cut), gathered into a MemoryGauge that also reports areas past the
 * model's limit or with nothing to show. The clock and timer part records are read from the
 * parameter blocks, so those blocks must be built first.
 */
#include "cardimage/DataImage.h"

#include "base/BigEndian.h"
#include "cardimage/CardImageFormat.h"
#include "cardimage/Packer.h"
#include "cardimage/ParamBlocks.h"
#include "model/AppState.h"
#include "model/Project.h"
#include "model/Tables.h"

#include <algorithm>

namespace brixel::cardimage {

namespace {

// Carries the state, encode context and pack format through one build; each method encodes one
// area kind, appends it to state.dataImage, advances state.dataLength and fills in the AreaUsage.
struct Builder {
    AppState& state;
    const EncodeContext& context;
    PackFormat format;

    SlotImage& slot(int s) {
        // The slot code is clamped to 0..kSlotCount before indexing, so a code outside that range
        // picks an end slot.
        return state.slotImages[static_cast<std::size_t>(std::clamp(s, 0, kSlotCount))];
    }

    // The paged areas: the page count the packer leaves goes into the area's two records.
    void paged(std::uint8_t* block, const AreaVisit& v, AreaUsage& u) {
        Encoded e;
        switch (v.kind) {
        case AreaKind::Text:
            e = encodeText(state, u.p, v.a, v.slot, context);
            break;
        case AreaKind::GraphicText:
            e = encodeGraphicText(state, u.p, v.a, v.slot, context);
            break;
        default:
            e = encodeAnimation(state, u.p, v.a, v.slot, context);
            break;
        }
        // packPages returns how many pages fitted, zero when none did; with 10 rendered and 7
        // stored, u.cut is set below.
        state.pageCount = packPages(slot(v.slot).image, e.page.width(), e.page.height(), e.pages, format,
                                    state.dataImage, state.dataLength);
        const auto pages = static_cast<std::uint8_t>(state.pageCount);
        block[kAreaRecords + kRecordSize * static_cast<std::size_t>(v.k - 1) + kRecPages] = pages;
        state.model.area(u.p, v.a).setVariant(pages);
        u.pagesRendered = e.pages;
        u.pagesStored = state.pageCount;
        u.cut = u.pagesStored < u.pagesRendered;
    }

    // A dial's stored page count goes into no record here; only its usage is kept.
    void dial(const AreaVisit& v, AreaUsage& u) {
        Encoded e = encodeDial(state, u.p, v.a, v.slot, context);
        state.pageCount = packPages(slot(v.slot).image, e.page.width(), e.page.height(), e.pages, format,
                                    state.dataImage, state.dataLength);
        u.pagesRendered = e.pages;
        u.pagesStored = state.pageCount;
        u.cut = u.pagesStored < u.pagesRendered;
    }

    // One clock or timer part: the rectangle its record holds, read from the slot image.
    void part(const std::uint8_t* rec, int s, AreaUsage& u) {
        const SlotImage& image = slot(s);
        // The record holds display dots, big-endian; subtracting the slot image's left and top
        // gives image coordinates, e.g. left 40, right 71 on an image at left 32 gives x 8, width
        // 32.
        const int top = getBe16(rec + kRecTop), height = getBe16(rec + kRecHeight);
        const int left = getBe16(rec + kRecLeft), right = getBe16(rec + kRecRight);
        // A part never reaches outside the image it was drawn on: a damaged record (a clock
        // whose parts byte draws nothing leaves 0xFFFF rectangles) must not pack blank rows.
        const QRect r = QRect(left - image.left, top - image.top, right - left + 1, height)
                            .intersected(QRect(QPoint(0, 0), image.image.size()));
        const std::uint32_t got = packPart(image.image, r, format, state.dataImage, state.dataLength);
        // packPart returns the bytes it stored per plane; a rectangle needing rowBytes(w) × h,
        // e.g. 4 × 16 = 64 for a 20-dot, 16-row part, that got fewer hit the limit. Models that
        // pack no parts are not counted as cut.
        if (packsParts(format.modelCode) && r.width() > 0 && r.height() > 0 &&
            got < static_cast<std::uint32_t>(rowBytes(r.width()) * r.height()))
            u.cut = true;
    }

    void clock(const std::uint8_t* block, const AreaVisit& v, AreaUsage& u) {
        encodeClock(state, u.p, v.a, v.slot, context);
        const std::uint8_t* base =
            block + kClockParts + kClockStride * static_cast<std::size_t>(v.ordinal - 1);
        // Date, week and time records lie 16 bytes apart from the clock's base; a record whose
        // first byte is kAbsent is skipped.
        for (std::size_t i = 0; i < 3; ++i)
            if (base[kRecordSize * i] != kAbsent)
                part(base + kRecordSize * i, v.slot, u);
    }

    void timer(const std::uint8_t* block, const AreaVisit& v, AreaUsage& u) {
        encodeTimer(state, u.p, v.a, v.slot, context);
        if (block[kTimerText] == kPartShown)
            part(block + kTimerText, v.slot, u);
        // The count is packed when any of the low four bits of its record's first byte is set.
        if (block[kTimerCount] & 0x0F)
            part(block + kTimerCount, v.slot, u);
    }
};

} // namespace

bool MemoryGauge::anyCut() const {
    return std::any_of(areas.begin(), areas.end(), [](const AreaUsage& u) { return u.cut; });
}

std::vector<AreaUsage> MemoryGauge::cutAreas() const {
    std::vector<AreaUsage> cut;
    std::copy_if(areas.begin(), areas.end(), std::back_inserter(cut),
                 [](const AreaUsage& u) { return u.cut; });
    return cut;
}

std::vector<AreaUsage> MemoryGauge::emptyAreas() const {
    std::vector<AreaUsage> empty;
    std::copy_if(areas.begin(), areas.end(), std::back_inserter(empty), [](const AreaUsage& u) {
        // Only text, graphic-text and animation areas count, judged by the area's name; clocks and
        // timers always leave pagesRendered at 0.
        const AreaType t = areaTypeOf(u.name);
        const bool paged = t == AreaType::Text || t == AreaType::GraphicText || t == AreaType::Animation;
        return paged && u.pagesRendered == 0;
    });
    return empty;
}

int MemoryGauge::percentUsed() const {
    // Widened to 64 bits so used * 100 cannot overflow: 12345 * 100 / 491520 = 2. A zero limit
    // gives 0.
    return limit ? static_cast<int>(std::uint64_t(used) * 100 / limit) : 0;
}

MemoryGauge buildDataImage(AppState& state, const ScreenNode& screen, const EncodeContext& context) {
    MemoryGauge gauge;
    gauge.limit = modelDataLimit(state.params.modelCode());
    // Programmes beyond either the state's count or the screen node's list are not built.
    const int programs = std::min(state.programCount, static_cast<int>(screen.programs.size()));
    // With a programme count outside 1..kMaxBlocks nothing is encoded: the gauge has no areas, and
    // built is whatever dataLength already was.
    if (state.programCount >= 1 && state.programCount <= kMaxBlocks) {
        // Grown, never shrunk, with new bytes set to kAbsent, so the block and image writes below
        // have the full sizes to work in.
        if (state.dataImage.size() < kDataImageSize)
            state.dataImage.resize(kDataImageSize, kAbsent);
        if (state.programParamBlocks.size() < kBlocksSize)
            state.programParamBlocks.resize(kBlocksSize, kAbsent);
        Builder b{state, context, {state.params.modelCode(), state.params.twoColour()}};
        for (int p = 1; p <= programs; ++p) {
            std::uint8_t* block = blockOf(state, p);
            const int areaCount =
                static_cast<int>(screen.programs[static_cast<std::size_t>(p - 1)].areas.size());
            for (const AreaVisit& v : visitingOrder(state.model, p, areaCount)) {
                AreaUsage u;
                u.p = p;
                u.a = v.a;
                u.name = state.model.name(p, v.a);
                // The offset is taken before the visit and bytes as the growth after it; on two
                // colours this includes both planes.
                u.offset = state.dataLength;
                switch (v.kind) {
                case AreaKind::Text:
                case AreaKind::GraphicText:
                case AreaKind::Animation:
                    b.paged(block, v, u);
                    break;
                case AreaKind::Clock:
                    b.clock(block, v, u);
                    break;
                case AreaKind::Dial:
                    b.dial(v, u);
                    break;
                case AreaKind::Timer:
                    b.timer(block, v, u);
                    break;
                }
                u.bytes = state.dataLength - u.offset;
                gauge.areas.push_back(std::move(u));
            }
        }
    }
    gauge.built = state.dataLength;
    // Model code 161 has limit 65536: an area at offset 65000 with 1024 bytes ends at 66024 and is
    // marked cut by the loop below.
    gauge.used = std::min(state.dataLength, gauge.limit);
    // Parts may run past a small model's limit; the send cuts them off.
    for (AreaUsage& u : gauge.areas)
        if (u.bytes > 0 && u.offset + u.bytes > gauge.limit)
            u.cut = true;
    return gauge;
}

MemoryGauge measureCardImage(AppState copy, const ScreenNode& screen, const EncodeContext& context) {
    // The copy is cleared and its blocks rebuilt before the image, since the builder reads the
    // clock and timer records those blocks hold.
    copy.dataLength = 0;
    resetCardImage(copy);
    buildParameterBlocks(copy, &screen);
    return buildDataImage(copy, screen, context);
}

std::string gaugeSummaryText(const MemoryGauge& g) {
    return "存储: " + std::to_string(g.used) + " / " + std::to_string(g.limit) + " 字节 (" +
           std::to_string(g.percentUsed()) + "%)";
}

std::string gaugeWarningText(const MemoryGauge& g) {
    auto names = [](const std::vector<AreaUsage>& areas) {
        std::string list;
        for (const AreaUsage& u : areas)
            list += (list.empty() ? "" : "、") + programNodeText(u.p) + " " + u.name;
        return list;
    };
    std::string text;
    if (const auto cut = g.cutAreas(); !cut.empty())
        text = "容量不足: " + names(cut);
    if (const auto empty = g.emptyAreas(); !empty.empty())
        text += (text.empty() ? "" : "; ") + std::string("无内容: ") + names(empty);
    return text;
}

const ScreenNode* currentScreenNode(const Project& project) {
    const int s = project.selectedNode().screen;
    // The selected screen is 1-based into the tree; 0 or a number past its end gives nullptr.
    if (s < 1 || s > static_cast<int>(project.tree().size()))
        return nullptr;
    return &project.tree()[static_cast<std::size_t>(s - 1)];
}

void buildParameterBlocks(Project& project) {
    buildParameterBlocks(project.state(), currentScreenNode(project));
}

MemoryGauge buildDataImageForCurrentScreen(Project& project, const EncodeContext& context) {
    const ScreenNode* screen = currentScreenNode(project);
    if (!screen)
        return {};
    MemoryGauge gauge = buildDataImage(project.state(), *screen, context);
    // The slot images now hold the last programme; the canvas shows the selected one again.
    project.state().viewFresh[1] = 0;
    project.selectionChanged();
    return gauge;
}

} // namespace brixel::cardimage
