/*
 * Tests the writer and reader of the binary spreadsheet format, and the importers for .xls, .xlsx
 * and .csv that all fill one CellGrid. The binary test fixes the exact bytes: a BOF record, then
 * one record per cell, empty cells included, column by column, then EOF. The import tests check
 * that all three file kinds of one table give one grid, that CSV encodings are detected, and that
 * XLSX cell types, references and numbers are read into plain strings.
 */
#include "editors/SpreadsheetFiles.h"

#include "base/Gb18030.h"

#include <gtest/gtest.h>

namespace brixel {
namespace {

namespace fs = std::filesystem;

// Each value is cast to char, so bytes above 0x7F keep their bit pattern.
std::string bytes(std::initializer_list<int> list) {
    std::string out;
    for (int b : list)
        out.push_back(static_cast<char>(b));
    return out;
}

TEST(SpreadsheetFile, TwoByThreeTableBytes) {
    const CellGrid cells = {{"A", "", "表"}, {"12", "x", ""}};
    const std::string expected = bytes({
        0x09, 0x08, 0x08, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00,             // BOF
        0x04, 0x02, 0x09, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x41,       // A1 "A"
        0x04, 0x02, 0x0A, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x31, 0x32, // A2 "12"
        0x04, 0x02, 0x08, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,             // B1 empty
        0x04, 0x02, 0x09, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x78,       // B2 "x"
        0x04, 0x02, 0x0A, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0xB1, 0xED, // C1 "表"
        0x04, 0x02, 0x08, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,             // C2 empty
        0x0A, 0x00, 0x00, 0x00,                                                             // EOF
    });
    EXPECT_EQ(encodeSpreadsheetFile(cells), expected);
    const SpreadsheetRead back = decodeSpreadsheetFile(expected);
    ASSERT_TRUE(back.ok()) << back.error;
    // An empty cell still gets its own record, so decoding gives back the full 2 x 3 size.
    EXPECT_EQ(back.cells, cells) << "empty cells, even a whole empty last column, keep the size";
}

TEST(SpreadsheetFile, DamagedFilesAreRefused) {
    const std::string good = encodeSpreadsheetFile({{"甲", "乙"}, {"丙", ""}});
    // The cuts land inside the first record header, inside the first cell record, inside the last
    // cell record and inside EOF; each must be refused, not read as part of a grid.
    for (std::size_t cut : {std::size_t(3), std::size_t(14), good.size() - 6, good.size() - 1})
        EXPECT_FALSE(decodeSpreadsheetFile(good.substr(0, cut)).ok()) << cut;
    std::string lying = good;
    // 12 skips the 12-byte BOF record, and 10 lands on the low byte of the first cell's text
    // length.
    lying[12 + 10] = 0x40; // a text length past its record
    EXPECT_FALSE(decodeSpreadsheetFile(lying).ok());
    // ZIP signature bytes, as an .xlsx begins, are not this format.
    EXPECT_FALSE(decodeSpreadsheetFile("PK\x03\x04").ok());
}

// The empty first row and column show that the importers keep leading empty cells rather than
// trimming them.
const CellGrid kFixtureGrid = {
    {"", "", "", ""},
    {"", "品名", "单价", "数量"},
    {"", "苹果", "3.5", "12"},
    {"", "香蕉", "", "-7"},
};

TEST(SpreadsheetImport, XlsXlsxAndCsvOfOneTableGiveOneGrid) {
    const fs::path data = fs::path(BRIXEL_TEST_DATA) / "spreadsheet";
    for (const char* name : {"table.xls", "table.xlsx", "table.csv"}) {
        const SpreadsheetRead read = importSpreadsheet(data / name);
        ASSERT_TRUE(read.ok()) << name << ": " << read.error;
        EXPECT_EQ(read.cells, kFixtureGrid) << name;
    }
    EXPECT_FALSE(importSpreadsheet(data / "missing.xlsx").ok());
    // A file that exists but is no spreadsheet must fail like a missing one.
    EXPECT_FALSE(importSpreadsheet(data / "make-spreadsheets.sh").ok());
}

TEST(SpreadsheetImport, CsvEncodingIsDetected) {
    // The case covers a quoted comma, a doubled quote inside quotes and rows ended by CR LF and by
    // a bare LF.
    const std::string utf8 = "名称,\"价,格\"\r\n\"说\"\"明\",5\n";
    const CellGrid expected = {{"名称", "价,格"}, {"说\"明", "5"}};
    EXPECT_EQ(readCsvBytes(utf8).cells, expected);
    EXPECT_EQ(readCsvBytes("\xEF\xBB\xBF" + utf8).cells, expected);
    EXPECT_EQ(readCsvBytes(toGb(utf8)).cells, expected) << "GB18030";
    // Empty input gives an empty grid, not one empty cell.
    EXPECT_EQ(readCsvBytes("").cells, CellGrid{});
}

TEST(SpreadsheetImport, XlsxCellsOfEveryKind) {
    const std::string shared = R"(<sst><si><t>甲</t></si><si><r><t>乙</t></r><r><t>丙</t></r>)"
                               R"(<rPh><t>ignored</t></rPh></si></sst>)";
    const std::string sheet = R"(<worksheet><sheetData>)"
                              R"(<row r="2"><c r="B2" t="s"><v>1</v></c><c r="C2"><v>2.50</v></c></row>)"
                              R"(<row r="3"><c r="A3" t="inlineStr"><is><t>内</t></is></c>)"
                              R"(<c r="D3" t="b"><v>1</v></c><c r="E3" t="s"><v>99</v></c></row>)"
                              R"(<row><c t="str"><v>公式</v></c><c><v>1E+20</v></c></row>)"
                              R"(</sheetData></worksheet>)";
    // Shared index 1 joins its two runs and drops the rPh part. "2.50" is reformatted as "2.5",
    // and a t="b" value of 1 reads as TRUE. The last row has no r, so it becomes row 4, and its
    // cells without r fill A and B. E3's shared index 99 is out of range and adds no column: the
    // grid stays four wide.
    const SpreadsheetRead read = readXlsxSheetXml(sheet, shared);
    ASSERT_TRUE(read.ok()) << read.error;
    const CellGrid expected = {
        {"", "", "", ""},
        {"", "乙丙", "2.5", ""},
        {"内", "", "", "TRUE"},
        {"公式", "1e+20", "", ""},
    };
    EXPECT_EQ(read.cells, expected);
    // A row left open before sheetData closes makes the sheet unreadable.
    EXPECT_FALSE(readXlsxSheetXml("<worksheet><sheetData><row></sheetData>", "").ok());
}

TEST(SpreadsheetImport, HugeReferencesAreCutNotAllocated) {
    const std::string sheet = R"(<worksheet><sheetData><row r="1"><c r="A1"><v>1</v></c>)"
                              R"(<c r="XFD1048576"><v>2</v></c></row></sheetData></worksheet>)";
    const SpreadsheetRead read = readXlsxSheetXml(sheet, "");
    ASSERT_TRUE(read.ok());
    // A reference at the far corner of the sheet is dropped, not padded out to, so the grid stays
    // 1 x 1.
    EXPECT_EQ(read.cells, (CellGrid{{"1"}}));
}

TEST(SpreadsheetImport, NumbersReadAsShown) {
    EXPECT_EQ(formatSpreadsheetNumber(12), "12");
    EXPECT_EQ(formatSpreadsheetNumber(-7), "-7");
    EXPECT_EQ(formatSpreadsheetNumber(3.5), "3.5");
    // 0.1 + 0.2 is not exactly 0.3 as a double, yet it must read as "0.3".
    EXPECT_EQ(formatSpreadsheetNumber(0.1 + 0.2), "0.3");
}

} // namespace
} // namespace brixel
