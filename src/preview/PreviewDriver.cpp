/*
 * Runs the on-screen preview of one screen, one tick at a time. start builds the card's parameter
 * blocks and data image and marks every slot absent and done, so the first tick chooses a
 * programme. Each tick, step first lets the programme give way when all slots are done or its
 * fixed play time has passed. changeProgramme then clears the surface and loads a strip for each
 * area's slot. Paged slots (texts and the animation) wait their stay, then play entry effects page
 * by page; clocks, dials and the timer are re-encoded and blitted at their redraw intervals.
 * Borders are drawn last, over everything. The encoders write into state_.slotImages, which
 * loadSlot and putSlotImage then read.
 */
#include "preview/PreviewDriver.h"

#include "cardimage/CardImageFormat.h"
#include "cardimage/DataImage.h"
#include "cardimage/ParamBlocks.h"
#include "model/AppState.h"
#include "model/Tables.h"
#include "preview/BorderAnimation.h"
#include "preview/Effects.h"
#include "render/DialRenderer.h"
#include "render/LedColours.h"
#include "render/Surface.h"

#include <algorithm>
#include <cstring>

namespace brixel::preview {

namespace {

constexpr QRgb kBlack = 0xFF000000;

// The order in which a step visits the slots of each kind.
constexpr std::array<int, 8> kPagedTextSlots = {1, 2, 3, 4, 5, 13, 14, 15};
// Slot numbers of the parts drawn by partSlot rather than by entry effects.
constexpr std::array<int, 3> kClockSlots = {6, 7, 8};
constexpr std::array<int, 2> kDialSlots = {9, 10};
constexpr int kTimerSlot = 11;
constexpr int kAnimationSlot = 12;
// Slots whose first effect starts without a stay.
constexpr int kLastNoStaySlot = 5;

enum class SlotKind { None, Text, GraphicText, Animation };

// Clocks, dials and the timer map to None, which loadSlot uses to skip them.
SlotKind kindOf(int s) {
    switch (s) {
    case 1:
    case 2:
    case 3:
    case 14:
    case 15:
        return SlotKind::Text;
    case 4:
    case 5:
    case 13:
        return SlotKind::GraphicText;
    case kAnimationSlot:
        return SlotKind::Animation;
    default:
        return SlotKind::None;
    }
}

// Takes its own copy and converts only when needed; a null image is returned as it is.
QImage rgb32(QImage image) {
    if (!image.isNull() && image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    return image;
}

// Unlit dots of a picture strip show as the surface's black.
void unlitToBlack(QImage& image) {
    // Applied to every strip except plain text, so their unlit dots show as the same black as the
    // surface.
    for (int y = 0; y < image.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (!isLit(row[x]))
                row[x] = kBlack;
    }
}

// Copies `src` onto `dst` with its top-left corner at (x, y), cut at the edges of `dst`.
void blit(QImage& dst, int x, int y, const QImage& src) {
    // Only the rows and columns of src that fall on dst are copied; an image wholly off dst copies
    // nothing.
    const QImage s = rgb32(src);
    const QRect to = QRect(x, y, s.width(), s.height()).intersected(dst.rect());
    for (int row = to.top(); row <= to.bottom(); ++row)
        std::memcpy(reinterpret_cast<QRgb*>(dst.scanLine(row)) + to.left(),
                    reinterpret_cast<const QRgb*>(s.constScanLine(row - y)) + (to.left() - x),
                    sizeof(QRgb) * std::size_t(to.width()));
}

QImage blackSurface(int width, int height) {
    // At least 1 x 1, so the surface is never a null image even when the display size is zero.
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    image.fill(kBlack);
    return image;
}

} // namespace

QString statusClockText(const QDateTime& time) {
    const QDate d = time.date();
    const QTime t = time.time();
    // Fields are not zero-padded, so hour 9, minute 5 and second 0 show as 9:5:0.
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(d.year())
        .arg(d.month())
        .arg(d.day())
        .arg(t.hour())
        .arg(t.minute())
        .arg(t.second());
}

PreviewDriver::PreviewDriver(AppState& state, cardimage::EncodeContext context)
    : state_(state), context_(std::move(context)),
      random_(static_cast<std::uint32_t>(QDateTime::currentMSecsSinceEpoch())) {}

void PreviewDriver::start(const ScreenNode& screen, NodeRef selected) {
    state_.previewRunning = 1;
    state_.dataLength = 0;
    // The card image is reset before the parameter blocks and the data image are rebuilt from this
    // screen.
    cardimage::resetCardImage(state_);
    cardimage::buildParameterBlocks(state_, &screen);
    cardimage::buildDataImage(state_, screen, context_);
    screen_ = screen;
    selected_ = selected;
    // Every slot starts absent and done, so the first tick's programmeGivesWay returns true. frame
    // -1 makes the first ++frame yield 0, the start of an effect.
    for (int s = 1; s <= kPreviewSlots; ++s) {
        PreviewSlotState& slot = this->slot(s);
        slot.frame = -1;
        slot.done = true;
        slot.absent = true;
        // The others keep the wait of the last preview.
        if (s <= kLastNoStaySlot)
            slot.wait = kNoStay;
        strips_[static_cast<std::size_t>(s - 1)] = {};
    }
    programTick_ = 0;
    // -1 so that the first tick is previewTick_ 0, which every speed divisor in pagedSlot accepts.
    previewTick_ = -1;
    previewProgram_ = 0;
    running_ = true;
    surface_ = blackSurface(state_.displayWidth(), state_.displayHeight());
}

void PreviewDriver::stop() {
    // A 1 x 1 surface rather than a null one, for the same reason as blackSurface.
    surface_ = blackSurface(1, 1);
    running_ = false;
    state_.previewRunning = 0;
}

void PreviewDriver::tick() {
    if (!running_)
        return;
    ++previewTick_;
    ++programTick_;
    step();
}

void PreviewDriver::step() {
    if (programmeGivesWay())
        changeProgramme();
    // The slot order is fixed, so later slots draw over earlier ones where their areas overlap.
    for (int s : kPagedTextSlots)
        pagedSlot(s);
    for (int s : kClockSlots)
        partSlot(s, kClockRedrawTicks);
    for (int s : kDialSlots)
        partSlot(s, kDialRedrawTicks);
    partSlot(kTimerSlot, kTimerRedrawTicks);
    pagedSlot(kAnimationSlot);
    const int p = previewProgram_;
    // Borders are skipped when no valid programme is playing or the parameter blocks are too short
    // to hold this programme's block.
    if (p >= 1 && p <= std::min(state_.programCount, kMaxPrograms) &&
        state_.programParamBlocks.size() >= cardimage::kBlocksSize)
        animateBorders(surface_, cardimage::blockOf(state_, p), previewTick_);
}

bool PreviewDriver::programmeGivesWay() {
    // By default a programme ends only when every slot, absent ones included, reports done.
    bool change = std::all_of(slots_.begin(), slots_.end(), [](const PreviewSlotState& s) { return s.done; });
    const int p = previewProgram_;
    if (p == 0)
        return change; // the first choice at start is no hand-over
    // A fixed length the card cannot be given (0, or beyond the largest) is not sent, so the
    // programme plays by completion there and here.
    const BorderRecord& header = state_.model.program(std::clamp(p, 1, kMaxPrograms)).header;
    const int seconds = header.playSeconds();
    // A fixed length ignores completion. For example, with 5 seconds it gives way on the first
    // tick where programTick_ exceeds 5 * kTicksPerSecond, whether or not its areas have finished.
    const bool fixedLength = p <= std::min(state_.programCount, kMaxPrograms) && header.playMode() == 1 &&
                             seconds >= 1 && seconds <= cardimage::kMaxPlaySeconds;
    if (fixedLength)
        change = programTick_ > seconds * kTicksPerSecond;
    // A programme that gives way starts its successor's count afresh, whether it was cut or all
    // its areas finished: else a fixed-length programme after one that finished would be cut at
    // once.
    if (change)
        programTick_ = 0;
    return change;
}

void PreviewDriver::changeProgramme() {
    // The old programme's pixels and slots are cleared before the new one's areas mark their slots
    // present.
    surface_.fill(kBlack);
    for (PreviewSlotState& s : slots_)
        s.absent = true;
    const int count = state_.programCount;
    // At level 0 the programmes play in turn, wrapping past count back to 1; otherwise the
    // selected programme repeats.
    if (selected_.level() == 0) {
        ++previewProgram_;
        if (previewProgram_ < 1 || previewProgram_ > count)
            previewProgram_ = 1;
    } else {
        previewProgram_ = selected_.program;
    }
    const int p = previewProgram_;
    // When the chosen programme is out of range, every slot stays absent, so the next tick tries
    // again.
    if (p < 1 || p > count || p > kMaxPrograms || p > static_cast<int>(screen_.programs.size()))
        return;
    const int areas =
        std::min(static_cast<int>(screen_.programs[static_cast<std::size_t>(p - 1)].areas.size()), kMaxAreas);
    for (int a = 1; a <= areas; ++a) {
        // The area's name decides its slot; names without a slot are skipped. When two areas map
        // to one slot, the later area wins.
        const int s = slotCode(state_.model.name(p, a));
        if (s < 1 || s > kSlotCount)
            continue;
        PreviewSlotState& slot = this->slot(s);
        slot.absent = false;
        slot.done = false;
        slot.page = 1;
        slot.position = a;
        loadSlot(s, p, a);
    }
}

// The encoder writes the slot's picture into state_.slotImages[s]. Its corner and the encoded page
// size give the strip's area on the surface. slotImages is indexed by s and strips_ by s - 1.
void PreviewDriver::loadSlot(int s, int p, int a) {
    cardimage::Encoded encoded;
    switch (kindOf(s)) {
    case SlotKind::Text:
        encoded = cardimage::encodeText(state_, p, a, s, context_);
        break;
    case SlotKind::GraphicText:
        encoded = cardimage::encodeGraphicText(state_, p, a, s, context_);
        break;
    case SlotKind::Animation:
        encoded = cardimage::encodeAnimation(state_, p, a, s, context_);
        break;
    case SlotKind::None:
        return; // clocks, dials and the timer are drawn as they tick
    }
    const SlotImage& image = state_.slotImages[static_cast<std::size_t>(s)];
    PreviewStrip& strip = strips_[static_cast<std::size_t>(s - 1)];
    strip.image = rgb32(image.image);
    strip.area = QRect(image.left, image.top, encoded.page.width(), encoded.page.height());
    if (kindOf(s) != SlotKind::Text)
        unlitToBlack(strip.image);
}

const AreaRecord& PreviewDriver::areaOf(int s) const {
    return state_.model.area(previewProgram_, std::clamp(slot(s).position, 1, kMaxAreas));
}

void PreviewDriver::pagedSlot(int s) {
    PreviewSlotState& slot = this->slot(s);
    if (slot.absent) {
        slot.done = true;
        return;
    }
    const AreaRecord& area = areaOf(s);
    // The animation waits one extra kAnimationStayTicks on top of its stay; texts wait stay *
    // kTextStayTicks. Slots up to kLastNoStaySlot enter their first page without this wait,
    // because start sets wait to kNoStay.
    const int stay = s == kAnimationSlot ? area.stay() * kAnimationStayTicks + kAnimationStayTicks
                                         : area.stay() * kTextStayTicks;
    if (slot.wait < stay) {
        ++slot.wait;
        return;
    }
    // Speed thins the frames: speeds 0..2 draw every tick, 3..5 every second tick, and so on.
    if (previewTick_ % (area.speed() / 3 + 1) != 0)
        return;
    // Pages 1..variant() are played; reaching page variant() + 1 marks the slot done and rewinds
    // it for the next round.
    if (slot.page == area.variant() + 1) {
        slot.done = true;
        slot.page = 1;
        return;
    }
    // The effect is read only at frame 0, so a page plays one effect throughout, and a random
    // choice made on the first frame holds until the page ends.
    if (++slot.frame == 0)
        slot.effectCode = area.effect();
    drawEntryEffect(s);
    // drawEntryEffect sets frame to -1 after the last frame; the next page then waits its stay
    // before its effect starts.
    if (slot.frame == -1) {
        slot.wait = 0;
        ++slot.page;
    }
}

void PreviewDriver::drawEntryEffect(int s) {
    PreviewSlotState& slot = this->slot(s);
    // The chosen code replaces kRandomEffect in the slot, so later frames of the page reuse it,
    // and the next page's frame 0 draws a fresh choice.
    if (slot.effectCode == kRandomEffect)
        slot.effectCode =
            kFirstRandomChoice +
            static_cast<int>(random_() % std::uint32_t(kLastRandomChoice - kFirstRandomChoice + 1));
    const PreviewStrip& strip = strips_[static_cast<std::size_t>(s - 1)];
    if (drawEffectFrame(surface_, strip.area, strip.image, slot.page, slot.effectCode, slot.frame))
        slot.frame = -1;
}

void PreviewDriver::partSlot(int s, int redrawTicks) {
    PreviewSlotState& slot = this->slot(s);
    if (slot.absent) {
        slot.done = true;
        return;
    }
    ++slot.frame;
    // Starting from frame -1, the first tick gives frame 0, so the part is drawn at once and then
    // every redrawTicks ticks.
    if (slot.frame % redrawTicks == 0) {
        const int a = std::clamp(slot.position, 1, kMaxAreas);
        if (redrawTicks == kClockRedrawTicks)
            drawClock(s, a);
        else if (redrawTicks == kDialRedrawTicks)
            drawDial(s, a);
        else
            drawTimer(s, a);
    }
    // After kPartAreaTicks the part reports done but keeps drawing while the programme lasts;
    // frame restarts from 0.
    if (slot.frame > kPartAreaTicks) {
        slot.done = true;
        slot.frame = 0;
    }
}

void PreviewDriver::putSlotImage(int s) {
    const SlotImage& image = state_.slotImages[static_cast<std::size_t>(s)];
    blit(surface_, image.left, image.top, image.image);
}

void PreviewDriver::drawClock(int s, int a) {
    cardimage::encodeClock(state_, previewProgram_, a, s, context_);
    putSlotImage(s);
}

void PreviewDriver::drawDial(int s, int a) {
    cardimage::encodeDial(state_, previewProgram_, a, s, context_);
    SlotImage& image = state_.slotImages[static_cast<std::size_t>(s)];
    // The hands, on the face the encoder drew without them, by the slot image's own geometry.
    Surface face(rgb32(image.image));
    // The geometry is taken from the face the encoder produced, so the hands fit its actual size.
    const DialGeometry g = dialGeometry(face.width(), face.height(), 0);
    // The hands show the current time in the area's LED colour.
    drawDialHands(face, g, ledColour(state_.model.area(previewProgram_, a).colour()), state_.now().time());
    // The drawn face replaces the slot image, so putSlotImage blits the dial with its hands.
    image.image = face.takeImage();
    putSlotImage(s);
}

void PreviewDriver::drawTimer(int s, int a) {
    cardimage::encodeTimer(state_, previewProgram_, a, s, context_);
    putSlotImage(s);
}

} // namespace brixel::preview
