/*
 * Helpers for the text and subtitle editors: switching the single shared emphasis, mapping between
 * the three-entry colour list and LED colours, and building the status-bar texts from numbers.
 */
#include "editors/TextEditorRules.h"

#include "render/Fonts.h"
#include "render/LedColours.h"

namespace brixel {

EmphasisChange pressEmphasis(std::uint8_t state, std::uint8_t button) {
    if (state == button)
        return {EmphasisNone, 0};
    const std::uint8_t style = button == EmphasisBold        ? StyleBold
                               : button == EmphasisItalic    ? StyleItalic
                               : button == EmphasisUnderline ? StyleUnderline
                                                             : 0;
    // A button outside 1 to 3 gets no style bit and EmphasisNone; from state 1, button 2 gives {2,
    // StyleItalic}.
    return {style ? button : std::uint8_t(EmphasisNone), style};
}

QRgb editorColour(int index) {
    // Indexes outside 0 to 2 fall back to entry 1.
    return index >= 0 && index <= 2 ? LedColourTable[static_cast<std::size_t>(index)] : LedColourTable[1];
}

std::optional<int> editorColourIndex(QRgb colour) {
    // Only the low 24 bits are compared, so alpha never prevents a match.
    for (int i = 0; i <= 2; ++i)
        if ((colour & 0xFFFFFF) == (LedColourTable[static_cast<std::size_t>(i)] & 0xFFFFFF))
            return i;
    return std::nullopt;
}

QString characterCountText(int characters) {
    return QString::fromUtf8("字符数：") + QString::number(characters);
}

QString pageCountText(int pages) {
    return QString::fromUtf8("屏幕数：") + QString::number(pages);
}

QString caretPositionText(int line, int column) {
    return QString::fromUtf8("当前光标位于：行 ") + QString::number(line) + QString::fromUtf8("，列 ") +
           QString::number(column);
}

} // namespace brixel
