/*
 * Runs the area renderers on one area of a small test screen and compares the slot images they
 * fill with pictures drawn independently. The renderers covered are plain text, graphic-text,
 * animation and the renderAreaIntoSlot dispatcher. Each test builds its state with stateWithArea,
 * edits the area's text, font, border or selector, and renders programme 1, area 1 into a
 * SlotImage. Expected pictures are drawn on olive surfaces with the same font calls, then compared
 * with sameImage or with pixel and colour checks. The graphic-text and animation fixtures work in
 * a temporary home directory. They write BMP strips and list files into the area's folder before
 * rendering, and read back the PanelLists the renderer fills.
 */
#include "render/AreaRenderers.h"

#include "base/Bmp.h"
#include "base/Gb18030.h"
#include "render/RenderTestUtil.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace brixel {
namespace {

using test::coloursOf;
using test::inkBox;
using test::oliveSurface;
using test::sameImage;
using test::stateWithArea;

// Renders programme 1, area 1 with slot code 1. A false result is recorded as a test failure, and
// the slot's image is returned either way.
QImage renderText(AppState& state, SlotImage& slot) {
    EXPECT_TRUE(renderTextArea(state, 1, 1, 1, slot));
    return slot.image;
}

TEST(TextArea, TakesTheAreasRectangleAndStaysOliveWhenEmpty) {
    AppState state = stateWithArea("文本1", 10, 4, 64, 20);
    state.model.text(1, 1).clear();
    SlotImage slot;
    const QImage image = renderText(state, slot);
    // The slot takes the area's position and size even when there is no text.
    EXPECT_EQ(slot.left, 10);
    EXPECT_EQ(slot.top, 4);
    EXPECT_EQ(image.size(), QSize(64, 20));
    EXPECT_EQ(coloursOf(image), std::set<QRgb>{UnlitColour & 0xFFFFFF});
    // Only the text slots render.
    for (int s : {0, 4, 5, 6, 12, 13, 16})
        EXPECT_FALSE(renderTextArea(state, 1, 1, s, slot)) << s;
}

TEST(TextArea, TooTallTextStartsAboveTheTopAndIsCutAtTheBottom) {
    // Three lines of 16-dot text (宋体 12) in a 32-dot area: y0 = (32 - 48) / 2 = -8.
    AppState state = stateWithArea("文本1", 0, 0, 64, 32);
    state.model.font(1, 1).setSizeIndex(7); // 5 + 7 = 12 points
    // The empty middle line still takes a full 16-dot line, so the three lines need 48 dots.
    state.model.text(1, 1) = "国\r\n\r\n国";
    SlotImage slot;
    const QImage image = renderText(state, slot);
    const QFont font = ledFont(fontFamilyAt(state, state.model.font(1, 1).fontIndex()), 12);
    // The expected picture below depends on this 16-dot line height.
    ASSERT_EQ(textExtent(font, QString::fromUtf8("国")).height(), 16);

    Surface glyph = oliveSurface(64, 16);
    glyph.setFont(font);
    glyph.setFontColour(ledColour(1));
    glyph.textOut(0, 0, QString::fromUtf8("国"));
    // Rows 0..7 show the lower half of line 1, rows 24..31 the upper half of line 3.
    const QImage expected = [&] {
        Surface e = oliveSurface(64, 32);
        e.stretchCopy(QRect(0, 0, 64, 8), glyph.image(), QRect(0, 8, 64, 8));
        e.stretchCopy(QRect(0, 24, 64, 8), glyph.image(), QRect(0, 0, 64, 8));
        return e.takeImage();
    }();
    EXPECT_TRUE(sameImage(image, expected));
    EXPECT_FALSE(inkBox(image, UnlitColour).isEmpty());
}

TEST(TextArea, LinesStartAtTheOwnBorderWidthAndTheOffsetIgnoresIt) {
    AppState plain = stateWithArea("文本1", 0, 0, 64, 16);
    plain.model.text(1, 1) = "AB";
    SlotImage a;
    const QImage withoutBorder = renderText(plain, a);

    AppState framed = plain;
    framed.model.areaBorder(1, 1).setPattern(0); // b = 1
    SlotImage b;
    const QImage withBorder = renderText(framed, b);
    const QRect inkA = inkBox(withoutBorder, UnlitColour), inkB = inkBox(withBorder, UnlitColour);
    ASSERT_FALSE(inkA.isEmpty());
    // With a border of 1, the text moves one column right but not down, so the vertical placement
    // does not depend on the border.
    EXPECT_EQ(inkB, inkA.translated(1, 0)); // one column right, same rows
}

TEST(TextArea, StyleChoicesAccumulateOnTheSameSlotImage) {
    AppState state = stateWithArea("文本1", 0, 0, 128, 24);
    state.model.text(1, 1) = "Style 文字";
    const std::string family = fontFamilyAt(state, state.model.font(1, 1).fontIndex());
    auto reference = [&](std::uint8_t style) {
        Surface s = oliveSurface(128, 24);
        s.setFont(ledFont(family, 12, style));
        s.setFontColour(ledColour(1));
        const QSize e = s.textExtent(QString::fromUtf8("Style 文字"));
        // The reference centres the text vertically at x = 0: y = (24 - height) / 2.
        s.textOut(0, (24 - e.height()) / 2, QString::fromUtf8("Style 文字"));
        return s.takeImage();
    };

    SlotImage slot;
    state.model.font(1, 1).setStyle(1); // bold
    renderText(state, slot);
    state.model.font(1, 1).setStyle(2); // "粗斜体" adds italic
    // Style 2 adds italic to the bold already stored in slot.fontStyle from the first render, so
    // the choices accumulate on the slot.
    const QImage both = renderText(state, slot);
    EXPECT_EQ(slot.fontStyle, StyleBold | StyleItalic);
    EXPECT_TRUE(sameImage(both, reference(StyleBold | StyleItalic)));

    SlotImage fresh;
    // A fresh slot has nothing stored, so style 2 alone gives italic only.
    const QImage italic = renderText(state, fresh);
    EXPECT_EQ(fresh.fontStyle, StyleItalic);
    EXPECT_TRUE(sameImage(italic, reference(StyleItalic)));
    EXPECT_FALSE(sameImage(italic, both));

    // Style 0 returns to plain.
    state.model.font(1, 1).setStyle(0);
    // Style 0 clears the stored style even on the slot that had gathered bold and italic.
    EXPECT_TRUE(sameImage(renderText(state, slot), reference(0)));
    EXPECT_EQ(slot.fontStyle, 0);
}

TEST(TextArea, EveryStyleAndColourGivesExactlyTwoColours) {
    AppState state = stateWithArea("文本1", 0, 0, 160, 32);
    state.model.text(1, 1) = "文本 Text 123\r\n第二行";
    for (int colour : {0, 1, 2})
        for (int style : {0, 1, 2, 3, 4}) {
            state.model.area(1, 1).setColour(static_cast<std::uint8_t>(colour));
            state.model.font(1, 1).setStyle(static_cast<std::uint8_t>(style));
            SlotImage slot;
            // A stored style is set beforehand, so the check also covers styles carried over from
            // earlier renders.
            slot.fontStyle = StyleBold | StyleItalic | StyleUnderline; // accumulated earlier
            const QImage image = renderText(state, slot);
            EXPECT_EQ(coloursOf(image),
                      (std::set<QRgb>{UnlitColour & 0xFFFFFF, ledColour(colour) & 0xFFFFFF}))
                << "colour " << colour << " style " << style;
        }
}

class GraphicTextArea : public ::testing::Test {
protected:
    void SetUp() override {
        state = stateWithArea("图文1", 0, 0, 64, 16);
        folder = areaFolderOf(state, home.path(), 1, 1);
    }
    // Slot code 4 is the default. Passing lists lets the test see which items the renderer found.
    QImage render(int slotCode = 4) {
        SlotImage slot;
        EXPECT_TRUE(renderGraphicTextArea(state, home.path(), 1, 1, slotCode, slot, &lists));
        return slot.image;
    }
    QImage placeholder(const char* text, int x) {
        Surface s = oliveSurface(64, 16);
        s.setFont(ledFont(kSongTi, 12));
        s.setFontColour(LedColourTable[1]);
        // The placeholder is drawn with the SongTi face at 12 points in LedColourTable[1],
        // starting at column x and centred vertically.
        s.textOut(x, (16 - s.textExtent(QString::fromUtf8(text)).height()) / 2, QString::fromUtf8(text));
        return s.takeImage();
    }
    // A strip of two pages: the first red on the left half, the second yellow.
    void writeStrip(const std::string& item, QRgb first, QRgb second) {
        // The strip is 128 wide, which makes two 64 x 16 pages side by side. The picture is saved
        // as "<item>.bmp" in the area's folder.
        QImage strip = newLedImage(128, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 128; ++x)
                strip.setPixel(x, y, x < 64 ? first : second);
        ASSERT_TRUE(saveBmp(strip, folder / (item + ".bmp")).ok);
    }

