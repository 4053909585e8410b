#include "render/DialRenderer.h"
#include "render/AreaRenderers.h"

#include "render/RenderTestUtil.h"

#include <gtest/gtest.h>

#include <numbers>

namespace brixel {
namespace {

using test::coloursOf;
using test::oliveSurface;
using test::sameImage;
using test::stateWithArea;

constexpr double kPi = std::numbers::pi;

TEST(DialGeometry, CentreAndRadius) {
    const DialGeometry big = dialGeometry(64, 64, 0);
    EXPECT_EQ(big.cx, 31);
    EXPECT_EQ(big.cy, 31);
    EXPECT_EQ(big.r, 30);
    const DialGeometry small = dialGeometry(24, 24, 7); // border pattern 19
    EXPECT_EQ(small.cx, 11);
    EXPECT_EQ(small.cy, 11);
    EXPECT_EQ(small.r, 3);
    const DialGeometry odd = dialGeometry(25, 31, 2);
    EXPECT_EQ(odd.cx, 11);
    EXPECT_EQ(odd.cy, 14);
    EXPECT_EQ(odd.r, 8);
}

TEST(DialGeometry, RoundingTakesTiesToEven) {
    EXPECT_EQ(roundHalfEven(2.5), 2);
    EXPECT_EQ(roundHalfEven(3.5), 4);
    EXPECT_EQ(roundHalfEven(-2.5), -2);
    EXPECT_EQ(roundHalfEven(2.4999999999999996), 2);
    EXPECT_EQ(roundHalfEven(1.4999999999999998), 2); // 3 x sin(30 degrees) as computed
    EXPECT_EQ(roundHalfEven(2.6), 3);
    EXPECT_EQ(roundHalfEven(-0.4), 0);
    // At 1 o'clock, distance 3: 1.5 across goes to 2, 2.598 down to 3.
    const DialGeometry g = dialGeometry(24, 24, 7);
    EXPECT_EQ(dialPoint(g, kPi / 6, 3), QPoint(13, 8));
    // Distance 5: 2.5 across goes to 2.
    EXPECT_EQ(dialPoint(g, kPi / 6, 5), QPoint(13, 7));
}

TEST(DialHands, AtHalfPastThreeOnASixtyFourDotDial) {
    const DialGeometry g = dialGeometry(64, 64, 0); // L = 32, T1 = 8, T2 = 5
    const QTime t(3, 30, 0);
    // Minute hand at 6: tip 18 dots below the centre.
    EXPECT_EQ(minuteHandPolygon(g, t), (std::vector<QPoint>{{32, 31}, {31, 49}, {30, 31}, {31, 28}}));
    // Hour hand at pi/2 + pi/12: tip 13 dots out, between 3 and 4.
    EXPECT_EQ(hourHandPolygon(g, t), (std::vector<QPoint>{{32, 29}, {44, 34}, {30, 33}, {28, 30}}));
    // At 12:00 the minute hand's tip is 18 dots up, the hour hand's 13.
    EXPECT_EQ(minuteHandPolygon(g, QTime(0, 0))[1], QPoint(31, 13));
    EXPECT_EQ(hourHandPolygon(g, QTime(12, 0))[1], QPoint(31, 18));

    Surface s = oliveSurface(64, 64);
    const QRgb red = LedColourTable[1];
    drawDialHands(s, g, red, t);
    // Second hand at 0: 24 pixels from the centre upwards.
    for (int k = 0; k < 24; ++k)
        EXPECT_EQ(s.pixel(31, 31 - k), red) << k;
    EXPECT_EQ(s.pixel(31, 7), UnlitColour);
    EXPECT_EQ(s.pixel(31, 49), red);
    EXPECT_EQ(s.pixel(31, 50), UnlitColour);
    EXPECT_EQ(s.pixel(44, 34), red);
    EXPECT_EQ(s.pixel(45, 34), UnlitColour);
    EXPECT_EQ(s.pixel(36, 32), red); // inside the hour hand
    EXPECT_EQ(coloursOf(s.image()), (std::set<QRgb>{UnlitColour & 0xFFFFFF, red & 0xFFFFFF}));
}

TEST(DialHands, OnATwentyFourDotDialWithBorderSeven) {
    const DialGeometry g = dialGeometry(24, 24, 7); // r = 3, L = 5, T1 = 1, T2 = 1
    const QTime t(3, 30, 15);
    EXPECT_EQ(minuteHandPolygon(g, t), (std::vector<QPoint>{{12, 11}, {11, 13}, {10, 11}, {11, 8}}));
    EXPECT_EQ(hourHandPolygon(g, t), (std::vector<QPoint>{{12, 9}, {12, 11}, {10, 13}, {8, 10}}));
    Surface s = oliveSurface(24, 24);
    drawDialHands(s, g, LedColourTable[0], t);
    // Second hand at 15 s: four pixels to the right of the centre.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(s.pixel(11 + k, 11), LedColourTable[0]) << k;
    EXPECT_EQ(s.pixel(15, 11), UnlitColour);
}

class DialArea : public ::testing::Test {
protected:
    void SetUp() override {
        state = stateWithArea("表盘1", 0, 0, 64, 64);
        state.now = [this] { return now; };
        r().setSelector(0); // face 0, no texts
        r().setColour(1);
    }
    AreaRecord& r() { return state.model.area(1, 1); }
    QImage render() {
        SlotImage out;
        EXPECT_TRUE(renderDialArea(state, 1, 1, 9, out));
        return out.image;
    }
    QImage faceOnly() {
        Surface s(64, 64);
        s.fill(UnlitColour);
        const DialFace face = dialFaceOf(state, 1, 1, now);
        drawDialFace(s, face, dialGeometry(64, 64, face.border));
        return s.takeImage();
    }

