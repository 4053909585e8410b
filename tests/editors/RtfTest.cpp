/*
 * Tests the RTF reader and writer against each other, against exact writer output, against
 * hand-built snippets and against fixture files from the test-data directory. Small helpers build
 * a CharFormat, turn UTF-8 literals into QString, flatten a RichText into one string per paragraph
 * and find the format in force at one character. With these, each test compares either whole
 * documents or single characters. Input that is not complete RTF must come back with wasRtf false
 * and its bytes as plain-text paragraphs.
 */
#include "editors/Rtf.h"
#include "base/AtomicFile.h"
#include "EditorTestUtil.h"

#include <gtest/gtest.h>

#include <string>

namespace brixel {
namespace {

using namespace brixel::test;

// The charset defaults to 134, the value the writer puts out as \fcharset134 for the Chinese face
// in the exact output below; the Latin faces in these tests pass 0.
CharFormat fmt(const std::string& family, int points, QRgb colour, std::uint8_t style = 0,
               int charset = 134) {
    CharFormat f;
    f.family = family;
    f.pointSize = points;
    f.colour = colour;
    f.style = style;
    f.charset = charset;
    return f;
}

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

// The paragraphs' plain texts.
std::vector<QString> textsOf(const RichText& text) {
    std::vector<QString> out;
    for (const RichParagraph& p : text.paragraphs) {
        QString s;
        for (const TextRun& r : p.runs)
            s += r.text;
        out.push_back(s);
    }
    return out;
}

// The format of the character at `index` of paragraph `p`.
CharFormat formatAt(const RichText& text, std::size_t p, int index) {
    // Subtracts each run's length until the index falls inside a run: with runs "ab" and "cde",
    // index 3 passes "ab" (3 - 2 = 1) and returns the format of "cde".
    for (const TextRun& r : text.paragraphs.at(p).runs) {
        if (index < r.text.size())
            return r.format;
        index -= static_cast<int>(r.text.size());
    }
    // An index past the paragraph's end records a failure without aborting, and the default format
    // it returns makes the caller's comparison fail too.
    ADD_FAILURE() << "no character " << index << " in paragraph " << p;
    return {};
}

TEST(RtfTest, WhatTheEditorsWriteReadsBackTheSame) {
    // The document mixes everything the writer has to escape or encode: CJK faces, braces and a
    // backslash, a line break inside a run, a character beyond 16 bits, an empty paragraph and
    // every style.
    RichText text;
    text.newParagraph(Alignment::Centre);
    text.append(u8("欢迎光临"), fmt("宋体", 16, 0xFFFF0000, StyleBold));
    text.append(u8(" Sale {50%} C:\\"), fmt("DejaVu Sans", 9, 0xFF008000, StyleItalic, 0));
    text.newParagraph(Alignment::Right);
    text.append(u8("下划线") + QChar(kLineBreak) + u8("€ 😀 ㈠"),
                fmt("黑体", 120, 0xFFFFFF00, StyleUnderline));
    text.newParagraph(Alignment::Left);
    text.newParagraph(Alignment::Left);
    text.append("tab\there", fmt("宋体", 5, 0xFFFF0000, StyleStrikeOut));

    const std::string rtf = writeRtf(text);
    const RtfReadResult back = readRtf(rtf);
    EXPECT_TRUE(back.wasRtf);
    // A tab reads back as the space it stands for on a sign.
    RichText expected = text;
    // Only the tab may differ; every other run, format and alignment must compare equal.
    expected.paragraphs[3].runs[0].text = "tab here";
    EXPECT_EQ(back.text, expected);
}

TEST(RtfTest, WriterPutsOutGbkBytesAndTheTables) {
    RichText text;
    text.newParagraph(Alignment::Centre);
    text.append(u8("中A"), fmt("宋体", 12, 0xFF00FF00, StyleBold));
    const std::string rtf = writeRtf(text);
    EXPECT_EQ(rtf, "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang2052{\\fonttbl{\\f0\\fnil\\fcharset134 "
                   "\\'cb\\'ce\\'cc\\'e5;}}\r\n"
                   "{\\colortbl ;\\red0\\green255\\blue0;}\r\n"
                   "\\viewkind4\\uc1\\pard\\qc\\f0\\fs24\\cf1\\b\\i0\\ulnone\\strike0 \\'d6\\'d0A\\par\r\n}\r\n");
}

// One reader scenario: a label for failure messages, the input bytes and the expected plain text
// of each paragraph.
struct ReadCase {
    const char* name;
    std::string rtf;
    std::vector<QString> paragraphs;
};

TEST(RtfTest, ReaderTakesWhatItKnowsAndSkipsTheRest) {
    const std::vector<ReadCase> cases = {
        {"unicode with fallback",
         "{\\rtf1\\uc1 A\\u20013?B\\uc2\\u25991\\'3f\\'3fC\\uc0\\u8364 D}",
         {u8("A中B文C€D")}},
        {"negative unicode", "{\\rtf1 \\u-10179?\\u-8704?}", {u8("😀")}},
        {"gbk in a GB2312 face",
         "{\\rtf1{\\fonttbl{\\f0\\fcharset134 X;}{\\f1\\fcharset0 Y;}}\\f0 \\'d6\\'d0\\f1 \\'e9}",
         {u8("中é")}},
        {"gbk by the code page", "{\\rtf1\\ansi\\ansicpg936 \\'d6\\'d0\\'b9\\'fa}", {u8("中国")}},
        {"unknown destinations",
         "{\\rtf1{\\*\\foo hidden{\\b deeper}}{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}}A}",
         {u8("A")}},
        {"field result kept", "{\\rtf1{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt link}}}", {u8("link")}},
        {"binary data skipped", std::string("{\\rtf1 A{\\pict\\bin4 }}{{}B}", 28), {u8("AB")}},
        {"escapes", "{\\rtf1 a\\\\b\\{c\\}d\\~e\\_f\\-g}", {u8("a\\b{c}d e-fg")}},
        {"paragraphs",
         "{\\rtf1 one\\par two\\par\r\n\\par three\\par }",
         {u8("one"), u8("two"), u8(""), u8("three")}},
        {"line break", "{\\rtf1 a\\line b}", {u8("a") + QChar(kLineBreak) + u8("b")}},
        {"text after the document ignored", "{\\rtf1 x}{y", {u8("x")}},
        {"cp1252 bytes", "{\\rtf1\\ansi \\'80\\'96\\'e4}", {u8("€–ä")}},
    };
    for (const ReadCase& c : cases) {
        const RtfReadResult r = readRtf(c.rtf);
        // Every case is well-formed RTF, so the reader must accept it even where it drops whole
        // destinations.
        EXPECT_TRUE(r.wasRtf) << c.name;
        EXPECT_EQ(textsOf(r.text), c.paragraphs) << c.name;
    }
}

// Each case here must keep the input verbatim as text, split into paragraphs at CR LF. The deep
// case has 1 + 5000 openers and 5001 closers, so it is balanced and fails on nesting depth alone.
TEST(RtfTest, DamagedOrForeignBytesOpenAsPlainText) {
    const std::vector<ReadCase> cases = {
        {"not rtf", "hello\r\nworld", {u8("hello"), u8("world")}},
        {"truncated", "{\\rtf1 abc", {u8("{\\rtf1 abc")}},
        {"backslash at the end", "{\\rtf1 a\\", {u8("{\\rtf1 a\\")}},
        {"gbk plain text", std::string("\xd6\xd0\xce\xc4"), {u8("中文")}},
        {"utf-8 plain text", "中文", {u8("中文")}},
        {"empty", "", {u8("")}},
        {"nested too deep",
         "{\\rtf1 " + std::string(5000, '{') + "x" + std::string(5001, '}'),
         {u8("{\\rtf1 ") + QString(5000, '{') + "x" + QString(5001, '}')}},
    };
    for (const ReadCase& c : cases) {
        const RtfReadResult r = readRtf(c.rtf);
        EXPECT_FALSE(r.wasRtf) << c.name;
        EXPECT_EQ(textsOf(r.text), c.paragraphs) << c.name;
    }
}

// The group around "b" must restore the outer format at its closing brace. \plain clears the
// styles, and \cf0 picks the auto colour, which takes the colour of the defaults passed in.
TEST(RtfTest, FormatsFollowGroupsAndResets) {
    CharFormat defaults;
    defaults.colour = 0xFFFF0000;
    const RtfReadResult r =
        readRtf("{\\rtf1{\\fonttbl{\\f0\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}{\\f1 Arial;}}"
                "{\\colortbl;\\red0\\green128\\blue0;}"
                "\\f0\\fs24 a{\\f1\\fs41\\b\\cf1 b}c\\i d\\i0\\ul e\\ulnone\\strike f\\plain g"
                "\\cf1 h\\cf0 i\\pard\\qc\\par}",
                defaults);
    ASSERT_TRUE(r.wasRtf);
    // \fs24 is 24 half-points, 12 points, and without a \cf the colour comes from the defaults.
    EXPECT_EQ(formatAt(r.text, 0, 0), fmt("宋体", 12, 0xFFFF0000));
    // \fs41 is 20.5 points, which comes out as 21.
    EXPECT_EQ(formatAt(r.text, 0, 1), fmt("Arial", 21, 0xFF008000, StyleBold));
    EXPECT_EQ(formatAt(r.text, 0, 2), fmt("宋体", 12, 0xFFFF0000));
    EXPECT_EQ(formatAt(r.text, 0, 3).style, StyleItalic);
    EXPECT_EQ(formatAt(r.text, 0, 4).style, StyleUnderline);
    EXPECT_EQ(formatAt(r.text, 0, 5).style, StyleStrikeOut);
    EXPECT_EQ(formatAt(r.text, 0, 6).style, 0);
    EXPECT_EQ(formatAt(r.text, 0, 7).colour, 0xFF008000u);
    EXPECT_EQ(formatAt(r.text, 0, 8).colour, 0xFFFF0000u); // "auto" takes the editor's default
    EXPECT_EQ(r.text.paragraphs[0].alignment, Alignment::Centre);
}

// Failures are recorded with EXPECT rather than ASSERT, so the caller goes on with whatever text
// came back and fails on its own comparisons.
RichText readFixture(const char* name) {
    std::string bytes;
    EXPECT_TRUE(readFile(std::string(BRIXEL_TEST_DATA) + "/" + name, bytes)) << name;
    const RtfReadResult r = readRtf(bytes);
    EXPECT_TRUE(r.wasRtf) << name;
    return r.text;
}

TEST(RtfTest, ReadsWhatLibreOfficeWrites) {
    const RichText text = readFixture("libreoffice.rtf");
    ASSERT_EQ(textsOf(text),
              (std::vector<QString>{u8("欢迎光临"), u8("Price 12.50 today 绿色"), u8("大 €")}));
    EXPECT_EQ(text.paragraphs[0].alignment, Alignment::Centre);
    EXPECT_EQ(text.paragraphs[1].alignment, Alignment::Left);
    EXPECT_EQ(text.paragraphs[2].alignment, Alignment::Right);
    EXPECT_EQ(formatAt(text, 0, 0), fmt("AR PL UMing CN", 14, 0xFFFF0000, StyleBold, 0));
    // Index 6 is the '1' of "12.50", 12 the 't' of "today" and 18 the first Chinese character.
    EXPECT_EQ(formatAt(text, 1, 6).style, StyleItalic);
    EXPECT_EQ(formatAt(text, 1, 12).style, StyleUnderline);
    EXPECT_EQ(formatAt(text, 1, 18).colour, 0xFF008000u);
    EXPECT_EQ(formatAt(text, 2, 0).pointSize, 24);
}

TEST(RtfTest, ReadsWhatTheRichEditControlWrites) {
    const RichText text = readFixture("richedit.rtf");
    ASSERT_EQ(textsOf(text), (std::vector<QString>{u8("欢迎光临"), u8("价格12.50 元"),
                                                   u8("免费") + QChar(kLineBreak) + u8("€")}));
    EXPECT_EQ(text.paragraphs[0].alignment, Alignment::Centre);
    EXPECT_EQ(text.paragraphs[2].alignment, Alignment::Right);
    EXPECT_EQ(formatAt(text, 0, 0), fmt("宋体", 16, 0xFFFF0000, StyleBold));
    EXPECT_EQ(formatAt(text, 1, 0), fmt("宋体", 12, 0xFF008000));
    EXPECT_EQ(formatAt(text, 1, 2), fmt("Arial", 12, 0xFF008000, 0, 0));
    EXPECT_EQ(formatAt(text, 1, 8), fmt("宋体", 12, 0xFFFFFF00, StyleItalic));
    EXPECT_EQ(formatAt(text, 2, 0), fmt("宋体", 12, 0xFFFF0000, StyleUnderline));
}

} // namespace
} // namespace brixel
