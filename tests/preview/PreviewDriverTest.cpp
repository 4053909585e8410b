// The preview driver's timing: programme changes, stays, speeds, clocks and the slots that begin
// with a stay, on screens made the way the editor makes them.

#include "preview/PreviewDriver.h"

#include "cardimage/CardImageFixture.h"
#include "cardimage/ParamBlocks.h"
#include "preview/Effects.h"
#include "render/Fonts.h"
#include "render/LedColours.h"
#include "render/Surface.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace brixel::preview {
namespace {

using test::CardScreen;

constexpr QRgb kBlack = 0xFF000000;

struct Bench : CardScreen {
    test::TempDir home;
    PreviewDriver driver{state, {home.path(), {}}};

    using CardScreen::CardScreen;

    void start(NodeRef selected = {1, 0, 0}) { driver.start(screen, selected); }

    void fixedLength(int p, int seconds) {
        state.model.program(p).header.setPlayMode(1);
        state.model.program(p).header.setPlaySeconds(seconds);
    }

    void tickTo(int previewTick) {
        while (driver.previewTick() < previewTick)
            driver.tick();
    }

    // Text area (p, a) with `pages` pages exactly: the area is made as narrow as the text needs.
    int textArea(int p, const char* name, int pages, int effect, int stay, int speed = 0,
                 const std::string& text = "ABCDEFGHIJKLMNOPQRSTUVWX") {
        const int a = addArea(p, name);
        state.model.text(p, a) = text;
        const int width = textExtent(ledFont(kSongTi, 12), QString::fromStdString(text)).width();
        const int w = (width + pages - 1) / pages;
        area(p, a).setRight(area(p, a).left() + w - 1);
        area(p, a).setEffect(std::uint8_t(effect));
        area(p, a).setStay(std::uint8_t(stay));
        area(p, a).setSpeed(std::uint8_t(speed));
        return a;
    }

    QImage areaOnSurface(int p, int a) const {
        const AreaRecord& r = state.model.area(p, a);
        return driver.surface().copy(r.left(), r.top(), r.width(), r.height());
    }
};

// Ticks at which programmes start: the first programme at tick 0, then each change.
std::vector<std::pair<int, int>> playOrder(Bench& b, int ticks) {
    std::vector<std::pair<int, int>> order;
    int current = -1;
    for (int i = 0; i < ticks; ++i) {
        b.driver.tick();
        if (b.driver.previewProgram() != current || (b.driver.programTick() == 0 && i > 0)) {
            current = b.driver.previewProgram();
            order.emplace_back(b.driver.previewTick(), current);
        }
    }
    return order;
}

TEST(PreviewDriver, ThreePagesWithAStayOfTwo) {
    Bench b;
    const int p = b.addProgram();
    const int a = b.textArea(p, "文本1", 3, 15 /* cover upwards, 16 frames */, 2);
    b.addProgram(); // a second programme without areas
    b.start();
    ASSERT_EQ(b.state.model.area(p, a).variant(), 3);

    struct Moment {
        int tick;
        int page;
        int frame;
    };
    // Page 1 enters on ticks 0..15, stands 50 ticks (16..65), page 2 enters 66..81, stands
    // 82..131, page 3 enters 132..147, stands 148..197; at 198 the area is done.
    const Moment moments[] = {{0, 1, 0},   {15, 2, -1}, {16, 2, -1},  {65, 2, -1},  {66, 2, 0},
                              {81, 3, -1}, {132, 3, 0}, {147, 4, -1}, {197, 4, -1}, {198, 1, -1}};
    for (const Moment& m : moments) {
        b.tickTo(m.tick);
        SCOPED_TRACE(m.tick);
        EXPECT_EQ(b.driver.slot(1).page, m.page);
        EXPECT_EQ(b.driver.slot(1).frame, m.frame);
        EXPECT_EQ(b.driver.previewProgram(), 1);
    }
    EXPECT_TRUE(b.driver.slot(1).done);
    b.driver.tick(); // 199: every slot is done, the next programme
    EXPECT_EQ(b.driver.previewProgram(), 2);
    EXPECT_TRUE(b.driver.slot(1).absent);
}

TEST(PreviewDriver, TheProgrammeWaitsForEveryPresentSlot) {
    Bench b;
    const int p = b.addProgram();
    b.textArea(p, "文本1", 3, 15, 2);
    const int clock = b.addArea(p, "时钟1");
    b.place(p, clock, 16, 16, 0, 79);
    b.addProgram();
    b.start();
    b.tickTo(198);
    EXPECT_TRUE(b.driver.slot(1).done);
    // The text area plays page 1 again while the clock runs.
    b.tickTo(200);
    EXPECT_EQ(b.driver.slot(1).frame, 1);
    // The clock counts 0..501 from the start, done at tick 501; the change comes at 502.
    b.tickTo(501);
    EXPECT_EQ(b.driver.previewProgram(), 1);
    EXPECT_TRUE(b.driver.slot(6).done);
    b.driver.tick();
    EXPECT_EQ(b.driver.previewProgram(), 2);
}

TEST(PreviewDriver, ClocksDialsAndTimersFinishAfter501OfTheirTicks) {
    for (const char* name : {"时钟1", "表盘1", "计时1"}) {
        SCOPED_TRACE(name);
        Bench b;
        for (int i = 0; i < 2; ++i) {
            const int p = b.addProgram();
            b.addArea(p, name);
        }
        b.start();
        // The first play counts from -1 (502 steps), the next ones from 0 (501).
        const auto order = playOrder(b, 1600);
        ASSERT_GE(order.size(), 4u);
        EXPECT_EQ(order[0], std::make_pair(0, 1));
        EXPECT_EQ(order[1], std::make_pair(502, 2));
        EXPECT_EQ(order[2], std::make_pair(1003, 1));
        EXPECT_EQ(order[3], std::make_pair(1504, 2));
    }
}

TEST(PreviewDriver, AProgrammeWithoutAreasGivesWayOnTheNextTick) {
    Bench b;
    b.addProgram();
    b.addProgram();
    b.addProgram();
    b.start();
    const auto order = playOrder(b, 5);
    EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 3}, {3, 1}, {4, 2}}));
}

