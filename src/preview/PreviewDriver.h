#pragma once
// The preview: the current screen's programmes played on a surface as the card plays them, one
// tick (1/50 s) per call. Every page of a text, graphic-text or animation area enters with the
// area's effect at the area's speed and stands for its stay; clocks, dials and timers follow the
// local time; the borders flow as the parameter blocks say; a programme gives way when all its
// areas have finished or its fixed play length is over.
//
// The driver owns no timer and no window: the editor calls tick() from a 20 ms timer and shows
// surface(); the command line and the tests call it in a loop.

#include "cardimage/Encoders.h"
#include "model/Project.h"

#include <QDateTime>
#include <QImage>
#include <QRect>
#include <QString>

#include <array>
#include <cstdint>
#include <random>

namespace brixel {
struct AppState;
}

namespace brixel::preview {

inline constexpr int kTicksPerSecond = 50;
inline constexpr int kTickMilliseconds = 20;
// One entry per slot code 1..15, and a sixteenth that belongs to no slot.
inline constexpr int kPreviewSlots = 16;
// Clocks, dials and the timer are drawn again every this many of their ticks ...
inline constexpr int kClockRedrawTicks = 10;
inline constexpr int kDialRedrawTicks = 15;
inline constexpr int kTimerRedrawTicks = 20;
// ... and count as finished when their tick counter passes this.
inline constexpr int kPartAreaTicks = 500;
// A text area's stay unit in ticks, and the animation area's stay: stay * 5 + 5 ticks.
inline constexpr int kTextStayTicks = 25;
inline constexpr int kAnimationStayTicks = 5;
// `wait` of the first five text slots at start, so that their first effect starts at once.
inline constexpr int kNoStay = 65535;

struct PreviewSlotState {
    bool absent = true; // the programme in play has no area of this slot
    bool done = true;   // the slot has finished for the programme in play
    int position = 0;   // the area's position under its programme
    int frame = -1;     // frame of the running effect, -1 between effects; clocks: their tick count
    int page = 1;       // page (or picture) being shown, from 1
    int effectCode = 0; // the effect running
    int wait = 0;       // ticks stood since the last effect ended
    bool operator==(const PreviewSlotState&) const = default;
};

// A slot's content as loaded at the programme change: the page strip and the area's place.
struct PreviewStrip {
    QImage image;
    QRect area; // left, top and the size of one page
};

// "年-月-日 时:分:秒" without leading zeros, as the status bar shows the time during the preview.
QString statusClockText(const QDateTime& time);

class PreviewDriver {
public:
    // `context` is what the card-image encoders need (the home folder, the text box's lines).
    PreviewDriver(AppState& state, cardimage::EncodeContext context);

    // Start: builds the card image of `screen` (the current screen; the parameter blocks and the
    // page counts), resets the slots and counters and makes a black surface of the display's
    // size. `selected` is the tree node selected at start: a screen node plays the programmes in
    // turn, a programme or area node replays its programme.
    void start(const ScreenNode& screen, NodeRef selected);
    // Stop: the surface goes black and shrinks to 1 x 1; the slots keep their `wait`.
    void stop();
    bool running() const { return running_; }

    // One tick: PreviewTick and ProgramTick advance and one step runs. Nothing while stopped.
    void tick();

    // The random effect's choices; without a seed they follow the clock.
    void seed(std::uint32_t value) { random_.seed(value); }

    const QImage& surface() const { return surface_; }
    int previewTick() const { return previewTick_; }
    int programTick() const { return programTick_; }
    int previewProgram() const { return previewProgram_; }
    // s = 1..16
    const PreviewSlotState& slot(int s) const { return slots_[static_cast<std::size_t>(s - 1)]; }
    PreviewSlotState& slot(int s) { return slots_[static_cast<std::size_t>(s - 1)]; }
    const PreviewStrip& strip(int s) const { return strips_[static_cast<std::size_t>(s - 1)]; }

private:
    void step();
    bool programmeGivesWay();
    void changeProgramme();
    void loadSlot(int s, int p, int a);
    void pagedSlot(int s);
    void partSlot(int s, int redrawTicks);
    void drawEntryEffect(int s);
    void drawClock(int s, int a);
    void drawDial(int s, int a);
    void drawTimer(int s, int a);
    void putSlotImage(int s);
    const AreaRecord& areaOf(int s) const;

    AppState& state_;
    cardimage::EncodeContext context_;
    ScreenNode screen_;
    NodeRef selected_;
    bool running_ = false;
    QImage surface_;
    int previewTick_ = -1;
    int programTick_ = 0;
    int previewProgram_ = 0;
    std::array<PreviewSlotState, kPreviewSlots> slots_{};
    std::array<PreviewStrip, kPreviewSlots> strips_{};
    std::mt19937 random_;
};

} // namespace brixel::preview
