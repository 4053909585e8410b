/*
 * These tests cover four parts of the timer area: working out the span between a target text and
 * the current time, splitting that span into shown units, splitting the area text into its target
 * and its fixed text, and rendering the area. Each span field holds a total in its own unit, not a
 * remainder. A bad target leaves the old span in place. The fixture sets up a 200 x 40 area with a
 * clock it controls. Each render is compared with a picture drawn by the same Surface calls the
 * expected layout needs.
 */
#include "render/TimerRenderer.h"
#include "render/AreaRenderers.h"

#include "render/RenderTestUtil.h"

#include <gtest/gtest.h>

namespace brixel {
namespace {

using test::oliveSurface;
using test::sameImage;
using test::stateWithArea;

// Builds a local date-time from calendar fields. No time zone is given, so the spans below rest on
// plain wall-clock differences.
QDateTime at(int y, int mo, int d, int h, int mi, int s) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

// Days, hours, minutes and seconds in that order, and each is the whole span counted in that unit.
TimerSpan span(std::int64_t d, std::int64_t h, std::int64_t m, std::int64_t s) {
    return TimerSpan{d, h, m, s};
}

// Worked case: from 2013-12-30 22:15:10 to midnight is 25 h 44 m 50 s = 92690 s, so 92690 / 60 =
// 1544 minutes, 92690 / 3600 = 25 hours and 92690 / 86400 = 1 day. After the target the same
// counts are taken of the absolute distance.
TEST(ComputeTimerSpan, WholeDaysHoursMinutesAndSecondsEachCountedInFull) {
    struct Case {
        const char* target;
        QDateTime now;
        TimerSpan expected;
    };
    const std::vector<Case> cases = {
        // 1 day 1:44:50 before the target.
        {"2014-01-01 00:00:00", at(2013, 12, 30, 22, 15, 10), span(1, 25, 1544, 92690)},
        // 1.5 days after it: the count grows again.
        {"2014-01-01 00:00:00", at(2014, 1, 2, 12, 0, 0), span(1, 36, 2160, 36 * 3600)},
        {"2014-01-01 00:00:00", at(2014, 1, 1, 0, 0, 0), span(0, 0, 0, 0)},
        // Leap day inside the span.
        {"2016-03-01 00:00:00", at(2016, 2, 28, 0, 0, 0), span(2, 48, 2880, 172800)},
        // Decades away: more seconds than 32 bits hold.
        {"2099-12-31 23:59:59", at(2014, 1, 1, 0, 0, 0), span(31410, 753863, 45231839, 2713910399LL)},
    };
    for (const Case& c : cases) {
        // Every field is seeded with 7, so a field the function failed to write would show up as a
        // mismatch.
        TimerSpan s{7, 7, 7, 7};
        ASSERT_TRUE(timerSpanBetween(c.target, c.now, s)) << c.target;
        EXPECT_EQ(s, c.expected) << c.target << " at " << c.now.toString().toStdString();
    }
}

// Among the rejected forms are wrong separators, a missing blank, a month, day, hour or minute out
// of range, missing seconds, a letter in the year, trailing text and year zero. In each case the
// call returns false and does not touch the span.
TEST(ComputeTimerSpan, BadTargetsLeaveTheSpanAsItWas) {
    const QDateTime now = at(2014, 1, 1, 0, 0, 0);
    for (const char* bad :
         {"", "2014/01/01 00:00:00", "2014-01-0100:00:00", "2014-01-01 00-00-00", "2014-13-01 00:00:00",
          "2014-02-30 00:00:00", "2014-01-01 24:00:00", "2014-01-01 00:60:00", "2014-01-01 00:00",
          "201a-01-01 00:00:00", "2014-01-01 00:00:00x", "0000-01-01 00:00:00"}) {
        TimerSpan s{1, 2, 3, 4};
        EXPECT_FALSE(timerSpanBetween(bad, now, s)) << bad;
        EXPECT_EQ(s, span(1, 2, 3, 4)) << bad;
    }
    // computeTimerSpan takes its time from state.now and writes state.timerSpan only when the
    // target parses.
    AppState state;
    state.now = [] { return at(2014, 1, 1, 0, 0, 0); };
    state.timerSpan = span(5, 6, 7, 8);
    EXPECT_FALSE(computeTimerSpan(state, "garbage"));
    EXPECT_EQ(state.timerSpan, span(5, 6, 7, 8));
    // The target is one second after now, so every larger unit comes out as zero.
    EXPECT_TRUE(computeTimerSpan(state, "2014-01-01 00:00:01"));
    EXPECT_EQ(state.timerSpan, span(0, 0, 0, 1));
}

// The unit mask uses 8 for days, 4 for hours, 2 for minutes and 1 for seconds, as the masks below
// show.
TEST(TimerUnits, LargerShownUnitsAreTakenOutOfSmallerOnes) {
    auto texts = [](const TimerSpan& s, int units) {
        std::vector<std::string> out;
        for (const TimerUnit& u : timerUnits(s, units))
            out.push_back(u.text.toStdString());
        return out;
    };
    using V = std::vector<std::string>;
    // With all units shown, 25 hours less one day gives 01, 1544 minutes less 25 x 60 gives 44,
    // and 92690 - 1544 x 60 leaves 50 seconds.
    EXPECT_EQ(texts(span(1, 25, 1544, 92690), 15), (V{"1天", "01小时", "44分", "50秒"}));
    // 2 days 3:04:05 with only minutes and seconds: 3064 minutes shown as 64.
    const TimerSpan s = span(2, 51, 3064, 183845);
    // Seconds are 183845 - 3064 x 60 = 5, padded to two digits.
    EXPECT_EQ(texts(s, 3), (V{"64分", "05秒"}));
    // Hours and seconds: 183845 - 3600 x 51 = 245 seconds, shown modulo 100.
    EXPECT_EQ(texts(s, 4 | 1), (V{"51小时", "45秒"}));
    // Days and seconds: 183845 - 86400 x 2 = 11045 seconds.
    EXPECT_EQ(texts(s, 8 | 1), (V{"2天", "45秒"}));
    // Past 999 only the last three day digits are kept, zeros included. Smaller day counts are not
    // padded, while the other units always have two digits.
    EXPECT_EQ(texts(span(1234, 0, 0, 0), 8), V{"234天"});
    EXPECT_EQ(texts(span(999, 0, 0, 0), 8), V{"999天"});
    EXPECT_EQ(texts(span(1005, 0, 0, 0), 8), V{"005天"});
    EXPECT_EQ(texts(span(0, 0, 0, 0), 15), (V{"0天", "00小时", "00分", "00秒"}));
    // cell holds the widest text each unit's slot can take. The renderer right-aligns the real
    // text within that width.
    const std::vector<TimerUnit> cells = timerUnits(s, 15);
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[0].cell, QString::fromUtf8("999天"));
    EXPECT_EQ(cells[1].cell, QString::fromUtf8("99小时"));
    EXPECT_EQ(cells[2].cell, QString::fromUtf8("99分"));
    EXPECT_EQ(cells[3].cell, QString::fromUtf8("99秒"));
}

// The first 18 characters are the date and time, which the target text rejoins with a blank.
// Whatever follows them is the fixed text. Shorter input still gets the blank and has no fixed
// text.
TEST(TimerText, TargetAndFixedTextFromTheAreaText) {
    EXPECT_EQ(timerTargetText("2014-01-0100:00:00距离"), "2014-01-01 00:00:00");
    EXPECT_EQ(timerFixedText("2014-01-0100:00:00距离"), "距离");
    EXPECT_EQ(timerFixedText("2014-01-0100:00:00"), "");
    EXPECT_EQ(timerFixedText("2014-01"), "");
    EXPECT_EQ(timerTargetText("2014-01"), "2014-01 ");
}

class TimerArea : public ::testing::Test {
protected:
    void SetUp() override {
        // Area 1 of programme 1, named as a timer, covers the whole 200 x 40 slot.
        state = stateWithArea("计时1", 0, 0, 200, 40);
        // The lambda reads the member through this, so a test that changes now moves the clock
        // before the next render.
        state.now = [this] { return now; };
        state.model.text(1, 1) = "2014-01-0100:00:00距离";
        // Variant 15 shows all four units. Colour 2 indexes LedColourTable, as the expected
        // picture does.
        r().setVariant(15);
        r().setColour(2);
    }
    AreaRecord& r() { return state.model.area(1, 1); }
    QImage render() {
        SlotImage out;
        EXPECT_TRUE(renderTimerArea(state, 1, 1, 11, out));
        return out.image;
    }
    // The expected picture: F at (b, b), then each text right-aligned in its cell.
    QImage expected(int b, bool ownLine, const std::vector<std::string>& units) {
        Surface s = oliveSurface(200, 40);
        // The font size is 8 plus the area font's size index, the same rule the renderer must
        // follow.
        s.setFont(ledFont(kSongTi, 8 + state.model.font(1, 1).sizeIndex()));
        s.setFontColour(LedColourTable[2]);
        const QString fixed = QString::fromUtf8("距离");
        s.textOut(b, b, fixed);
        int x = b + (ownLine ? 0 : s.textExtent(fixed).width());
        const int y = b + (ownLine ? s.textExtent(fixed).height() : 0);
        const char* cells[] = {"999天", "99小时", "99分", "99秒"};
        for (std::size_t i = 0; i < units.size(); ++i) {
            x += s.textExtent(QString::fromUtf8(cells[4 - units.size() + i])).width();
            const QString text = QString::fromUtf8(units[i].c_str());
            s.textOut(x - s.textExtent(text).width(), y, text);
        }
        return s.takeImage();
    }

