/*
 * Turns the card's read-back reply into screen parameters. Each of bytes 1 to 10 is mapped to the
 * index the screen dialog uses for it, through small lookup helpers and the model's own height and
 * width lists. Any byte that maps to nothing rejects the whole reply with nullopt. The result
 * starts as a copy of the current parameters, so fields the reply does not carry keep their
 * values.
 */
#include "link/ReadBack.h"

#include "base/BigEndian.h"
#include "model/ScreenDialogRules.h"

namespace brixel::link {

namespace {

std::optional<int> polarityIndex(std::uint8_t b) {
    if (b == 0x55)
        return 0;
    if (b == 0x00)
        return 1;
    return std::nullopt;
}

struct Scan {
    int mode = 0;
    int flow = 0;
};

// Byte 0x00 is scan mode 0 with flow 0; 0x81..0x82 are mode 1 with flow 0..1; 0x41..0x45 are mode
// 2 with flow 0..4, so 0x43 gives mode 2, flow 2. Whether that flow exists for the mode is checked
// later, against dataFlowEntries.
std::optional<Scan> scanOf(std::uint8_t b) {
    if (b == 0x00)
        return Scan{0, 0};
    if (b >= 0x81 && b <= 0x82)
        return Scan{1, b - 0x81};
    if (b >= 0x41 && b <= 0x45)
        return Scan{2, b - 0x41};
    return std::nullopt;
}

template <typename List, typename Value> std::optional<int> indexOf(const List& list, Value v) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == v)
            return static_cast<int>(i);
    return std::nullopt;
}

} // namespace

std::optional<int> modelIndexOfCode(int code) {
    // 164 is the last model of the list; codes beyond it belong to no model this system knows.
    return indexOf(ModelCodeTable, code);
}

std::optional<ReadBackParams> decodeReadBack(std::span<const std::uint8_t> r, const ScreenParams& current) {
    if (r.size() < 11 || r[1] == 0)
        return std::nullopt;
    const auto model = modelIndexOfCode(r[2]);
    const auto dataPolarity = polarityIndex(r[7]);
    const auto oePolarity = polarityIndex(r[8]);
    const auto scan = scanOf(r[9]);
    if (!model || !dataPolarity || !oePolarity || !scan || r[10] > 1)
        return std::nullopt;
    const int code = ModelCodeTable[static_cast<std::size_t>(*model)];
    const bool twoColour = r[10] == 1;
    if (twoColour && modelSingleColourOnly(code))
        return std::nullopt;
    if (static_cast<std::size_t>(scan->flow) >= dataFlowEntries(scan->mode).size())
        return std::nullopt;
    // The lists of the screen dialog, rebuilt for the card's model: the height and width must
    // be entries of them.
    const int height = getBe16(r.data() + 3);
    const auto heightCode = indexOf(heightsFor(code), height);
    if (!heightCode)
        return std::nullopt;
    // The width arrives in bytes of eight columns, so 16 becomes 128, which must then be an entry
    // of the model's width list.
    const int widthBytes = getBe16(r.data() + 5);
    const auto widthCode = indexOf(widthsFor(code, twoColour, height), widthBytes * 8);
    if (!widthCode)
        return std::nullopt;

    ReadBackParams out;
    out.cardAddress = r[1];
    out.params = current;
    out.params.modelIndex = static_cast<std::uint8_t>(*model);
    out.params.heightCode = static_cast<std::uint8_t>(*heightCode);
    // The width index is split into two bytes, so index 300 gives hi 1 and lo 44.
    out.params.widthCodeHi = static_cast<std::uint8_t>(*widthCode / 256);
    out.params.widthCodeLo = static_cast<std::uint8_t>(*widthCode % 256);
    out.params.dataPolarity = static_cast<std::uint8_t>(*dataPolarity);
    out.params.oePolarity = static_cast<std::uint8_t>(*oePolarity);
    out.params.scanMode = static_cast<std::uint8_t>(scan->mode);
    out.params.dataFlow = static_cast<std::uint8_t>(scan->flow);
    out.params.colourMode = twoColour ? 1 : 0;
    return out;
}

} // namespace brixel::link
