#include "cardimage/CardImageFixture.h"

#include "cardimage/CardImageFormat.h"
#include "cardimage/DataImage.h"
#include "cardimage/Packer.h"
#include "model/Tables.h"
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

TEST(DataImage, ProgrammesFollowEachOtherInVisitingOrder) {
    CardScreen s(2, 1);
    int p1 = s.addProgram();
    int clock = s.addArea(p1, "时钟1");
    s.area(p1, clock).setSelector(0); // the name only: nothing packed
    int text = s.addArea(p1, "文本1");
    s.state.model.text(p1, text) = "Hi";
    int p2 = s.addProgram();
    s.addArea(p2, "图文1"); // the placeholder page
    s.buildBlocks();
    s.state.dataLength = 0;
    MemoryGauge g = cardimage::buildDataImage(s.state, s.screen, {});

    // Expected: the text page, then the graphic-text page, each 16 rows x 8 bytes x 2 planes.
    std::vector<std::uint8_t> expected(cardimage::kDataImageSize, 0xFF);
    std::uint32_t length = 0;
    const cardimage::PackFormat fmt{34, true};
    cardimage::packPages(s.state.slotImages[1].image, 64, 16, 1, fmt, expected, length);
    cardimage::packPages(s.state.slotImages[4].image, 64, 16, 1, fmt, expected, length);
    ASSERT_EQ(length, 512u);
    EXPECT_EQ(s.state.dataLength, 512u);
    EXPECT_EQ(s.state.dataImage, expected);
    EXPECT_EQ(s.byteAt(p1, 0), 1);
    EXPECT_EQ(s.byteAt(p2, 0), 1);
    ASSERT_EQ(g.areas.size(), 3u);
    EXPECT_EQ(g.areas[0].name, "文本1"); // text areas before the clock
    EXPECT_EQ(g.areas[1].name, "时钟1");
    EXPECT_EQ(g.areas[1].bytes, 0u);
    EXPECT_EQ(g.areas[2].offset, 256u);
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
