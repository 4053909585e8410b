/*
 * Fills each programme's parameter block from the screen model. buildParameterBlocks checks the
 * screen and its programme count, makes sure the block storage is full size, then runs putProgram
 * once per programme. putProgram writes the programme border and play length, then walks the areas
 * in visitingOrder and writes the paged records, clock parts, dial face, date and weekday, or
 * timer records. Only bytes that have a value are written; every other byte keeps what it held.
 * resetCardImage is what makes those bytes read as kAbsent, so it belongs before a build.
 */
#include "cardimage/ParamBlocks.h"

#include "base/BigEndian.h"
#include "cardimage/CardImageFormat.h"
#include "model/AppState.h"
#include "model/Project.h"
#include "model/Tables.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace brixel::cardimage {

namespace {

// An area counts as one of these kinds when its name contains one of the names. matchingSlot turns
// that name into the area's slot code.
constexpr std::array<std::string_view, 5> kTextSlots = {"文本1", "文本2", "文本3", "文本4", "文本5"};
constexpr std::array<std::string_view, 3> kGraphicSlots = {"图文1", "图文2", "图文3"};
constexpr std::array<std::string_view, 1> kAnimationSlots = {"动画1"};
// The pass over clocks, dials and the timer tests the names in this order.
constexpr std::array<std::string_view, 6> kPartSlots = {"时钟1", "时钟2", "时钟3", "表盘1", "表盘2", "计时1"};

// Slot code of the first of `slotNames` that `name` contains, 0 when none.
template <std::size_t N>
int matchingSlot(const std::string& name, const std::array<std::string_view, N>& slotNames) {
    // The array order decides the result. A name that contains two slot names gets the code of the
    // earlier entry.
    for (std::string_view s : slotNames)
        if (name.find(s) != std::string::npos)
            return slotCode(s);
    return 0;
}

// A one-colour screen stores kAbsent in place of a colour index.
std::uint8_t colourByte(bool twoColour, std::uint8_t colour) {
    return twoColour ? colour : kAbsent;
}

// Bytes 1..8 hold four big-endian 16-bit fields. Each int is cast to uint16_t, so the stored value
// is taken modulo 65536.
void putRect(std::uint8_t* rec, int top, int height, int left, int right) {
    putBe16(rec + kRecTop, static_cast<std::uint16_t>(top));
    putBe16(rec + kRecHeight, static_cast<std::uint16_t>(height));
    putBe16(rec + kRecLeft, static_cast<std::uint16_t>(left));
    putBe16(rec + kRecRight, static_cast<std::uint16_t>(right));
}

// A BorderRecord around (top, height, left, right); W is taken from the height once only.
void putBorder(std::uint8_t* rec, const BorderRecord& border, int top, int height, int left, int right,
               bool twoColour) {
    const int pattern = border.pattern();
    const int w = borderWidth(pattern);
    rec[0] = static_cast<std::uint8_t>(pattern);
    putRect(rec, top, height - w, left, right);
    // Multi-colour patterns carry their own colours.
    rec[kRecColour] = twoColour && pattern < 27 ? border.colour() : kAbsent;
    // The speed goes through speedValue, but motion is stored as it is. Step is stored one higher,
    // so step 0 is written as 1.
    rec[10] = speedValue(border.speed());
    rec[11] = border.motion();
    rec[12] = static_cast<std::uint8_t>(border.step() + 1);
}

// Patterns 0..44 draw a border. Pattern 45 and above means no border, and then no border record is
// written.
bool bordered(const BorderRecord& border) {
    return border.pattern() < 45;
}

// Bytes 1..8 := the rectangle of `area` inside its own border.
void putInnerRect(std::uint8_t* rec, const AreaRecord& area, int w) {
    // Shrinks the area by the border width on every side. With top 10, height 32, left 0, right 63
    // and w = 2, it writes top 12, height 28, left 2, right 61.
    putRect(rec, area.top() + w, area.height() - 2 * w, area.left() + w, area.right() - w);
}

void putPart(std::uint8_t* rec, std::uint8_t code, std::uint8_t colour, int sizeIndex, bool twoColour) {
    rec[0] = code;
    rec[kRecColour] = colourByte(twoColour, colour);
    rec[kRecEffect] = static_cast<std::uint8_t>(sizeIndex + kPartSizeBase);
}

// Two decimal digits at text[i], text[i + 1].
bool twoDigits(const std::string& text, std::size_t i, std::uint8_t& value) {
    // Both characters must exist. With i = size - 1 there is no second digit, so the function
    // fails.
    if (i + 1 >= text.size())
        return false;
    const char a = text[i], b = text[i + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9')
        return false;
    // For example, "07" gives 7.
    value = static_cast<std::uint8_t>((a - '0') * 10 + (b - '0'));
    return true;
}

void putTimerTarget(std::uint8_t* block, const std::string& text) {
    // A text shorter than 18 characters leaves the six target bytes as they were.
    if (text.size() < 18)
        return;
    // "YYYY-MM-DD" + "HH:MM:SS": characters 3-4, 6-7, 9-10, 11-12, 14-15, 17-18.
    constexpr std::array<std::size_t, 6> at = {2, 5, 8, 10, 13, 16};
    std::array<std::uint8_t, 6> values{};
    for (std::size_t i = 0; i < at.size(); ++i)
        if (!twoDigits(text, at[i], values[i]))
            return; // not a moment: the card gets no target rather than a wrong one
    // The copy happens only after all six pairs have parsed, so the target is written whole or not
    // at all.
    std::copy(values.begin(), values.end(), block + kTimerTarget);
}

void putProgram(AppState& state, int p, int areaCount) {
    ScreenModel& m = state.model;
    std::uint8_t* block = blockOf(state, p);
    const bool two = state.params.twoColour();
    const int modelCode = state.params.modelCode();
    const ProgramRecord& program = m.program(p);

    // The programme border encloses the whole display: top 0, full height, columns 0 through width
    // - 1.
    if (bordered(program.header))
        putBorder(block + kProgramBorder, program.header, 0, state.displayHeight(), 0,
                  state.displayWidth() - 1, two);
    const int seconds = program.header.playSeconds();
    // The play length is written only in play mode 1 with 1..kMaxPlaySeconds seconds. Otherwise
    // the field is left as it was.
    if (program.header.playMode() == 1 && seconds >= 1 && seconds <= kMaxPlaySeconds)
        putBe16(block + kPlayLength, static_cast<std::uint16_t>(seconds));

    for (const AreaVisit& v : visitingOrder(m, p, areaCount)) {
        AreaRecord& area = m.area(p, v.a);
        const BorderRecord& border = m.areaBorder(p, v.a);
        const int w = borderWidth(border.pattern());
        switch (v.kind) {
        case AreaKind::Text:
        case AreaKind::GraphicText:
        case AreaKind::Animation: {
            // k runs 1..kMaxPagedAreas, so record k - 1 lies inside the block's paged records.
            std::uint8_t* rec = block + kAreaRecords + kRecordSize * static_cast<std::size_t>(v.k - 1);
            // This changes the model itself, so the animation area keeps this effect index after
            // the build.
            if (v.kind == AreaKind::Animation)
                area.setEffect(kAnimationEffectIndex);
            // Area bytes 1..12 are copied as they stand. The following lines then overwrite the
            // effect, speed, colour and clear bytes as needed.
            std::copy(area.b.begin() + 1, area.b.begin() + 13, rec + 1);
            if (v.kind == AreaKind::Animation) {
                rec[kRecEffect] = kEffectAnimation;
                rec[kRecSpeed] = frameTime(area.speed());
            } else {
                const int effect = area.effect();
                // Effects 1..36 are stored as 0..35; for example, effect 5 becomes 4. Any other
                // value becomes kEffectStatic.
                rec[kRecEffect] =
                    effect >= 1 && effect <= 36 ? static_cast<std::uint8_t>(effect - 1) : kEffectStatic;
                rec[kRecSpeed] = speedValue(area.speed());
            }
            if (!two)
                rec[kRecColour] = kAbsent;
            if (takesClearEffect(modelCode))
                rec[kRecClear] = area.clearEffect();
            // For a bordered area, the record's rectangle is replaced by the inside of the border.
            if (bordered(border)) {
                putBorder(block + kAreaBorders + kRecordSize * static_cast<std::size_t>(v.k - 1), border,
                          area.top(), area.height(), area.left(), area.right(), two);
                putInnerRect(rec, area, w);
            }
            break;
        }
        case AreaKind::Clock: {
            std::uint8_t* base = block + kClockParts + kClockStride * static_cast<std::size_t>(v.ordinal - 1);
            const int size = m.font(p, v.a).sizeIndex();
            const std::uint8_t parts = area.selector();
            // The selector bits choose the parts: bit 0 is the date, bit 1 the weekday and bit 2
            // the time. Their format indices come from variant, stay and clearEffect, and their
            // colours from b[9], b[10] and b[11]. Selector 5 therefore gives the date and time
            // records only.
            if (area.variant() < kDateFormats && (parts & 1))
                putPart(base, static_cast<std::uint8_t>(kDateCode + area.variant()), area.b[9], size, two);
            if (area.stay() < kWeekFormats && (parts & 2))
                putPart(base + kRecordSize, static_cast<std::uint8_t>(kWeekCode + area.stay()), area.b[10],
                        size, two);
            if (area.clearEffect() < kTimeFormats && (parts & 4))
                putPart(base + 2 * kRecordSize, static_cast<std::uint8_t>(kTimeCode + area.clearEffect()),
                        area.b[11], size, two);
            if (bordered(border))
                putBorder(block + kClockBorders + kRecordSize * static_cast<std::size_t>(v.ordinal - 1),
                          border, area.top(), area.height(), area.left(), area.right(), two);
            break;
        }
        case AreaKind::Dial: {
            const std::size_t n = static_cast<std::size_t>(v.ordinal - 1);
            // kDialFace, kDialDate and kDialWeek give each dial's fixed offsets; n is 0 for dial 1
            // and 1 for dial 2.
            std::uint8_t* face = block + kDialFace[n];
            face[0] = kPartShown;
            // Only area bytes 1..9 are copied here. The colour byte is then set apart from them.
            std::copy(area.b.begin() + 1, area.b.begin() + 10, face + 1);
            face[kRecColour] = colourByte(two, area.colour());
            // The date record takes its colour from b[11] and its size index from b[13].
            if (area.variant() < kDateFormats)
                putPart(block + kDialDate[n], static_cast<std::uint8_t>(kDateCode + area.variant()),
                        area.b[11], area.b[13], two);
            // Bit 0x20 shows the weekday. Bit 0x10 picks the second weekday code over the first.
            if (area.selector() & 0x20) {
                // Only bytes 0..10 of the week record; those of dial 2 would run into the play length.
                const std::uint8_t code =
                    static_cast<std::uint8_t>(kWeekCode + ((area.selector() & 0x10) ? 1 : 0));
                putPart(block + kDialWeek[n], code, area.b[12], area.b[14], two);
            }
            if (bordered(border)) {
                putBorder(block + kDialBorders[n], border, area.top(), area.height(), area.left(),
                          area.right(), two);
                putInnerRect(face, area, w);
            }
            break;
        }
        case AreaKind::Timer: {
            std::uint8_t* text = block + kTimerText;
            std::uint8_t* count = block + kTimerCount;
            // The fixed-text record is marked shown only for this one effect value. The target and
            // count records do not depend on it.
            if (area.effect() == kTimerTextShownEffect) {
                text[0] = kPartShown;
                text[kRecColour] = colourByte(two, area.colour());
            }
            putTimerTarget(block, m.text(p, v.a));
            // The low four bits of variant select the count's units. Zero writes no count record;
            // otherwise the bits are stored in its speed byte.
            const std::uint8_t units = area.variant() & 0x0F;
            if (units) {
                count[0] = kPartShown;
                count[kRecColour] = colourByte(two, area.colour());
                count[kRecEffect] = static_cast<std::uint8_t>(m.font(p, v.a).sizeIndex() + kPartSizeBase);
                count[kRecSpeed] = units;
            }
            if (bordered(border))
                putBorder(block + kTimerBorder, border, area.top(), area.height(), area.left(), area.right(),
                          two);
            break;
        }
        }
    }
}

} // namespace

std::vector<AreaVisit> visitingOrder(const ScreenModel& model, int p, int areaCount) {
    std::vector<AreaVisit> order;
    if (!ScreenModel::validProgram(p))
        return order;
    // Area numbers run 1..n. n is limited to kMaxAreas, and a negative count gives no areas.
    const int n = std::clamp(areaCount, 0, kMaxAreas);
    int k = 0;
    // k counts across all three paged passes. Together they therefore number at most
    // kMaxPagedAreas areas, and later matches are skipped.
    auto pass = [&](auto slotNames, AreaKind kind) {
        for (int a = 1; a <= n; ++a) {
            const int slot = matchingSlot(model.name(p, a), slotNames);
            if (slot == 0 || k >= kMaxPagedAreas)
                continue;
            order.push_back({a, slot, kind, ++k, 0});
        }
    };
    pass(kTextSlots, AreaKind::Text);
    pass(kGraphicSlots, AreaKind::GraphicText);
    pass(kAnimationSlots, AreaKind::Animation);
    // Each area is tested against kPartSlots in order and stops at its first match, so it appears
    // at most once in this pass. Entries 0..2 map to clocks 1..3, entries 3..4 to dials 1..2, and
    // entry 5 to the timer.
    for (int a = 1; a <= n; ++a) {
        const std::string& name = model.name(p, a);
        for (std::size_t i = 0; i < kPartSlots.size(); ++i) {
            if (name.find(kPartSlots[i]) == std::string::npos)
                continue;
            const int slot = slotCode(kPartSlots[i]);
            if (i < 3)
                order.push_back({a, slot, AreaKind::Clock, 0, static_cast<int>(i) + 1});
            else if (i < 5)
                order.push_back({a, slot, AreaKind::Dial, 0, static_cast<int>(i) - 2});
            else
                order.push_back({a, slot, AreaKind::Timer, 0, 1});
            break;
        }
    }
    return order;
}

std::uint8_t* blockOf(AppState& state, int p) {
    // p is 1-based: programme 1 starts at offset 0 and programme 2 at kBlockSize.
    return state.programParamBlocks.data() + kBlockSize * static_cast<std::size_t>(p - 1);
}

const std::uint8_t* blockOf(const AppState& state, int p) {
    return state.programParamBlocks.data() + kBlockSize * static_cast<std::size_t>(p - 1);
}

void resetCardImage(AppState& state) {
    // Every block, not only the first programCount: a block left from an earlier build would
    // otherwise survive a change of the programme count.
    state.programParamBlocks.assign(kBlocksSize, kAbsent);
    state.dataImage.assign(kDataImageSize, kAbsent);
}

void buildParameterBlocks(AppState& state, const ScreenNode* screen) {
    if (!screen)
        return;
    state.programCount = static_cast<int>(screen->programs.size());
    // A count outside 1..kMaxBlocks writes nothing, but programCount has already been updated.
    if (state.programCount < 1 || state.programCount > kMaxBlocks)
        return;
    // Growing pads only the new bytes with kAbsent. Bytes that already exist are kept.
    if (state.programParamBlocks.size() < kBlocksSize)
        state.programParamBlocks.resize(kBlocksSize, kAbsent);
    // Each programme gets the area count of its own screen node. That count bounds the area
    // numbers visitingOrder looks at.
    for (int p = 1; p <= state.programCount; ++p)
        putProgram(state, p,
                   static_cast<int>(screen->programs[static_cast<std::size_t>(p - 1)].areas.size()));
}

} // namespace brixel::cardimage
