/*
 * Checks the screen dialog's lookup functions against hand-worked values: width and height lists
 * per model code, which models are single-colour only or use USB, the data-flow entries, the
 * wiring picture paths and the baud texts. Each test calls free functions with fixed inputs and
 * shares no state.
 */
#include "model/ScreenDialogRules.h"

#include <gtest/gtest.h>

namespace brixel {
namespace {

// One width-list expectation: model code, colour mode and height go in, and the first and last
// list entries come out; what labels the trace.
struct WidthCase {
    const char* what;
    int modelCode;
    bool twoColour;
    int height;
    int first;
    int last;
};

TEST(ScreenDialogRules, WidthListsEndWhereTheModelAllows) {
    const WidthCase cases[] = {
        {"2ZO10 at 32 rows: 7168 / 32", 18, false, 32, 32, 224},
        {"2ZO10 at 16 rows: the maximum width comes first", 18, false, 16, 32, 224},
        {"2DO30 two colours at 32: 24576 / 32, a multiple of 32", 50, true, 32, 32, 768},
        {"2ZI15 at 24: 592 is no multiple of 32 and is dropped", 21, false, 24, 32, 576},
        {"2ZI15 at 48: 298 rounds down to 288", 21, false, 48, 32, 288},
        {"2DA20 single colour at 32", 34, false, 32, 32, 768},
        {"2ZU60 single colour at 16: the width limit", 98, false, 16, 32, 2048},
    };
    for (const WidthCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The inner loop below requires the list to step by 16 from 32 with no gaps, so a last
        // entry of 224 means (224 - 32) / 16 + 1 = 13 entries.
        const std::vector<int> widths = widthsFor(c.modelCode, c.twoColour, c.height);
        ASSERT_FALSE(widths.empty());
        EXPECT_EQ(widths.front(), c.first);
        EXPECT_EQ(widths.back(), c.last);
        // Entry i is the width of widthCode i.
        for (std::size_t i = 0; i < widths.size(); ++i)
            EXPECT_EQ(widths[i], 32 + 16 * static_cast<int>(i));
    }
}

TEST(ScreenDialogRules, HeightsPerModel) {
    const struct {
        int code;
        int last;
    } cases[] = {{18, 32}, {21, 48}, {161, 48}, {34, 64}, {163, 64}, {66, 128}, {164, 128}, {98, 256}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const std::vector<int> heights = heightsFor(c.code);
        // Every model's height list starts 16, 24; only its last entry differs.
        EXPECT_EQ(heights.front(), 16);
        EXPECT_EQ(heights.back(), c.last);
        EXPECT_EQ(heights[1], 24);
    }
}

TEST(ScreenDialogRules, ModelSwitches) {
    EXPECT_TRUE(modelSingleColourOnly(18));
    EXPECT_TRUE(modelSingleColourOnly(21));
    EXPECT_TRUE(modelSingleColourOnly(161));
    EXPECT_FALSE(modelSingleColourOnly(162));
    EXPECT_TRUE(modelUsesUsb(162));
    EXPECT_FALSE(modelUsesUsb(98));
}

TEST(ScreenDialogRules, DataFlowsAndWiringPictures) {
    EXPECT_EQ(dataFlowEntries(0).size(), 1u);
    ASSERT_EQ(dataFlowEntries(1).size(), 2u);
    EXPECT_EQ(dataFlowEntries(1)[0], "1、直行走线，一路数据带8行 ");
    EXPECT_EQ(dataFlowEntries(2).size(), 6u);
    EXPECT_TRUE(dataFlowEntries(7).empty());
    // The picture names follow the two indices: the second is shown one-based, and the first gives
    // 16, 8 and 4 for 0, 1 and 2.
    EXPECT_EQ(wiringPictureFile(0, 0), "pic/16_1.bmp");
    EXPECT_EQ(wiringPictureFile(1, 1), "pic/8_2.bmp");
    EXPECT_EQ(wiringPictureFile(2, 5), "pic/4_6.bmp");
    EXPECT_EQ(panelBaudText(0), "38400");
    EXPECT_EQ(panelBaudText(4), "115200");
}

} // namespace
} // namespace brixel