    test::TempDir home;
    AppState state;
    std::filesystem::path folder;
    PanelLists lists;
};

TEST_F(GraphicTextArea, UneditedAreaShowsItsPlaceholder) {
    state.model.text(1, 1) = "图文1";
    // Text equal to the area's name counts as unedited, so the placeholder is shown and no items
    // are listed.
    EXPECT_TRUE(sameImage(render(4), placeholder("图文1", 0)));
    EXPECT_TRUE(lists.items.empty());
    state.model.text(1, 1).clear();
    // Empty text also gives the placeholder. Its number follows the slot code rather than the
    // area's name: code 13 gives 3 and code 5 gives 2.
    EXPECT_TRUE(sameImage(render(13), placeholder("图文3", 0)));
    state.model.areaBorder(1, 1).setPattern(9); // b = 3
    // A border of 3 moves the placeholder three columns right.
    EXPECT_TRUE(sameImage(render(5), placeholder("图文2", 3)));
}

TEST_F(GraphicTextArea, ItemTextNotAMultipleOfFiveBytesGivesThePlaceholder) {
    std::string text;
    for (int i = 1; i <= 9; ++i)
        text += "文字" + std::to_string(i);
    // Each name here takes five GB bytes: four for the two-character prefix and one for the digit.
    text += "12"; // 9 x 5 + 2 = 47 bytes
    ASSERT_EQ(gbLength(text), 47u);
    state.model.text(1, 1) = text;
    // A length that is not a multiple of five is refused as a whole: the placeholder is shown and
    // no item is listed, not even the nine whole ones.
    EXPECT_TRUE(sameImage(render(), placeholder("图文1", 0)));
    EXPECT_TRUE(lists.items.empty());
}

TEST_F(GraphicTextArea, ShowsTheFirstPageOfTheSelectedItemAtTheBorder) {
    writeStrip("文字1", LedColourTable[0], LedColourTable[2]);
    writeStrip("图片1", LedColourTable[1], LedColourTable[2]);
    state.model.text(1, 1) = "文字1图片1";
    state.model.area(1, 1).setSelector(1);
    QImage image = render();
    EXPECT_EQ(lists.items, (std::vector<std::string>{"文字1", "图片1"}));
    EXPECT_EQ(lists.selected, 1);
    // Only one colour appears, so just the first page, the left 64 columns, is shown and the
    // second page's colour never appears.
    EXPECT_EQ(coloursOf(image), std::set<QRgb>{LedColourTable[1] & 0xFFFFFF});

    // With a border of 1 the picture sits at (1, 1) and is cut at the edges.
    state.model.areaBorder(1, 1).setPattern(0);
    image = render();
    // With a border of 1, row 0 and column 0 stay olive. (63, 15) still shows the picture, so it
    // is cut at the area's edge and not shrunk.
    EXPECT_EQ(image.pixel(0, 5), UnlitColour);
    EXPECT_EQ(image.pixel(5, 0), UnlitColour);
    EXPECT_EQ(image.pixel(1, 1), LedColourTable[1]);
    EXPECT_EQ(image.pixel(63, 15), LedColourTable[1]);

    // A selection beyond the last item shows the first.
    state.model.areaBorder(1, 1).setPattern(255);
    state.model.area(1, 1).setSelector(7);
    image = render();
    // A selector beyond the list gives -1 as the selected index, but the first item's picture,
    // LedColourTable[0], is still drawn. It fills the whole area again.
    EXPECT_EQ(lists.selected, -1);
    EXPECT_EQ(coloursOf(image), std::set<QRgb>{LedColourTable[0] & 0xFFFFFF});
}

TEST_F(GraphicTextArea, MissingOrDamagedPictureLeavesTheAreaOlive) {
    state.model.text(1, 1) = "表格1";
    // A missing picture leaves the area olive, unlike an unedited area, which shows its
    // placeholder.
    EXPECT_EQ(coloursOf(render()), std::set<QRgb>{UnlitColour & 0xFFFFFF});
    ASSERT_TRUE(writeFileAtomic(folder / "表格1.bmp", "BM broken").ok);
    EXPECT_EQ(coloursOf(render()), std::set<QRgb>{UnlitColour & 0xFFFFFF});
}

TEST_F(GraphicTextArea, ItemNamesCannotLeaveTheAreaFolder) {
    QImage red = newLedImage(64, 16);
    red.fill(LedColourTable[1]);
    ASSERT_TRUE(saveBmp(red, folder.parent_path() / "a1.bmp").ok);
    state.model.text(1, 1) = "../a1";
    // "../a1" is five bytes long and names a real picture in the folder's parent. It must not be
    // drawn.
    EXPECT_EQ(coloursOf(render()), std::set<QRgb>{UnlitColour & 0xFFFFFF});
}

TEST_F(GraphicTextArea, AtMostNineItemsAreListed) {
    std::string text;
    for (int i = 1; i <= 9; ++i)
        text += "文字" + std::to_string(i);
    text += "图片1"; // a tenth
    state.model.text(1, 1) = text;
    render();
    ASSERT_EQ(lists.items.size(), 9u);
    // The tenth name is dropped, so the list ends at the ninth.
    EXPECT_EQ(lists.items.back(), "文字9");
}

class AnimationArea : public ::testing::Test {
protected:
    void SetUp() override {
        state = stateWithArea("动画1", 8, 2, 64, 24);
        folder = areaFolderOf(state, home.path(), 1, 1);
    }
    // Animation areas use slot code 12. The slot's position must always be the area's (8, 2).
    QImage render() {
        SlotImage slot;
        EXPECT_TRUE(renderAnimationArea(state, home.path(), 1, 1, 12, slot, &lists));
        EXPECT_EQ(slot.left, 8);
        EXPECT_EQ(slot.top, 2);
        return slot.image;
    }
    void writeList(const std::vector<std::string>& entries) {
        std::string text;
        for (const std::string& e : entries)
            text += e + "\r\n";
        // Entries are CRLF-terminated, converted to GB, and written as "<area name>.lis" in the
        // area's folder.
        ASSERT_TRUE(writeFileAtomic(folder / "动画1.lis", toGb(text)).ok);
    }

