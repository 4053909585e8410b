/*
 * Checks the bytes buildBlocks writes into each programme's 544-byte parameter block from a
 * CardScreen model, read back with block and byteAt. Area records of 16 bytes start at 0, clock
 * part records at 80, dial date and week records at 256 and 272, the play length at 283, the dial
 * record at 304, timer records at 320 and 336, the programme border at 352 and area borders from
 * 368 on. Each test sets the model first and then calls buildBlocks, and bytes the builder does
 * not write are expected as 0xFF.
 */
#include "cardimage/CardImageFixture.h"

#include <gtest/gtest.h>

namespace brixel::test {
namespace {

using cardimage::AreaKind;
using cardimage::AreaVisit;

// Bytes 1 to 8 are top, height, left and right as big-endian pairs (0, 16, 0, 63 for this 64 x 16
// area), then colour at 9, effect at 10, speed at 11, stay at 12 and clear effect at 13; byte 0
// stays 0xFF.
TEST(ParamBlocks, TextAreaRecordOnSingleAndTwoColourScreens) {
    CardScreen single(2, 0); // code 34
    int p = single.addProgram();
    int a = single.addArea(p, "文本1"); // (0, 0) 64 x 16, colour 1, effect 5, speed 2, stay 0, clear 255
    single.area(p, a).setClearEffect(7);
    single.buildBlocks();
    // Effect 5 is sent as 4, speed index 2 as 4; no colour on one colour; no clear effect on code 34.
    EXPECT_EQ(single.block(p, 0, 16), (Bytes{0xFF, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x3F, 0xFF, 0x04,
                                             0x04, 0x00, 0xFF, 0xFF, 0xFF}));

    // On code 82 with two colours, colour 2 goes to byte 9, stay 9 to byte 12 and clear effect 7
    // to byte 13.
    CardScreen two(5, 1); // code 82 takes the clear effect
    p = two.addProgram();
    a = two.addArea(p, "文本1");
    two.area(p, a).setClearEffect(7);
    two.area(p, a).setColour(2);
    two.area(p, a).setStay(9);
    two.buildBlocks();
    EXPECT_EQ(two.block(p, 0, 16), (Bytes{0xFF, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x3F, 0x02, 0x04,
                                          0x04, 0x09, 0x07, 0xFF, 0xFF}));
}

// Effects and speeds map through lookups, not arithmetic: effects 0, 37 and the out-of-range 200
// all send 50, and speed 15 sends 40.
TEST(ParamBlocks, EffectAndSpeedCodes) {
    struct Case {
        int effect;
        std::uint8_t code;
        int speed;
        std::uint8_t speedValue;
    };
    const Case cases[] = {{0, 50, 0, 2}, {1, 0, 15, 40}, {36, 35, 11, 15}, {37, 50, 13, 24}, {200, 50, 3, 5}};
    for (const Case& c : cases) {
        CardScreen s;
        int p = s.addProgram();
        int a = s.addArea(p, "图文1");
        s.area(p, a).setEffect(static_cast<std::uint8_t>(c.effect));
        s.area(p, a).setSpeed(static_cast<std::uint8_t>(c.speed));
        s.buildBlocks();
        EXPECT_EQ(s.byteAt(p, 10), c.code) << "effect " << c.effect;
        EXPECT_EQ(s.byteAt(p, 11), c.speedValue) << "speed " << c.speed;
    }
}

// An animation sends effect byte 3 whatever effect is set, and buildBlocks rewrites the stored
// effect to 4, so building the blocks changes the model it reads.
TEST(ParamBlocks, AnimationIsSentWithCodeThreeAndItsEffectByteBecomesFour) {
    CardScreen s;
    int p = s.addProgram();
    int a = s.addArea(p, "动画1");
    s.area(p, a).setEffect(17);
    s.area(p, a).setSpeed(9); // frame time 80
    s.buildBlocks();
    EXPECT_EQ(s.byteAt(p, 10), 3);
    EXPECT_EQ(s.byteAt(p, 11), 80);
    EXPECT_EQ(s.area(p, a).effect(), 4);
}

// Records are handed out by kind (text, then graphic text, then animation) and by position within
// a kind, so 文本2 at position 2 takes record 1 ahead of 文本1 at position 4.
TEST(ParamBlocks, TextAreasComeFirstWhateverTheirSlotNumbers) {
    CardScreen s;
    int p = s.addProgram();
    for (const char* name : {"图文1", "文本2", "动画1", "文本1"})
        s.addArea(p, name);
    for (int a = 1; a <= 4; ++a)
        s.place(p, a, 0, 16, 16 * a, 16 * a + 15); // left 16 * a tells the areas apart

    EXPECT_EQ(cardimage::visitingOrder(s.state.model, p, 4),
              (std::vector<AreaVisit>{{2, 2, AreaKind::Text, 1, 0},
                                      {4, 1, AreaKind::Text, 2, 0},
                                      {1, 4, AreaKind::GraphicText, 3, 0},
                                      {3, 12, AreaKind::Animation, 4, 0}}));
    s.buildBlocks();
    // Byte 6 is the low byte of a record's left edge, which is 16 times the area's position, so
    // records 1 to 4 come from positions 2, 4, 1 and 3.
    const std::uint8_t lefts[] = {32, 64, 16, 48};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(s.byteAt(p, 16 * static_cast<std::size_t>(k) + 6), lefts[k]) << "record " << k + 1;
    EXPECT_EQ(s.block(p, 64, 16), ff(16)); // record 5 unused
}

// Only text areas take records; the timer, dial and clocks follow with record 0, in position
// order, and their last field matches the number in their name.
TEST(ParamBlocks, ClocksDialsAndTimerFollowInAreaOrder) {
    CardScreen s;
    int p = s.addProgram();
    for (const char* name : {"计时1", "文本1", "表盘2", "时钟1", "时钟3"})
        s.addArea(p, name);
    auto order = cardimage::visitingOrder(s.state.model, p, 5);
    EXPECT_EQ(order, (std::vector<AreaVisit>{{2, 1, AreaKind::Text, 1, 0},
                                             {1, 11, AreaKind::Timer, 0, 1},
                                             {3, 10, AreaKind::Dial, 0, 2},
                                             {4, 6, AreaKind::Clock, 0, 1},
                                             {5, 8, AreaKind::Clock, 0, 3}}));
    // Positions beyond the programme's area count are not areas.
    EXPECT_EQ(cardimage::visitingOrder(s.state.model, p, 1).size(), 1u);
}

// Bytes 283 and 284 hold the seconds big-endian only in mode 1 and only for 1 to 50000 (50000
// gives C3 50); zero, 50001 or mode 0 leave FF FF, and bytes 285 to 287 stay FF in every case.
TEST(ParamBlocks, PlayLength) {
    struct Case {
        int mode, seconds;
        Bytes bytes;
    };
    const Case cases[] = {{1, 200, {0x00, 0xC8}}, {1, 1, {0x00, 0x01}},     {1, 50000, {0xC3, 0x50}},
                          {1, 0, {0xFF, 0xFF}},   {1, 50001, {0xFF, 0xFF}}, {0, 200, {0xFF, 0xFF}}};
    for (const Case& c : cases) {
        CardScreen s;
        int p = s.addProgram();
        s.state.model.program(p).header.setPlayMode(static_cast<std::uint8_t>(c.mode));
        s.state.model.program(p).header.setPlaySeconds(c.seconds);
        s.buildBlocks();
        EXPECT_EQ(s.block(p, 283, 2), c.bytes) << c.mode << " " << c.seconds;
        EXPECT_EQ(s.block(p, 285, 3), ff(3));
    }
}

TEST(ParamBlocks, ProgrammeWithoutAreasGetsOnlyItsBorderAndPlayLength) {
    CardScreen s(2, 1); // 512 x 32, two colours
    int p = s.addProgram();
    BorderRecord& h = s.state.model.program(p).header;
    h.setPattern(3); // width 1
    h.setColour(2);
    h.setSpeed(0);
    h.setMotion(2);
    h.setStep(7);
    h.setPlayMode(1);
    h.setPlaySeconds(300);
    s.buildBlocks();
    Bytes expected = ff(544);
    // Pattern 3, top 0, height 31 (32 less the border width 1), left 0, right 511, colour 2, speed
    // 0 sent as 2, motion 2 and step 7 sent as 8; the play length 300 is written as 0x012C.
    const Bytes border = {0x03, 0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x01, 0xFF, 0x02, 0x02, 0x02, 0x08};
    std::copy(border.begin(), border.end(), expected.begin() + 352);
    expected[283] = 0x01;
    expected[284] = 0x2C;
    EXPECT_EQ(s.block(p, 0, 544), expected);
}

// Patterns 27 and 30 carry their own colours, so byte 9 of the programme border at 352 and of the
// area border at 368 stays 0xFF even with two colours.
TEST(ParamBlocks, MultiColourBorderPatternHasNoColour) {
    CardScreen s(2, 1);
    int p = s.addProgram();
    s.state.model.program(p).header.setPattern(27);
    s.state.model.program(p).header.setColour(0);
    int a = s.addArea(p, "文本1");
    s.state.model.areaBorder(p, a).setPattern(30);
    s.state.model.areaBorder(p, a).setColour(0);
    s.buildBlocks();
    EXPECT_EQ(s.byteAt(p, 352), 27);
    EXPECT_EQ(s.byteAt(p, 352 + 9), 0xFF);
    EXPECT_EQ(s.byteAt(p, 368), 30);
    EXPECT_EQ(s.byteAt(p, 368 + 9), 0xFF);
}

TEST(ParamBlocks, BorderedAreaOfHeight20WithWidth2) {
    CardScreen s(2, 1);
    int p = s.addProgram();
    int a = s.addArea(p, "文本1");
    // Arguments are top 10, height 20, left 20, right 99.
    s.place(p, a, 10, 20, 20, 99);
    BorderRecord& b = s.state.model.areaBorder(p, a);
    b.setPattern(5); // width 2
    b.setColour(2);
    b.setSpeed(7); // 9
    b.setMotion(1);
    b.setStep(3);
    s.buildBlocks();
    // The border's height loses W once: 18; the area inside it is 16 high.
    EXPECT_EQ(s.block(p, 368, 16), (Bytes{0x05, 0x00, 0x0A, 0x00, 0x12, 0x00, 0x14, 0x00, 0x63, 0x02, 0x09,
                                          0x01, 0x04, 0xFF, 0xFF, 0xFF}));
    // The area record is inset by W = 2 on top, left and right: top 12, left 22, right 97.
    EXPECT_EQ(s.block(p, 1, 8), (Bytes{0x00, 0x0C, 0x00, 0x10, 0x00, 0x16, 0x00, 0x61}));
}

// Each clock has three 16-byte records for date, weekday and time, clock 1 at 80 and clock 2 at
// 128, and selector bits 1, 2 and 4 show them. The part colours come from colour, effect and
// speed, and byte 10 holds the points, size index 4 giving 12.
TEST(ParamBlocks, ClockParts) {
    CardScreen s(5, 1);
    int p = s.addProgram();
    s.addArea(p, "文本1");
    int a = s.addArea(p, "时钟2");
    AreaRecord& r = s.area(p, a);
    r.setVariant(3);     // date "4"
    r.setStay(1);        // week "B"
    r.setClearEffect(2); // time "S"
    r.setSelector(7);
    r.setColour(0);
    r.setEffect(1);
    r.setSpeed(2);
    s.state.model.font(p, a).setSizeIndex(4); // 12 points
    s.state.model.areaBorder(p, a).setPattern(0);
    s.buildBlocks();
    auto part = [](std::uint8_t code, std::uint8_t colour) {
        Bytes b = ff(16);
        b[0] = code;
        b[9] = colour;
        b[10] = 12;
        return b;
    };
    EXPECT_EQ(s.block(p, 80, 48), ff(48)); // clock 1 absent
    EXPECT_EQ(s.block(p, 128, 16), part(0x34, 0));
    EXPECT_EQ(s.block(p, 144, 16), part(0x42, 1));
    EXPECT_EQ(s.block(p, 160, 16), part(0x53, 2));
    // Its border at 464; the part rectangles are left to the clock encoder.
    EXPECT_EQ(s.byteAt(p, 464), 0);
    EXPECT_EQ(s.block(p, 448, 16), ff(16));

    // A part not shown, or shown with a format beyond the list, stays absent.
    r.setSelector(5);
    // Selector 5 hides the weekday and variant 15 is past the date formats, which leaves only the
    // time record.
    r.setVariant(15);
    s.buildBlocks();
    EXPECT_EQ(s.block(p, 128, 32), ff(32));
    EXPECT_EQ(s.block(p, 160, 16), part(0x53, 2));
}

// The week record at 272 is 11 bytes long because the play length at 283 follows it, and the test
// checks both. Point sizes are the size index plus 8: date index 3 gives 11 and week index 5 gives
// 13.
TEST(ParamBlocks, DialRecordsAndTheSharedBytesOfDialTwo) {
    CardScreen s(5, 1);
    int p = s.addProgram();
    s.state.model.program(p).header.setPlayMode(1);
    s.state.model.program(p).header.setPlaySeconds(0x1234);
    int a = s.addArea(p, "表盘2"); // 32 x 32 at (0, 0)
    AreaRecord& r = s.area(p, a);
    r.setVariant(11);                             // date code 0x3C
    r.setColour(2);                               // dial colour
    r.setSpeed(0);                                // date colour
    r.setStay(1);                                 // week colour
    r.setClearEffect(3);                          // date size index
    r.setLayout(5);                               // week size index
    r.setSelector(0x38);                          // date, short week, week shown
    s.state.model.areaBorder(p, a).setPattern(9); // width 3
    s.buildBlocks();
    // Byte 0 is 1, then the 32 x 32 area inset by border width 3: top 3, height 26, left 3, right
    // 28.
    EXPECT_EQ(s.block(p, 304, 16), (Bytes{0x01, 0x00, 0x03, 0x00, 0x1A, 0x00, 0x03, 0x00, 0x1C, 0x02, 0xFF,
                                          0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    Bytes date = ff(16);
    date[0] = 0x3C;
    date[9] = 0;
    date[10] = 11;
    EXPECT_EQ(s.block(p, 256, 16), date);
    Bytes week = ff(11);
    week[0] = 0x42;
    week[9] = 1;
    week[10] = 13;
    EXPECT_EQ(s.block(p, 272, 11), week);
    EXPECT_EQ(s.block(p, 283, 2), (Bytes{0x12, 0x34}));
    EXPECT_EQ(s.byteAt(p, 512), 9);
}

// The first 18 characters of the text are the target and the rest is fixed text. The text record
// at 320 gets the target as 14, 1, 2, 12, 34, 56 in bytes 10 to 15, and the count record at 336
// gets the points and the unit bits.
TEST(ParamBlocks, TimerRecords) {
    CardScreen s(5, 1);
    int p = s.addProgram();
    int a = s.addArea(p, "计时1");
    AreaRecord& r = s.area(p, a);
    r.setColour(2);
    r.setVariant(0x1B); // only the low four bits count
    s.state.model.font(p, a).setSizeIndex(4);
    s.state.model.text(p, a) = "2014-01-0212:34:56距离";
    s.buildBlocks();
    Bytes text = ff(16);
    text[0] = 1;
    text[9] = 2;
    const Bytes target = {14, 1, 2, 12, 34, 56};
    std::copy(target.begin(), target.end(), text.begin() + 10);
    EXPECT_EQ(s.block(p, 320, 16), text);
    Bytes count = ff(16);
    count[0] = 1;
    count[9] = 2;
    count[10] = 12;
    count[11] = 0x0B;
    EXPECT_EQ(s.block(p, 336, 16), count);

    // Fixed text not shown, no unit: both records absent; a target shorter than 18 is not sent.
    r.setEffect(0);
    r.setVariant(0x10);
    s.state.model.text(p, a) = "2014-01-0212:34:5";
    s.buildBlocks();
    EXPECT_EQ(s.block(p, 320, 32), ff(32));
}

// A month of 0x does not parse, so the six target bytes from 330 stay 0xFF.
TEST(ParamBlocks, TimerTargetThatIsNoMomentIsNotSent) {
    CardScreen s;
    int p = s.addProgram();
    int a = s.addArea(p, "计时1");
    s.state.model.text(p, a) = "2014-0x-0212:34:56";
    s.buildBlocks();
    EXPECT_EQ(s.block(p, 330, 6), ff(6));
}

// On one colour the colour byte at offset 9 is 0xFF in every listed record, though the records
// themselves are still written.
TEST(ParamBlocks, EveryColourIsAbsentOnOneColour) {
    CardScreen s(2, 0);
    int p = s.addProgram();
    s.state.model.program(p).header.setPattern(2);
    for (const char* name : {"文本1", "时钟1", "表盘1", "计时1"}) {
        int a = s.addArea(p, name);
        s.state.model.areaBorder(p, a).setPattern(1);
    }
    s.area(p, 2).setSelector(7);
    s.buildBlocks();
    for (std::size_t rec : {0, 80, 96, 112, 288, 320, 336, 352, 368, 448, 496, 528})
        EXPECT_EQ(s.byteAt(p, rec + 9), 0xFF) << "record at " << rec;
    EXPECT_EQ(s.byteAt(p, 320), 1); // the records themselves are there
    EXPECT_EQ(s.byteAt(p, 448), 1);
}

// With no screen, programCount stays as it was; with 17 programmes the count is recorded but no
// block is filled; with none it becomes 0.
TEST(ParamBlocks, NoBlockWithoutScreenOrWithATooLongProgrammeList) {
    CardScreen s;
    s.state.programCount = 3;
    cardimage::resetCardImage(s.state);
    cardimage::buildParameterBlocks(s.state, nullptr);
    EXPECT_EQ(s.state.programCount, 3);

    s.screen.programs.resize(17);
    cardimage::buildParameterBlocks(s.state, &s.screen);
    EXPECT_EQ(s.state.programCount, 17);
    for (int p = 1; p <= 16; ++p)
        EXPECT_EQ(s.block(p, 0, 544), ff(544));

    s.screen.programs.clear();
    cardimage::buildParameterBlocks(s.state, &s.screen);
    EXPECT_EQ(s.state.programCount, 0);
}

// Reset restores 16 x 544 bytes of 0xFF whatever the blocks held, and a data image of 655360 bytes
// of 0xFF.
TEST(ParamBlocks, ResetCardImageClearsEveryBlockAndTheImage) {
    CardScreen s;
    s.state.programParamBlocks.assign(100, 0);
    s.state.dataImage.assign(5, 0);
    cardimage::resetCardImage(s.state);
    EXPECT_EQ(s.state.programParamBlocks, ff(16 * 544));
    EXPECT_EQ(s.state.dataImage.size(), 655360u);
    EXPECT_EQ(s.state.dataImage.front(), 0xFF);
    EXPECT_EQ(s.state.dataImage.back(), 0xFF);
}

} // namespace
} // namespace brixel::test
