/*
 * Tests the clock renderer at three levels: formatters that turn a date or time and a format code
 * into text, the placement of the date, weekday and time parts from measured widths and heights,
 * and full rendering of a clock area into a slot image. Full renders are checked against a Surface
 * drawn by hand with the same font and colours. The fixture makes the clock deterministic by
 * pointing state.now at its own now field. Rendering also writes the joined texts back into the
 * area's text, and may reset the layout, so tests check the model after each render.
 */
#include "render/ClockRenderer.h"
#include "render/AreaRenderers.h"

#include "render/RenderTestUtil.h"

#include <gtest/gtest.h>

namespace brixel {
namespace {

using test::coloursOf;
using test::oliveSurface;
using test::sameImage;
using test::stateWithArea;

// Turns a UTF-8 literal into a QString so that non-ASCII expectations compare against the QString
// results.
QString u(const char* s) {
    return QString::fromUtf8(s);
}

TEST(ClockTexts, DateFormats) {
    const QDate day(2014, 3, 5);
    const std::vector<const char*> expected = {"2014-03-05", "2014/03/05",     "2014.03.05",   "03-05-2014",
                                               "03/05/2014", "03.05.2014",     "05-03-2014",   "05/03/2014",
                                               "05.03.2014", "2014年03月05日", "14年03月05日", "03月05日",
                                               "14-03-05",   "14/03/05",       "14.03.05"};
    // The loop index is the format code itself, so the expected vector must stay in code order.
    for (int code = 0; code < 15; ++code)
        EXPECT_EQ(clockDateText(code, day), u(expected[code])) << code;
    // Codes outside 0..14 give a single space, not an empty string.
    EXPECT_EQ(clockDateText(15, day), " ");
    EXPECT_EQ(clockDateText(255, day), " ");
    // Two-digit years are zero-padded: 2005 gives "05".
    EXPECT_EQ(clockDateText(12, QDate(2005, 11, 30)), "05-11-30");
}

// Weekday code 0 gives the long form and 1 the short form. Time codes 0..3 pick seconds or no
// seconds, with colons or with unit characters. Any other code gives a single space.
TEST(ClockTexts, WeekdayAndTimeFormats) {
    EXPECT_EQ(clockWeekText(0, QDate(2014, 3, 9)), u("星期日"));
    EXPECT_EQ(clockWeekText(1, QDate(2014, 3, 9)), u("周日"));
    EXPECT_EQ(clockWeekText(0, QDate(2014, 3, 5)), u("星期三"));
    EXPECT_EQ(clockWeekText(1, QDate(2014, 3, 8)), u("周六"));
    EXPECT_EQ(clockWeekText(2, QDate(2014, 3, 8)), " ");

    const QTime t(9, 5, 7);
    EXPECT_EQ(clockTimeText(0, t), "09:05:07");
    EXPECT_EQ(clockTimeText(1, t), u("09时05分07秒"));
    EXPECT_EQ(clockTimeText(2, t), "09:05");
    // Code 3 drops the seconds without rounding, so 23:59:59 still reads 23 and 59.
    EXPECT_EQ(clockTimeText(3, QTime(23, 59, 59)), u("23时59分"));
    EXPECT_EQ(clockTimeText(4, t), " ");
}

// parts is a bit set read from the cases: 1 date, 2 weekday, 4 time; 0 and 8 place nothing. An
// empty optional means the part is not placed.
struct PlacementCase {
    int parts, layout, W, H;
    std::optional<QPoint> date, week, time;
};

TEST(ClockPlacement, EveryCaseOfTheTable) {
    // Widths and heights of the date (D), weekday (K) and time (T) texts, and the gap wS between
    // parts on one line.
    ClockMetrics m;
    m.wD = 60;
    m.hD = 16;
    m.wK = 30;
    m.hK = 14;
    m.wT = 50;
    m.hT = 12;
    m.wS = 8;
    using P = QPoint;
    const std::optional<QPoint> none;
    // Traced examples. Parts 7, layout 0: time x = 60 + 8 + 30 + 8 = 106, past W, because one line
    // is not clipped. Layout 1: the weekday and time share the bottom row, 30 + 8 + 50 = 88 wide,
    // so x = (100 - 88) / 2 = 6 and time x = 44, at y = 40 - 14 = 26. Layout 2: weekday y = (40 -
    // 14) / 2 = 13. A lone part always sits at (0, 0).
    const std::vector<PlacementCase> cases = {
        {1, 0, 100, 40, P(0, 0), none, none},
        {1, 2, 100, 40, P(0, 0), none, none},
        {2, 1, 100, 40, none, P(0, 0), none},
        {4, 2, 100, 40, none, none, P(0, 0)},
        {3, 0, 100, 40, P(0, 0), P(68, 0), none},
        {3, 1, 100, 40, P(20, 0), P(35, 26), none},
        {3, 2, 100, 40, P(20, 0), P(35, 26), none},
        {5, 0, 100, 40, P(0, 0), none, P(68, 0)},
        {5, 1, 100, 40, P(20, 0), none, P(25, 28)},
        {5, 2, 100, 40, P(20, 0), none, P(25, 28)},
        {6, 0, 100, 40, none, P(0, 0), P(38, 0)},
        {6, 1, 100, 40, none, P(0, 0), P(38, 0)},
        {6, 2, 100, 40, none, P(35, 0), P(25, 28)},
        {7, 0, 100, 40, P(0, 0), P(68, 0), P(106, 0)},
        {7, 1, 100, 40, P(20, 0), P(6, 26), P(44, 26)},
        {7, 2, 100, 40, P(20, 0), P(35, 13), P(25, 28)},
        // Odd sizes truncate toward zero; too small areas put the parts at 0.
        {3, 1, 101, 41, P(20, 0), P(35, 27), none},
        {7, 1, 40, 10, P(0, 0), P(0, 0), P(38, 0)},
        {7, 2, 40, 10, P(0, 0), P(5, 0), P(0, 0)},
        {0, 0, 100, 40, none, none, none},
        {8, 0, 100, 40, none, none, none},
    };
    // All three optionals are compared, so a part that is placed when it should not be also fails.
    for (const PlacementCase& c : cases) {
        const ClockPlacement at = placeClockParts(c.parts, c.layout, c.W, c.H, m);
        EXPECT_EQ(at.date, c.date) << "parts " << c.parts << " layout " << c.layout << " " << c.W << "x"
                                   << c.H;
        EXPECT_EQ(at.week, c.week) << "parts " << c.parts << " layout " << c.layout << " " << c.W << "x"
                                   << c.H;
        EXPECT_EQ(at.time, c.time) << "parts " << c.parts << " layout " << c.layout << " " << c.W << "x"
                                   << c.H;
    }
}

class ClockArea : public ::testing::Test {
protected:
    void SetUp() override {
        // Area (1, 1) spans 160 x 32 dots at the origin.
        state = stateWithArea("时钟1", 0, 0, 160, 32);
        // The lambda captures this, so a test may change now before it renders.
        state.now = [this] { return now; };
    }
    // Slot 6 is the default. The EXPECT_TRUE checks that the renderer accepted the slot.
    QImage render(int slot = 6) {
        SlotImage out;
        EXPECT_TRUE(renderClockArea(state, 1, 1, slot, out));
        return out.image;
    }
    AreaRecord& r() { return state.model.area(1, 1); }
    // Point size is 8 plus the font's size index, the same rule the expected surfaces rely on.
    QFont font() const { return ledFont(kSongTi, 8 + state.model.font(1, 1).sizeIndex()); }

