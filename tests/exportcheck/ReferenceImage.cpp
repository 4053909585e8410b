/*
 * Builds, separately from the export, the bytes a led.jm file should hold for one screen: a
 * parameter block per programme and the packed data image. Builder copies the screen's params and
 * model into its own AppState with a fixed clock. run writes every parameter block first and only
 * then the data, because the data encoders read the part records the first pass left in the blocks
 * and then patch them. Each area is drawn into a Slot image by an encoder chosen from its name,
 * and the page or part packers turn that image into bit planes appended to out_.data while
 * dataLength grows up to the model's limit.
 */
#include "exportcheck/ReferenceImage.h"

#include "base/AtomicFile.h"
#include "base/Bmp.h"
#include "base/Gb18030.h"
#include "base/Text.h"
#include "model/AppState.h"
#include "model/Paths.h"
#include "model/Tables.h"
#include "render/ClockRenderer.h"
#include "render/DialRenderer.h"
#include "render/Fonts.h"
#include "render/Surface.h"
#include "render/TimerRenderer.h"

#include <algorithm>
#include <array>
#include <optional>

namespace brixel::xcheck {
namespace fs = std::filesystem;

namespace {

// Speed byte for each speed index 0 to 15; kFrameTimes below serves the same purpose for animation
// frames.
constexpr std::array<int, 16> kSpeedValues = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 19, 24, 30, 40};
constexpr std::array<int, 16> kFrameTimes = {4,  8,  12,  16,  20,  30,  40,  50,
                                             60, 80, 100, 120, 140, 160, 200, 250};

constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kRed = 0xFFFF0000;

// Colour index 0 green, 1 red, 2 yellow, 3 red.
QRgb colourOfIndex(int index) {
    // Every index other than 0 and 2 falls to red, so out-of-range colour bytes such as 9 or 255
    // still draw in red.
    switch (index) {
    case 0:
        return 0xFF008000;
    case 2:
        return 0xFFFFFF00;
    default:
        return kRed;
    }
}

// Exact olive (128, 128, 0) is always unlit. In one-colour mode the red channel decides for any
// plane; in two-colour mode the red plane reads red and the green plane reads green. E.g. yellow
// lights both planes, kFaintGreen (0, 1, 0) lights only green, and kAlmostOlive (128, 128, 1)
// lights both, because it is not exact olive.
bool dotLit(QRgb pixel, bool redPlane, bool twoColour) {
    if (qRed(pixel) == 128 && qGreen(pixel) == 128 && qBlue(pixel) == 0)
        return false; // the unlit olive
    if (!twoColour || redPlane)
        return qRed(pixel) != 0;
    return qGreen(pixel) != 0;
}

// Rows are padded to whole 32-bit words: width 64 gives 8 bytes, width 65 gives 12.
int rowBytes(int width) {
    return 4 * ((width + 31) / 32);
}

// Big-endian 16-bit store: 300 becomes 0x01 0x2C; only the low 16 bits of value are kept.
void put16(std::uint8_t* at, int value) {
    at[0] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
    at[1] = static_cast<std::uint8_t>(value & 0xFF);
}

int get16(const std::uint8_t* at) {
    return at[0] * 256 + at[1];
}

// A plain substring test, so a name matches wherever the word appears in it.
bool contains(const std::string& name, const char* word) {
    return name.find(word) != std::string::npos;
}

// Pages after the per-area caps: one plane at most 327680 bytes, then at most 250 pages.
int capPages(int pages, int width, int height) {
    const long long perPage = static_cast<long long>(rowBytes(width)) * height;
    if (perPage > 0 && perPage * pages > kPlaneCap)
        pages = static_cast<int>(kPlaneCap / perPage);
    if (pages > kPageCap)
        pages = kPageCap;
    return pages;
}

QString qs(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// A pixel-for-pixel copy of the source's columns 0..w-1 and rows 0..h-1 to (x, 0); whatever falls
// outside either picture is left alone.
void copyColumns(QImage& target, int x, const QImage& source, int w, int h) {
    // Rows stop at the bottom of either picture, and columns outside the target or the source are
    // skipped, so a negative x or a source narrower than w never reads or writes outside either
    // image.
    for (int row = 0; row < h; ++row) {
        if (row >= target.height() || row >= source.height())
            break;
        for (int col = 0; col < w; ++col) {
            const int tx = x + col;
            if (tx < 0 || tx >= target.width() || col >= source.width())
                continue;
            target.setPixel(tx, row, source.pixel(col, row));
        }
    }
}

// Returns a null QImage when either side is zero or negative; otherwise an image of that size
// filled black.
QImage blackImage(int width, int height) {
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    image.fill(kBlack);
    if (width <= 0 || height <= 0)
        return QImage(); // nothing to hold
    return image;
}

// Keeps the left `width` columns.
QImage cutWidth(const QImage& image, int width) {
    if (width <= 0)
        return QImage();
    // Columns past the source's width stay black: cutting a 100-wide image to 128 leaves 28 black
    // columns on the right.
    QImage cut = blackImage(width, image.height());
    copyColumns(cut, 0, image, std::min(width, image.width()), image.height());
    return cut;
}

// exists reports whether the file could be read at all; its lines are decoded from GB before
// splitting.
std::vector<std::string> fileLines(const fs::path& file, bool& exists) {
    std::string bytes;
    exists = readFile(file, bytes);
    if (!exists)
        return {};
    return splitLines(fromGb(bytes));
}

// Holds one build: the copied state, the model code with its data limit, the output being filled,
// and one Slot per slot code, kept for the whole build so later programmes reuse a slot's kept
// style.
class Builder {
public:
    // now is captured by value, so every clock, dial and timer in the build draws the same moment.
    // Two-colour mode means colourMode 1; any other value packs one plane.
    Builder(const ReferenceScreen& screen, const QDateTime& now) : screen_(screen) {
        state_.params = screen.params;
        state_.model = screen.model;
        state_.currentScreenNo = screen.params.screenNo;
        state_.fontList = systemFontList();
        state_.now = [now] { return now; };
        twoColour_ = screen.params.colourMode == 1;
        code_ = modelCodeOf(screen.params.modelIndex);
        limit_ = referenceDataLimit(code_);
        displayWidth_ = screen.params.displayWidth();
        displayHeight_ = screen.params.displayHeight();
    }

    ReferenceImage run() {
        out_.programCount = static_cast<int>(screen_.areaCounts.size());
        // The data buffer is filled with 0xFF before anything is packed.
        out_.data.assign(kImageBufferSize, 0xFF);
        // A programme count outside 1 to 16 returns with no blocks and no data packed.
        if (out_.programCount < 1 || out_.programCount > 16)
            return out_;
        // Blocks start as 0xFF, which later code reads as an absent record: clock parts and the
        // timer's fixed part are packed only where their first byte is no longer 0xFF.
        out_.blocks.assign(static_cast<std::size_t>(out_.programCount) * kBlockSize, 0xFF);
        for (int p = 1; p <= out_.programCount; ++p)
            parameterBlock(p);
        for (int p = 1; p <= out_.programCount; ++p)
            programmeData(p);
        return out_;
    }

private:
    // One area's drawn picture and where it sits on the display; pageWidth and pageHeight split
    // the picture into pages for pagePacker.
    struct Slot {
        QImage image;
        int left = 0;
        int top = 0;
        int pageWidth = 0;
        int pageHeight = 0;
        std::uint8_t style =
            0; // font style bits kept with the slot (1 bold, 2 italic, 4 underline, 8 strike)
    };

    std::uint8_t* block(int p) { return out_.blocks.data() + static_cast<std::size_t>(p - 1) * kBlockSize; }
    int areaCount(int p) const { return screen_.areaCounts[static_cast<std::size_t>(p - 1)]; }
    ScreenModel& model() { return state_.model; }

    // ---- parameter blocks ----

    void borderRecord(std::uint8_t* at, const BorderRecord& border, int top, int height, int left,
                      int right) {
        // Writes a 13-byte border record: pattern, top, height less the pattern's width, left,
        // right, colour, speed byte, motion and step + 1. The colour byte is 0xFF in one-colour
        // mode and for patterns 27 and up. Callers only pass patterns below 45, which index
        // BorderWidthTable.
        const int pattern = border.pattern();
        at[0] = static_cast<std::uint8_t>(pattern);
        put16(at + 1, top);
        put16(at + 3, height - BorderWidthTable[static_cast<std::size_t>(pattern)]);
        put16(at + 5, left);
        put16(at + 7, right);
        at[9] = (!twoColour_ || pattern >= 27) ? 0xFF : border.colour();
        at[10] = static_cast<std::uint8_t>(kSpeedValues[border.speed()]);
        at[11] = border.motion();
        at[12] = static_cast<std::uint8_t>(border.step() + 1);
    }

    // Bytes 1-8: the area's rectangle, or the one inside its own border.
    void rectangleInsideBorder(std::uint8_t* at, const AreaRecord& r, const BorderRecord& border) {
        // Below 45 the rectangle shrinks by the border width on every side: top 0, height 32, left
        // 64, right 127 with width 2 give 2, 28, 66 and 125. Otherwise bytes 1 to 8 of the area
        // record are copied as they are.
        if (border.pattern() < 45) {
            const int w = BorderWidthTable[border.pattern()];
            put16(at + 1, r.top() + w);
            put16(at + 3, r.height() - 2 * w);
            put16(at + 5, r.left() + w);
            put16(at + 7, r.right() - w);
        } else {
            for (int i = 1; i <= 8; ++i)
                at[i] = r.b[static_cast<std::size_t>(i)];
        }
    }

    // In one-colour mode the card gets 0xFF in place of any colour index.
    std::uint8_t colourByte(std::uint8_t index) const { return twoColour_ ? index : 0xFF; }

    void parameterBlock(int p) {
        std::uint8_t* b = block(p);
        const BorderRecord& header = model().program(p).header;
        // The programme header border spans the whole display: rows 0 to displayHeight_ and
        // columns 0 to displayWidth_ - 1.
        if (header.pattern() < 45)
            borderRecord(b + 352, header, 0, displayHeight_, 0, displayWidth_ - 1);
        // The play time goes in only for play mode 1 with 1 to 50000 seconds; otherwise bytes 283
        // and 284 stay 0xFF.
        if (header.playMode() == 1 && header.playSeconds() >= 1 && header.playSeconds() <= 50000)
            put16(b + 283, header.playSeconds());

        const int n = areaCount(p);
        if (n == 0)
            return;
        // k numbers the area records in pass order (texts, then graphic-texts, then the
        // animation), not in area order: with "图文1" as area 1 and "文本1" as area 2, the text takes
        // record 1 at byte 0 and the graphic-text record 2 at byte 16. programmeData counts k the
        // same way to write page counts.
        int k = 0;
        const std::vector<std::vector<const char*>> passes = {
            {"文本1", "文本2", "文本3", "文本4", "文本5"}, {"图文1", "图文2", "图文3"}, {"动画1"}};
        for (const auto& pass : passes) {
            for (int a = 1; a <= n; ++a) {
                const std::string& name = model().name(p, a);
                // An area that matches none of this pass's words is skipped here; a name matching
                // words of two passes gets a record in each.
                if (std::none_of(pass.begin(), pass.end(), [&](const char* w) { return contains(name, w); }))
                    continue;
                ++k;
                AreaRecord& r = model().area(p, a);
                std::uint8_t* rec = b + 16 * (k - 1);
                // Bytes 1 to 12 come from the area record; byte 0 is left for the page count that
                // programmeData writes.
                for (int i = 1; i <= 12; ++i)
                    rec[i] = r.b[static_cast<std::size_t>(i)];
                if (contains(name, "动画1")) {
                    // The model copy's effect is set to 4 for the animation, while its record gets
                    // effect byte 3 and a frame time picked by speed index.
                    r.setEffect(4);
                    rec[10] = 3;
                    rec[11] = static_cast<std::uint8_t>(kFrameTimes[r.speed()]);
                } else {
                    const int effect = r.effect();
                    // Effects 1 to 36 are stored less one and anything else becomes 50: effect 5
                    // gives 4, and both 0 and 200 give 50.
                    rec[10] = static_cast<std::uint8_t>(effect >= 1 && effect <= 36 ? effect - 1 : 50);
                    rec[11] = static_cast<std::uint8_t>(kSpeedValues[r.speed()]);
                }
                rec[9] = colourByte(r.colour());
                // Byte 13 is written only for model codes 66 and 82; other models keep 0xFF there.
                if (code_ == 66 || code_ == 82)
                    rec[13] = r.clearEffect();
                const BorderRecord& border = model().areaBorder(p, a);
                // A bordered area gets a border record at 368 + 16 (k - 1), and its own record is
                // narrowed to the inside of the border.
                if (border.pattern() < 45) {
                    borderRecord(b + 368 + 16 * (k - 1), border, r.top(), r.height(), r.left(), r.right());
                    rectangleInsideBorder(rec, r, border);
                }
            }
        }

        // Clock, dial and timer areas have fixed record places instead of pass-ordered ones, so
        // they are handled in a second loop.
        for (int a = 1; a <= n; ++a) {
            const std::string& name = model().name(p, a);
            const AreaRecord& r = model().area(p, a);
            const FontRecord& f = model().font(p, a);
            const BorderRecord& border = model().areaBorder(p, a);
            // The first match wins: an area named with a clock word is never also a dial, and a
            // timer must match neither.
            const int clock = contains(name, "时钟1")   ? 1
                              : contains(name, "时钟2") ? 2
                              : contains(name, "时钟3") ? 3
                                                        : 0;
            const int dial = clock ? 0 : contains(name, "表盘1") ? 1 : contains(name, "表盘2") ? 2 : 0;
            const bool timer = !clock && !dial && contains(name, "计时1");
            if (clock) {
                // Clocks 1 to 3 start at bytes 80, 128 and 176; each holds three 16-byte part
                // records for date, weekday and time.
                std::uint8_t* d = b + 80 + 48 * (clock - 1);
                const int size = f.sizeIndex() + 8;
                // The date part needs variant below 15 and selector bit 1; its first byte is 0x31
                // + variant, so variant 2 gives 0x33. The weekday needs byte 12 below 2 and bit 2,
                // the time byte 13 below 4 and bit 4. A skipped part keeps its 0xFF bytes, which
                // programmeData reads as absent.
                if (r.variant() < 15 && (r.selector() & 1)) {
                    d[0] = static_cast<std::uint8_t>(0x31 + r.variant());
                    d[9] = colourByte(r.b[9]);
                    d[10] = static_cast<std::uint8_t>(size);
                }
                if (r.b[12] < 2 && (r.selector() & 2)) {
                    d[16] = static_cast<std::uint8_t>(0x41 + r.b[12]);
                    d[16 + 9] = colourByte(r.b[10]);
                    d[16 + 10] = static_cast<std::uint8_t>(size);
                }
                if (r.b[13] < 4 && (r.selector() & 4)) {
                    d[32] = static_cast<std::uint8_t>(0x51 + r.b[13]);
                    d[32 + 9] = colourByte(r.b[11]);
                    d[32 + 10] = static_cast<std::uint8_t>(size);
                }
                if (border.pattern() < 45)
                    borderRecord(b + 448 + 16 * (clock - 1), border, r.top(), r.height(), r.left(),
                                 r.right());
            } else if (dial) {
                // Dial 1's face record is at 288 and dial 2's at 304; the first byte is 1 and
                // bytes 1 to 8 are the area's rectangle, with byte 9 replaced by the colour byte.
                std::uint8_t* face = b + 288 + 16 * (dial - 1);
                face[0] = 1;
                for (int i = 1; i <= 9; ++i)
                    face[i] = r.b[static_cast<std::size_t>(i)];
                face[9] = colourByte(r.b[9]);
                // The dial's date and weekday records sit at 224 and 240 for dial 1, or at 256 and
                // 272 for dial 2; dialEncoder later reads their sizes and colours back from these
                // same bytes.
                std::uint8_t* date = b + (dial == 1 ? 224 : 256);
                std::uint8_t* week = b + (dial == 1 ? 240 : 272);
                if (r.variant() < 15) {
                    date[0] = static_cast<std::uint8_t>(0x31 + r.variant());
                    date[9] = colourByte(r.b[11]);
                    date[10] = static_cast<std::uint8_t>(r.b[13] + 8);
                }
                if (r.selector() & 0x20) {
                    // The weekday part is present under selector bit 0x20; bit 0x10 picks form
                    // 'B', otherwise 'A'.
                    week[0] = (r.selector() & 0x10) ? 'B' : 'A';
                    week[9] = colourByte(r.b[12]);
                    week[10] = static_cast<std::uint8_t>(r.b[14] + 8);
                }
                if (border.pattern() < 45) {
                    borderRecord(b + 496 + 16 * (dial - 1), border, r.top(), r.height(), r.left(), r.right());
                    // With a border, the face's rectangle bytes are replaced by the area inside
                    // that border.
                    rectangleInsideBorder(face, r, border);
                }
            } else if (timer) {
                // Effect 85 turns on the timer's fixed-text part at byte 320 with the area's
                // colour.
                if (r.effect() == 85) {
                    b[320] = 1;
                    b[329] = colourByte(r.colour());
                }
                // Target year (two digits), month, day, hour, minute, second from the text
                // "YYYY-MM-DD" + "HH:MM:SS".
                const std::string gb = toGb(model().text(p, a));
                // The text is read as "YYYY-MM-DD" followed directly by "HH:MM:SS", 18 GB bytes,
                // at 1-based positions 3, 6, 9, 11, 14 and 17; each pair becomes first digit × 10
                // + second, so "07" gives 7.
                if (gb.size() >= 18) {
                    auto two = [&](int first) { // 1-based character position
                        return static_cast<std::uint8_t>((gb[static_cast<std::size_t>(first - 1)] - '0') *
                                                             10 +
                                                         (gb[static_cast<std::size_t>(first)] - '0'));
                    };
                    b[330] = two(3);
                    b[331] = two(6);
                    b[332] = two(9);
                    b[333] = two(11);
                    b[334] = two(14);
                    b[335] = two(17);
                }
                // The counting part is present when the variant's low four bits are non-zero, and
                // those bits are kept in byte 347.
                if (r.variant() & 0x0F) {
                    b[336] = 1;
                    b[345] = colourByte(r.colour());
                    b[346] = static_cast<std::uint8_t>(f.sizeIndex() + 8);
                    b[347] = static_cast<std::uint8_t>(r.variant() & 0x0F);
                }
                if (border.pattern() < 45)
                    borderRecord(b + 528, border, r.top(), r.height(), r.left(), r.right());
            }
        }
    }

    // ---- data image ----

    void programmeData(int p) {
        // Packs each programme's data in the same pass order as parameterBlock, so the k counted
        // here matches the record whose first byte takes the page count; clocks, dials and timers
        // follow.
        const int n = areaCount(p);
        int k = 0;
        const std::vector<std::vector<const char*>> passes = {
            {"文本1", "文本2", "文本3", "文本4", "文本5"}, {"图文1", "图文2", "图文3"}, {"动画1"}};
        for (std::size_t pass = 0; pass < passes.size(); ++pass) {
            for (int a = 1; a <= n; ++a) {
                const std::string& name = model().name(p, a);
                if (std::none_of(passes[pass].begin(), passes[pass].end(),
                                 [&](const char* w) { return contains(name, w); }))
                    continue;
                ++k;
                // slotCode maps the area's name to its slot; slots 6 to 8 serve the clocks, 9 and
                // 10 the dials and 11 the timer below.
                const int s = slotCode(name);
                Slot& slot = slots_[static_cast<std::size_t>(s)];
                if (pass == 0)
                    textEncoder(p, a, slot);
                else if (pass == 1)
                    graphicTextEncoder(p, a, slot);
                else
                    animationEncoder(p, a, slot);
                // Each area's span of the data image is recorded from its start offset here to
                // dataLength after packing.
                ReferenceArea info{p, name, dataLength(), 0, 0};
                pagePacker(slot);
                info.dataEnd = dataLength();
                info.pages = pageCount_;
                out_.areas.push_back(info);
                // The page count that was actually packed goes into record byte 0 and into the
                // model copy's variant, so an area cut by the data limit reports fewer pages.
                block(p)[16 * (k - 1)] = static_cast<std::uint8_t>(pageCount_);
                model().area(p, a).setVariant(static_cast<std::uint8_t>(pageCount_));
            }
        }
        for (int a = 1; a <= n; ++a) {
            const std::string& name = model().name(p, a);
            const int clock = contains(name, "时钟1")   ? 1
                              : contains(name, "时钟2") ? 2
                              : contains(name, "时钟3") ? 3
                                                        : 0;
            const int dial = clock ? 0 : contains(name, "表盘1") ? 1 : contains(name, "表盘2") ? 2 : 0;
            const bool timer = !clock && !dial && contains(name, "计时1");
            // Clocks and timers pack parts rather than pages, so their entry keeps pages -1; dials
            // overwrite it with their page count.
            ReferenceArea info{p, name, dataLength(), 0, -1};
            if (clock) {
                Slot& slot = slots_[static_cast<std::size_t>(5 + clock)];
                clockEncoder(p, a, clock, slot);
                const int base = 80 + 48 * (clock - 1);
                // Only part records no longer 0xFF are packed, in date, weekday, time order, each
                // at the rectangle clockEncoder wrote into it.
                for (int part = 0; part < 3; ++part)
                    if (block(p)[base + 16 * part] != 0xFF)
                        partPacker(slot, block(p) + base + 16 * part);
            } else if (dial) {
                Slot& slot = slots_[static_cast<std::size_t>(8 + dial)];
                dialEncoder(p, a, dial, slot);
                pagePacker(slot);
                info.pages = pageCount_;
            } else if (timer) {
                Slot& slot = slots_[11];
                timerEncoder(p, a, slot);
                // The timer packs its fixed text when byte 320 is 1 and its count when byte 336's
                // low four bits are non-zero.
                if (block(p)[320] == 1)
                    partPacker(slot, block(p) + 320);
                if (block(p)[336] & 0x0F)
                    partPacker(slot, block(p) + 336);
            } else {
                continue;
            }
            info.dataEnd = dataLength();
            out_.areas.push_back(info);
        }
    }

    std::uint32_t dataLength() const { return out_.dataLength; }

    int ownBorder(int p, int a) { return borderWidth(model().areaBorder(p, a).pattern()); }

    // Puts the slot inside the area's own border: left 64, top 0, width 64, height 32 with border
    // width 2 give 66, 2, 60 and 28. Small or damaged areas can end with zero or negative page
    // sizes.
    void placeInside(int p, int a, Slot& slot) {
        const AreaRecord& r = model().area(p, a);
        const int b = ownBorder(p, a);
        slot.left = r.left() + b;
        slot.top = r.top() + b;
        slot.pageWidth = r.width() - 2 * b;
        slot.pageHeight = r.height() - 2 * b;
    }

    void textEncoder(int p, int a, Slot& slot) {
        placeInside(p, a, slot);
        const int W = slot.pageWidth, H = slot.pageHeight;
        const AreaRecord& r = model().area(p, a);
        const FontRecord& f = model().font(p, a);
        // Style 0 clears the kept style bits, 1 to 4 add a bit to them, and any other value leaves
        // them as they were; because slots outlive an area, a bold area followed by an italic one
        // in the same slot draws with bits 3.
        switch (f.style()) {
        case 0:
            slot.style = 0;
            break;
        case 1:
            slot.style |= 1;
            break;
        case 2:
            slot.style |= 2;
            break;
        case 3:
            slot.style |= 4;
            break;
        case 4:
            slot.style |= 8;
            break;
        default:
            break;
        }
        // The text area's font size is 5 + sizeIndex, smaller than the 8 + sizeIndex of clocks,
        // dials and timers.
        const QFont font = ledFont(fontFamilyAt(state_, f.fontIndex()), 5 + f.sizeIndex(), slot.style);
        const std::vector<std::string> lines = splitLines(model().text(p, a));
        // Drawn first on a 102400-wide surface so long lines are not clipped before the width is
        // known.
        Surface wide(102400, H);
        wide.setFont(font);
        wide.setFontColour(colourOfIndex(r.colour()));
        int maxWidth = 0;
        if (!lines.empty()) {
            // All lines use the first line's height and are centred as a block: H 16 with two
            // 12-high lines gives y0 = (16 − 24) / 2 = −4. Lines starting at or below the bottom
            // are not drawn.
            const int h = textExtent(font, qs(lines[0])).height();
            const int total = static_cast<int>(lines.size()) * h;
            const int y0 = (H - total) / 2;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                const QString line = qs(lines[i]);
                maxWidth = std::max(maxWidth, textExtent(font, line).width());
                const int y = y0 + static_cast<int>(i) * h;
                if (y >= H)
                    continue;
                wide.textOut(0, y, line);
            }
        }
        // One page per W columns of the widest line, rounded up: 130 columns in W 64 give 3 pages;
        // empty text gives 0 pages.
        int pages = (maxWidth + W - 1) / W;
        pages = capPages(pages, W, H);
        slot.image = cutWidth(wide.image(), W * pages);
        pageCount_ = pages;
    }

    void graphicTextEncoder(int p, int a, Slot& slot) {
        placeInside(p, a, slot);
        const int W = slot.pageWidth, H = slot.pageHeight;
        // The strip holds up to 250 pages but never more than 102400 columns.
        QImage strip = blackImage(W * 250 < 102400 ? W * 250 : 102400, H);
        const std::string gb = toGb(model().text(p, a));
        // Text that is empty or not a whole number of five-byte GB items draws a red placeholder
        // and counts as one page.
        if (gb.empty() || gb.size() % 5 != 0) {
            Surface placeholder(W, H);
            placeholder.setFont(ledFont(kSongTi, 12));
            placeholder.setFontColour(kRed);
            const QString text = QString::fromUtf8("图文");
            placeholder.textOut(0, (H - placeholder.textExtent(text).height()) / 2, text);
            slot.image = placeholder.image();
            pageCount_ = 1;
            return;
        }
        const fs::path folder = areaFolder(screen_.home, screen_.params.screenNo, p, model().name(p, a));
        int x = 0, pages = 0;
        // At most nine items of five bytes are read; an item is used only if it holds one of the
        // four words and its picture exists and loads.
        for (std::size_t start = 0; start < gb.size() && start < 45; start += 5) {
            const std::string item = fromGb(gb.substr(start, 5));
            if (!contains(item, "文字") && !contains(item, "图片") && !contains(item, "表格") &&
                !contains(item, "字幕"))
                continue;
            const fs::path file = folder / (item + ".bmp");
            std::error_code ec;
            if (!fs::exists(file, ec))
                continue;
            const QImage picture = loadBmp(file);
            if (picture.isNull())
                continue;
            const int w = picture.width();
            // Pictures are laid side by side from x, and each adds its width in pages rounded up,
            // so a 128-wide picture in W 64 adds 2 pages and a 70-wide one also adds 2.
            copyColumns(strip, x, picture, w, H);
            x += w;
            pages += (w + W - 1) / W;
            pages = capPages(pages, W, H);
        }
        slot.image = cutWidth(strip, W * pages);
        pageCount_ = pages;
    }

    void animationEncoder(int p, int a, Slot& slot) {
        placeInside(p, a, slot);
        const int W = slot.pageWidth, H = slot.pageHeight;
        QImage strip = blackImage(W * 100 < 102400 ? W * 100 : 102400, H);
        const fs::path folder = areaFolder(screen_.home, screen_.params.screenNo, p, model().name(p, a));
        bool listExists = false;
        const std::vector<std::string> lines = fileLines(folder / (model().name(p, a) + ".lis"), listExists);
        // Without a list file the placeholder is drawn into the full-width strip and the area
        // counts as one page.
        if (!listExists) {
            Surface surface(std::move(strip));
            surface.setFont(ledFont(kSongTi, 12));
            surface.setFontColour(kRed);
            const QString text = QString::fromUtf8("动画1");
            surface.textOut(ownBorder(p, a), (H - surface.textExtent(text).height()) / 2, text);
            slot.image = surface.image();
            pageCount_ = 1;
            return;
        }
        const int n = static_cast<int>(lines.size());
        int pages = 0;
        // Only lists of 1 to 10 lines are used; line k stands for frame file "fl" k ".bmp", and
        // each frame adds whole pages only, so a 100-wide frame in W 64 adds 1.
        if (n >= 1 && n <= 10) {
            int x = 0;
            for (int k = 0; k < n; ++k) {
                const fs::path file = folder / ("fl" + std::to_string(k) + ".bmp");
                std::error_code ec;
                if (!fs::exists(file, ec))
                    continue;
                const QImage picture = loadBmp(file);
                if (picture.isNull())
                    continue;
                const int w = picture.width();
                copyColumns(strip, x, picture, w, H);
                x += w;
                pages += w / W;
                pages = capPages(pages, W, H);
            }
        }
        // With no pages the uncut strip is kept, but pagePacker packs nothing for 0 pages.
        slot.image = pages > 0 ? cutWidth(strip, W * pages) : strip;
        pageCount_ = pages;
    }

    void clockEncoder(int p, int a, int clock, Slot& slot) {
        const AreaRecord& r = model().area(p, a);
        // A clock is drawn over its whole area: its own border is not taken off, unlike the other
        // encoders.
        slot.left = r.left();
        slot.top = r.top();
        const int W = r.width(), H = r.height();
        const QFont font = ledFont(kSongTi, 8 + model().font(p, a).sizeIndex());
        const QDateTime now = state_.now();
        const QString D = clockDateText(r.variant(), now.date());
        const QString K = clockWeekText(r.b[12], now.date());
        const QString T = clockTimeText(r.b[13], now.time());
        const int parts = r.selector();
        // Selector 0 draws the area's name in red; any value of 8 or more gives an all-black
        // image, so selectors 9 and 255 draw no text.
        if (parts == 0) {
            Surface surface(W, H);
            surface.setFont(font);
            surface.setFontColour(kRed);
            surface.textOut(0, 0, qs(model().name(p, a)));
            slot.image = surface.image();
            return;
        }
        if (parts >= 8) {
            slot.image = blackImage(W, H);
            return;
        }
        ClockMetrics m;
        auto ext = [&](const QString& t) { return textExtent(font, t); };
        // Each extent is kept modulo 256: a 300-wide date counts as 44.
        m.wD = ext(D).width() % 256;
        m.hD = ext(D).height() % 256;
        m.wK = ext(K).width() % 256;
        m.hK = ext(K).height() % 256;
        m.wT = ext(T).width() % 256;
        m.hT = ext(T).height() % 256;
        m.wS = ext(QStringLiteral("-")).width() % 256;

        const bool d = parts & 1, k = parts & 2, t = parts & 4;
        const int layout = r.layout();
        int need = 0;
        int needH = 0;
        if (d)
            needH = std::max(needH, m.hD);
        if (k)
            needH = std::max(needH, m.hK);
        if (t)
            needH = std::max(needH, m.hT);
        const int shown = int(d) + int(k) + int(t);
        // One part needs its own width; two parts need both widths and a separator on one line, or
        // the wider one when stacked; three parts follow the layout. E.g. wD 40, wS 6 and wT 30 on
        // one line need 76.
        if (shown == 1) {
            need = d ? m.wD : k ? m.wK : m.wT;
        } else if (shown == 2) {
            const int w1 = d ? m.wD : m.wK;
            const int w2 = t ? m.wT : m.wK;
            bool oneLine;
            if (d && k)
                oneLine = layout == 0;
            else if (d && t)
                oneLine = layout == 0;
            else // weekday + time
                oneLine = layout == 0 || layout == 1;
            need = oneLine ? w1 + m.wS + w2 : std::max(w1, w2);
        } else {
            if (layout == 0)
                need = m.wD + m.wS + m.wK + m.wS + m.wT;
            else if (layout == 1)
                need = std::max(m.wD, m.wK + m.wS + m.wT);
            else
                need = std::max(m.wD, m.wK);
        }
        // The surface grows to whatever the parts need, so the slot image can be larger than the
        // area.
        Surface surface(std::max(W, need), std::max(H, needH));
        surface.setFont(font);
        const ClockPlacement at = placeClockParts(parts, layout, W, H, m);
        std::uint8_t* base = block(p) + 80 + 48 * (clock - 1);
        // Each drawn part rewrites bytes 1 to 8 of its part record with the display position it
        // was drawn at; a part with no position keeps the record from the parameter pass.
        auto draw = [&](const std::optional<QPoint>& pos, const QString& text, int colour, int w, int h,
                        std::uint8_t* rec) {
            if (!pos)
                return;
            surface.setFontColour(colourOfIndex(colour));
            surface.textOut(pos->x(), pos->y(), text);
            put16(rec + 1, slot.top + pos->y());
            put16(rec + 3, h);
            put16(rec + 5, slot.left + pos->x());
            put16(rec + 7, slot.left + pos->x() + w - 1);
        };
        draw(at.date, D, r.b[9], m.wD, m.hD, base);
        draw(at.week, K, r.b[10], m.wK, m.hK, base + 16);
        draw(at.time, T, r.b[11], m.wT, m.hT, base + 32);
        slot.image = surface.image();
    }

    void dialEncoder(int p, int a, int dial, Slot& slot) {
        placeInside(p, a, slot);
        const int W = slot.pageWidth, H = slot.pageHeight;
        const AreaRecord& r = model().area(p, a);
        const FontRecord& f = model().font(p, a);
        const int b = ownBorder(p, a);
        std::uint8_t* date = block(p) + (dial == 1 ? 224 : 256);
        std::uint8_t* week = block(p) + (dial == 1 ? 240 : 272);
        const QDateTime now = state_.now();

        DialFace face;
        // The face style is the selector's low three bits; 0x80 shows the background text and 0x08
        // the date.
        face.style = r.selector() & 7;
        face.dialColour = colourOfIndex(r.colour());
        face.imageHeight = H;
        face.border = b;
        face.backgroundText = qs(model().text(p, a));
        face.showBackground = (r.selector() & 0x80) && !face.backgroundText.isEmpty();
        face.backgroundFamily = fontFamilyAt(state_, f.fontIndex());
        face.backgroundPoints = 8 + f.sizeIndex();
        face.backgroundColour = colourOfIndex(r.effect());
        face.showDate = (r.selector() & 0x08) != 0;
        face.dateText = r.variant() < 15 ? clockDateText(r.variant(), now.date()) : QString();
        // Date and weekday sizes and colours are read back from the block bytes the parameter pass
        // wrote; a 0xFF colour byte draws red.
        face.datePoints = date[10];
        face.dateColour = date[9] == 0xFF ? kRed : colourOfIndex(date[9]);
        face.showWeek = week[0] == 'A' || week[0] == 'B';
        face.weekText = clockWeekText(week[0] == 'B' ? 1 : 0, now.date());
        face.weekPoints = week[10];
        face.weekSizeIndex = r.layout();
        face.weekColour = week[9] == 0xFF ? kRed : colourOfIndex(week[9]);

        Surface surface(W, H);
        const DialGeometry g = dialGeometry(W, H, 0);
        const DialFaceTexts drawn = drawDialFace(surface, face, g);
        // Rectangles are clipped to the page: the height stops at the bottom, and a part running
        // past the right edge is moved left to end at W − 1. E.g. W 60, x 50, w 20 gives right 59.
        auto record = [&](std::uint8_t* rec, const QRect& t) {
            const int x = t.x(), y = t.y(), w = t.width(), h = t.height();
            put16(rec + 1, y);
            put16(rec + 3, y + h > H ? H - y : h);
            put16(rec + 5, x);
            put16(rec + 7, (x + w > W ? W - w : x) + w - 1);
        };
        if (face.showDate)
            record(date, drawn.date);
        if (face.showWeek)
            record(week, drawn.week);
        slot.image = surface.image();
        pageCount_ = 1;
    }

    void timerEncoder(int p, int a, Slot& slot) {
        placeInside(p, a, slot);
        const int W = slot.pageWidth, H = slot.pageHeight;
        const AreaRecord& r = model().area(p, a);
        std::uint8_t* b = block(p);
        Surface surface(W, H);
        const QFont font = ledFont(kSongTi, 8 + model().font(p, a).sizeIndex());
        surface.setFont(font);

        const std::string text = toGb(model().text(p, a));
        // The target is the first ten GB bytes, a space, and the next eight bytes; whatever
        // follows byte 18 is the fixed text.
        const std::string target = fromGb(text.substr(0, std::min<std::size_t>(10, text.size()))) + " " +
                                   (text.size() > 10 ? fromGb(text.substr(10, 8)) : std::string());
        computeTimerSpan(state_, target);
        const QString fixed = text.size() > 18 ? qs(fromGb(text.substr(18))) : QString();

        int x = 0, y = 0;
        // Layout 0 puts the fixed text left of the count and layout 1 above it; other layouts draw
        // no fixed text.
        if (!fixed.isEmpty() && (r.layout() == 0 || r.layout() == 1)) {
            surface.setFontColour(b[329] == 0xFF ? kRed : colourOfIndex(b[329]));
            surface.textOut(0, 0, fixed);
            const QSize e = textExtent(font, fixed);
            put16(b + 321, slot.top);
            put16(b + 323, e.height());
            put16(b + 325, slot.left);
            put16(b + 327, slot.left + e.width() - 1);
            if (r.layout() == 0)
                x = e.width();
            else
                y = e.height();
        }
        put16(b + 337, slot.top + y);
        put16(b + 341, slot.left + x);
        surface.setFontColour(b[345] == 0xFF ? kRed : colourOfIndex(b[345]));
        const std::vector<TimerUnit> units = timerUnits(state_.timerSpan, r.variant());
        // Each unit is right-aligned in its cell: x moves on by the cell's width and the text is
        // drawn ending at x.
        for (const TimerUnit& unit : units) {
            x += textExtent(font, unit.cell).width();
            surface.textOut(x - textExtent(font, unit.text).width(), y, unit.text);
        }
        // With no units the count part is zero rows high and ends at its own left column.
        if (units.empty()) {
            put16(b + 339, 0);
            put16(b + 343, get16(b + 341));
        } else {
            const int countLeft = get16(b + 341);
            // The count's height is the fixed text's height from bytes 323 and 324, unless the
            // count starts at display column 0.
            put16(b + 339,
                  countLeft != 0 ? get16(b + 323) : textExtent(font, QString::fromUtf8("99秒")).height());
            put16(b + 343, slot.left + x - 1);
        }
        // Both timer part rectangles are clamped into the inner area: with inner rows 2 to 7, top
        // 0 and height 20 become top 2 and height 6.
        for (int at : {320, 336}) {
            if (b[at] == 0xFF)
                continue;
            const int top = get16(b + at + 1), height = get16(b + at + 3);
            const int left = get16(b + at + 5), right = get16(b + at + 7);
            const int loX = slot.left, hiX = slot.left + W - 1, loY = slot.top, hiY = slot.top + H - 1;
            const int newTop = std::clamp(top, loY, hiY);
            const int newBottom = std::clamp(top + height - 1, loY, hiY);
            put16(b + at + 1, newTop);
            put16(b + at + 3, newBottom - newTop + 1);
            put16(b + at + 5, std::clamp(left, loX, hiX));
            put16(b + at + 7, std::clamp(right, loX, hiX));
        }
        slot.image = surface.image();
    }

    // ---- packers ----

    QRgb pixelAt(const QImage& image, int x, int y) const {
        // Reads outside the image give the unlit olive, so rectangles larger than the picture pack
        // as unlit dots.
        if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
            return 0xFF808000; // nothing there: unlit
        return image.pixel(x, y);
    }

    // Appends `length` bytes of each plane, reordered for the card.
    void append(const std::vector<std::uint8_t>& red, const std::vector<std::uint8_t>& green, int R,
                long long length) {
        // One-colour model 18 copies bytes as they are; other one-colour models reverse each group
        // of four bytes and write only whole groups. In two-colour mode each red group has its
        // green group R bytes later, and R more bytes are skipped after each row, so with R 8 red
        // row 0 takes bytes 0 to 7, green 8 to 15, and red row 1 starts at 16.
        std::vector<std::uint8_t>& image = out_.data;
        if (!twoColour_) {
            if (code_ == 18) {
                for (long long i = 0; i < length; ++i)
                    image[out_.dataLength++] = red[static_cast<std::size_t>(i)];
            } else {
                for (long long g = 0; g < length / 4; ++g) {
                    for (int i = 0; i < 4; ++i)
                        image[out_.dataLength + static_cast<std::uint32_t>(i)] =
                            red[static_cast<std::size_t>(g * 4 + 3 - i)];
                    out_.dataLength += 4;
                }
            }
            return;
        }
        const int groupsPerRow = R / 4;
        for (long long g = 1; g <= length / 4; ++g) {
            const std::size_t from = static_cast<std::size_t>((g - 1) * 4);
            for (int i = 0; i < 4; ++i) {
                image[out_.dataLength + static_cast<std::uint32_t>(i)] =
                    red[from + 3 - static_cast<std::size_t>(i)];
                image[out_.dataLength + static_cast<std::uint32_t>(R + i)] =
                    green[from + 3 - static_cast<std::size_t>(i)];
            }
            out_.dataLength += 4;
            if (g % groupsPerRow == 0)
                out_.dataLength += static_cast<std::uint32_t>(R);
        }
    }

    // A lit dot clears its bit and an unlit dot leaves it at 1: x 10 clears mask 0x20 of byte 1 in
    // its row. Rows that would end past the plane are not filled.
    void pagePacker(const Slot& slot) {
        int N = pageCount_;
        if (N == 0)
            return;
        const int W = slot.pageWidth, H = slot.pageHeight, R = rowBytes(W);
        const std::size_t planeSize = twoColour_ ? 327680 : 655360;
        std::vector<std::uint8_t> red(planeSize, 0xFF), green(planeSize, 0xFF);
        for (int j = 1; j <= N; ++j)
            for (int row = 0; row < H; ++row) {
                const std::size_t offset = static_cast<std::size_t>(((j - 1) * H + row) * R);
                if (offset + static_cast<std::size_t>(R) > planeSize)
                    break;
                for (int x = 0; x < W; ++x) {
                    const QRgb px = pixelAt(slot.image, (j - 1) * W + x, row);
                    const std::size_t byte = offset + static_cast<std::size_t>(x / 8);
                    const std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
                    if (dotLit(px, true, twoColour_))
                        red[byte] &= static_cast<std::uint8_t>(~bit);
                    if (twoColour_ && dotLit(px, false, true))
                        green[byte] &= static_cast<std::uint8_t>(~bit);
                }
            }
        // When the data would pass the model's limit, the length is cut to what fits and the pages
        // to the whole pages in it; two-colour data counts double.
        long long L = static_cast<long long>(N) * H * R;
        const long long used = out_.dataLength;
        if (!twoColour_) {
            if (limit_ < used + L) {
                L = limit_ - used;
                N = static_cast<int>(L / (static_cast<long long>(H) * R));
            }
        } else if (limit_ < used + 2 * L) {
            L = (limit_ - used) / 2;
            N = static_cast<int>(L / (static_cast<long long>(H) * R));
        }
        // Past the limit (a part packer may have gone beyond a small model's limit) nothing fits.
        if (L <= 0 || N <= 0) {
            pageCount_ = 0;
            return;
        }
        pageCount_ = N;
        append(red, green, R, L);
    }

    // Packs one part rectangle from a record in display coordinates, shifting it by the slot's
    // position into the slot image; a rectangle with no columns or rows packs nothing.
    void partPacker(const Slot& slot, const std::uint8_t* rec) {
        const int T = get16(rec + 1), Hp = get16(rec + 3), Lf = get16(rec + 5), Rt = get16(rec + 7);
        const int w = Rt - Lf + 1;
        if (w <= 0 || Hp <= 0)
            return;
        const int R = rowBytes(w);
        std::vector<std::uint8_t> red(static_cast<std::size_t>(Hp) * R, 0xFF), green(red.size(), 0xFF);
        for (int row = 0; row < Hp; ++row)
            for (int x = 0; x < w; ++x) {
                const QRgb px = pixelAt(slot.image, Lf + x - slot.left, T + row - slot.top);
                const std::size_t byte = static_cast<std::size_t>(row * R + x / 8);
                const std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
                if (dotLit(px, true, twoColour_))
                    red[byte] &= static_cast<std::uint8_t>(~bit);
                if (twoColour_ && dotLit(px, false, true))
                    green[byte] &= static_cast<std::uint8_t>(~bit);
            }
        long long L = static_cast<long long>(Hp) * R;
        const long long used = out_.dataLength;
        // Parts are limited by kPartLimit, not by the model's limit, so they can pass a small
        // model's limit and leave later pages no room.
        if (!twoColour_ && used + L > kPartLimit)
            L = kPartLimit - used;
        if (twoColour_ && used + 2 * L > kPartLimit)
            L = (kPartLimit - used) / 2;
        if (L <= 0)
            return;
        // Model 18 packs no parts at all, though their records stay in the block.
        if (code_ == 18)
            return;
        append(red, green, R, L);
    }

    const ReferenceScreen& screen_;
    AppState state_;
    bool twoColour_ = false;
    int code_ = 0;
    int limit_ = 0;
    int displayWidth_ = 0;
    int displayHeight_ = 0;
    ReferenceImage out_;
    std::array<Slot, 16> slots_;
    int pageCount_ = 0;
};

} // namespace

// Data limits by model code: 43008 for 18, 65536 for 161, 491520 for every other code.
int referenceDataLimit(int modelCode) {
    if (modelCode == 18)
        return 43008;
    if (modelCode == 161)
        return 65536;
    return 491520;
}

ReferenceImage buildReferenceImage(const ReferenceScreen& screen, const QDateTime& now) {
    return Builder(screen, now).run();
}

// Packs one row of one plane with the same bit rule as the packers; the columns x0 to x0 + width −
// 1 on row y must lie inside the image.
std::vector<std::uint8_t> packPlaneRow(const QImage& image, int x0, int y, int width, bool redPlane,
                                       bool twoColour) {
    std::vector<std::uint8_t> row(static_cast<std::size_t>(rowBytes(width)), 0xFF);
    for (int x = 0; x < width; ++x)
        if (dotLit(image.pixel(x0 + x, y), redPlane, twoColour))
            row[static_cast<std::size_t>(x / 8)] &= static_cast<std::uint8_t>(~(0x80 >> (x % 8)));
    return row;
}

} // namespace brixel::xcheck
