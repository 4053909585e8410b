#pragma once
// The hardware parameters of the current screen and the controller models.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace brixel {

class IniFile;

inline constexpr int kModelCount = 12;
inline constexpr std::array<std::string_view, kModelCount> ModelNameTable = {
    "2ZO10", "2ZI15", "2DA20", "2DO30", "2DA40", "2RE50",
    "2VU5R", "2ZU60", "VI-V1", "RU-R2", "VA-D3", "RU-D4"};
inline constexpr std::array<std::uint8_t, kModelCount> ModelCodeTable = {18, 21, 34,  50,  66,  82,
                                                                         90, 98, 161, 162, 163, 164};

// Model code of a model index; indices outside the table (a hand-edited file) count as the default model.
std::uint8_t modelCodeOf(int modelIndex);
std::string_view modelNameOf(int modelIndex);

// The USB-disk export is offered for these model codes.
bool modelHasUsbDisk(std::uint8_t code);

// The largest display any model drives: 2048 columns ((126 + 2) x 16) and 256 rows (30 x 8 + 16).
inline constexpr int kMaxWidthCode = 126;
inline constexpr int kMaxHeightCode = 30;

struct ScreenParams {
    std::uint8_t screenNo = 1;
    std::uint8_t linkMode = 0;
    std::uint8_t widthCodeHi = 0;
    std::uint8_t widthCodeLo = 30;
    std::uint8_t heightCode = 2;
    std::uint8_t dataPolarity = 0;
    std::uint8_t oePolarity = 0;
    std::uint8_t colourMode = 0;
    std::uint8_t scanMode = 2;
    std::uint8_t dataFlow = 0;
    std::uint8_t modelIndex = 2;
    std::uint8_t addr1 = 1;
    std::uint8_t addr2 = 2;
    std::uint8_t addr3 = 0;
    std::uint8_t addr4 = 0;

    int widthCode() const { return widthCodeHi * 256 + widthCodeLo; }
    int displayWidth() const { return (widthCode() + 2) * 16; }
    int displayHeight() const { return heightCode * 8 + 16; }
    std::uint8_t modelCode() const { return modelCodeOf(modelIndex); }
    bool twoColour() const { return colourMode == 1; }
    // "COM" followed by addr1.
    std::string portName() const { return "COM" + std::to_string(addr1); }

    // The 15 bytes in record order.
    std::array<std::uint8_t, 15> bytes() const;

    bool operator==(const ScreenParams&) const = default;
};

// Section of screen n in "ini/setting.ini": n followed by "号显示屏".
std::string screenSectionName(int screenNo);

// Reads the fourteen keys of screen n (defaults for what is missing) and sets screenNo := n.
ScreenParams readScreenParams(const IniFile& settings, int screenNo);
// Writes the fourteen keys to the section of params.screenNo.
void writeScreenParams(IniFile& settings, const ScreenParams& params);

} // namespace brixel
