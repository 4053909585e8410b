/*
 * Tests the byte records and lookup tables under the editor. It covers how ScreenParams turns size
 * codes into columns and rows, and the default records giveAreaDefaults writes for each area type.
 * It also checks placement inside a border, clearing and moving programmes and areas in
 * ScreenModel, and slot codes, area types and border widths. stateFor builds an AppState with
 * chosen width and height codes, two fonts, a fixed clock and an empty first programme with a
 * given border pattern. Each test then sets only what it varies.
 */
#include "base/IniFile.h"
#include "model/AppState.h"
#include "model/ScreenModel.h"
#include "model/ScreenParams.h"
#include "model/Tables.h"

#include <gtest/gtest.h>

namespace brixel {
namespace {

// Width and height form, so expected placements read as sizes.
struct Rect {
    int left, top, width, height;
    bool operator==(const Rect&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "(" << r.left << ", " << r.top << ") " << r.width << " x " << r.height;
}
Rect rectOf(const AreaRecord& r) {
    return {r.left(), r.top(), r.width(), r.height()};
}

// The width code is split into high and low bytes, for example 300 into 1 and 44. The fixed clock
// makes the clock's default text "2026-3-5".
AppState stateFor(int widthCode, int heightCode, int headerPattern = kNoBorder) {
    AppState s;
    s.params.widthCodeHi = static_cast<std::uint8_t>(widthCode / 256);
    s.params.widthCodeLo = static_cast<std::uint8_t>(widthCode % 256);
    s.params.heightCode = static_cast<std::uint8_t>(heightCode);
    s.fontList = {"Arial", "宋体"};
    s.now = [] { return QDateTime(QDate(2026, 3, 5), QTime(8, 0)); };
    s.model.clearProgramme(1);
    s.model.program(1).header.setPattern(static_cast<std::uint8_t>(headerPattern));
    return s;
}

TEST(ScreenParams, SizesFromTheCodes) {
    ScreenParams p;
    // Width is (code + 2) × 16: the default low code 30 gives 512, code 0 gives 32, and high 1
    // with low 2 gives code 258 and (258 + 2) × 16.
    EXPECT_EQ(p.displayWidth(), 512);
    EXPECT_EQ(p.displayHeight(), 32);
    EXPECT_EQ(p.modelCode(), 34);
    EXPECT_EQ(p.portName(), "COM1");
    p.widthCodeLo = 0;
    p.heightCode = 0;
    EXPECT_EQ(p.displayWidth(), 32);
    EXPECT_EQ(p.displayHeight(), 16);
    p.widthCodeHi = 1;
    p.widthCodeLo = 2;
    EXPECT_EQ(p.displayWidth(), (258 + 2) * 16);
    p.modelIndex = 200; // a hand-edited index: the default model's rules apply
    EXPECT_EQ(p.modelCode(), 34);
}

TEST(ScreenParams, HandEditedSizesBeyondEveryModelReadAsTheLargest) {
    IniFile ini;
    // A width of 255 × 256 + 255 and height code 200 fit no model, so both read as the largest
    // size, 2048 × 256.
    ini.parse("[3号显示屏]\r\n横向点数高=255\r\n横向点数低=255\r\n纵向点数=200\r\n产品型号=7\r\n");
    ScreenParams p = readScreenParams(ini, 3);
    EXPECT_EQ(p.screenNo, 3);
    EXPECT_EQ(p.displayWidth(), 2048);
    EXPECT_EQ(p.displayHeight(), 256);
    EXPECT_EQ(p.modelCode(), 98);
    // Without a model key the same clamp applies to these codes.
    ini.parse("[3号显示屏]\r\n横向点数高=0\r\n横向点数低=126\r\n纵向点数=30\r\n");
    p = readScreenParams(ini, 3);
    EXPECT_EQ(p.displayWidth(), 2048);
    EXPECT_EQ(p.displayHeight(), 256);
}

TEST(Records, NewAreasGetTheirDefaults) {
    struct Case {
        const char* name;
        std::array<std::uint8_t, 16> bytes;
        std::array<std::uint8_t, 4> font;
        const char* text;
    } cases[] = {
        {"文本1", {1, 0, 0, 0, 16, 0, 0, 0, 63, 1, 5, 2, 0, 255, 0, 0}, {0, 1, 7, 0}, "文本1"},
        {"图文1", {1, 0, 0, 0, 16, 0, 0, 0, 63, 1, 13, 2, 3, 255, 0, 0}, {0, 0, 7, 0}, ""},
        {"时钟1", {1, 0, 0, 0, 16, 0, 0, 0, 79, 1, 1, 1, 0, 0, 2, 1}, {0, 1, 4, 0}, "2026-3-5"},
        {"表盘1", {255, 0, 0, 0, 32, 0, 0, 0, 31, 1, 1, 1, 1, 2, 2, 0}, {0, 1, 2, 0}, "北京"},
        {"计时1",
         {8, 0, 0, 0, 16, 0, 0, 0, 71, 1, 85, 0, 0, 0, 0, 0},
         {0, 1, 4, 0},
         "2014-01-0100:00:00距离"},
        {"动画1", {1, 0, 0, 0, 16, 0, 0, 0, 63, 1, 4, 2, 0, 255, 1, 0}, {0, 0, 0, 0}, "动画1"},
    };
    for (const Case& c : cases) {
        AppState s = stateFor(30, 2);
        giveAreaDefaults(s, 1, 2, c.name);
        EXPECT_EQ(s.model.area(1, 2).b, c.bytes) << c.name;
        EXPECT_EQ(s.model.font(1, 2).b, c.font) << c.name;
        EXPECT_EQ(s.model.text(1, 2), c.text) << c.name;
        EXPECT_EQ(s.model.name(1, 2), c.name);
        const BorderRecord& border = s.model.areaBorder(1, 2);
        // Every type starts with border pattern 255 and colour 1.
        EXPECT_EQ(border.pattern(), 255);
        EXPECT_EQ(border.colour(), 1);
    }
}

TEST(Records, UnchangedBytesKeepTheirValues) {
    AppState s = stateFor(30, 2);
    // Filling with marker values shows which bytes giveAreaDefaults leaves alone.
    s.model.area(1, 1).b.fill(0xAB);
    s.model.font(1, 1).b.fill(0xCD);
    giveAreaDefaults(s, 1, 1, "计时1");
    EXPECT_EQ(s.model.area(1, 1).speed(), 0xAB);
    EXPECT_EQ(s.model.area(1, 1).stay(), 0xAB);
    EXPECT_EQ(s.model.area(1, 1).clearEffect(), 0xAB);
    // For a timer, layout is the only one of these set, to 0.
    EXPECT_EQ(s.model.area(1, 1).layout(), 0);
    EXPECT_EQ(s.model.area(1, 1).selector(), 0xAB);
    EXPECT_EQ(s.model.font(1, 1).style(), 0xCD);
    s.model.font(1, 1).b.fill(0xCD);
    // Animation defaults touch no font byte at all.
    giveAreaDefaults(s, 1, 1, "动画1");
    EXPECT_EQ(s.model.font(1, 1).b, (std::array<std::uint8_t, 4>{0xCD, 0xCD, 0xCD, 0xCD}));
}

TEST(Records, PlacementFollowsBorderAndDisplay) {
    struct Case {
        const char* name;
        int widthCode, heightCode, pattern;
        Rect expected;
    } cases[] = {
        {"文本1", 30, 2, kNoBorder, {0, 0, 64, 16}},
        {"文本1", 30, 2, 19, {7, 7, 64, 16}},
        {"文本1", 0, 2, kNoBorder, {0, 0, 32, 16}}, // 32 columns: right clamped to 31
        {"文本1", 0, 2, 5, {2, 2, 30, 16}},
        {"表盘1", 6, 2, kNoBorder, {0, 0, 32, 32}}, // 128 x 32
        {"表盘1", 6, 2, 5, {2, 2, 28, 28}},
        {"表盘1", 14, 14, kNoBorder, {0, 0, 64, 64}}, // 256 x 128
        {"文本1", 30, 2, 100, {0, 0, 64, 16}},        // 45..254 is no border
    };
    for (const Case& c : cases) {
        AppState s = stateFor(c.widthCode, c.heightCode, c.pattern);
        giveAreaDefaults(s, 1, 1, c.name);
        EXPECT_EQ(rectOf(s.model.area(1, 1)), c.expected) << c.name << " pattern " << c.pattern;
    }
}

TEST(Records, GraphicTextAreaResetsTheEditorsSettings) {
    AppState s = stateFor(30, 2);
    s.editor.fontIndex = 3;
    s.editor.pageCount = 9;
    s.editor.colourIndex = 0;
    giveAreaDefaults(s, 1, 1, "图文1");
    EXPECT_EQ(s.editor.fontIndex, 255);
    EXPECT_EQ(s.editor.sizeIndex, 7);
    EXPECT_EQ(s.editor.colourIndex, 1);
    EXPECT_EQ(s.editor.pageCount, 0);
}

TEST(Records, ClearProgrammeEmptiesOneProgrammeOnly) {
    ScreenModel m;
    for (int p = 1; p <= 16; ++p) {
        m.name(p, 1) = "文本1";
        m.area(p, 1).setTop(5);
        m.program(p).header.setPlaySeconds(200);
    }
    ScreenModel before = m;
    // Programme numbers outside 1 to 16 are ignored and change nothing.
    m.clearProgramme(0);
    m.clearProgramme(17);
    EXPECT_EQ(m, before);
    // Only programme 2 is cleared. Its header goes back to pattern 255, colour 1, play mode 0 and
    // 0 seconds.
    m.clearProgramme(2);
    EXPECT_EQ(m.name(2, 1), "");
    EXPECT_EQ(m.area(2, 1).top(), 0);
    EXPECT_EQ(m.program(2).header.pattern(), 255);
    EXPECT_EQ(m.program(2).header.colour(), 1);
    EXPECT_EQ(m.program(2).header.playMode(), 0);
    EXPECT_EQ(m.program(2).header.playSeconds(), 0);
    EXPECT_EQ(m.name(1, 1), "文本1");
    EXPECT_EQ(m.program(3).header.playSeconds(), 200);
}

TEST(Records, AreasAreFittedInsideANewBorder) {
    struct Case {
        const char* name;
        Rect before;
        int border;
        Rect after;
    } cases[] = {
        {"文本1", {0, 0, 512, 32}, 3, {3, 3, 506, 26}},
        {"文本1", {0, 0, 64, 16}, 3, {3, 3, 64, 16}},       // moved, size kept
        {"文本1", {500, 20, 12, 12}, 2, {498, 18, 12, 12}}, // pushed back from the far edges
        {"文本1", {100, 8, 64, 16}, 7, {100, 8, 64, 16}},   // already inside
        {"表盘1", {0, 0, 32, 32}, 2, {2, 2, 28, 28}},       // made square again
        {"表盘1", {480, 0, 32, 32}, 7, {473, 7, 18, 18}},
    };
    for (const Case& c : cases) {
        ScreenModel m;
        m.name(1, 1) = c.name;
        AreaRecord& r = m.area(1, 1);
        r.setLeft(c.before.left);
        r.setRight(c.before.left + c.before.width - 1);
        r.setTop(c.before.top);
        r.setHeight(c.before.height);
        fitAreasToBorder(m, 1, 1, 512, 32, c.border);
        EXPECT_EQ(rectOf(r), c.after) << c.name << " " << c.before;
    }
}

TEST(Records, MovesKeepEveryTable) {
    ScreenModel m;
    m.name(1, 3) = "时钟1";
    m.text(1, 3) = "x";
    m.area(1, 3).setLeft(9);
    m.font(1, 3).setSizeIndex(4);
    m.areaBorder(1, 3).setPattern(7);
    // moveArea carries name, text, area, font and border together to the new slot.
    m.moveArea(1, 3, 2);
    EXPECT_EQ(m.name(1, 2), "时钟1");
    EXPECT_EQ(m.text(1, 2), "x");
    EXPECT_EQ(m.area(1, 2).left(), 9);
    EXPECT_EQ(m.font(1, 2).sizeIndex(), 4);
    EXPECT_EQ(m.areaBorder(1, 2).pattern(), 7);

    m.program(4).header.setPlaySeconds(50000);
    m.name(4, 1) = "动画1";
    // moveProgram carries the header and the programme's area names.
    m.moveProgram(4, 3);
    EXPECT_EQ(m.program(3).header.playSeconds(), 50000);
    EXPECT_EQ(m.name(3, 1), "动画1");
}

TEST(Tables, SlotCodesAndTypes) {
    EXPECT_EQ(slotCode("文本1"), 1);
    EXPECT_EQ(slotCode("图文3"), 13);
    EXPECT_EQ(slotCode("文本5"), 15);
    EXPECT_EQ(slotCode("动画1"), 12);
    // Only five texts have slot codes, so 文本6 gets 0.
    EXPECT_EQ(slotCode("文本6"), 0);
    EXPECT_EQ(areaTypeOf("计时1"), AreaType::Timer);
    EXPECT_EQ(areaTypeOf("xx"), AreaType::None);
    // Patterns 26 and 44 give width 7 and 27 gives 1. Patterns 45 and above, such as 255, have no
    // border.
    EXPECT_EQ(borderWidth(26), 7);
    EXPECT_EQ(borderWidth(27), 1);
    EXPECT_EQ(borderWidth(44), 7);
    EXPECT_EQ(borderWidth(45), 0);
    EXPECT_EQ(borderWidth(255), 0);
}

} // namespace
} // namespace brixel