    AppState state;
    QDateTime now = at(2013, 12, 30, 22, 15, 10);
};

TEST_F(TimerArea, FixedTextThenEveryUnitRightAlignedInItsCell) {
    r().setLayout(0);
    EXPECT_TRUE(sameImage(render(), expected(0, false, {"1天", "01小时", "44分", "50秒"})));
    // Rendering also stores the span it computed in the shared state.
    EXPECT_EQ(state.timerSpan, span(1, 25, 1544, 92690));
}

TEST_F(TimerArea, MultiLineLayoutPutsTheNumbersBelowTheFixedTextFromTheBorder) {
    r().setLayout(1);
    state.model.areaBorder(1, 1).setPattern(5); // b = 2
    EXPECT_TRUE(sameImage(render(), expected(2, true, {"1天", "01小时", "44分", "50秒"})));
}

TEST_F(TimerArea, ABadTargetRendersThePreviousSpanUnchanged) {
    r().setLayout(0);
    r().setVariant(3); // minutes and seconds
    state.timerSpan = span(2, 51, 3064, 183845);
    // The time part holds letters, so the span set just above is what gets shown.
    state.model.text(1, 1) = "2014-01-01xx:00:00距离";
    const QImage first = render();
    EXPECT_TRUE(sameImage(first, expected(0, false, {"64分", "05秒"})));
    EXPECT_EQ(state.timerSpan, span(2, 51, 3064, 183845));
    EXPECT_TRUE(sameImage(render(), first)); // the reductions never eat into the kept span
}

// With no fixed text and no border, the single day unit is right-aligned in the 999-day cell that
// starts at x = 0.
TEST_F(TimerArea, WithoutFixedTextTheNumbersStartAtTheBorder) {
    state.model.text(1, 1) = "2014-01-0100:00:00";
    r().setVariant(8);
    const QImage image = render();
    Surface s = oliveSurface(200, 40);
    s.setFont(ledFont(kSongTi, 8 + state.model.font(1, 1).sizeIndex()));
    s.setFontColour(LedColourTable[2]);
    const int cell = s.textExtent(QString::fromUtf8("999天")).width();
    s.textOut(cell - s.textExtent(QString::fromUtf8("1天")).width(), 0, QString::fromUtf8("1天"));
    EXPECT_TRUE(sameImage(image, s.image()));
    // While the preview runs, the test expects the bottom-right pixel to come out with zero RGB.
    state.previewRunning = 1;
    EXPECT_EQ(render().pixel(199, 39) & 0xFFFFFF, 0u);
}

} // namespace
} // namespace brixel
