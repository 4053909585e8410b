#pragma once
// The rules the text and subtitle editor windows follow, kept apart from the widgets so that tests
// drive them directly: emphasis, the tool bar's reflection of the caret, the status bar's texts.

#include <QRgb>
#include <QString>

#include <cstdint>
#include <optional>

namespace brixel {

// The one emphasis state shared by the editors: 0 none, 1 bold, 2 italic, 3 underline.
enum EmphasisState : std::uint8_t {
    EmphasisNone = 0,
    EmphasisBold = 1,
    EmphasisItalic = 2,
    EmphasisUnderline = 3
};

struct EmphasisChange {
    std::uint8_t state = 0; // the new shared state
    std::uint8_t style = 0; // the selection's new style bits: exactly one emphasis, or none
};

// Pressing an emphasis button on a non-empty selection: the active emphasis pressed again goes off;
// another one replaces it (emphases are never combined).
EmphasisChange pressEmphasis(std::uint8_t state, std::uint8_t button);

// Sizes offered: 5 to 120 points; the list index is size - 5.
inline constexpr int kMinEditorSize = 5;
inline constexpr int kMaxEditorSize = 120;
// The colours offered, in list order: "绿", "红", "黄".
QRgb editorColour(int index);
// The colour list's entry for a colour at the caret; nothing for a colour not offered.
std::optional<int> editorColourIndex(QRgb colour);

// Status-bar panels.
QString characterCountText(int characters);
QString pageCountText(int pages);
QString caretPositionText(int line, int column); // line from 1, column from 0

} // namespace brixel
