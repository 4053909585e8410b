#pragma once
// The flowing borders of the programme in play, drawn on the preview surface from the border
// entries of its parameter block alone: what the card is told is what the preview shows. The
// animation keeps no state; where a border stands follows from the tick count.

#include <QImage>
#include <QRgb>

#include <array>
#include <cstdint>

namespace brixel::preview {

// Border entries of a parameter block: the programme's own, areas 1..5, clocks 1..3, dials 1..2,
// the timer.
inline constexpr int kBorderEntries = 12;
// Entries of the clocks' borders: still ones are drawn at every tick.
inline constexpr int kFirstClockBorderEntry = 6;
inline constexpr int kLastClockBorderEntry = 8;
// A still border is drawn again every this many ticks.
inline constexpr int kStillBorderTicks = 20;

enum BorderMotion : std::uint8_t { Clockwise = 0, Anticlockwise = 1, Still = 2 };

// One repetition of a pattern as the preview draws it: `lines` lines (outer first) of `period`
// colours, black where the pattern has no dot.
struct PreviewBorderPattern {
    static constexpr int kMaxLines = 7;
    static constexpr int kMaxPeriod = 32;
    int lines = 0;
    int period = 0;
    std::array<std::array<QRgb, kMaxPeriod>, kMaxLines> dots{};
};

// The pattern (0..44) in `colour` for the patterns of one colour; the multi-colour patterns
// (27..44) keep their own green, red and yellow. Five patterns look different in the preview
// than on the canvas: 8, 10, 11, 12 and 13. Other patterns give an empty pattern.
PreviewBorderPattern previewBorderPattern(int pattern, QRgb colour);

// The colour of an entry's colour byte: an LED colour below 4, red for "none" (0xFF).
QRgb borderEntryColour(std::uint8_t colourByte);

// Draws, moves or leaves standing the border of one 16-byte entry (`entry` = 0..11 says whose
// border it is) for tick `tick`. Entries of pattern 45 and above draw nothing.
void animateBorderEntry(QImage& surface, const std::uint8_t* entry, int entryIndex, int tick);

// Every border entry of a 544-byte parameter block, in order.
void animateBorders(QImage& surface, const std::uint8_t* block, int tick);

} // namespace brixel::preview