TEST(PreviewDriver, AProgrammeOrAreaSelectionRepeatsThatProgramme) {
    for (NodeRef selected : {NodeRef{1, 2, 0}, NodeRef{1, 2, 1}}) {
        Bench b;
        b.addProgram();
        const int p2 = b.addProgram();
        b.addArea(p2, "文本1");
        b.addProgram();
        b.start(selected);
        std::set<int> played;
        for (int i = 0; i < 2000; ++i) {
            b.driver.tick();
            played.insert(b.driver.previewProgram());
        }
        EXPECT_EQ(played, std::set<int>{2});
    }
}

TEST(PreviewDriver, AFixedLengthOf300SecondsIs15000Ticks) {
    Bench b;
    for (int i = 0; i < 2; ++i) {
        const int p = b.addProgram();
        b.addArea(p, "文本1"); // finishes long before
        b.fixedLength(p, 300);
    }
    b.start();
    const auto order = playOrder(b, 30100);
    // The first play after start lasts 50 * S ticks, a repeat after a cut 50 * S + 1.
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order[0], std::make_pair(0, 1));
    EXPECT_EQ(order[1], std::make_pair(15000, 2));
    EXPECT_EQ(order[2], std::make_pair(30001, 1));
}

TEST(PreviewDriver, AFixedLengthProgrammeAfterOneThatFinishedPlaysItsWholeLength) {
    Bench b;
    const int p1 = b.addProgram();
    const int clock = b.addArea(p1, "时钟1"); // done after 502 ticks
    b.place(p1, clock, 0, 16, 0, 79);
    const int p2 = b.addProgram();
    b.fixedLength(p2, 2);
    b.start();
    const auto order = playOrder(b, 700);
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order[1], std::make_pair(502, 2));
    EXPECT_EQ(order[2], std::make_pair(603, 1)); // 101 ticks, not one
}

TEST(PreviewDriver, AFixedLengthTheCardIsNotGivenPlaysByCompletion) {
    Bench b;
    const int p = b.addProgram();
    b.fixedLength(p, 0);
    b.addProgram();
    b.start();
    EXPECT_EQ(playOrder(b, 3), (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 1}}));
}

