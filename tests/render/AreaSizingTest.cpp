/*
 * Checks how clock and timer areas are sized. resizeClock and resizeTimer measure the area's
 * content and write the result back into the area record. clockContentSize and timerContentSize
 * return the content size for a given font size index. Expected sizes are built from text extents
 * of digit templates such as "99:99:99", measured in the same font. The fixture makes area 1 of
 * programme 1 an 80×16 clock at the origin with size index 4 and no border.
 */
#include "render/AreaSizing.h"
#include "model/AppState.h"
#include "render/Fonts.h"
#include "render/Surface.h"

#include <gtest/gtest.h>

namespace brixel {
namespace {

// Point size is 8 plus the index, so index 4 measures at 12.
QSize extent(const char* text, int sizeIndex) {
    return textExtent(ledFont(kSongTi, 8 + sizeIndex), QString::fromUtf8(text));
}

class AreaSizingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed before any measuring, so extents here use the same fonts as the sizing code.
        installFontSubstitutions();
        state.model.clearProgramme(1);
        state.model.name(1, 1) = "时钟1";
        r().setLeft(0);
        r().setTop(0);
        r().setRight(79);
        r().setHeight(16);
        state.model.font(1, 1).setSizeIndex(4);
        state.model.areaBorder(1, 1).setPattern(kNoBorder);
    }
    AreaRecord& r() { return state.model.area(1, 1); }
    AppState state;
};

TEST_F(AreaSizingTest, ClockOnOneLineIsAsWideAsItsParts) {
    r().setSelector(0b101); // date and time
    r().setVariant(0);
    r().setClearEffect(0);
    r().setLayout(0);
    const QSize date = extent("9999-99-99", 4), dash = extent("-", 4), time = extent("99:99:99", 4);
    const QSize size = resizeClock(state, 1, 1);
    // On one line the date, a dash and the time sit side by side with no extra space.
    EXPECT_EQ(size.width(), date.width() + dash.width() + time.width());
    EXPECT_EQ(r().width(), size.width());
    // The height never drops below the area's 16 rows.
    EXPECT_EQ(int(r().height()), std::max(16, std::max(date.height(), time.height())));
}

TEST_F(AreaSizingTest, ClockLayouts) {
    r().setSelector(0b111);
    r().setVariant(9);
    r().setStay(1);
    r().setClearEffect(1);
    const QSize date = extent("9999年99月99日", 6), week = extent("周一", 6),
                time = extent("99时99分99秒", 6);
    const int dash = extent("-", 6).width();
    r().setLayout(1);
    // Layout 1 puts the date above the week and time row; layout 2 stacks all three lines.
    EXPECT_EQ(clockContentSize(r(), 6), QSize(std::max(date.width(), week.width() + time.width() + dash),
                                              date.height() + std::max(week.height(), time.height())));
    r().setLayout(2);
    EXPECT_EQ(clockContentSize(r(), 6), QSize(std::max({date.width(), week.width(), time.width()}),
                                              date.height() + week.height() + time.height()));
}

TEST_F(AreaSizingTest, ClockIsCutAtTheDisplayEdge) {
    r().setSelector(0b111);
    r().setLayout(0);
    r().setLeft(480);
    resizeClock(state, 1, 1);
    // A clock placed at column 480 is clipped so its right edge stays at column 511.
    EXPECT_EQ(r().right(), 511);
}

TEST_F(AreaSizingTest, TimerWithDaysHoursAndFixedText) {
    state.model.name(1, 1) = "计时1";
    state.model.text(1, 1) = "2014-01-0100:00:00距离";
    r().setVariant(0b1100);
    r().setLayout(0);
    const QSize units = extent("999天99小时", 4), fixed = extent("距离", 4);
    const QSize size = resizeTimer(state, 1, 1);
    EXPECT_EQ(size.width(), units.width() + fixed.width());
    EXPECT_EQ(size.height(), fixed.height());
    // Multi-line: both lines, and the area's own border on each side.
    state.model.areaBorder(1, 1).setPattern(5); // width 2
    r().setLayout(1);
    // A border 2 wide on both sides adds 4 to the width and to the height.
    EXPECT_EQ(timerContentSize(r(), state.model.text(1, 1), 4, 2),
              QSize(std::max(fixed.width(), units.width() + 4), fixed.height() + units.height() + 4));
}

TEST_F(AreaSizingTest, MultiLineTimerWithAWideFixedTextKeepsItInsideTheBorder) {
    // The border surrounds both lines, so the wider one, here the fixed text, gets it on both sides.
    state.model.name(1, 1) = "计时1";
    state.model.text(1, 1) = "2014-01-0100:00:00距离新年还有很多天";
    r().setVariant(0b0001);
    r().setLayout(1);
    state.model.areaBorder(1, 1).setPattern(19); // width 7
    const QSize units = extent("99秒", 4), fixed = extent("距离新年还有很多天", 4);
    // Ensures the fixed text is the wider line, so the 14 border columns are added to it.
    ASSERT_GT(fixed.width(), units.width() + 14);
    EXPECT_EQ(resizeTimer(state, 1, 1).width(), fixed.width() + 14);
}

} // namespace
} // namespace brixel
