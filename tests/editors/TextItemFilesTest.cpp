/*
 * Tests the files of text items. Line spacing is kept in twpar.ini under each item's section. The
 * rich text and its bitmap strip round-trip, an empty strip deletes the file, and damaged RTF
 * opens as plain text. Relayout redraws the strips of the text items for a new size and leaves
 * other items alone. Two editor rules are also checked: emphasis buttons that exclude each other,
 * and the colour and status-text helpers.
 */
#include "editors/TextItemFiles.h"
#include "base/AtomicFile.h"
#include "base/Bmp.h"
#include "base/IniFile.h"
#include "editors/TextEditorRules.h"
#include "EditorTestUtil.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace brixel {
namespace {

using namespace brixel::test;

TEST(TextItemFilesTest, LineSpacingLivesInTheItemsSection) {
    TempDir dir;
    // With no file the spacing reads as 0.
    EXPECT_EQ(readLineSpacing(dir.path(), "文字1"), 0);
    ASSERT_TRUE(writeLineSpacing(dir.path(), "文字1", 7));
    ASSERT_TRUE(writeLineSpacing(dir.path(), "文字2", 3));
    EXPECT_EQ(readLineSpacing(dir.path(), "文字1"), 7);
    EXPECT_EQ(IniFile(dir / "twpar.ini").readInt("文字2", "行间距", -1), 3);
    // A hand-edited value outside the slider's range is taken modulo 16.
    IniFile ini(dir / "twpar.ini");
    ini.writeInt("文字1", "行间距", 37);
    ASSERT_TRUE(ini.save());
    // 37 mod 16 = 5.
    EXPECT_EQ(readLineSpacing(dir.path(), "文字1"), 5);
}

TEST(TextItemFilesTest, RichTextAndStripRoundTripAndAnEmptyStripLeavesNoFile) {
    TempDir dir;
    const RichText text = paragraphs({QString::fromUtf8("欢迎"), "B"});
    ASSERT_TRUE(saveItemText(dir.path(), "文字1", text));
    EXPECT_EQ(loadItemText(dir.path(), "文字1"), text);
    // An item with no text file loads as empty text, not as a failure.
    EXPECT_EQ(loadItemText(dir.path(), "文字3").characterCount(), 0);

    const LaidOutPages pages = layoutTextPages(text, 32, 20, 0);
    ASSERT_TRUE(saveItemStrip(dir.path(), "文字1", pages.strip));
    EXPECT_TRUE(sameImage(loadItemStrip(dir.path(), "文字1"), pages.strip));
    ASSERT_TRUE(saveItemStrip(dir.path(), "文字1", QImage()));
    // Saving a null image deletes the strip instead of writing an empty bitmap.
    EXPECT_FALSE(std::filesystem::exists(dir / "文字1.bmp"));
}

TEST(TextItemFilesTest, DamagedRichTextOpensAsPlainText) {
    TempDir dir;
    ASSERT_TRUE(writeFileAtomic(dir / "文字1.rtf", "{\\rtf1 {\\b cut"));
    const RichText text = loadItemText(dir.path(), "文字1");
    ASSERT_EQ(text.paragraphs.size(), 1u);
    // The raw bytes become the text of one paragraph, braces and backslash included.
    EXPECT_EQ(text.paragraphs[0].runs.at(0).text, "{\\rtf1 {\\b cut");
}

TEST(TextItemFilesTest, RelayoutMakesTheStripsFitTheNewSize) {
    installFontSubstitutions();
    TempDir dir;
    ASSERT_TRUE(saveItemText(dir.path(), "文字1", paragraphs({"ABC", "DEF"})));
    ASSERT_TRUE(writeLineSpacing(dir.path(), "文字1", 2));
    ASSERT_TRUE(saveItemText(dir.path(), "字幕2", paragraphs({"ABCDEFGH"})));
    Surface picture(5, 5);
    ASSERT_TRUE(saveBmp(picture.image(), dir / "图片1.bmp"));

    // 文字1 is laid out as text pages with its stored spacing of 2, and 字幕2 as subtitle pages. 文字2
    // has no text file, so it gets no strip.
    ASSERT_TRUE(relayoutTextItems(dir.path(), {"文字1", "图片1", "字幕2", "文字2"}, 40, 24));
    EXPECT_TRUE(sameImage(loadItemStrip(dir.path(), "文字1"),
                          layoutTextPages(paragraphs({"ABC", "DEF"}), 40, 24, 2).strip));
    EXPECT_TRUE(sameImage(loadItemStrip(dir.path(), "字幕2"),
                          layoutSubtitlePages(paragraphs({"ABCDEFGH"}), 40, 24).strip));
    EXPECT_EQ(loadItemStrip(dir.path(), "图片1").size(), QSize(5, 5)); // other kinds stay as they are
    EXPECT_FALSE(std::filesystem::exists(dir / "文字2.bmp"));
}

TEST(TextEditorRulesTest, EmphasesNeverCombine) {
    struct Case {
        std::uint8_t state, button, newState, style;
    };
    const Case cases[] = {
        {EmphasisNone, EmphasisBold, EmphasisBold, StyleBold},
        {EmphasisBold, EmphasisItalic, EmphasisItalic, StyleItalic}, // bold then italic leaves italic alone
        {EmphasisItalic, EmphasisItalic, EmphasisNone, 0},           // pressed again: off
        {EmphasisUnderline, EmphasisBold, EmphasisBold, StyleBold},
        {EmphasisNone, EmphasisUnderline, EmphasisUnderline, StyleUnderline},
    };
    for (const Case& c : cases) {
        // Only one emphasis is on at a time: pressing another one replaces it, and pressing the
        // active one turns it off with style 0.
        const EmphasisChange change = pressEmphasis(c.state, c.button);
        EXPECT_EQ(change.state, c.newState);
        EXPECT_EQ(change.style, c.style);
    }
}

TEST(TextEditorRulesTest, ColoursAndStatusTexts) {
    // The editor's three colours map to indices 0 to 2, and any other colour has none.
    EXPECT_EQ(editorColourIndex(0xFF008000), 0);
    EXPECT_EQ(editorColourIndex(0xFFFF0000), 1);
    EXPECT_EQ(editorColourIndex(0xFFFFFF00), 2);
    EXPECT_EQ(editorColourIndex(0xFF000000), std::nullopt);
    EXPECT_EQ(editorColour(2), 0xFFFFFF00u);
    EXPECT_EQ(characterCountText(12), QString::fromUtf8("字符数：12"));
    EXPECT_EQ(pageCountText(0), QString::fromUtf8("屏幕数：0"));
    EXPECT_EQ(caretPositionText(3, 0), QString::fromUtf8("当前光标位于：行 3，列 0"));
}

} // namespace
} // namespace brixel
