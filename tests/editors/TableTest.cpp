/*
 * Tests table geometry, drawing and editing. The geometry covers column letters, height, page
 * count and title position. Drawing renders a Table into a strip of pages laid side by side and is
 * checked pixel by pixel for shared borders and cell text. Editing covers the row, column and
 * line-width rules and the INI settings round trip with its fallbacks for bad values.
 */
#include "editors/TableDrawing.h"
#include "editors/TableModel.h"

#include "render/LedColours.h"

#include <gtest/gtest.h>

namespace brixel {
namespace {

constexpr QRgb kRed = 0xFFFF0000;

TEST(TableHeaders, LettersRunFromAToZZ) {
    const struct {
        int column;
        const char* header;
    } cases[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, ""}, {0, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(columnHeader(c.column), c.header) << c.column;
}

TEST(TableDrawing, DefaultTableIs51DotsHighOnTwoPages) {
    Table table;
    // Two rows of 24 plus three lines of width 1: 48 + 3 = 51, so one page 51 high holds it and
    // pages 32 high need two.
    EXPECT_EQ(tableHeight(table), 51);
    EXPECT_EQ(tablePageCount(table, 32), 2);
    EXPECT_EQ(tablePageCount(table, 51), 1);
    table.title = "标题";
    EXPECT_EQ(tableHeight(table), 51 + 16) << "12-point title: 16 dots";
}

TEST(TableDrawing, TitleIsCentredOverTheTableWhenNarrower) {
    EXPECT_EQ(tableTitleX(60, 200, 1), 70);
    // A title as wide as the span is not centred but starts at the given x.
    EXPECT_EQ(tableTitleX(200, 200, 3), 3);
    Table table;
    // Two lines plus two columns with their own line each: 2 + 2 x 65 = 132.
    EXPECT_EQ(table.titleSpan(), 2 * 1 + 2 * (64 + 1));
}

TEST(TableDrawing, NeighbouringCellsShareTheirBordersAcrossPages) {
    Table table; // 2 x 2, rows 24, columns 64, line width 1, red lines
    const TablePages pages = drawTable(table, TableFaces{}, QSize(200, 32));
    ASSERT_EQ(pages.pages, 2);
    // Pages sit side by side in the strip: two 200-wide pages make it 400 wide.
    ASSERT_EQ(pages.strip.size(), QSize(400, 32));
    // Vertical lines at x = 1, 65 (shared), 129; horizontal ones at y = 1, 25 (shared), 49.
    for (int x : {1, 65, 129})
        for (int y : {1, 10, 25, 31})
            EXPECT_EQ(pages.strip.pixel(x, y), kRed) << x << "," << y;
    // Dots just beside each vertical line must stay unlit, so the lines are one dot wide.
    for (int x : {2, 64, 66, 128, 130})
        EXPECT_EQ(pages.strip.pixel(x, 10), UnlitColour) << x;
    for (int x : {1, 30, 100, 129}) {
        EXPECT_EQ(pages.strip.pixel(x, 1), kRed) << x;
        EXPECT_EQ(pages.strip.pixel(x, 25), kRed) << x;
        // Row 49 of the drawing is row 17 of page 2.
        EXPECT_EQ(pages.strip.pixel(200 + x, 17), kRed) << x;
        EXPECT_EQ(pages.strip.pixel(200 + x, 18), UnlitColour) << x;
    }
    EXPECT_EQ(pages.strip.pixel(0, 0), UnlitColour);
    EXPECT_EQ(pages.strip.pixel(130, 10), UnlitColour);
}

TEST(TableDrawing, CellTextIsDrawnInTheTextColourInsideItsCell) {
    Table table;
    // Colour index 0 is the green that the checks below count.
    table.settings.textColour = 0;
    table.setCell(1, 1, "8");
    const TablePages pages = drawTable(table, TableFaces{}, QSize(200, 64));
    ASSERT_EQ(pages.pages, 1);
    int green = 0;
    // x 65..128 and y 25..48 is the inside of cell (1, 1), between its shared borders.
    for (int y = 25; y < 49; ++y)
        for (int x = 65; x < 129; ++x)
            green += pages.strip.pixel(x, y) == 0xFF008000u;
    EXPECT_GT(green, 5);
    // No green may fall left of x = 65, the border of column 1.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 65; ++x)
            EXPECT_NE(pages.strip.pixel(x, y), 0xFF008000u);
}

TEST(TableEditing, RowsAndColumnsFollowTheirRules) {
    Table table;
    table.setCell(0, 0, "a");
    table.setCell(1, 0, "b");
    // addRow takes the row to insert after; -1 appends at the end.
    table.addRow(0); // a new empty row after the first
    ASSERT_EQ(table.rows(), 3);
    EXPECT_EQ(table.cell(0, 0), "a");
    EXPECT_EQ(table.cell(1, 0), "");
    EXPECT_EQ(table.cell(2, 0), "b");
    table.addRow(-1);
    EXPECT_EQ(table.rows(), 4);

    Table small;
    // A table never drops below two rows, and row 0 can never be deleted.
    EXPECT_FALSE(small.deleteRow(1)) << "two rows stay";
    small.addRow(1);
    EXPECT_FALSE(small.deleteRow(0)) << "the first row stays";
    EXPECT_TRUE(small.deleteRow(1));
    EXPECT_EQ(small.rows(), 2);
    EXPECT_FALSE(small.deleteColumn(1));

    // Columns are added only while the table is not wider than the area: 1 + 2 * 65 = 131.
    Table wide;
    EXPECT_FALSE(wide.addColumn(0, 130));
    EXPECT_TRUE(wide.addColumn(0, 131));
    EXPECT_EQ(wide.columns(), 3);
    EXPECT_FALSE(wide.deleteColumn(0));
    EXPECT_TRUE(wide.deleteColumn(2));

    Table lines;
    std::vector<int> widths;
    for (int i = 0; i < 6; ++i) {
        lines.cycleLineWidth();
        widths.push_back(lines.settings.lineWidth);
    }
    // The width steps from 1 up to 5 and then wraps back to 1.
    EXPECT_EQ(widths, (std::vector<int>{2, 3, 4, 5, 1, 2}));
}

TEST(TableSettingsFile, KeysRoundTripAndBadValuesTakeDefaults) {
    Table table;
    table.settings.textFont = 0x0102;
    table.settings.lineWidth = 4;
    table.addRow(-1);
    table.rowHeights[2] = 40;
    table.columnWidths[1] = 80;
    IniFile ini;
    writeTableSettings(ini, "表格1", table);
    // The font 0x0102 is stored as two keys, high byte 1 and low byte 2.
    EXPECT_EQ(ini.readInt("表格1", "文字字体1", -1), 1);
    EXPECT_EQ(ini.readInt("表格1", "文字字体2", -1), 2);
    EXPECT_EQ(ini.readInt("表格1", "表格行数", -1), 3);
    // Keys are 1-based: rowHeights[2] is stored as 行高3.
    EXPECT_EQ(ini.readInt("表格1", "行高3", -1), 40);

    Table back;
    readTableSettings(ini, "表格1", back);
    EXPECT_EQ(back.settings, table.settings);
    EXPECT_EQ(back.rowHeights, table.rowHeights);
    EXPECT_EQ(back.columnWidths, table.columnWidths);

    IniFile damaged;
    // Every value here is out of range, so each falls back to its default: line width 1, colour 1,
    // two rows and the default column width.
    damaged.parse("[表格1]\r\n边框厚度=9\r\n表格行数=999999\r\n列宽1=-5\r\n文字颜色=7\r\n");
    Table d;
    readTableSettings(damaged, "表格1", d);
    EXPECT_EQ(d.settings.lineWidth, 1);
    EXPECT_EQ(d.settings.textColour, 1);
    EXPECT_EQ(d.rows(), 2);
    EXPECT_EQ(d.columnWidths[0], kDefaultColumnWidth);
}

} // namespace
} // namespace brixel