TEST(PreviewDriver, LaterSlotsBeginWithTheWaitTheyHadWhenThePreviewStopped) {
    Bench b;
    const int p = b.addProgram();
    b.textArea(p, "文本1", 2, 4 /* immediate */, 1);
    b.textArea(p, "文本4", 2, 4, 1);
    b.start();
    b.driver.tick();                      // tick 0
    EXPECT_EQ(b.driver.slot(1).page, 2);  // "文本1" entered at once
    EXPECT_EQ(b.driver.slot(14).page, 1); // "文本4" stands dark for its stay of 25 ticks
    EXPECT_EQ(b.driver.slot(14).wait, 1);
    b.tickTo(24);
    EXPECT_EQ(b.driver.slot(14).page, 1);
    b.tickTo(25);
    EXPECT_EQ(b.driver.slot(14).page, 2);
    b.tickTo(40); // both stand after their first page
    EXPECT_EQ(b.driver.slot(14).wait, 15);
    b.driver.stop();
    EXPECT_EQ(b.driver.surface().size(), QSize(1, 1));
    EXPECT_FALSE(b.state.previewRunning);

    // The next preview: "文本4" goes on from a wait of 15 (10 more ticks), "文本1" at once.
    b.start();
    EXPECT_TRUE(b.state.previewRunning);
    b.driver.tick();
    EXPECT_EQ(b.driver.slot(1).page, 2);
    EXPECT_EQ(b.driver.slot(14).wait, 16);
    b.tickTo(9);
    EXPECT_EQ(b.driver.slot(14).page, 1);
    b.tickTo(10);
    EXPECT_EQ(b.driver.slot(14).page, 2);
}

TEST(PreviewDriver, TheAnimationAreaStandsStayTimesFivePlusFiveTicks) {
    Bench b;
    const int p = b.addProgram();
    const int a = b.addArea(p, "动画1"); // no list: one placeholder picture
    b.area(p, a).setStay(2);
    b.area(p, a).setSpeed(0);
    b.start();
    // First preview: 15 ticks dark (wait 0 .. 14), the picture enters at tick 15 (immediate).
    b.tickTo(14);
    EXPECT_EQ(b.driver.slot(12).page, 1);
    b.tickTo(15);
    EXPECT_EQ(b.driver.slot(12).effectCode, 4);
    EXPECT_EQ(b.driver.slot(12).page, 2);
}

TEST(PreviewDriver, SpeedDividesTheTicksOnWhichEffectsAdvance) {
    struct Case {
        int speed;
        int divisor;
    };
    for (Case c : {Case{0, 1}, {2, 1}, {3, 2}, {8, 3}, {9, 4}, {14, 5}, {15, 6}}) {
        SCOPED_TRACE(c.speed);
        Bench b;
        const int p = b.addProgram();
        b.textArea(p, "文本1", 1, 15, 0, c.speed);
        b.start();
        std::vector<int> advanced;
        int last = -1;
        for (int i = 0; i < 3 * c.divisor; ++i) {
            b.driver.tick();
            if (b.driver.slot(1).frame != last)
                advanced.push_back(b.driver.previewTick());
            last = b.driver.slot(1).frame;
        }
        EXPECT_EQ(advanced, (std::vector<int>{0, c.divisor, 2 * c.divisor}));
    }
}

TEST(PreviewDriver, AnEffectCutByAFixedLengthGoesOnInTheNextProgramme) {
    Bench b;
    for (int i = 0; i < 2; ++i) {
        const int p = b.addProgram();
        b.textArea(p, "文本1", 1, 5 /* continuous left */, 0, 15);
        b.fixedLength(p, 1);
    }
    b.start();
    b.tickTo(49);
    const int frame = b.driver.slot(1).frame;
    ASSERT_GE(frame, 0);
    b.driver.tick(); // tick 50: the cut
    EXPECT_EQ(b.driver.previewProgram(), 2);
    // The slot's frame goes on; tick 50 is not a tick of speed index 15 (every 6th).
    EXPECT_EQ(b.driver.slot(1).frame, frame);
    EXPECT_EQ(b.driver.slot(1).page, 1);
    b.tickTo(54);
    EXPECT_EQ(b.driver.slot(1).frame, frame + 1);
}

TEST(PreviewDriver, TheSurfaceShowsThePageAndTheBorders) {
    Bench b(2, 1); // two colours
    const int p = b.addProgram();
    b.state.model.program(p).header.setPattern(0);
    b.state.model.program(p).header.setColour(0);
    b.state.model.program(p).header.setSpeed(0);
    b.state.model.program(p).header.setMotion(0);
    b.state.model.program(p).header.setStep(0);
    const int a = b.addArea(p, "文本1");
    b.place(p, a, 4, 16, 4, 67);
    b.area(p, a).setEffect(4);
    b.area(p, a).setColour(1);
    b.start();
    b.driver.tick();
    EXPECT_EQ(b.driver.surface().size(), QSize(512, 32));
    // The programme border (green, pattern 0) on row 0, the text in red inside the area.
    std::set<QRgb> top, inside;
    for (int x = 1; x < 511; ++x)
        top.insert(b.driver.surface().pixel(x, 0));
    EXPECT_EQ(top, (std::set<QRgb>{kBlack, LedColourTable[0]}));
    const QImage shown = b.areaOnSurface(p, a);
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            inside.insert(shown.pixel(x, y));
    EXPECT_EQ(inside, (std::set<QRgb>{kBlack, LedColourTable[1]}));
    // The page on the surface is the strip's first page.
    EXPECT_EQ(shown, b.driver.strip(1).image.copy(0, 0, 64, 16));
}

