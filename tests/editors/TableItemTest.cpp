/*
 * Tests the table item's files: the title stored as RTF, a table saved with its bitmap and
 * settings and loaded back, a damaged spreadsheet on load, a refused path on save, and how a
 * stored font index is resolved against the font list.
 */
#include "editors/TableItem.h"

#include "base/Bmp.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace brixel {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

TEST(TableTitleRtf, RoundTripsAndReadsWhatWordProcessorsWrite) {
    // The titles include braces, a backslash and the empty string, which must all survive
    // escaping.
    for (const char* title : {"价格表 {2026}", "a\\b", ""})
        EXPECT_EQ(decodeTableTitleRtf(encodeTableTitleRtf(title, "宋体", 12)), title);
    EXPECT_EQ(
        decodeTableTitleRtf(R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}{\*\generator x;}\f0 Hi \u20013?\par more})"),
        "Hi 中");
}

TEST(TableItemFiles, SavedTableLoadsBackWithItsSizesAndTitle) {
    TempDir dir;
    TableItem item(dir / "图文1", "表格1");
    // load returns false when it has nothing to report, here for an item with no files yet.
    ASSERT_FALSE(item.load(true));
    item.table.addRow(-1);
    item.table.setCell(2, 1, "合计");
    item.table.rowHeights[2] = 30;
    item.table.columnWidths[0] = 40;
    item.table.settings.lineWidth = 2;
    item.table.title = "价格";
    const TablePages pages = drawTable(item.table, TableFaces{}, QSize(100, 32));
    ASSERT_TRUE(item.saveAll(pages, TableFaces{}).ok);
    // The saved bitmap must equal the strip that drawTable made.
    EXPECT_EQ(loadBmp(dir / "图文1" / "表格1.bmp"), pages.strip);

    TableItem again(dir / "图文1", "表格1");
    ASSERT_FALSE(again.load(false));
    EXPECT_EQ(again.table.cells(), item.table.cells());
    EXPECT_EQ(again.table.rowHeights, item.table.rowHeights);
    EXPECT_EQ(again.table.columnWidths, item.table.columnWidths);
    EXPECT_EQ(again.table.settings, item.table.settings);
    EXPECT_EQ(again.table.title, "价格");

    // A new item of the same name starts empty but with the stored settings.
    TableItem fresh(dir / "图文1", "表格1");
    ASSERT_FALSE(fresh.load(true));
    EXPECT_EQ(fresh.table.cell(2, 1), "");
    EXPECT_EQ(fresh.table.title, "");
}

TEST(TableItemFiles, DamagedSpreadsheetIsReportedAndTheGridKeepsItsSize) {
    TempDir dir;
    ASSERT_TRUE(writeFileAtomic(dir / "a" / "表格2.xls", std::string("\x09\x08\x08\x00", 4)).ok);
    TableItem item(dir / "a", "表格2");
    // A spreadsheet of only four bytes makes load report a problem, and the grid keeps its default
    // two rows instead of shrinking.
    EXPECT_TRUE(item.load(false));
    EXPECT_EQ(item.table.rows(), 2);
    TableItem evil(dir / "a", "../表格2");
    // A name that climbs out of the item's folder must not be written.
    EXPECT_FALSE(evil.saveSpreadsheet().ok);
}

TEST(TableFonts, StoredIndexOrSongTi) {
    const std::vector<std::string> fonts = {"Arial", "宋体", "黑体"};
    // An index in range other than 0 is kept. 0 and an index past the list both map to the
    // position of 宋体 in the list.
    EXPECT_EQ(resolveTableFont(2, fonts), 2);
    EXPECT_EQ(resolveTableFont(0, fonts), 1) << "0 stands for 宋体 only when font 0 is 宋体";
    EXPECT_EQ(resolveTableFont(9, fonts), 1);
    EXPECT_EQ(resolveTableFont(0, {"宋体", "x"}), 0);
}

} // namespace
} // namespace brixel
