#include "cardimage/CardImageFixture.h"

#include "base/Bmp.h"
#include "cardimage/CardImageFormat.h"
#include "cardimage/DataImage.h"
#include "model/Paths.h"
#include "model/Tables.h"
#include "render/Surface.h"
#include "support/FakeUi.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace brixel::test {
namespace {

using cardimage::MemoryGauge;

TEST(DataImage, Code161FillsTo65536AndLaterAreasGetNoPages) {
    CardScreen s(8); // code 161, one colour
    int p = s.addProgram();
    for (const char* name : {"文本1", "文本2", "文本3", "文本4"}) {
        int a = s.addArea(p, name);
        s.state.model.text(p, a) = std::string(3000, '0'); // 250 pages of 128 bytes: 32000
    }
    s.buildBlocks();
    s.state.dataLength = 0;
    MemoryGauge g = cardimage::buildDataImage(s.state, s.screen, {});
    EXPECT_EQ(s.state.dataLength, 65536u);
    EXPECT_EQ(g.used, 65536u);
    EXPECT_EQ(g.limit, 65536u);
    EXPECT_EQ(g.percentUsed(), 100);
    // 65536 - 64000 = 1536 bytes are left for the third area: 12 pages.
    const std::uint8_t stored[] = {250, 250, 12, 0};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(s.byteAt(p, 16 * static_cast<std::size_t>(k)), stored[k]) << "record " << k + 1;
        EXPECT_EQ(s.area(p, k + 1).variant(), stored[k]);
        EXPECT_EQ(g.areas[static_cast<std::size_t>(k)].pagesStored, stored[k]);
        EXPECT_EQ(g.areas[static_cast<std::size_t>(k)].pagesRendered, 250);
    }
    auto cut = g.cutAreas();
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_EQ(cut[0].name, "文本3");
    EXPECT_EQ(cut[0].bytes, 1536u);
    EXPECT_EQ(cut[1].name, "文本4");
    EXPECT_EQ(cut[1].bytes, 0u);
}

// A 64 x 16 item picture, black (unlit) but for the given dots.
QImage pictureWith(std::initializer_list<std::pair<QPoint, QRgb>> dots) {
    QImage im = newLedImage(64, 16);
    im.fill(0xFF000000);
    for (const auto& [at, colour] : dots)
        im.setPixel(at, colour);
    return im;
}

TEST(DataImage, ProgrammesFollowEachOtherInVisitingOrder) {
    TempDir home;
    CardScreen s(2, 1); // code 34, two colours: rows of 8 bytes, red row then green row
    int p1 = s.addProgram();
    int clock = s.addArea(p1, "时钟1");
    s.area(p1, clock).setSelector(0); // the name only: nothing packed
    int picture = s.addArea(p1, "图文2");
    s.state.model.text(p1, picture) = "文字1";
    ASSERT_TRUE(saveBmp(pictureWith({{QPoint(0, 0), 0xFFFF0000}, {QPoint(33, 0), 0xFF008000}}),
                        areaFolder(home.path(), 1, p1, "图文2") / "文字1.bmp")
                    .ok);
    int text = s.addArea(p1, "文本1");
    s.state.model.text(p1, text) = " "; // one page with no dot lit
    int p2 = s.addProgram();
    int second = s.addArea(p2, "图文1");
    s.state.model.text(p2, second) = "文字1";
    ASSERT_TRUE(saveBmp(pictureWith({{QPoint(63, 15), 0xFFFFFF00}}),
                        areaFolder(home.path(), 1, p2, "图文1") / "文字1.bmp")
                    .ok);
    s.buildBlocks();
    s.state.dataLength = 0;
    MemoryGauge g = cardimage::buildDataImage(s.state, s.screen, {home.path(), {}});

    // Programme 1's text page (0..255), its picture page (256..511), then programme 2's (512..767);
    // each row's 32-dot groups are stored as little-endian words.
    std::vector<std::uint8_t> expected(cardimage::kDataImageSize, 0xFF);
    expected[256 + 3] = 0x7F;               // red dot 0 of row 0: bit 7 of byte 0, stored last in its group
    expected[256 + 15] = 0xBF;              // green dot 33: bit 6 of byte 4 of the green row
    expected[512 + 15 * 16 + 4] = 0xFE;     // yellow dot 63 of row 15 in the red row...
    expected[512 + 15 * 16 + 8 + 4] = 0xFE; // ...and in the green row
    EXPECT_EQ(s.state.dataLength, 768u);
    EXPECT_EQ(s.state.dataImage, expected);
    EXPECT_EQ(s.byteAt(p1, 0), 1);
    EXPECT_EQ(s.byteAt(p1, 16), 1);
    EXPECT_EQ(s.byteAt(p2, 0), 1);
    ASSERT_EQ(g.areas.size(), 4u);
    EXPECT_EQ(g.areas[0].name, "文本1"); // text areas, then graphic-text areas, then the clock
    EXPECT_EQ(g.areas[0].offset, 0u);
    EXPECT_EQ(g.areas[1].name, "图文2");
    EXPECT_EQ(g.areas[1].offset, 256u);
    EXPECT_EQ(g.areas[2].name, "时钟1");
    EXPECT_EQ(g.areas[2].bytes, 0u);
    EXPECT_EQ(g.areas[3].offset, 512u);
}

TEST(DataImage, BuildDataImageRedrawsTheSelectedProgramme) {
    TempDir home;
    FakeUi ui;
    AppState state;
    Project project(home.path(), state, ui);
    project.start();
    project.addNode(kTextWord);
    ui.refreshes.clear();

    state.dataLength = 0;
    cardimage::resetCardImage(state);
    cardimage::buildParameterBlocks(project);
    EXPECT_EQ(state.programCount, 1);
    MemoryGauge g = cardimage::buildDataImageForCurrentScreen(project, {home.path(), {}});
    EXPECT_EQ(state.dataLength, 128u); // "文本1" in 宋体 12 fits one 64 x 16 page
    EXPECT_EQ(g.used, 128u);
    ASSERT_FALSE(ui.refreshes.empty());
    EXPECT_TRUE(ui.refreshes.back().programRedraw);
    EXPECT_EQ(state.viewFresh, (std::array<std::uint8_t, 3>{1, 1, 1}));
}

} // namespace
} // namespace brixel::test
