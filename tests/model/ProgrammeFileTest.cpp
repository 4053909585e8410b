/*
 * Tests the programme file format. buildProgrammeText and buildProgrammeFile turn a ScreenModel
 * and a list of area counts, one per programme, into GB-encoded lines separated by CR LF.
 * readProgrammeFile parses those bytes back into a target ScreenModel and reports a status. The
 * tests compare split lines against expected lists and round-trip randomised models. They also
 * corrupt single lines to check which status comes back and which fields the reader leaves
 * untouched.
 */
#include "model/ProgrammeFile.h"
#include "base/Gb18030.h"
#include "base/Text.h"
#include "model/Tables.h"

#include <gtest/gtest.h>

#include <random>

namespace brixel {
namespace {

using Lines = std::vector<std::string>;
// Fixed date, so the third line of every built file is "2026.12.8" and expected lists stay stable.
const QDate kDate(2026, 12, 8);

// Builds the text form and splits it at its separators, so a test compares whole lines and not
// bytes.
Lines linesOf(const ScreenModel& m, const std::vector<int>& counts) {
    return splitSeparated(buildProgrammeText(m, counts, kDate));
}

Lines concat(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST(ProgrammeFile, OneEmptyProgrammeIsHeaderCountsAndProgrammeHeader) {
    ScreenModel m;
    m.clearProgramme(1);
    m.program(1).header.setPlaySeconds(300);
    // For one programme with no areas, the file holds the three header lines, the programme count,
    // the area count and the programme header. The last two lines, 1 and 44, match the 300 play
    // seconds as 1 × 256 + 44.
    Lines expected = {"welcome to use LED屏显示系统！",
                      "软件版本V2.2.5",
                      "2026.12.8",
                      "1",
                      "0",
                      "255",
                      "0",
                      "0",
                      "0",
                      "0",
                      "0",
                      "0",
                      "0",
                      "0",
                      "1",
                      "0",
                      "0",
                      "0",
                      "0",
                      "1",
                      "44"};
    EXPECT_EQ(linesOf(m, {0}), expected);

    // GB bytes, CR LF between lines, nothing after the last.
    std::string file = buildProgrammeFile(m, {0}, kDate);
    // "welcome to use L" fills bytes 0 to 15 and "ED" takes 16 and 17. Each of the three
    // characters from byte 18 takes two bytes, six bytes in all.
    EXPECT_EQ(file.substr(0, 16), "welcome to use L");
    EXPECT_EQ(file.substr(18, 6), "\xC6\xC1\xCF\xD4\xCA\xBE"); // 屏显示 in GBK
    // The last five bytes show that a CR LF stands between the final two lines and nothing follows
    // the last one.
    EXPECT_EQ(file.substr(file.size() - 5), "1\r\n44");

    ScreenModel back;
    ProgrammeFileContent c = readProgrammeFile(file, back);
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(c.programCount, 1);
    EXPECT_EQ(back.program(1).header, m.program(1).header);
}

TEST(ProgrammeFile, TextEntriesCountTheirLines) {
    ScreenModel m;
    m.clearProgramme(1);
    m.name(1, 1) = "文本1";
    m.text(1, 1) = "一\r\n二\r\n三";
    m.name(1, 2) = "文本2";
    m.text(1, 2) = "";
    m.name(1, 3) = "图文1";
    m.text(1, 3) = "文字1图片1";
    m.name(1, 4) = "文本3";
    std::string twelve;
    for (int i = 1; i <= 12; ++i)
        twelve += (i > 1 ? "\r\n" : "") + std::string("line ") + std::to_string(i);
    m.text(1, 4) = twelve;

    Lines lines = linesOf(m, {4});
    // The tail has 20 lines. The first text gives a count plus three lines (4). The empty text
    // gives a count of 0 (1). The graphic text gives a count of 1 and its line (2). The
    // twelve-line text gives a count plus 12 lines (13).
    Lines tail(lines.end() - (4 + 1 + 2 + 13), lines.end());
    Lines expectedTail = concat({{"3", "一", "二", "三", "0", "1", "文字1图片1", "12"}, splitLines(twelve)});
    EXPECT_EQ(tail, expectedTail);
    // Four two-byte characters plus two digits give the 10 GB bytes.
    EXPECT_EQ(gbLength("文字1图片1"), 10u);

    ScreenModel back;
    ASSERT_TRUE(readProgrammeFile(buildProgrammeFile(m, {4}, kDate), back).ok());
    for (int a = 1; a <= 4; ++a)
        EXPECT_EQ(back.text(1, a), m.text(1, a)) << a;
}

// Fills every stored field with different values, so a field written to or read from the wrong
// place shows.
ScreenModel randomModel(const std::vector<int>& counts, unsigned seed) {
    // A fixed seed keeps a failing round trip reproducible.
    std::mt19937 rng(seed);
    auto byte = [&] { return static_cast<std::uint8_t>(rng() & 0xFF); };
    const char* names[] = {"文本1", "图文1", "时钟1", "表盘1", "计时1", "动画1"};
    ScreenModel m;
    for (int p = 1; p <= static_cast<int>(counts.size()); ++p) {
        for (std::uint8_t& b : m.program(p).header.b)
            b = byte();
        for (int a = 1; a <= counts[static_cast<std::size_t>(p - 1)]; ++a) {
            // (p + a) % 6 spreads the six area types over the slots, so every type appears
            // somewhere.
            m.name(p, a) = names[(p + a) % 6];
            for (std::uint8_t& b : m.area(p, a).b)
                b = byte();
            for (std::uint8_t& b : m.font(p, a).b)
                b = byte();
            for (std::uint8_t& b : m.areaBorder(p, a).b)
                b = byte();
            // Only text areas get a CR LF. Other types are written on one line with breaks
            // replaced, so a break in them would not come back unchanged.
            m.text(p, a) = areaTypeOf(m.name(p, a)) == AreaType::Text
                               ? "第" + std::to_string(p) + "行\r\n second " + std::to_string(a)
                               : "内容 " + std::to_string(rng() % 1000);
        }
    }
    return m;
}

TEST(ProgrammeFile, EveryFieldSurvivesTheRoundTrip) {
    // Covers a programme with no areas and one with 16 areas next to ordinary counts.
    const std::vector<int> counts = {11, 0, 3, 16, 1};
    ScreenModel m = randomModel(counts, 42);
    std::string file = buildProgrammeFile(m, counts, kDate);
    ScreenModel back;
    ProgrammeFileContent c = readProgrammeFile(file, back);
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(c.areaCounts, counts);
    EXPECT_EQ(back, m);
    // Rebuilding from the read model gives the same bytes, so nothing is lost or reordered in
    // either direction.
    EXPECT_EQ(buildProgrammeFile(back, counts, kDate), file);
}

TEST(ProgrammeFile, HeaderAndCountFaults) {
    using S = ProgrammeFileContent::Status;
    ScreenModel m;
    m.clearProgramme(1);
    Lines good = linesOf(m, {0});
    struct Case {
        const char* what;
        int line;
        const char* replacement;
        S status;
    } cases[] = {
        {"first line one character off", 0, "welcome to use LED屏显示系统!", S::BadHeader},
        {"no version word", 1, "V2.2.5", S::BadHeader},
        {"count 0", 3, "0", S::BadCount},
        {"count 17", 3, "17", S::BadCount},
        {"count not a number", 3, "x", S::BadCount},
        {"area count 17", 4, "17", S::BadCount},
        {"empty numeric line", 10, "", S::Damaged},
        {"blank numeric line", 10, "   ", S::Damaged},
    };
    // Each case replaces one line of a good file and expects the given status.
    for (const Case& c : cases) {
        Lines lines = good;
        lines[static_cast<std::size_t>(c.line)] = c.replacement;
        ScreenModel target;
        EXPECT_EQ(readProgrammeFile(toGb(joinLines(lines)), target).status, c.status) << c.what;
    }
    ScreenModel target;
    EXPECT_EQ(readProgrammeFile("", target).status, S::BadHeader);
    std::string whole = toGb(joinLines(good));
    // Cutting the last four bytes leaves the reader short of lines, which reports Damaged rather
    // than BadHeader.
    EXPECT_EQ(readProgrammeFile(whole.substr(0, whole.size() - 4), target).status, S::Damaged);

    // The loaders of the tree do not check the first lines.
    Lines foreign = good;
    foreign[0] = "something else";
    // With checkHeader off, a foreign first line is accepted and the rest still parses.
    ProgrammeReadOptions relaxed;
    relaxed.checkHeader = false;
    EXPECT_TRUE(readProgrammeFile(toGb(joinLines(foreign)), target, relaxed).ok());
}

TEST(ProgrammeFile, ANonNumericValueLeavesItsFieldAsItWas) {
    ScreenModel m;
    m.clearProgramme(1);
    m.name(1, 1) = "时钟1";
    m.area(1, 1).setColour(2);
    m.text(1, 1) = "2026-1-1";
    Lines lines = linesOf(m, {1});
    // Area record byte 9 (colour) is line 6 + 9; the text entry's count line is third from the end.
    lines[6 + 9] = "abc";
    lines[lines.size() - 2] = "many";
    lines.back() = "1"; // read as the next entry's count ... there is none
    ScreenModel target;
    target.area(1, 1).setColour(7);
    target.text(1, 1) = "kept";
    ProgrammeFileContent c = readProgrammeFile(toGb(joinLines(lines)), target);
    EXPECT_TRUE(c.ok());
    // A value that is not a number keeps the target's previous colour and text, and the file is
    // still read as ok.
    EXPECT_EQ(target.area(1, 1).colour(), 7);
    EXPECT_EQ(target.text(1, 1), "kept");
    EXPECT_EQ(target.area(1, 1).right(), 0);
}

TEST(ProgrammeFile, ValuesAboveAByteKeepTheLowByteAndLineBreaksNeverSplitOneLineTexts) {
    ScreenModel m;
    m.clearProgramme(1);
    m.name(1, 1) = "表盘1";
    m.text(1, 1) = "北\r\n京";
    Lines lines = linesOf(m, {1});
    // A one-line type gets its CR LF written as two spaces.
    EXPECT_EQ(lines.back(), "北  京");
    // Index 6 is the area record's first byte. 300 does not fit a byte, so only 300 & 0xFF, which
    // is 44, is kept.
    lines[6] = "300";
    ScreenModel target;
    ASSERT_TRUE(readProgrammeFile(toGb(joinLines(lines)), target).ok());
    EXPECT_EQ(target.area(1, 1).variant(), 300 & 0xFF);
}

} // namespace
} // namespace brixel
