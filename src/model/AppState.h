#pragma once
// The program's global state, owned by the main window (or by a command of the command-line tool)
// and passed by reference to every operation.

#include "model/ScreenModel.h"
#include "model/ScreenParams.h"

#include <QDateTime>
#include <QImage>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace brixel {

struct Selection {
    int screenPos = 0;
    int programPos = 0;
    int areaPos = 0; // 0 = no area
    bool operator==(const Selection&) const = default;
};

// Last-used settings shared by the content editors.
struct EditorSettings {
    std::string itemName;     // EditorItemName
    std::uint8_t newItem = 0; // EditorNewItem
    std::uint8_t fontIndex = 255;
    std::uint8_t sizeIndex = 7;
    std::uint8_t styleState = 0;
    std::uint8_t colourIndex = 1;
    std::uint8_t alignment = 0;
    std::uint8_t lineSpacing = 0;
    int pageCount = 0;

    void reset() {
        fontIndex = 255;
        sizeIndex = 7;
        styleState = 0;
        colourIndex = 1;
        alignment = 0;
        lineSpacing = 0;
        pageCount = 0;
    }
};

// One image per slot code, placed on the display.
struct SlotImage {
    QImage image;
    int left = 0;
    int top = 0;
    bool visible = false;
    // Style bits the image's font carries (1 bold, 2 italic, 4 underline, 8 strike-out). A text
    // area's style choice adds to them, so they outlive one rendering.
    std::uint8_t fontStyle = 0;
};

// Whole days, hours, minutes and seconds between now and a timer's target (each a total count),
// kept between renderings. 64-bit: a target decades away has more seconds than 32 bits hold.
struct TimerSpan {
    std::int64_t days = 0;
    std::int64_t hours = 0;
    std::int64_t minutes = 0;
    std::int64_t seconds = 0;
    bool operator==(const TimerSpan&) const = default;
};

inline constexpr int kSlotCount = 15;

struct AppState {
    ScreenParams params;
    ScreenModel model;
    Selection current;
    int currentScreenNo = 0;
    int programCount = 0;

    std::uint8_t sendBusy = 0;
    std::uint8_t previewRunning = 0;
    std::uint8_t treeBusy = 0;
    std::uint8_t screenShrunk = 0;
    std::array<std::uint8_t, 3> viewFresh{1, 0, 0};
    std::uint8_t okFlag = 0;
    int passwordMode = 0;
    int linkState = 0;

    // The card image.
    std::vector<std::uint8_t> programParamBlocks;
    std::vector<std::uint8_t> dataImage;
    std::uint32_t dataLength = 0;
    int pageCount = 0;

    EditorSettings editor;

    // Index = slot code (1..15); 0 is unused.
    std::array<SlotImage, kSlotCount + 1> slotImages;

    TimerSpan timerSpan;

    // The system's font names, in the order their indices are stored in the font records.
    std::vector<std::string> fontList;

    // Local time; tests set it.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

    // Index of "宋体" in the font list, 0 when the list has no entry of exactly that name.
    int songTiIndex() const;

    int displayWidth() const { return params.displayWidth(); }
    int displayHeight() const { return params.displayHeight(); }
};

// Gives the new area at (p, a) its default records (giveAreaDefaults).
void giveAreaDefaults(AppState& state, int p, int a, const std::string& name);

} // namespace brixel