TEST(PreviewDriver, ClocksAreDrawnEveryTenTicksDialsEveryFifteenTimersEveryTwenty) {
    struct Case {
        const char* name;
        int every;
    };
    for (Case c : {Case{"时钟1", 10}, {"表盘1", 15}, {"计时1", 20}}) {
        SCOPED_TRACE(c.name);
        Bench b;
        const int p = b.addProgram();
        const int a = b.addArea(p, c.name);
        // A clock that runs a day, an hour, a minute and a second a tick: every drawing differs.
        const QDateTime base(QDate(2026, 3, 10), QTime(0, 0, 0));
        b.state.now = [&b, base] { return base.addSecs(90061 * std::max(b.driver.previewTick(), 0)); };
        b.start();
        QImage before;
        std::vector<int> redrawn;
        for (int i = 0; i < 3 * c.every + 1; ++i) {
            b.driver.tick();
            QImage now = b.areaOnSurface(p, a);
            if (now != before)
                redrawn.push_back(b.driver.previewTick());
            before = now;
        }
        EXPECT_EQ(redrawn, (std::vector<int>{0, c.every, 2 * c.every, 3 * c.every}));
    }
}

TEST(PreviewDriver, TheDialShowsItsHands) {
    Bench b(2, 0, 30, 4); // 48 rows
    const int p = b.addProgram();
    const int a = b.addArea(p, "表盘1");
    b.state.now = [] { return QDateTime(QDate(2026, 3, 10), QTime(3, 0, 0)); };
    b.start();
    b.driver.tick();
    const QImage dial = b.areaOnSurface(p, a);
    // At 3:00 the minute hand points up from the centre: dots above the centre are lit.
    const int cx = dial.width() / 2 - 1, cy = dial.height() / 2 - 1;
    EXPECT_NE(dial.pixel(cx, cy - 4), kBlack);
    EXPECT_NE(dial.pixel(cx, cy - 8), kBlack);
}

TEST(PreviewDriver, RandomPlaysEveryEffectButItselfAndFollowsTheSeed) {
    auto choices = [](std::uint32_t seed, int model) {
        Bench b(model);
        const int p = b.addProgram();
        b.textArea(p, "文本1", 1, 1, 0, 0, "AB");
        b.driver.seed(seed);
        b.start();
        // One choice per page: the effect that just ended when the page count moves on.
        std::vector<int> picked;
        for (int i = 0; i < 100000 && picked.size() < 600; ++i) {
            const int page = b.driver.slot(1).page;
            b.driver.tick();
            if (b.driver.slot(1).page == page + 1)
                picked.push_back(b.driver.slot(1).effectCode);
        }
        return picked;
    };
    const std::vector<int> picked = choices(7, 0); // model code 18 offers only 0..20
    ASSERT_EQ(picked.size(), 600u);
    const std::set<int> distinct(picked.begin(), picked.end());
    EXPECT_EQ(*distinct.begin(), 2);
    EXPECT_EQ(*distinct.rbegin(), 36);
    EXPECT_EQ(distinct.size(), 35u);
    EXPECT_EQ(choices(7, 0), picked);
    EXPECT_NE(choices(8, 0), picked);
}

TEST(PreviewDriver, StatusClockWithoutLeadingZeros) {
    EXPECT_EQ(statusClockText(QDateTime(QDate(2026, 3, 5), QTime(9, 4, 7))), "2026-3-5 9:4:7");
    EXPECT_EQ(statusClockText(QDateTime(QDate(2026, 12, 25), QTime(23, 59, 30))), "2026-12-25 23:59:30");
}

TEST(PreviewDriver, AStoppedDriverDoesNotTick) {
    Bench b;
    b.addProgram();
    b.driver.tick();
    EXPECT_EQ(b.driver.previewTick(), -1);
    b.start();
    b.driver.stop();
    b.driver.tick();
    EXPECT_EQ(b.driver.previewTick(), -1);
}

} // namespace
} // namespace brixel::preview
