#pragma once
// The renderers of the six area types. Each one draws area (p, a) of the current screen into a
// slot image exactly as large as the area and places it at the area's position; the layout canvas
// shows the slot images of AppState, the card-image encoders and the preview may render into
// their own SlotImage the same way.
//
// Every renderer returns at once (false) when the slot code is not one of its own. The time of
// day comes from AppState::now.

#include "model/AppState.h"

#include <QImage>
#include <QRect>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace brixel {

// What the properties panel's content lists show after a rendering.
struct PanelLists {
    std::vector<std::string> items; // graphic-text items, or the animation area's files
    int selected = -1;              // -1 = none
    int frameCount = -1;            // animation: "总屏数" / "选择屏数"; -1 = not set
};

// The area's rectangle on the display: left, top, width = right - left + 1, height. Damaged
// records give an empty rectangle rather than a negative or absurd one.
QRect areaRect(const AreaRecord& record);

// Width of the area's own border (0 without one).
int ownBorderWidth(const AppState& state, int p, int a);

// The area's rectangle inside its own border, where its content goes.
struct AreaInset {
    int left = 0, top = 0, width = 0, height = 0, border = 0;
    bool valid() const { return width > 0 && height > 0; }
};
AreaInset areaInset(const AppState& state, int p, int a);

// Text areas: style 0 is the plain style; 1..4 add bold, italic, underline or strike-out to the
// style bits a slot image's font already has.
std::uint8_t accumulateTextStyle(std::uint8_t current, int styleCode);

// The area's content folder: home/节目/Led<n>/节目<p>/<area name>.
std::filesystem::path areaFolderOf(const AppState& state, const std::filesystem::path& home, int p, int a);

// The background of clocks, dials and timers: unlit olive on the canvas, black (the canvas colour)
// while the preview plays.
QRgb clockBackground(const AppState& state);

// Text area (slots 1, 2, 3, 14, 15). The style bits of `out` accumulate as the style rule asks.
bool renderTextArea(AppState& state, int p, int a, int s, SlotImage& out);

// Graphic-text area (slots 4, 5, 13): the first page of the selected item's picture from the area
// folder, or the placeholder "图文<n>" when the area has no items.
bool renderGraphicTextArea(AppState& state, const std::filesystem::path& home, int p, int a, int s,
                           SlotImage& out, PanelLists* lists = nullptr);

// Digital clock (slots 6, 7, 8). Writes the text shown into AreaTexts.
bool renderClockArea(AppState& state, int p, int a, int s, SlotImage& out);

// Dial (slots 9, 10): the face, then the hands.
bool renderDialArea(AppState& state, int p, int a, int s, SlotImage& out);

// Timer (slot 11). Updates AppState::timerSpan through computeTimerSpan.
bool renderTimerArea(AppState& state, int p, int a, int s, SlotImage& out);

// Animation area (slot 12): the first frame of the selected file's frame strip "fl<i>.bmp", or
// the placeholder "动画1" when the strip is missing.
bool renderAnimationArea(AppState& state, const std::filesystem::path& home, int p, int a, int s,
                         SlotImage& out, PanelLists* lists = nullptr);

// The canvas's renderAreaIntoSlot: renders area (p, a) into AppState::slotImages[s] with the renderer of s.
// Slot codes 0 and above 15 do nothing.
PanelLists renderAreaIntoSlot(AppState& state, const std::filesystem::path& home, int p, int a, int s);

} // namespace brixel
