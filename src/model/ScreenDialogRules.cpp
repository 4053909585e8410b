/*
 * Derives the screen dialog's choices and display texts from a controller model code, a scan mode
 * or an index. Heights come from a per-model maximum. Widths combine the model's width and
 * LED-count limit with the chosen height. Each text lookup returns an empty value, or a default
 * for baud, when its index is out of range.
 */
#include "model/ScreenDialogRules.h"

#include <array>

namespace brixel {

// Heights run from 16 in steps of 8 up to the model's maximum, so a maximum of 32 gives 16, 24,
// 32; codes not listed get 64.
std::vector<int> heightsFor(int modelCode) {
    int maxHeight = 64;
    switch (modelCode) {
    case 18:
        maxHeight = 32;
        break;
    case 21:
    case 161:
        maxHeight = 48;
        break;
    case 66:
    case 82:
    case 164:
        maxHeight = 128;
        break;
    case 98:
        maxHeight = 256;
        break;
    default:
        maxHeight = 64;
        break; // 34, 50, 90, 162, 163
    }
    std::vector<int> heights;
    for (int h = 16; h <= maxHeight; h += 8)
        heights.push_back(h);
    return heights;
}

WidthLimit widthLimitFor(int modelCode, bool twoColour) {
    switch (modelCode) {
    case 18:
        return {224, 7168};
    case 21:
    case 161:
        return {896, 14336};
    case 34:
    case 162:
        return twoColour ? WidthLimit{768, 12288} : WidthLimit{1024, 24576};
    case 50:
        return twoColour ? WidthLimit{1024, 24576} : WidthLimit{2048, 49152};
    case 66:
    case 163:
    case 164:
        return twoColour ? WidthLimit{1024, 32768} : WidthLimit{2048, 65536};
    case 82:
    case 90:
    case 98:
        return twoColour ? WidthLimit{1024, 49152} : WidthLimit{2048, 98304};
    default:
        return twoColour ? WidthLimit{768, 12288} : WidthLimit{1024, 24576};
    }
}

// Widths start at 32 and grow by 16 while both the maximum width and the LED budget hold; the list
// is empty when 32 × height already exceeds the budget.
std::vector<int> widthsFor(int modelCode, bool twoColour, int height) {
    const WidthLimit limit = widthLimitFor(modelCode, twoColour);
    std::vector<int> widths;
    for (int w = 32; w <= limit.maxWidth && w * height <= limit.maxLeds; w += 16)
        widths.push_back(w);
    // A last width that is not a multiple of 32 is dropped unless it is the only one. For example,
    // model 34 two-colour at height 56 stops at 208 (208 × 56 = 11648 ≤ 12288), and 208 is then
    // removed, leaving 192.
    if (widths.size() > 1 && widths.back() % 32 != 0)
        widths.pop_back();
    return widths;
}

bool modelSingleColourOnly(int modelCode) {
    return modelCode == 18 || modelCode == 21 || modelCode == 161;
}

bool modelUsesUsb(int modelCode) {
    // USB applies to codes 161 through 164 inclusive.
    return modelCode >= 161 && modelCode <= 164;
}

namespace {
// Indices outside the array give an empty view instead of reading past it.
template <std::size_t N> std::string_view nameAt(const std::array<std::string_view, N>& names, int i) {
    return i >= 0 && i < static_cast<int>(N) ? names[static_cast<std::size_t>(i)] : std::string_view();
}
} // namespace

std::string_view dataPolarityName(int v) {
    static constexpr std::array<std::string_view, 2> names = {"负极性", "正极性"};
    return nameAt(names, v);
}
std::string_view oePolarityName(int v) {
    static constexpr std::array<std::string_view, 2> names = {"高有效", "低有效"};
    return nameAt(names, v);
}
std::string_view colourName(int v) {
    static constexpr std::array<std::string_view, 2> names = {"单色", "双色"};
    return nameAt(names, v);
}
std::string_view scanModeName(int v) {
    static constexpr std::array<std::string_view, kScanModeCount> names = {"1/16", "1/8", "1/4"};
    return nameAt(names, v);
}

// An out-of-range scan mode gets a shared empty list; the returned references stay valid because
// all lists are static.
const std::vector<std::string>& dataFlowEntries(int scanMode) {
    static const std::array<std::vector<std::string>, kScanModeCount> lists = {
        std::vector<std::string>{"1、直行走线，一路数据带16行"},
        std::vector<std::string>{"1、直行走线，一路数据带8行 ", "2、上蛇形，一路数据带16行，8列折行 "},
        std::vector<std::string>{"1、上蛇行，一路数据带16行，8列折行", "2、下蛇行，一路数据带16行，8列折行",
                                 "3、上蛇行，一路数据带8行，8列折行", "4、下蛇行，一路数据带8行，8列折行",
                                 "5、上蛇形，一路数据带8行，16列折行，无138译码",
                                 "6、下蛇行，一路数据带16行，8列小折行，16列大折行"}};
    static const std::vector<std::string> none;
    if (scanMode < 0 || scanMode >= kScanModeCount)
        return none;
    return lists[static_cast<std::size_t>(scanMode)];
}

// `entry` is zero-based and the file number is one-based, so scan mode 1, entry 0 gives
// "pic/8_1.bmp".
std::string wiringPictureFile(int scanMode, int entry) {
    static const std::array<const char*, kScanModeCount> prefix = {"16", "8", "4"};
    if (scanMode < 0 || scanMode >= kScanModeCount)
        return {};
    return std::string("pic/") + prefix[static_cast<std::size_t>(scanMode)] + "_" +
           std::to_string(entry + 1) + ".bmp";
}

// Index 0 and any out-of-range index both give "38400".
std::string_view panelBaudText(int baudIndex) {
    static constexpr std::array<std::string_view, 5> texts = {"38400", "19200", "38400", "57600", "115200"};
    return baudIndex >= 0 && baudIndex < 5 ? texts[static_cast<std::size_t>(baudIndex)] : "38400";
}

} // namespace brixel
