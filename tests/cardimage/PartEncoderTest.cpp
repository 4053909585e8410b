#include "cardimage/CardImageFixture.h"

#include "cardimage/CardImageFormat.h"
#include "cardimage/DataImage.h"
#include "cardimage/Encoders.h"
#include "render/Fonts.h"
#include "render/Surface.h"

#include <gtest/gtest.h>

namespace brixel::test {
namespace {

using cardimage::Encoded;

constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kGreen = 0xFF008000;
constexpr QRgb kYellow = 0xFFFFFF00;

QRgb px(const QImage& im, int x, int y) {
    return im.pixel(x, y) | 0xFF000000;
}

Bytes be16s(std::initializer_list<int> values) {
    Bytes out;
    for (int v : values) {
        out.push_back(static_cast<std::uint8_t>(v >> 8));
        out.push_back(static_cast<std::uint8_t>(v));
    }
    return out;
}

QSize extent8(int points, const char* text) {
    QSize e = textExtent(ledFont(kSongTi, points), QString::fromUtf8(text));
    return {e.width() & 0xFF, e.height() & 0xFF};
}

// A clock "时钟1" at left 10, top 20, 12 points, showing `parts`.
struct ClockScreen : CardScreen {
    int p = 0, a = 0;
    explicit ClockScreen(int parts, int layout = 0, int modelIndex = 2, int width = 200)
        : CardScreen(modelIndex, 0) {
        p = addProgram();
        a = addArea(p, "时钟1");
        place(p, a, 20, 16, 10, 10 + width - 1);
        AreaRecord& r = area(p, a);
        r.setVariant(0);     // 2026-03-10
        r.setStay(0);        // 星期二
        r.setClearEffect(0); // 09:30:15
        r.setSelector(static_cast<std::uint8_t>(parts));
        r.setLayout(static_cast<std::uint8_t>(layout));
        buildBlocks();
    }
};

TEST(ClockEncoder, DateOnlyRecordsItsRectangleInDisplayDots) {
    ClockScreen s(1);
    cardimage::encodeClock(s.state, s.p, s.a, 6, {});
    const QSize d = extent8(12, "2026-03-10");
    EXPECT_EQ(s.block(s.p, 81, 8), be16s({20, d.height(), 10, 10 + d.width() - 1}));
    EXPECT_EQ(s.block(s.p, 97, 8), ff(8)); // the weekday is not shown
    EXPECT_EQ(px(s.state.slotImages[6].image, 199, 15), kBlack);
}

TEST(ClockEncoder, DateAndWeekdayOnOneLine) {
    ClockScreen s(3);
    cardimage::encodeClock(s.state, s.p, s.a, 6, {});
    const QSize d = extent8(12, "2026-03-10"), k = extent8(12, "星期二"), gap = extent8(12, "-");
    const int left = 10 + d.width() + gap.width();
    EXPECT_EQ(s.block(s.p, 97, 8), be16s({20, k.height(), left, left + k.width() - 1}));
}

TEST(ClockEncoder, AllThreeOnTwoLines) {
    ClockScreen s(7, 1);
    s.place(s.p, s.a, 20, 40, 10, 209);
    cardimage::encodeClock(s.state, s.p, s.a, 6, {});
    const QSize d = extent8(12, "2026-03-10"), k = extent8(12, "星期二"), t = extent8(12, "09:30:15"),
                gap = extent8(12, "-");
    const int kx = (200 - k.width() - t.width() - gap.width()) / 2;
    EXPECT_EQ(s.block(s.p, 81, 8), be16s({20, d.height(), 10 + (200 - d.width()) / 2,
                                          10 + (200 - d.width()) / 2 + d.width() - 1}));
    EXPECT_EQ(s.block(s.p, 97, 8),
              be16s({20 + 40 - k.height(), k.height(), 10 + kx, 10 + kx + k.width() - 1}));
    const int tx = kx + k.width() + gap.width();
    EXPECT_EQ(s.block(s.p, 113, 8),
              be16s({20 + 40 - k.height(), t.height(), 10 + tx, 10 + tx + t.width() - 1}));
}

TEST(ClockEncoder, NoPartShownDrawsTheNameAndRecordsNothing) {
    ClockScreen s(0);
    cardimage::encodeClock(s.state, s.p, s.a, 6, {});
    EXPECT_EQ(s.block(s.p, 80, 48), ff(48));
    const QImage& im = s.state.slotImages[6].image;
    Surface ref(200, 16);
    ref.setFont(ledFont(kSongTi, 12));
    ref.setFontColour(kRed);
    ref.textOut(0, 0, QString::fromUtf8("时钟1"));
    EXPECT_EQ(im, ref.image());
    EXPECT_EQ(s.area(s.p, s.a).layout(), 0); // left as it was
}

TEST(ClockEncoder, ANarrowAreaGrowsItsBitmapToTheText) {
    ClockScreen s(4, 0, 2, 16);
    cardimage::encodeClock(s.state, s.p, s.a, 6, {});
    const QSize t = extent8(12, "09:30:15");
    ASSERT_GT(t.width(), 16);
    EXPECT_EQ(s.state.slotImages[6].image.width(), t.width());
    EXPECT_EQ(s.block(s.p, 119, 2), be16s({10 + t.width() - 1})); // past the area's right edge
}

TEST(ClockEncoder, PartsArePackedExceptOnCode18) {
    for (int modelIndex : {2, 0}) {
        ClockScreen s(5, 0, modelIndex);
        s.state.dataLength = 0;
        cardimage::MemoryGauge g = cardimage::buildDataImage(s.state, s.screen, {});
        const QSize d = extent8(12, "2026-03-10"), t = extent8(12, "09:30:15");
        const std::uint32_t expected = modelIndex == 0
                                           ? 0u
                                           : std::uint32_t(d.height() * 4 * ((d.width() + 31) / 32) +
                                                           t.height() * 4 * ((t.width() + 31) / 32));
        EXPECT_EQ(s.state.dataLength, expected) << "model index " << modelIndex;
        EXPECT_EQ(s.block(s.p, 81, 2), be16s({20})); // the rectangles are written either way
        EXPECT_FALSE(g.anyCut());
    }
}

TEST(ClockEncoder, APartsByteBeyondSevenPacksNothing) {
    ClockScreen s(9); // a damaged record: the date record is filled, but nothing is drawn
    ASSERT_EQ(s.byteAt(s.p, 80), 0x31);
    s.state.dataLength = 0;
    cardimage::buildDataImage(s.state, s.screen, {});
    EXPECT_EQ(s.state.dataLength, 0u);
    EXPECT_EQ(s.block(s.p, 81, 8), ff(8));
}

// A dial "表盘1" at (0, 0), side 64, with square marks only.
struct DialScreen : CardScreen {
    int p = 0, a = 0;
    explicit DialScreen(int colourMode = 1, int border = 255) : CardScreen(5, colourMode, 30, 6) {
        p = addProgram();
        a = addArea(p, "表盘1");
        place(p, a, 0, 64, 0, 63);
        AreaRecord& r = area(p, a);
        r.setSelector(2); // square marks, no texts
        r.setColour(2);
        state.model.areaBorder(p, a).setPattern(static_cast<std::uint8_t>(border));
        buildBlocks();
    }
};

TEST(DialEncoder, GeometryWithAndWithoutBorder) {
    {
        DialScreen s;
        Encoded e = cardimage::encodeDial(s.state, s.p, s.a, 9, {});
        EXPECT_EQ(e.pages, 1);
        const QImage& im = s.state.slotImages[9].image;
        ASSERT_EQ(im.size(), QSize(64, 64));
        // cx = cy = 31, r = 30: 12 o'clock at (31, 1), 3 o'clock at (61, 31).
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                EXPECT_EQ(px(im, 31 + dx, 1 + dy), kYellow);
                EXPECT_EQ(px(im, 61 + dx, 31 + dy), kYellow);
            }
        EXPECT_EQ(px(im, 31, 31), kBlack); // no hands
    }
    {
        DialScreen s(1, 5); // border width 2: a 60 x 60 image at (2, 2)
        cardimage::encodeDial(s.state, s.p, s.a, 9, {});
        const SlotImage& slot = s.state.slotImages[9];
        EXPECT_EQ(slot.left, 2);
        EXPECT_EQ(slot.top, 2);
        ASSERT_EQ(slot.image.size(), QSize(60, 60));
        EXPECT_EQ(px(slot.image, 29, 1), kYellow); // cx = cy = 29, r = 28
        EXPECT_EQ(px(slot.image, 57, 29), kYellow);
    }
}

TEST(DialEncoder, DateIsRedOnOneColourAndItsRectangleIsWrittenEvenWithoutFormat) {
    DialScreen s(0);
    AreaRecord& r = s.area(s.p, s.a);
    r.setSelector(0x08); // round marks, date shown
    r.setVariant(0);
    r.setSpeed(0); // green date, but one colour
    s.buildBlocks();
    cardimage::encodeDial(s.state, s.p, s.a, 9, {});
    EXPECT_EQ(s.byteAt(s.p, 224 + 9), 0xFF);
    const QImage& im = s.state.slotImages[9].image;
    bool red = false, green = false;
    for (int y = 32; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            red |= px(im, x, y) == kRed;
            green |= px(im, x, y) == kGreen;
        }
    EXPECT_TRUE(red);
    EXPECT_FALSE(green);
    // Date text 2026-03-10 at 10 points (size index 2 + 8), centred, at least cy + 2 = 33.
    const QSize d = extent8(10, "2026-03-10");
    const int y = std::max(31 + (30 - d.height()) / 2, 33);
    const int x = std::max(0, (64 - d.width()) / 2);
    const int x2 = x + d.width() > 64 ? 64 - d.width() : x; // a date wider than the dial ends at its edge
    EXPECT_EQ(s.block(s.p, 225, 8),
              be16s({y, y + d.height() > 64 ? 64 - y : d.height(), x, x2 + d.width() - 1}));

    // Format 255: the date text is empty, so nothing is drawn, but its rectangle is written all the
    // same: zero dots wide at the centre column, raised to cy + 2 and cut at the image's bottom.
    // The block builder leaves the record of a date without format unfilled, so the empty text is
    // measured at its size byte 0xFF: 255 points.
    r.setVariant(255);
    s.buildBlocks();
    cardimage::encodeDial(s.state, s.p, s.a, 9, {});
    EXPECT_EQ(s.byteAt(s.p, 224 + 10), 0xFF);
    const int h = extent8(255, "").height();
    const int top = std::max(31 + (30 - h) / 2, 33);
    EXPECT_EQ(s.block(s.p, 225, 8), be16s({top, top + h > 64 ? 64 - top : h, 32, 31}));
    const QImage withEmptyDate = s.state.slotImages[9].image;
    r.setSelector(0); // round marks, no date
    s.buildBlocks();
    cardimage::encodeDial(s.state, s.p, s.a, 9, {});
    EXPECT_EQ(withEmptyDate, s.state.slotImages[9].image);
}

TEST(DialEncoder, OnePageInTheImage) {
    DialScreen s;
    s.state.dataLength = 0;
    cardimage::buildDataImage(s.state, s.screen, {});
    EXPECT_EQ(s.state.dataLength, 64u * 8u * 2u); // 64 rows of 8 bytes, two planes
}

// A timer at (4, 2) with the fixed text "距离" on one line and all four units.
struct TimerScreen : CardScreen {
    int p = 0, a = 0;
    explicit TimerScreen(int width = 300) : CardScreen(5, 1) {
        p = addProgram();
        a = addArea(p, "计时1");
        place(p, a, 2, 24, 4, 4 + width - 1);
        AreaRecord& r = area(p, a);
        r.setVariant(0x0F);
        r.setColour(0);
        state.model.text(p, a) = "2026-03-1209:30:15距离";
        buildBlocks();
    }
};

TEST(TimerEncoder, CountStartsRightOfTheFixedText) {
    TimerScreen s;
    cardimage::encodeTimer(s.state, s.p, s.a, 11, {});
    EXPECT_EQ(s.state.timerSpan, (TimerSpan{2, 48, 2880, 172800}));
    const QSize f = textExtent(ledFont(kSongTi, 12), QString::fromUtf8("距离"));
    EXPECT_EQ(s.block(s.p, 321, 8), be16s({2, f.height(), 4, 4 + f.width() - 1}));
    int x = f.width();
    for (const char* cell : {"999天", "99小时", "99分", "99秒"})
        x += textExtent(ledFont(kSongTi, 12), QString::fromUtf8(cell)).width();
    // The count is as high as the fixed text, and ends where its last cell ends.
    EXPECT_EQ(s.block(s.p, 337, 8), be16s({2, f.height(), 4 + f.width(), 4 + x - 1}));
    EXPECT_EQ(px(s.state.slotImages[11].image, 0, 0), kBlack);
}

TEST(TimerEncoder, ACountPastTheRightEdgeIsCutThere) {
    TimerScreen s(60);
    cardimage::encodeTimer(s.state, s.p, s.a, 11, {});
    EXPECT_EQ(s.block(s.p, 343, 2), be16s({4 + 59}));
    s.state.dataLength = 0;
    cardimage::MemoryGauge g = cardimage::buildDataImage(s.state, s.screen, {});
    // Every part lies inside the 60 x 24 image, so no row is longer than two groups.
    EXPECT_LE(s.state.dataLength, 2u * 2u * 24u * 8u);
    EXPECT_FALSE(g.anyCut());
}

} // namespace
} // namespace brixel::test
