/*
 * Checks formatNumberAs, which shows a number the way a spreadsheet number-format code says, and
 * the xlsx reading that picks each cell's code from the stylesheet. The first test is a table of
 * value, code and expected text. It covers digit placeholders, separators and scaling, percent,
 * scientific notation, sections for negatives and zero, literals, currency tags, codes that fall
 * back to the general format, and dates on serial days. The second builds a small stylesheet and
 * sheet as XML strings and checks the cell texts, including built-in ids, an out-of-range style
 * and a shared string.
 */
#include "editors/NumberFormats.h"
#include "editors/SpreadsheetFiles.h"

#include <gtest/gtest.h>

namespace brixel {
namespace {

TEST(NumberFormats, NumbersShowAsTheirFormatSays) {
    struct Case {
        double value;
        const char* code;
        const char* shown;
    };
    // A trailing comma divides by 1000, so 1234567 shows as 1,235. A second section formats
    // negatives with its own sign, giving ¥-3.00, and -0.001 rounds to zero with no minus. _) pads
    // one space for the width of ), [Red] adds no text, and a third section shows zero as -.
    const Case cases[] = {
        {12.5, "0.00", "12.50"},
        {1234567.891, "#,##0.00", "1,234,567.89"},
        {-1234.5, "#,##0.00", "-1,234.50"},
        {-0.001, "0.00", "0.00"},
        {3, "000", "003"},
        {0.5, "#.00", ".50"},
        {1.5, "0.0#", "1.5"},
        {1.256, "0.0#", "1.26"},
        {1234567, "#,##0,", "1,235"},
        {0.256, "0%", "26%"},
        {0.256, "0.0%", "25.6%"},
        {12345, "0.00E+00", "1.23E+04"},
        {12.5, "\u00a5#,##0.00;\u00a5-#,##0.00", "\u00a512.50"},
        {-3, "\u00a5#,##0.00;\u00a5-#,##0.00", "\u00a5-3.00"},
        {12.5, "[$\u00a5-804]#,##0.00", "\u00a512.50"},
        {12.5, "0.00\"元\"", "12.50元"},
        {1, "0.00 \"kg\"", "1.00 kg"},
        {12.5, "#,##0.00_);[Red]\\(#,##0.00\\)", "12.50 "},
        {-5, "#,##0;[Red](#,##0)", "(5)"},
        {0, "0.00;-0.00;\"-\"", "-"},
        {12.5, "General", "12.5"},
        {12.5, "G/通用格式", "12.5"},
        {12.5, "@", "12.5"},
        {12.5, "", "12.5"},
        // Not understood: shown as the general format shows it.
        {1.5, "# ?/?", "1.5"},
        {150, "[>100]0;0.00", "150"},
        // Dates and times: serial days from 1900-01-01 (1), 45658 being 2025-01-01, a Wednesday.
        {45658, "yyyy/m/d", "2025/1/1"},
        {45658.5, "yyyy\"年\"m\"月\"d\"日\" hh:mm", "2025年1月1日 12:00"},
        {45658, "yyyy-mm-dd aaaa", "2025-01-01 星期三"},
        {45658.75, "m/d h:mm:ss", "1/1 18:00:00"},
        {45658, "d-mmm-yy", "1-Jan-25"},
        {0.75, "h:mm AM/PM", "6:00 PM"},
        {0.3, "上午/下午h\"时\"mm\"分\"", "上午7时12分"},
        {0.5 + 61.0 / 86400, "mm:ss", "01:01"},
        {1, "yyyy-mm-dd", "1900-01-01"},
    };
    // 0.75 of a day is 18:00, 0.3 is 7.2 hours (7:12), and 0.5 plus 61 seconds is 12:01:01, where
    // mm next to ss is read as minutes, giving 01:01.
    for (const Case& c : cases)
        EXPECT_EQ(formatNumberAs(c.value, c.code), c.shown) << c.code << " of " << c.value;
}

TEST(NumberFormats, BuiltInAndCustomFormatsOfAnXlsxSheet) {
    // cellStyleXfs also names id 10, but only the four cellXfs entries become codes, in their
    // order.
    const std::string styles = R"(<styleSheet><numFmts count="1">)"
                               R"(<numFmt numFmtId="164" formatCode="0.00&quot;元&quot;"/></numFmts>)"
                               R"(<cellStyleXfs><xf numFmtId="10"/></cellStyleXfs>)"
                               R"(<cellXfs><xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="10"/>)"
                               R"(<xf numFmtId="31"/></cellXfs></styleSheet>)";
    const std::vector<std::string> formats = readXlsxCellFormats(styles);
    // Id 0 gives the empty code, 164 the custom code with &quot; turned back into quotes, and 10
    // and 31 built-in codes.
    EXPECT_EQ(formats, (std::vector<std::string>{"", "0.00\"元\"", "0.00%", "yyyy\"年\"m\"月\"d\"日\""}));
    const std::string sheet = R"(<worksheet><sheetData><row r="1">)"
                              R"(<c r="A1" s="1"><v>12.5</v></c><c r="B1" s="2"><v>0.256</v></c>)"
                              R"(<c r="C1" s="3"><v>45658</v></c><c r="D1" s="0"><v>3.5</v></c>)"
                              R"(<c r="E1" s="9"><v>7</v></c><c r="F1" s="1" t="s"><v>0</v></c>)"
                              R"(</row></sheetData></worksheet>)";
    // E1's style 9 is past the four formats and shows as general. F1 is shared string 0, shown as
    // its text with no format applied.
    const SpreadsheetRead read = readXlsxSheetXml(sheet, "<sst><si><t>文字</t></si></sst>", formats);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.cells, (CellGrid{{"12.50元", "25.60%", "2025年1月1日", "3.5", "7", "文字"}}));
    // A truncated stylesheet gives no formats rather than a partial list.
    EXPECT_TRUE(readXlsxCellFormats("<styleSheet><cellXfs><xf").empty());
}

} // namespace
} // namespace brixel
