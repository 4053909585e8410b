/*
 * Tests text layout into page strips, the rewriting of subtitle plain text, and copying a strip's
 * first page into an image. layoutTextPages and layoutSubtitlePages return a LaidOutPages: a page
 * count, a strip with the pages side by side, and for text the last alignment. pageOf cuts one
 * page out of the strip by index and page width. Expected pages are drawn with referencePage and
 * compared with sameImage. Positions are given in units of the measured cell of "A" in mono().
 */
#include "editors/TextLayout.h"
#include "EditorTestUtil.h"
#include "render/RenderTestUtil.h"

#include <QImage>

#include <gtest/gtest.h>

namespace brixel {
namespace {

using namespace brixel::test;

class TextLayoutTest : public ::testing::Test {
protected:
    // Font substitutions are installed before measuring, so the cell is measured with the fonts
    // the layout uses. Cells must be wider and taller than 2 dots because tests build widths such
    // as cw - 2 and 4 * cw - 1, which must stay positive.
    void SetUp() override {
        installFontSubstitutions();
        const QSize e = extentOf(mono(), "A");
        cw = e.width();
        ch = e.height();
        ASSERT_GT(cw, 2);
        ASSERT_GT(ch, 2);
    }
    // The width and height in dots of one "A" in mono(). Most expected positions are multiples of
    // these.
    int cw = 0, ch = 0;
};

// The four inputs hold no printable character: no paragraph, one empty paragraph, three empty
// paragraphs, and a lone line break. Each still gives a strip of exactly one page in the unlit
// colour, yet reports no pages.
TEST_F(TextLayoutTest, TextWithoutCharactersGivesOneBlankPageAndNoCount) {
    const std::vector<RichText> texts = {RichText{}, paragraphs({""}), paragraphs({"", "", ""}),
                                         paragraphs({QString(QChar(kLineBreak))})};
    for (const RichText& text : texts) {
        const LaidOutPages pages = layoutTextPages(text, 40, 20, 3);
        EXPECT_EQ(pages.pageCount, 0);
        EXPECT_EQ(pages.strip.size(), QSize(40, 20));
        EXPECT_TRUE(allOlive(pages.strip));
    }
}

TEST_F(TextLayoutTest, LineOfExactlyThePageWidthFitsAndOneDotLessMovesItsLastCharacter) {
    const int H = 2 * ch + 4;
    const LaidOutPages exact = layoutTextPages(paragraphs({"ABCD"}), 4 * cw, H, 0);
    ASSERT_EQ(exact.pageCount, 1);
    const int top = (H - ch) / 2; // one line, centred on the page
    EXPECT_TRUE(sameImage(exact.strip, referencePage(4 * cw, H,
                                                     {{"A", mono(), 0, top},
                                                      {"B", mono(), cw, top},
                                                      {"C", mono(), 2 * cw, top},
                                                      {"D", mono(), 3 * cw, top}})));

    // One dot narrower than "ABCD" pushes "D" onto a second line. The two-line block is centred as
    // a whole: with H = 2ch + 4, block = (2ch + 4 - 2ch) / 2 = 2.
    const int W = 4 * cw - 1;
    const LaidOutPages over = layoutTextPages(paragraphs({"ABCD"}), W, H, 0);
    ASSERT_EQ(over.pageCount, 1);
    const int block = (H - 2 * ch) / 2;
    EXPECT_TRUE(sameImage(over.strip, referencePage(W, H,
                                                    {{"A", mono(), 0, block},
                                                     {"B", mono(), cw, block},
                                                     {"C", mono(), 2 * cw, block},
                                                     {"D", mono(), 0, block + ch}})));
}

// The page is narrower than one character, so each character gets a line of its own. With a page
// height of ch, each line also gets a page of its own, and each glyph is clipped on the right.
TEST_F(TextLayoutTest, CharacterWiderThanThePageStandsAloneClipped) {
    const int W = cw - 2;
    const LaidOutPages pages = layoutTextPages(paragraphs({"AB"}), W, ch, 0);
    ASSERT_EQ(pages.pageCount, 2); // one line per page
    EXPECT_TRUE(sameImage(pageOf(pages.strip, 0, W), referencePage(W, ch, {{"A", mono(), 0, 0}})));
    EXPECT_TRUE(sameImage(pageOf(pages.strip, 1, W), referencePage(W, ch, {{"B", mono(), 0, 0}})));
}

// Empty paragraphs between "A" and "B" add no blank lines, so the result must match the plain
// two-paragraph layout pixel for pixel.
TEST_F(TextLayoutTest, ConsecutiveParagraphMarksEndOneLineWithoutBlankLines) {
    const int W = 10 * cw, H = 3 * ch;
    const LaidOutPages joined = layoutTextPages(paragraphs({"A", "", "", "B"}), W, H, 0);
    const LaidOutPages plain = layoutTextPages(paragraphs({"A", "B"}), W, H, 0);
    ASSERT_EQ(joined.pageCount, 1);
    EXPECT_TRUE(sameImage(joined.strip, plain.strip));
    const int block = (H - 2 * ch) / 2;
    EXPECT_TRUE(sameImage(joined.strip,
                          referencePage(W, H, {{"A", mono(), 0, block}, {"B", mono(), 0, block + ch}})));
    // A line break inside a paragraph does not end the line: the text is wrapped anew.
    const LaidOutPages broken =
        layoutTextPages(paragraphs({QString("A") + QChar(kLineBreak) + "B"}), W, H, 0);
    EXPECT_TRUE(sameImage(broken.strip, layoutTextPages(paragraphs({"AB"}), W, H, 0).strip));
}

// The 48-point line is taller than the page (tall > H), so it fills page 1 alone. "B", in the
// small format, moves to page 2, where it is centred as usual.
TEST_F(TextLayoutTest, LineTallerThanThePageTakesAPageOfItsOwn) {
    const CharFormat big = mono(48);
    const int tall = extentOf(big, "A").height();
    const int H = ch + 4;
    ASSERT_GT(tall, H);
    RichText text = paragraphs({"A"}, big);
    text.newParagraph();
    text.append("B", mono());
    const LaidOutPages pages = layoutTextPages(text, 10 * cw, H, 0);
    ASSERT_EQ(pages.pageCount, 2);
    // The tall line starts at the page's top row; what lies below the page is cut off.
    EXPECT_TRUE(sameImage(pageOf(pages.strip, 0, 10 * cw),
                          referencePage(10 * cw, H, {{"A", big, 0, (H - tall) / 2}})));
    EXPECT_TRUE(sameImage(pageOf(pages.strip, 1, 10 * cw),
                          referencePage(10 * cw, H, {{"B", mono(), 0, (H - ch) / 2}})));
}

// H = 2ch + 1 holds two lines with one row to spare, so block = (H - 2ch) / 2 = 0. "A" sits at 0
// and "B" at ch. "C" opens page 2, centred alone at (H - ch) / 2.
TEST_F(TextLayoutTest, LinesThatNoLongerFitBeginTheNextPage) {
    const int W = 10 * cw, H = 2 * ch + 1;
    const LaidOutPages pages = layoutTextPages(paragraphs({"A", "B", "C"}), W, H, 0);
    ASSERT_EQ(pages.pageCount, 2);
    EXPECT_TRUE(sameImage(pageOf(pages.strip, 0, W),
                          referencePage(W, H, {{"A", mono(), 0, 0}, {"B", mono(), 0, ch}})));
    EXPECT_TRUE(sameImage(pageOf(pages.strip, 1, W), referencePage(W, H, {{"C", mono(), 0, (H - ch) / 2}})));
}

// 300 one-line pages are requested. A page width of 512 stops at 200 pages (a strip of 102400
// dots), and a width of 128 stops at 250 pages. In both cases the last kept page must still show
// text.
TEST_F(TextLayoutTest, PageCountIsCappedByTheStripsRoom) {
    std::vector<QString> lines(300, "A");
    struct Case {
        int width;
        int pages;
    };
    for (const Case c : {Case{512, 200}, Case{128, 250}}) {
        const LaidOutPages pages = layoutTextPages(paragraphs(lines), c.width, ch, 0);
        EXPECT_EQ(pages.pageCount, c.pages) << c.width;
        EXPECT_EQ(pages.strip.size(), QSize(c.width * c.pages, ch));
        EXPECT_FALSE(allOlive(pageOf(pages.strip, c.pages - 1, c.width)));
    }
}

// The spacing s is added after every line, the last one included. So one line occupies ch + s when
// centred: top = (H - ch - s) / 2. Two lines occupy 2(ch + s), and "B" starts ch + s below "A".
TEST_F(TextLayoutTest, LineSpacingFollowsEveryLineAndCountsInTheCentring) {
    const int W = 4 * cw, H = 3 * ch + 20, s = 6;
    const LaidOutPages one = layoutTextPages(paragraphs({"A"}), W, H, s);
    EXPECT_TRUE(sameImage(one.strip, referencePage(W, H, {{"A", mono(), 0, (H - ch - s) / 2}})));
    const LaidOutPages two = layoutTextPages(paragraphs({"A", "B"}), W, H, s);
    const int block = (H - 2 * (ch + s)) / 2;
    EXPECT_TRUE(sameImage(two.strip,
                          referencePage(W, H, {{"A", mono(), 0, block}, {"B", mono(), 0, block + ch + s}})));
}

// On a mixed line the tallest glyph, "B", is centred at y = (H - tall) / 2. A shorter glyph is
// lowered by half the height difference plus a quarter of it. For example, a difference of 8 gives
// 4 + 2 = 6 dots below y.
TEST_F(TextLayoutTest, SmallerCharactersSitThreeQuartersDownTheLine) {
    const CharFormat big = mono(24, 0xFF008000);
    const int tall = extentOf(big, "B").height();
    const int bw = extentOf(big, "B").width();
    const int W = 10 * cw, H = 100;
    RichText text;
    text.append("A", mono());
    text.append("B", big);
    text.append("C", mono(12, 0xFFFFFF00, StyleBold));
    const int cwBold = extentOf(mono(12, 0, StyleBold), "C").width();
    (void)cwBold;
    const LaidOutPages pages = layoutTextPages(text, W, H, 0);
    const int y = (H - tall) / 2;
    const int small = y + (tall - ch) / 2 + (tall - ch) / 4;
    EXPECT_TRUE(sameImage(
        pages.strip, referencePage(W, H,
                                   {{"A", mono(), 0, small},
                                    {"B", big, cw, y},
                                    {"C", mono(12, 0xFFFFFF00, StyleBold), cw + bw,
                                     y + (tall - extentOf(mono(12, 0, StyleBold), "C").height()) / 2 +
                                         (tall - extentOf(mono(12, 0, StyleBold), "C").height()) / 4}})));
    // The strip must show exactly four colours, among them the bold "C"'s yellow and the big "B"'s
    // green.
    EXPECT_EQ(coloursOf(pages.strip), (std::set<QRgb>{0x808000, 0xFF0000, 0x008000, 0xFFFF00}));
}

// W = 5cw + 1 leaves an odd spare width, so centring rounds down: x = (3cw + 1) / 2. Right
// alignment places the two cells at W - 2cw. lastAlignment must echo the alignment that was passed
// in.
TEST_F(TextLayoutTest, AlignmentPlacesTheLineAndIsReported) {
    const int W = 5 * cw + 1, H = ch;
    struct Case {
        Alignment alignment;
        int x;
    };
    for (const Case c : {Case{Alignment::Left, 0}, Case{Alignment::Centre, (W - 2 * cw) / 2},
                         Case{Alignment::Right, W - 2 * cw}}) {
        const LaidOutPages pages = layoutTextPages(paragraphs({"AB"}, mono(), c.alignment), W, H, 0);
        EXPECT_TRUE(
            sameImage(pages.strip, referencePage(W, H, {{"A", mono(), c.x, 0}, {"B", mono(), c.x + cw, 0}})));
        EXPECT_EQ(pages.lastAlignment, c.alignment);
    }
    // A line wider than the page is never pushed left of the page's edge.
    const LaidOutPages wide = layoutTextPages(paragraphs({"A"}, mono(), Alignment::Right), cw - 2, H, 0);
    EXPECT_TRUE(sameImage(wide.strip, referencePage(cw - 2, H, {{"A", mono(), 0, 0}})));
}

// A page two glyphs wide splits the three CJK characters two and one, which gives two pages. Page
// 2 must hold "字" alone at the origin, showing that each ideograph counts as one whole character.
TEST_F(TextLayoutTest, ChineseCharactersAreOneCharacterEach) {
    CharFormat song;
    const QSize e = extentOf(song, QString::fromUtf8("中"));
    const int W = 2 * e.width();
    const LaidOutPages pages =
        layoutTextPages(paragraphs({QString::fromUtf8("中文字")}, song), W, e.height(), 0);
    ASSERT_EQ(pages.pageCount, 2);
    EXPECT_TRUE(sameImage(pageOf(pages.strip, 1, W),
                          referencePage(W, e.height(), {{QString::fromUtf8("字"), song, 0, 0}})));
}

// Subtitle tests reuse the measured cw and ch from TextLayoutTest's SetUp.
class SubtitleLayoutTest : public TextLayoutTest {};

TEST_F(SubtitleLayoutTest, ParagraphsRunTogetherOnOneLine) {
    const LaidOutPages split = layoutSubtitlePages(paragraphs({"AB", "CD"}), 3 * cw, ch + 6);
    const LaidOutPages whole = layoutSubtitlePages(paragraphs({"ABCD"}), 3 * cw, ch + 6);
    ASSERT_EQ(split.pageCount, 2);
    EXPECT_TRUE(sameImage(split.strip, whole.strip));
    const int top = 3; // (H - m) / 2
    EXPECT_TRUE(sameImage(
        pageOf(split.strip, 0, 3 * cw),
        referencePage(3 * cw, ch + 6,
                      {{"A", mono(), 0, top}, {"B", mono(), cw, top}, {"C", mono(), 2 * cw, top}})));
}

// The loop tries point sizes from 8 upward and stops at the first size whose "A" has an odd width.
// This lets W = (w - 1) / 2 make one character exactly 2W + 1 wide. That spans two full pages and
// one dot of a third, so the page count is 3. The strip is exactly three pages wide, with no
// trailing dot.
TEST_F(SubtitleLayoutTest, PagesAreTheWidthRoundedUp) {
    // A size at which the character's width is odd, so that 2W + 1 can be met exactly.
    CharFormat f;
    int w = 0;
    for (int points = 8; points < 40 && w % 2 == 0; ++points) {
        f = mono(points);
        w = extentOf(f, "A").width();
    }
    ASSERT_EQ(w % 2, 1);
    const LaidOutPages twice = layoutSubtitlePages(paragraphs({"AA"}, f), w, 20);
    EXPECT_EQ(twice.pageCount, 2);
    EXPECT_EQ(twice.strip.width(), 2 * w);
    const int W = (w - 1) / 2; // one character is 2W + 1 wide
    const LaidOutPages over = layoutSubtitlePages(paragraphs({"A"}, f), W, 20);
    EXPECT_EQ(over.pageCount, 3);
    EXPECT_EQ(over.strip.size(), QSize(3 * W, 20));
}

// Subtitle glyphs share a bottom line: "B" is centred at base = (H - bh) / 2, and the smaller "A"
// sits d = bh - ch lower, then is raised by d / 4. For example, d = 12 puts "A" at base + 9.
TEST_F(SubtitleLayoutTest, SmallerCharactersSitAQuarterAboveTheCommonBottom) {
    const CharFormat big = mono(24);
    const QSize b = extentOf(big, "B");
    const int H = b.height() + 10, W = 4 * b.width();
    RichText text;
    text.append("A", mono());
    text.append("B", big);
    const LaidOutPages pages = layoutSubtitlePages(text, W, H);
    ASSERT_EQ(pages.pageCount, 1);
    const int base = (H - b.height()) / 2;
    const int d = b.height() - ch;
    EXPECT_TRUE(sameImage(pages.strip,
                          referencePage(W, H, {{"A", mono(), 0, base + d - d / 4}, {"B", big, cw, base}})));
}

// The text is longer than 40000 dots, but at a page width of 128 it stops at 250 pages, a strip
// 32000 dots wide. The last of those pages still carries glyphs.
TEST_F(SubtitleLayoutTest, LongSubtitleIsCutAtTheStripsRoom) {
    const LaidOutPages pages = layoutSubtitlePages(paragraphs({QString(40000 / cw + 10, 'A')}), 128, ch);
    EXPECT_EQ(pages.pageCount, 250);
    EXPECT_EQ(pages.strip.width(), 32000);
    EXPECT_FALSE(allOlive(pageOf(pages.strip, 249, 128)));
}

// Unlike layoutTextPages, an empty subtitle gives a null strip rather than one blank page.
TEST_F(SubtitleLayoutTest, EmptySubtitleHasNoPage) {
    for (const RichText& text : {RichText{}, paragraphs({"", ""})}) {
        const LaidOutPages pages = layoutSubtitlePages(text, 64, 16);
        EXPECT_EQ(pages.pageCount, 0);
        EXPECT_TRUE(pages.strip.isNull());
    }
}

// After rewriting, the single CRLF and the run of three CRLFs each become one mark, which gives
// three paragraphs. The subtitle layout then joins them into one line, "L1L2L3".
TEST_F(SubtitleLayoutTest, PlainTextOfThreeLinesIsThreeParagraphsButOneLine) {
    const RichText text = richTextFromPlain(rewriteSubtitlePlainText("L1\r\nL2\r\n\r\n\r\nL3"), mono());
    ASSERT_EQ(text.paragraphs.size(), 3u);
    EXPECT_TRUE(sameImage(layoutSubtitlePages(text, 4 * cw, ch).strip,
                          layoutSubtitlePages(paragraphs({"L1L2L3"}), 4 * cw, ch).strip));
}

// Each "\r\n" and lone "\r" becomes "\n". Runs of up to four marks shrink to one, a run of five
// becomes two, and the in-paragraph line break character is dropped.
TEST(SubtitleRewriteTest, MarksShrinkTwiceAndLineBreaksGo) {
    struct Case {
        QString in, out;
    };
    const Case cases[] = {
        {"A\r\nB", "A\nB"},
        {"A\n\n\n\nB", "A\nB"},     // up to four marks shrink to one
        {"A\n\n\n\n\nB", "A\n\nB"}, // five become two
        {QString("A") + QChar(kLineBreak) + "B\rC", "AB\nC"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rewriteSubtitlePlainText(c.in), c.out) << c.in.toStdString();
}

// The strip holds two 8 x 4 pages: a red dot marks page 1's corner and a green dot lies on page 2.
// The call copies page 1 into the blue 12 x 8 image with its corner at (2, 2). The red dot lands
// there, the rest of the interior is unlit, page 2's green never appears, and the outer pixels
// stay blue.
TEST(FirstPageTest, InteriorShowsPageOneInsideTheBorder) {
    Surface area(12, 8);
    area.fill(0xFF0000FF);
    Surface strip(16, 4);
    strip.fill(UnlitColour);
    strip.setPixel(0, 0, 0xFFFF0000);
    strip.setPixel(9, 0, 0xFF00FF00); // page 2
    QImage image = area.takeImage();
    showFirstPage(image, 2, 8, 4, strip.image());
    EXPECT_EQ(image.pixel(2, 2) & 0xFFFFFF, 0xFF0000u);
    EXPECT_TRUE(allOlive(image, QRect(3, 2, 7, 4)));
    EXPECT_EQ(image.pixel(1, 1) & 0xFFFFFF, 0x0000FFu); // the border stays
    EXPECT_EQ(image.pixel(10, 6) & 0xFFFFFF, 0x0000FFu);
}

} // namespace
} // namespace brixel