    AppState state;
    QDateTime now{QDate(2014, 3, 9), QTime(9, 5, 7)}; // a Sunday
};

// Selector 0 shows no part. The slot name uses number slot - 5 (slot 6 gives 1, slot 8 gives 3)
// and is drawn in LedColourTable[1], even though the colour field is 0.
TEST_F(ClockArea, NoPartShownDrawsTheSlotNameInRedAndResetsTheLayout) {
    r().setSelector(0);
    r().setLayout(2);
    r().setColour(0);
    r().setEffect(0);
    r().setSpeed(2);
    for (int slot : {6, 8}) {
        const QString name = u("时钟") + QString::number(slot - 5);
        Surface expected = oliveSurface(160, 32);
        expected.setFont(font());
        expected.setFontColour(LedColourTable[1]);
        expected.textOut(0, 0, name);
        EXPECT_TRUE(sameImage(render(slot), expected.image()));
        EXPECT_EQ(r().layout(), 0);
        EXPECT_EQ(state.model.text(1, 1), name.toStdString());
    }
}

// Selector 3 is date plus weekday. The date takes colour 0 and the weekday colour 2, matching
// setColour(0) and setEffect(2). The model text joins the two parts with a space.
TEST_F(ClockArea, DateAndWeekdayOnOneLineLeaveTheDashWidthBetween) {
    r().setSelector(3);
    r().setLayout(0);
    r().setVariant(0);
    r().setStay(1); // "周X"
    r().setColour(0);
    r().setEffect(2);
    const QImage image = render();
    const QString D = u("2014-03-09"), K = u("周日");
    Surface expected = oliveSurface(160, 32);
    expected.setFont(font());
    // The gap is the width of "-" in the same font, so it is measured rather than taken as a
    // constant.
    const int wD = expected.textExtent(D).width(), wS = expected.textExtent("-").width();
    expected.setFontColour(LedColourTable[0]);
    expected.textOut(0, 0, D);
    expected.setFontColour(LedColourTable[2]);
    expected.textOut(wD + wS, 0, K);
    EXPECT_TRUE(sameImage(image, expected.image()));
    EXPECT_EQ(state.model.text(1, 1), "2014-03-09 周日");
}

// Variant 10, stay 0 and clear effect 1 select the two-digit-year date, the long weekday and the
// time with seconds and units.
TEST_F(ClockArea, AllThreePartsAreJoinedInTheAreaText) {
    r().setSelector(7);
    r().setLayout(2);
    r().setVariant(10);
    r().setStay(0);
    r().setClearEffect(1);
    render();
    EXPECT_EQ(state.model.text(1, 1), "14年03月09日 星期日 09时05分07秒");
}

// At 28 points the date is between 256 and 512 dots wide. Only the low 8 bits of that width are
// used, so the time starts at wD - 256 + wS and overlaps the date. The ASSERTs stop the test if a
// font change moves the width out of that range. The area is widened to 512 x 40 to match the
// expected surface.
TEST_F(ClockArea, WidthsAreCountedModulo256) {
    r().setSelector(5); // date + time, one line
    r().setLayout(0);
    r().setVariant(9);
    r().setClearEffect(2);
    r().setColour(1);
    r().setSpeed(0);
    state.model.font(1, 1).setSizeIndex(20); // 28 points
    r().setRight(511);
    r().setHeight(40);
    const QString D = u("2014年03月09日"), T = u("09:05");
    const int wD = textExtent(font(), D).width();
    ASSERT_GE(wD, 256);
    ASSERT_LT(wD, 512);
    Surface expected = oliveSurface(512, 40);
    expected.setFont(font());
    expected.setFontColour(LedColourTable[1]);
    expected.textOut(0, 0, D);
    expected.setFontColour(LedColourTable[0]);
    expected.textOut(wD - 256 + expected.textExtent("-").width(), 0, T);
    EXPECT_TRUE(sameImage(render(), expected.image()));
}

// While preview runs, the background is black (0) instead of UnlitColour. The alpha byte is masked
// off in both sets.
TEST_F(ClockArea, PreviewDrawsOnBlack) {
    r().setSelector(4);
    state.previewRunning = 1;
    const QImage image = render();
    EXPECT_EQ(coloursOf(image), (std::set<QRgb>{0, ledColour(r().speed()) & 0xFFFFFF}));
    state.previewRunning = 0;
    EXPECT_EQ(coloursOf(render()),
              (std::set<QRgb>{UnlitColour & 0xFFFFFF, ledColour(r().speed()) & 0xFFFFFF}));
}

// A rejected slot returns false and leaves out.image null.
TEST_F(ClockArea, OnlyClockSlotsRender) {
    SlotImage out;
    for (int s : {0, 5, 9, 11, 12})
        EXPECT_FALSE(renderClockArea(state, 1, 1, s, out)) << s;
    EXPECT_TRUE(out.image.isNull());
}

} // namespace
} // namespace brixel
