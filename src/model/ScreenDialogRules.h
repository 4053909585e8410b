#pragma once
// The lists of the screen-parameters dialog: which heights, widths and data flows a controller
// model offers, and the wiring pictures. Kept apart from the dialog so that tests can drive them.

#include <string>
#include <string_view>
#include <vector>

namespace brixel {

// Display heights in LED rows offered for a model code; entry i is 16 + 8 * i (= heightCode i).
std::vector<int> heightsFor(int modelCode);

struct WidthLimit {
    int maxWidth = 0;
    int maxLeds = 0;
};
WidthLimit widthLimitFor(int modelCode, bool twoColour);

// Display widths in LED columns for a model, colour and height; entry i is 32 + 16 * i
// (= widthCode i). A last width that is not a multiple of 32 is dropped.
std::vector<int> widthsFor(int modelCode, bool twoColour, int height);

// Models whose card drives one colour only (the colour list is fixed to "单色").
bool modelSingleColourOnly(int modelCode);
// Models reached through USB ("USB通讯", the button "保  存").
bool modelUsesUsb(int modelCode);

inline constexpr int kScanModeCount = 3;
// The names the dialog's lists show for a value: "负极性"/"正极性", "高有效"/"低有效",
// "单色"/"双色", "1/16"/"1/8"/"1/4". Empty for a value outside its list.
std::string_view dataPolarityName(int dataPolarity);
std::string_view oePolarityName(int oePolarity);
std::string_view colourName(int colourMode);
std::string_view scanModeName(int scanMode);

// Data-flow entries of a scan mode (0 "1/16", 1 "1/8", 2 "1/4").
const std::vector<std::string>& dataFlowEntries(int scanMode);
// The wiring picture of entry k (0-based) of a scan mode, relative to the home folder.
std::string wiringPictureFile(int scanMode, int entry);

// Baud text of the serial baud index shown in the properties panel (index 0 shows "38400").
std::string_view panelBaudText(int baudIndex);

} // namespace brixel
