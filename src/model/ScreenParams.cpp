#include "model/ScreenParams.h"

#include "base/IniFile.h"

namespace brixel {
namespace {

struct Key {
    const char* name;
    std::uint8_t ScreenParams::*field;
};

// The fourteen keys in the order they are written.
constexpr Key kKeys[] = {
    {"接口方式", &ScreenParams::linkMode},
    {"横向点数高", &ScreenParams::widthCodeHi},
    {"横向点数低", &ScreenParams::widthCodeLo},
    {"纵向点数", &ScreenParams::heightCode},
    {"数据极性", &ScreenParams::dataPolarity},
    {"OE极性", &ScreenParams::oePolarity},
    {"颜色", &ScreenParams::colourMode},
    {"扫描方式", &ScreenParams::scanMode},
    {"数据流向", &ScreenParams::dataFlow},
    {"产品型号", &ScreenParams::modelIndex},
    {"IP1", &ScreenParams::addr1},
    {"IP2", &ScreenParams::addr2},
    {"IP3", &ScreenParams::addr3},
    {"IP4", &ScreenParams::addr4},
};

} // namespace

std::uint8_t modelCodeOf(int modelIndex) {
    if (modelIndex < 0 || modelIndex >= kModelCount)
        return ModelCodeTable[2];
    return ModelCodeTable[static_cast<std::size_t>(modelIndex)];
}

std::string_view modelNameOf(int modelIndex) {
    if (modelIndex < 0 || modelIndex >= kModelCount)
        return ModelNameTable[2];
    return ModelNameTable[static_cast<std::size_t>(modelIndex)];
}

bool modelHasUsbDisk(std::uint8_t code) {
    switch (code) {
    case 82:
    case 90:
    case 98:
    case 161:
    case 162:
    case 163:
    case 164:
        return true;
    default:
        return false;
    }
}

std::array<std::uint8_t, 15> ScreenParams::bytes() const {
    return {screenNo, linkMode, widthCodeHi, widthCodeLo, heightCode, dataPolarity, oePolarity, colourMode,
            scanMode, dataFlow, modelIndex,  addr1,       addr2,      addr3,        addr4};
}

std::string screenSectionName(int screenNo) {
    return std::to_string(screenNo) + "号显示屏";
}

ScreenParams readScreenParams(const IniFile& settings, int screenNo) {
    ScreenParams p; // defaults
    const std::string section = screenSectionName(screenNo);
    for (const Key& k : kKeys) {
        long v = settings.readInt(section, k.name, p.*(k.field));
        // Values are bytes; a hand-edited value out of range keeps its low byte like the card's records.
        p.*(k.field) = static_cast<std::uint8_t>(v & 0xFF);
    }
    // A hand-edited size beyond what any model drives (2048 columns, 256 rows) would make the
    // canvas and every area bitmap enormous; such a value is read as the largest size.
    if (p.widthCode() > kMaxWidthCode) {
        p.widthCodeHi = kMaxWidthCode / 256;
        p.widthCodeLo = kMaxWidthCode % 256;
    }
    if (p.heightCode > kMaxHeightCode)
        p.heightCode = kMaxHeightCode;
    p.screenNo = static_cast<std::uint8_t>(screenNo);
    return p;
}

void writeScreenParams(IniFile& settings, const ScreenParams& params) {
    const std::string section = screenSectionName(params.screenNo);
    for (const Key& k : kKeys)
        settings.writeInt(section, k.name, params.*(k.field));
}

} // namespace brixel