    AppState state;
    QDateTime now{QDate(2014, 3, 5), QTime(3, 30, 0)};
};

// The twelve hour points of a 64 x 64 dial at distance 30.
const std::vector<QPoint> kHourPoints = {{31, 1},  {46, 5},  {57, 16}, {61, 31}, {57, 46}, {46, 57},
                                         {31, 61}, {16, 57}, {5, 46},  {1, 31},  {5, 16},  {16, 5}};

TEST_F(DialArea, RoundMarksAreFivePixelCrossesAndStyleSevenDrawsTheSame) {
    Surface expected = oliveSurface(64, 64);
    for (QPoint p : kHourPoints)
        for (QPoint d : {QPoint(0, 0), QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1)})
            expected.setPixel(p.x() + d.x(), p.y() + d.y(), LedColourTable[1]);
    EXPECT_TRUE(sameImage(faceOnly(), expected.image()));
    r().setSelector(7);
    EXPECT_TRUE(sameImage(faceOnly(), expected.image()));
}

TEST_F(DialArea, SquareMarksAndMinuteDots) {
    r().setSelector(2);
    Surface squares = oliveSurface(64, 64);
    for (QPoint p : kHourPoints)
        squares.fillRect(QRect(p.x() - 1, p.y() - 1, 3, 3), LedColourTable[1]);
    EXPECT_TRUE(sameImage(faceOnly(), squares.image()));

    r().setSelector(5);
    const QImage dots = faceOnly();
    // One dot at every minute: minute 7 lies at (31 + round(30 sin 42), 31 - round(30 cos 42)).
    EXPECT_EQ(dots.pixel(51, 9), LedColourTable[1]);
    EXPECT_EQ(dots.pixel(52, 9), UnlitColour);
    EXPECT_EQ(dots.pixel(30, 1), LedColourTable[1]); // the hour cross stays
}

TEST_F(DialArea, BarMarksAreTwoDotLinesEndingShortOfTheHourPoint) {
    r().setSelector(1);
    const QImage face = faceOnly();
    // 12 o'clock: from (31, 6) towards (31, 1), pen width 2, the end point not drawn.
    for (int y = 2; y <= 6; ++y)
        EXPECT_EQ(face.pixel(31, y), LedColourTable[1]) << y;
    EXPECT_EQ(face.pixel(31, 1), UnlitColour);
    EXPECT_EQ(face.pixel(31, 7), UnlitColour);
}

TEST_F(DialArea, NumeralsSitOnTheirHourPoints) {
    r().setSelector(3);
    const QImage face = faceOnly();
    const QFont font = ledFont(kSongTi, 5); // 64 dots high
    auto cell = [&](const char* text) { return textExtent(font, text); };
    // "12" with its top one row above the 12 o'clock point, "6" ending one row below its point.
    const QSize s12 = cell("12"), s6 = cell("6"), s3 = cell("3"), s9 = cell("9");
    Surface expected = oliveSurface(64, 64);
    expected.setFont(font);
    expected.setFontColour(LedColourTable[1]);
    expected.textOut(31 - s12.width() / 2, 0, "12");
    expected.textOut(31 - s6.width() / 2, 61 - s6.height() + 2, "6");
    expected.textOut(61 - s3.width() + 1, 31 - s3.height() / 2, "3");
    expected.textOut(0, 31 - s9.height() / 2, "9");
    for (QRect box : {QRect(31 - s12.width() / 2, 0, s12.width(), s12.height()),
                      QRect(31 - s6.width() / 2, 63 - s6.height(), s6.width(), s6.height()),
                      QRect(62 - s3.width(), 31 - s3.height() / 2, s3.width(), s3.height()),
                      QRect(0, 31 - s9.height() / 2, s9.width(), s9.height())})
        EXPECT_TRUE(sameImage(face.copy(box), expected.image().copy(box)));

    r().setSelector(4);
    const QImage roman = faceOnly();
    const QSize s8 = cell("VIII");
    Surface viii = oliveSurface(64, 64);
    viii.setFont(font);
    viii.setFontColour(LedColourTable[1]);
    viii.textOut(5 - 3, 46 - s8.height() / 2, "VIII");
    const QRect box(2, 46 - s8.height() / 2, s8.width(), s8.height());
    EXPECT_TRUE(sameImage(roman.copy(box), viii.image().copy(box)));
}

TEST_F(DialArea, DateAndWeekdayGoBelowTheCentre) {
    r().setSelector(0x08 | 0x20 | 0x10); // date, weekday in the short form
    r().setVariant(11);                  // "MM月DD日"
    r().setClearEffect(2);               // date 10 points
    r().setLayout(2);                    // weekday 10 points
    const DialFace face = dialFaceOf(state, 1, 1, now);
    EXPECT_EQ(face.dateText, QString::fromUtf8("03月05日"));
    EXPECT_EQ(face.weekText, QString::fromUtf8("周三"));
    Surface s = oliveSurface(64, 64);
    const DialFaceTexts at = drawDialFace(s, face, dialGeometry(64, 64, 0));
    const QFont ten = ledFont(kSongTi, 10);
    const QSize d = textExtent(ten, face.dateText), k = textExtent(ten, face.weekText);
    // cy = 31, r = 30; weekday shown: date y = 31 + (30 - hd - 2 - 8) / 2.
    EXPECT_EQ(at.date, QRect((64 - d.width()) / 2, 31 + (20 - d.height()) / 2, d.width(), d.height()));
    EXPECT_EQ(at.week,
              QRect((64 - k.width()) / 2, 31 + d.height() + (20 - d.height()) / 2, k.width(), k.height()));
}

TEST_F(DialArea, TextsAreRaisedToTwoRowsBelowTheCentreAndTheWeekdayFallsBack) {
    // 24 x 24 with border pattern 19: cy = 11, r = 3.
    state.model.areaBorder(1, 1).setPattern(19);
    r().setRight(23);
    r().setHeight(24);
    r().setSelector(0x08 | 0x20);
    r().setVariant(14);
    r().setClearEffect(4); // date 12 points: hd = 16
    r().setLayout(2);      // weekday 10 points: hw = 13
    const DialFace face = dialFaceOf(state, 1, 1, now);
    Surface s = oliveSurface(24, 24);
    const DialFaceTexts at = drawDialFace(s, face, dialGeometry(24, 24, 7));
    ASSERT_EQ(at.date.height(), 16);
    ASSERT_EQ(at.week.height(), 13);
    EXPECT_EQ(at.date.y(), 13); // 11 + (3 - 16 - 2 - 8) / 2 = 0: raised to cy + 2
    // The weekday's y = 11 + 16 + (3 - 16 - 2 - 8) / 2 = 16 passes cy + r = 14, so it falls back
    // to 24 - 7 - 13 - 3 = 1, then is raised to cy + 2.
    EXPECT_EQ(at.week.y(), 13);
}

TEST_F(DialArea, BackgroundTextIsCentredInTheUpperHalf) {
    r().setSelector(0x80);
    r().setEffect(2);
    state.model.text(1, 1) = "北京";
    state.model.font(1, 1).setSizeIndex(2);
    const std::string family = fontFamilyAt(state, state.model.font(1, 1).fontIndex());
    const QFont font = ledFont(family, 10);
    const QSize e = textExtent(font, QString::fromUtf8("北京"));
    Surface expected = oliveSurface(64, 64);
    expected.setFont(font);
    expected.setFontColour(LedColourTable[2]);
    expected.textOut((64 - e.width()) / 2, (30 - e.height()) / 2, QString::fromUtf8("北京"));
    for (QPoint p : kHourPoints)
        for (QPoint d : {QPoint(0, 0), QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1)})
            expected.setPixel(p.x() + d.x(), p.y() + d.y(), LedColourTable[1]);
    EXPECT_TRUE(sameImage(faceOnly(), expected.image()));
    // An empty text draws nothing.
    state.model.text(1, 1).clear();
    EXPECT_EQ(coloursOf(faceOnly()), (std::set<QRgb>{UnlitColour & 0xFFFFFF, LedColourTable[1] & 0xFFFFFF}));
}

TEST_F(DialArea, RendersFaceThenHandsAndOnlyOnDialSlots) {
    const QImage image = render();
    EXPECT_EQ(image.size(), QSize(64, 64));
    EXPECT_EQ(image.pixel(44, 34), LedColourTable[1]); // hour tip
    EXPECT_EQ(image.pixel(30, 1), LedColourTable[1]);  // 12 o'clock mark
    state.previewRunning = 1;
    EXPECT_EQ(render().pixel(0, 0) & 0xFFFFFF, 0u);
    SlotImage out;
    for (int s : {8, 11, 0})
        EXPECT_FALSE(renderDialArea(state, 1, 1, s, out)) << s;
}

} // namespace
} // namespace brixel