    test::TempDir home;
    AppState state;
    std::filesystem::path folder;
    PanelLists lists;
};

TEST_F(AnimationArea, ShowsTheFirstFrameOfTheSelectedStrip) {
    writeList({"/x/a.gif", "/x/b.avi"});
    state.model.areaBorder(1, 1).setPattern(5); // b = 2: frames are 60 x 20
    state.model.area(1, 1).setSelector(1);
    // 3 x 60 columns gives three frames. The first frame has rows 0..9 in LedColourTable[1] and
    // rows 10..19 in LedColourTable[0]. The other two frames are LedColourTable[2].
    QImage strip = newLedImage(3 * 60, 20);
    for (int x = 0; x < strip.width(); ++x)
        for (int y = 0; y < 20; ++y)
            strip.setPixel(x, y,
                           x < 60 ? (y < 10 ? LedColourTable[1] : LedColourTable[0]) : LedColourTable[2]);
    ASSERT_TRUE(saveBmp(strip, folder / "fl1.bmp").ok);
    const QImage image = render();
    EXPECT_EQ(lists.items, (std::vector<std::string>{"/x/a.gif", "/x/b.avi"}));
    EXPECT_EQ(lists.selected, 1);
    // The 180-column strip divided by the 60-column frame width gives 3 frames.
    EXPECT_EQ(lists.frameCount, 3);
    EXPECT_EQ(image.pixel(1, 1), UnlitColour);
    // The frame is placed at (2, 2). For example, (61, 11) shows frame dot (59, 9), the last upper
    // row, and (61, 12) shows (59, 10), the first lower row. (62, 12) and (30, 22) lie past the
    // frame's right and bottom edges and stay olive.
    EXPECT_EQ(image.pixel(2, 2), LedColourTable[1]);
    EXPECT_EQ(image.pixel(61, 11), LedColourTable[1]);
    EXPECT_EQ(image.pixel(61, 12), LedColourTable[0]);
    EXPECT_EQ(image.pixel(61, 21), LedColourTable[0]);
    EXPECT_EQ(image.pixel(62, 12), UnlitColour);
    EXPECT_EQ(image.pixel(30, 22), UnlitColour);
    // The absence of LedColourTable[2] shows that only the first frame is drawn.
    EXPECT_EQ(coloursOf(image).count(LedColourTable[2] & 0xFFFFFF), 0u);
}

TEST_F(AnimationArea, MissingStripShowsThePlaceholder) {
    writeList({"/x/a.gif"});
    state.model.areaBorder(1, 1).setPattern(9); // b = 3
    const QImage image = render();
    Surface expected = oliveSurface(64, 24);
    expected.setFont(ledFont(kSongTi, 12));
    expected.setFontColour(LedColourTable[1]);
    const QString text = QString::fromUtf8("动画1");
    // A border of 3 puts the placeholder text at x = 3, centred vertically in the 24-dot area.
    expected.textOut(3, (24 - expected.textExtent(text).height()) / 2, text);
    EXPECT_TRUE(sameImage(image, expected.image()));
    // With a list but no strip, frameCount is 0. Without a list at all, it is -1, as the next test
    // shows.
    EXPECT_EQ(lists.frameCount, 0);
}

TEST_F(AnimationArea, WithoutAListOrASelectionNothingIsDrawn) {
    EXPECT_EQ(coloursOf(render()), std::set<QRgb>{UnlitColour & 0xFFFFFF});
    EXPECT_TRUE(lists.items.empty());
    EXPECT_EQ(lists.frameCount, -1);
    writeList({"/x/a.gif"});
    // A selector of 3 is beyond the one-entry list, so nothing is drawn and the selected index is
    // -1.
    state.model.area(1, 1).setSelector(3);
    EXPECT_EQ(coloursOf(render()), std::set<QRgb>{UnlitColour & 0xFFFFFF});
    EXPECT_EQ(lists.selected, -1);
}

TEST(RenderAreaIntoSlot, RendersIntoTheSlotImageOfItsCode) {
    AppState state = stateWithArea("文本1", 3, 5, 40, 16);
    test::TempDir home;
    renderAreaIntoSlot(state, home.path(), 1, 1, 2);
    EXPECT_EQ(state.slotImages[2].image.size(), QSize(40, 16));
    EXPECT_EQ(state.slotImages[2].left, 3);
    EXPECT_EQ(state.slotImages[2].top, 5);
    // Only the slot image of the given code is written. Slot 1 stays null.
    EXPECT_TRUE(state.slotImages[1].image.isNull());

    // Codes outside 1..15 draw nothing anywhere and fill no lists.
    const auto before = state.slotImages;
    for (int s : {0, 16, -1}) {
        const PanelLists lists = renderAreaIntoSlot(state, home.path(), 1, 1, s);
        EXPECT_TRUE(lists.items.empty()) << s;
        EXPECT_EQ(lists.selected, -1) << s;
        EXPECT_EQ(lists.frameCount, -1) << s;
        for (std::size_t i = 0; i < before.size(); ++i) {
            const SlotImage& now = state.slotImages[i];
            // For rejected codes, every slot's image, position, visibility and font style must
            // match the copy taken before.
            EXPECT_EQ(now.image, before[i].image) << "slot " << i << " after code " << s;
            EXPECT_EQ(QPoint(now.left, now.top), QPoint(before[i].left, before[i].top)) << i;
            EXPECT_EQ(now.visible, before[i].visible) << i;
            EXPECT_EQ(now.fontStyle, before[i].fontStyle) << i;
        }
    }
    EXPECT_TRUE(state.slotImages[0].image.isNull());
}

TEST(AreaRect, DamagedRecordsGiveNoNegativeOrHugeImage) {
    AreaRecord r;
    r.setLeft(100);
    r.setRight(20); // right before left
    r.setHeight(16);
    // A right edge before the left one gives a width of 0 rather than a negative one.
    EXPECT_EQ(areaRect(r).width(), 0);
    r.setRight(65535);
    r.setHeight(65535);
    // Maximum field values are held to at most 4096 in each direction.
    EXPECT_LE(areaRect(r).width(), 4096);
    EXPECT_LE(areaRect(r).height(), 4096);

    AppState state = stateWithArea("文本1", 0, 0, 64, 16);
    state.model.area(1, 1).setRight(0);
    state.model.area(1, 1).setLeft(10);
    SlotImage slot;
    // With left 10 and right 0, rendering still succeeds and yields a zero-width image.
    EXPECT_TRUE(renderTextArea(state, 1, 1, 1, slot)); // an empty picture, no crash
    EXPECT_EQ(slot.image.width(), 0);
}

} // namespace
} // namespace brixel
