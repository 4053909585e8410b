/*
 * Checks the encoders that draw an area's content into a slot image before packing: encodeText for
 * text areas, encodeGraphicText for areas that list saved bitmap items, and encodeAnimation for
 * areas with a frame list. Each call fills state.slotImages at the given slot with pages laid side
 * by side and returns an Encoded with the page count and page size. Tests compare slot images with
 * what linesAt draws in the same font, or sample dots of bitmaps saved under a temporary folder
 * laid out with areaFolder.
 */
#include "cardimage/CardImageFixture.h"

#include "base/AtomicFile.h"
#include "base/Bmp.h"
#include "cardimage/DataImage.h"
#include "cardimage/Encoders.h"
#include "model/Paths.h"
#include "render/Fonts.h"
#include "render/Surface.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <set>

namespace brixel::test {
namespace {

using cardimage::EncodeContext;
using cardimage::Encoded;

constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kGreen = 0xFF008000;

QRgb px(const QImage& im, int x, int y) {
    // Alpha is forced on so comparisons look only at the colour.
    return im.pixel(x, y) | 0xFF000000;
}

std::set<QRgb> coloursOf(const QImage& im) {
    std::set<QRgb> out;
    for (int y = 0; y < im.height(); ++y)
        for (int x = 0; x < im.width(); ++x)
            out.insert(px(im, x, y));
    return out;
}

QImage filled(int w, int h, QRgb c) {
    QImage im = newLedImage(w, h);
    im.fill(c);
    return im;
}

// The picture a line of text makes when drawn by itself.
QImage linesAt(int w, int h, const QFont& font, QRgb colour,
               const std::vector<std::pair<int, QString>>& lines, int x = 0) {
    // Draws through the same Surface calls with a clear brush, each line at its own y.
    Surface s(w, h);
    s.setFont(font);
    s.setFontColour(colour);
    s.setClearBrush();
    for (const auto& [y, text] : lines)
        s.textOut(x, y, text);
    return s.takeImage();
}

struct Home {
    TempDir dir;
    // The temporary folder with no memoLines function.
    EncodeContext context() const { return {dir.path(), {}}; }
    std::filesystem::path folder(const std::string& area, int p = 1) const {
        return areaFolder(dir.path(), 1, p, area);
    }
};

TEST(TextEncoder, EmptyTextHasNoPages) {
    CardScreen s;
    int p = s.addProgram();
    int a = s.addArea(p, "文本1");
    s.state.model.text(p, a).clear();
    Encoded e = cardimage::encodeText(s.state, p, a, 1, {});
    EXPECT_EQ(e.pages, 0);
}

TEST(TextEncoder, ALineWiderThanTheAreaTakesTwoPages) {
    CardScreen s;
    int p = s.addProgram();
    int a = s.addArea(p, "文本1"); // 64 x 16, red, 宋体 12 points
    const QFont font = ledFont(kSongTi, 12);
    const QString line = "ABCDEFGHIJKL";
    const QSize e = textExtent(font, line);
    ASSERT_GT(e.width(), 64);
    // A width between 64 and 128 makes two 64-dot pages, so the image is 128 wide.
    ASSERT_LE(e.width(), 128);
    s.state.model.text(p, a) = line.toStdString();
    Encoded enc = cardimage::encodeText(s.state, p, a, 1, {});
    EXPECT_EQ(enc.pages, 2);
    EXPECT_EQ(enc.page, QSize(64, 16));
    const QImage& im = s.state.slotImages[1].image;
    ASSERT_EQ(im.size(), QSize(128, 16));
    // A single line is centred vertically at (16 − h) / 2.
    EXPECT_EQ(im, linesAt(128, 16, font, kRed, {{(16 - e.height()) / 2, line}}));
    EXPECT_EQ(coloursOf(im), (std::set<QRgb>{kBlack, kRed}));
    for (int x = e.width(); x < 128; ++x) // dots after the line are unlit
        for (int y = 0; y < 16; ++y)
            ASSERT_EQ(px(im, x, y), kBlack);
}

TEST(TextEncoder, LinesTallerThanTheAreaStartAboveIt) {
    CardScreen s;
    int p = s.addProgram();
    int a = s.addArea(p, "文本1");
    s.place(p, a, 0, 32, 0, 63);
    // CRLF splits the text into three lines.
    s.state.model.text(p, a) = "A1\r\nB2\r\nC3";
    const QFont font = ledFont(kSongTi, 12);
    const int h = textExtent(font, "A1").height();
    const int y0 = (32 - 3 * h) / 2; // -8 with 16-dot lines
    Encoded enc = cardimage::encodeText(s.state, p, a, 1, {});
    EXPECT_EQ(enc.pages, 1);
    EXPECT_EQ(s.state.slotImages[1].image,
              linesAt(64, 32, font, kRed, {{y0, "A1"}, {y0 + h, "B2"}, {y0 + 2 * h, "C3"}}));
}

TEST(TextEncoder, BorderInsetAndWrappedLinesFromThePanel) {
    CardScreen s;
    int p = s.addProgram();
    int a = s.addArea(p, "文本2");
    // The area is 64 × 20; a border of width 2 insets both sides, giving left 10, top 6 and a 60 ×
    // 16 page.
    s.place(p, a, 4, 20, 8, 71);
    s.state.model.areaBorder(p, a).setPattern(5); // width 2
    s.state.model.text(p, a) = "one long line";
    EncodeContext ctx;
    // memoLines supplies the wrapped lines in place of the text's own.
    ctx.memoLines = [](const std::string&) { return std::vector<std::string>{"one", "long line"}; };
    Encoded enc = cardimage::encodeText(s.state, p, a, 2, ctx);
    const SlotImage& slot = s.state.slotImages[2];
    EXPECT_EQ(slot.left, 10);
    EXPECT_EQ(slot.top, 6);
    EXPECT_EQ(enc.page, QSize(60, 16));
    const QFont font = ledFont(kSongTi, 12);
    const int h = textExtent(font, "one").height();
    EXPECT_EQ(slot.image.copy(0, 0, 60, 16),
              linesAt(60, 16, font, kRed, {{(16 - 2 * h) / 2, "one"}, {(16 - 2 * h) / 2 + h, "long line"}}));
}

TEST(TextEncoder, StylesAddUpOnTheSlotImage) {
    CardScreen s;
    int p = s.addProgram();
    int a = s.addArea(p, "文本1");
    // On the same slot, styles add up: style 1 and then style 2 give bold and italic; another slot
    // starts afresh, and style 0 clears it.
    s.state.model.font(p, a).setStyle(1);
    cardimage::encodeText(s.state, p, a, 1, {});
    s.state.model.font(p, a).setStyle(2);
    cardimage::encodeText(s.state, p, a, 1, {});
    EXPECT_EQ(s.state.slotImages[1].fontStyle, StyleBold | StyleItalic);
    cardimage::encodeText(s.state, p, a, 2, {}); // a fresh slot image
    EXPECT_EQ(s.state.slotImages[2].fontStyle, StyleItalic);
    s.state.model.font(p, a).setStyle(0);
    cardimage::encodeText(s.state, p, a, 1, {});
    EXPECT_EQ(s.state.slotImages[1].fontStyle, 0);
}

TEST(TextEncoder, PagesAreCappedAt250) {
    CardScreen s;
    int p = s.addProgram();
    int a = s.addArea(p, "文本1");
    // 3000 characters would need more pages than the cap, so the image stops at 250 × 64 = 16000
    // dots.
    s.state.model.text(p, a) = std::string(3000, '0');
    Encoded enc = cardimage::encodeText(s.state, p, a, 1, {});
    EXPECT_EQ(enc.pages, 250);
    EXPECT_EQ(s.state.slotImages[1].image.width(), 250 * 64);
}

TEST(GraphicTextEncoder, ItemsSideBySideFromPageBoundariesOrRightAfterTheLastColumn) {
    Home home;
    CardScreen s;
    int p = s.addProgram();
    int a = s.addArea(p, "图文1");
    // The 192-dot item fills three whole pages, so the next item starts at column 192 and the
    // image is 256 wide.
    ASSERT_TRUE(saveBmp(filled(192, 16, kRed), home.folder("图文1") / "图片1.bmp"));
    ASSERT_TRUE(saveBmp(filled(64, 16, kGreen), home.folder("图文1") / "文字1.bmp"));
    ASSERT_TRUE(saveBmp(filled(70, 16, kRed), home.folder("图文1") / "表格2.bmp"));
    s.state.model.text(p, a) = "图片1文字1";
    Encoded enc = cardimage::encodeGraphicText(s.state, p, a, 4, home.context());
    EXPECT_EQ(enc.pages, 4);
    const QImage& im = s.state.slotImages[4].image;
    ASSERT_EQ(im.width(), 256);
    EXPECT_EQ(px(im, 191, 15), kRed);
    EXPECT_EQ(px(im, 192, 0), kGreen);
    EXPECT_EQ(px(im, 255, 15), kGreen);

    // 70 dots count two pages; the next item starts at column 70.
    s.state.model.text(p, a) = "表格2文字1";
    enc = cardimage::encodeGraphicText(s.state, p, a, 4, home.context());
    EXPECT_EQ(enc.pages, 3);
    const QImage& im2 = s.state.slotImages[4].image;
    ASSERT_EQ(im2.width(), 192);
    EXPECT_EQ(px(im2, 69, 0), kRed);
    EXPECT_EQ(px(im2, 70, 0), kGreen);
    EXPECT_EQ(px(im2, 133, 0), kGreen);
    EXPECT_EQ(px(im2, 134, 0), kBlack);
}

TEST(GraphicTextEncoder, MissingFilesAndUnknownKindsAddNothingAndNineItemsAtMost) {
    Home home;
    CardScreen s;
    int p = s.addProgram();
    int a = s.addArea(p, "图文2");
    for (int i = 1; i <= 9; ++i)
        ASSERT_TRUE(
            saveBmp(filled(64, 16, kRed), home.folder("图文2") / ("字幕" + std::to_string(i) + ".bmp")));
    // Ten names are listed but only nine items count; the unknown kind and 文字8, which has no file,
    // add nothing, leaving one page for 字幕7.
    ASSERT_TRUE(saveBmp(filled(64, 16, kRed), home.folder("图文2") / "其它1.bmp"));
    std::string list;
    for (int i = 1; i <= 9; ++i)
        list += "字幕" + std::to_string(i);
    s.state.model.text(p, a) = list + "字幕1";
    EXPECT_EQ(cardimage::encodeGraphicText(s.state, p, a, 5, home.context()).pages, 9);
    s.state.model.text(p, a) = "其它1字幕7文字8";
    EXPECT_EQ(cardimage::encodeGraphicText(s.state, p, a, 5, home.context()).pages, 1);
}

TEST(GraphicTextEncoder, PlaceholderForNoItemsOrABrokenList) {
    Home home;
    // An empty list and one with trailing text both fall back to a single page showing 图文,
    // centred.
    for (const std::string text : {"", "文字1ab"}) {
        CardScreen s;
        int p = s.addProgram();
        int a = s.addArea(p, "图文1");
        s.state.model.text(p, a) = text;
        Encoded enc = cardimage::encodeGraphicText(s.state, p, a, 4, home.context());
        EXPECT_EQ(enc.pages, 1);
        const QFont font = ledFont(kSongTi, 12);
        const int y = (16 - textExtent(font, QString::fromUtf8("图文")).height()) / 2;
        EXPECT_EQ(s.state.slotImages[4].image, linesAt(64, 16, font, kRed, {{y, QString::fromUtf8("图文")}}));
    }
}

TEST(AnimationEncoder, FrameStripsOfTheListPackedWithoutGaps) {
    Home home;
    CardScreen s;
    int p = s.addProgram();
    int a = s.addArea(p, "动画1");
    const auto folder = home.folder("动画1");
    // Only frames 0 and 2 have strips; the image is 3 × 64 = 192 wide, so only columns 150..191 of
    // the green strip appear.
    ASSERT_TRUE(writeFileAtomic(folder / "动画1.lis", "a.gif\r\nb.gif\r\nc.avi\r\n"));
    ASSERT_TRUE(saveBmp(filled(150, 16, kRed), folder / "fl0.bmp"));
    ASSERT_TRUE(saveBmp(filled(64, 16, kGreen), folder / "fl2.bmp"));
    Encoded enc = cardimage::encodeAnimation(s.state, p, a, 12, home.context());
    EXPECT_EQ(enc.pages, 3); // 150 div 64 = 2 whole frames, then 1
    const QImage& im = s.state.slotImages[12].image;
    ASSERT_EQ(im.width(), 192);
    EXPECT_EQ(px(im, 149, 0), kRed);
    EXPECT_EQ(px(im, 150, 0), kGreen);
    EXPECT_EQ(px(im, 191, 15), kGreen);

    std::string eleven;
    for (int i = 0; i < 11; ++i)
        eleven += "f\r\n";
    ASSERT_TRUE(writeFileAtomic(folder / "动画1.lis", eleven));
    // A list of eleven lines gives no pages.
    EXPECT_EQ(cardimage::encodeAnimation(s.state, p, a, 12, home.context()).pages, 0);
}

TEST(AnimationEncoder, WithoutAListThePlaceholderIsIndentedByTheBorder) {
    Home home;
    CardScreen s;
    int p = s.addProgram();
    int a = s.addArea(p, "动画1");
    s.place(p, a, 0, 20, 0, 63);
    s.state.model.areaBorder(p, a).setPattern(5); // width 2: the image is 60 x 16
    Encoded enc = cardimage::encodeAnimation(s.state, p, a, 12, home.context());
    EXPECT_EQ(enc.pages, 1);
    const QFont font = ledFont(kSongTi, 12);
    const QString t = QString::fromUtf8("动画1");
    const int y = (16 - textExtent(font, t).height()) / 2;
    // With no list, the area name is drawn at x 2 inside the 60 × 16 image, indented by the border
    // width.
    EXPECT_EQ(s.state.slotImages[12].image, linesAt(60, 16, font, kRed, {{y, t}}, 2));
}

} // namespace
} // namespace brixel::test
