/*
 * Tests how a picture's dots map to LED colours, and PictureItem, which loads a chosen picture,
 * stretches it to the area size, converts every dot, keeps one copy of the chosen file in the area
 * folder and saves the page as a BMP. On two colours, convertPicturePixel maps brightness bands to
 * black, red, green or yellow. On one colour it gives either red or the unlit colour. The item
 * tests follow choose, save and loadStoredCopy through success, an unreadable file, transparency
 * and reopening at another size. They also check that item names are cut to fit and refused when
 * they would leave the folder.
 */
#include "editors/PictureItem.h"

#include "base/Bmp.h"
#include "render/LedColours.h"
#include "render/Surface.h"
#include "support/TempDir.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace brixel {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

constexpr QRgb kOlive = UnlitColour;

TEST(PictureConversion, TwoColourBrightnessBands) {
    // A grey (g, g, g) has brightness g exactly.
    const struct {
        int grey;
        QRgb expected;
    } cases[] = {
        {0, 0xFF000000},   {30, 0xFF000000},  {31, 0xFFFF0000},  {76, 0xFFFF0000},
        {77, 0xFF008000},  {151, 0xFF008000}, {152, 0xFFFFFF00}, {200, 0xFFFFFF00},
        {250, 0xFFFFFF00}, {251, 0xFF000000}, {255, 0xFF000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(convertPicturePixel(qRgb(c.grey, c.grey, c.grey), true), c.expected) << c.grey;
    // Unlit stays unlit; brightness is truncated: (30*100 + 59*4 + 11*0) / 100 = 32.36 -> red.
    EXPECT_EQ(convertPicturePixel(kOlive, true), kOlive);
    EXPECT_EQ(convertPicturePixel(qRgb(100, 4, 0), true), 0xFFFF0000u);
}

TEST(PictureConversion, SingleColourLightsOnlyRedEnoughAndBlueBelow128) {
    const struct {
        QRgb pixel;
        bool lit;
    } cases[] = {
        {qRgb(86, 0, 0), true},       {qRgb(85, 255, 255), false}, {qRgb(255, 255, 127), false},
        {qRgb(255, 255, 128), false}, {qRgb(200, 0, 255), false},  {qRgb(128, 128, 0), false},
        {qRgb(255, 255, 255), false}, {qRgb(254, 255, 127), true}, // 0x7FFFFE, the last value that lights
    };
    for (const auto& c : cases)
        EXPECT_EQ(convertPicturePixel(c.pixel, false), c.lit ? 0xFFFF0000u : kOlive) << std::hex << c.pixel;
}

// A one-colour LED image, used both as input and as the expected all-unlit page.
QImage solid(int w, int h, QRgb colour) {
    QImage image = newLedImage(w, h);
    image.fill(colour);
    return image;
}

// Encodes in memory with Qt's writer for the named format, so tests can store real JPEG, ICO and
// PNG bytes.
std::string encoded(const QImage& image, const char* format) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return data.toStdString();
}

TEST(PictureItem, ChoosingStretchesConvertsAndKeepsOneCopy) {
    TempDir dir;
    const fs::path folder = dir / "area";
    // A picture half white, half red, stretched from 2 x 1 to 8 x 4.
    QImage picture = newLedImage(2, 1);
    picture.setPixel(0, 0, qRgb(255, 255, 255));
    picture.setPixel(1, 0, qRgb(255, 0, 0));
    ASSERT_TRUE(saveBmp(picture, dir / "pic.BMP").ok);
    // A uniform grey JPEG; lossy coding may shift the grey slightly, which the reopening check
    // allows for.
    ASSERT_TRUE(writeFileAtomic(dir / "photo.jpg", encoded(solid(16, 16, qRgb(200, 200, 200)), "JPG")).ok);

    PictureItem item(folder, "图片1", QSize(8, 4), true);
    EXPECT_EQ(item.page().pixel(0, 0), kOlive) << "a new item is all olive";
    // choose returns false on success and true when the picture cannot be read, as the broken file
    // below shows.
    ASSERT_FALSE(item.choose(dir / "pic.BMP"));
    EXPECT_EQ(item.page().size(), QSize(8, 4));
    // Stretching 2 x 1 to 8 x 4 makes the left four columns white and the right four red. White's
    // brightness 255 is in the top black band; red's (30 * 255) / 100 = 76 stays red.
    EXPECT_EQ(item.page().pixel(3, 3), 0xFF000000u) << "white turns black on two colours";
    EXPECT_EQ(item.page().pixel(4, 0), 0xFFFF0000u);
    // The copy is named after the item with 1 appended and the chosen file's extension in lower
    // case.
    EXPECT_TRUE(fs::exists(folder / "图片11.bmp"));

    ASSERT_FALSE(item.choose(dir / "photo.jpg"));
    EXPECT_FALSE(fs::exists(folder / "图片11.bmp")) << "a JPEG after a BMP leaves only the JPEG copy";
    EXPECT_TRUE(fs::exists(folder / "图片11.jpg"));

    // A picture that cannot be read leaves the item as it was.
    ASSERT_TRUE(writeFileAtomic(dir / "broken.png", "not a picture").ok);
    const QImage before = item.page();
    // The failure is reported, and both page and stored copy are left as they were.
    EXPECT_TRUE(item.choose(dir / "broken.png"));
    EXPECT_EQ(item.page(), before);
    EXPECT_TRUE(fs::exists(folder / "图片11.jpg"));

    ASSERT_TRUE(item.save().ok);
    // save writes the converted page, not the chosen picture, as the item name plus .bmp.
    const QImage saved = loadBmp(folder / "图片1.bmp");
    EXPECT_EQ(saved, item.page());

    // Opened again (as after a resize, at another size): the copy is converted anew.
    PictureItem again(folder, "图片1", QSize(4, 2), true);
    // The stored JPEG is converted anew at 4 x 2; grey near 200 falls in the yellow band, 152 to
    // 250.
    ASSERT_TRUE(again.loadStoredCopy());
    EXPECT_EQ(again.page().size(), QSize(4, 2));
    EXPECT_EQ(again.page().pixel(0, 0), 0xFFFFFF00u) << "the grey photo, brightness about 200";
}

TEST(PictureItem, TransparentPartsOfIconsAndPngsStayUnlit) {
    TempDir dir;
    QImage icon(4, 4, QImage::Format_ARGB32);
    // Transparent everywhere except one opaque red dot at (0, 0).
    icon.fill(Qt::transparent);
    icon.setPixel(0, 0, qRgba(255, 0, 0, 255));
    ASSERT_TRUE(writeFileAtomic(dir / "a.ico", encoded(icon, "ICO")).ok);
    ASSERT_TRUE(writeFileAtomic(dir / "a.png", encoded(icon, "PNG")).ok);
    for (const char* name : {"a.ico", "a.png"}) {
        // Both items share a name and folder, so the second choice replaces the first one's copy.
        PictureItem item(dir / "area", "图片2", QSize(4, 4), true);
        ASSERT_FALSE(item.choose(dir / name)) << name;
        EXPECT_EQ(item.page().pixel(0, 0), 0xFFFF0000u) << name;
        EXPECT_EQ(item.page().pixel(2, 2), kOlive) << name;
    }
    // Only the PNG copy remains, by the one-copy rule.
    EXPECT_TRUE(fs::exists(dir / "area" / "图片21.png"));
    EXPECT_FALSE(fs::exists(dir / "area" / "图片21.ico"));
}

TEST(PictureItem, ReopeningWithoutCopyIsAllOlive) {
    TempDir dir;
    PictureItem item(dir / "area", "图片3", QSize(5, 3), true);
    // With no stored copy the load reports false, and the page stays the new item's all-unlit
    // page.
    EXPECT_FALSE(item.loadStoredCopy());
    EXPECT_EQ(item.page(), solid(5, 3, kOlive));
}

TEST(PictureItem, LongNamesAreCutOnlyWhenTheyStayInTheFolder) {
    TempDir dir;
    const fs::path folder = dir / "area";
    PictureItem item(folder, "图片12", QSize(2, 2), true);
    // The cut counts each of these characters as two bytes: 图片12 is six, so the trailing 2 goes.
    ASSERT_TRUE(item.save().ok);
    EXPECT_EQ(item.itemName(), "图片1") << "cut to 5 bytes, and it stays cut";
    EXPECT_TRUE(fs::exists(folder / "图片1.bmp"));

    // Names that climb out, hold either kind of separator, or are empty make save fail.
    for (const char* bad : {"../../x", "..", "a/b", "..\\x", ""}) {
        PictureItem evil(folder, bad, QSize(2, 2), true);
        EXPECT_FALSE(evil.save().ok) << bad;
    }
    EXPECT_FALSE(fs::exists(dir / "x.bmp"));
    // ab图片 would be six bytes; five keeps ab图 rather than half of 片.
    EXPECT_EQ(itemNameForFiles(folder, "ab图片", 5), std::optional<std::string>("ab图"))
        << "whole characters";
    // A name already within five bytes comes back unchanged.
    EXPECT_EQ(itemNameForFiles(folder, "图片1", 5), std::optional<std::string>("图片1"));
}

} // namespace
} // namespace brixel
