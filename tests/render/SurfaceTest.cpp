/*
 * Checks the Surface drawing primitives, the font helpers and the picture loaders against exact
 * pixel patterns. Most tests fill a small Surface with UnlitColour and draw one primitive. They
 * then compare the result as '.'/'#' rows, as an ink bounding box or as a set of colours, using
 * the helpers from RenderTestUtil.h. The rules they pin down are exact colours with no blending,
 * lines that stop before their end point, clipping instead of refusal, stretching by dropping or
 * repeating, and text made of exactly two colours. The picture tests save and reload BMP files,
 * decode JPEG at a reduced scale, and expect damaged files to give an error message and a null
 * image.
 */
#include "render/Surface.h"
#include "render/Fonts.h"
#include "render/LedColours.h"

#include "render/RenderTestUtil.h"
#include "support/TempDir.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>

#include <gtest/gtest.h>

namespace brixel {
namespace {

using test::coloursOf;
using test::dotRows;
using test::inkBox;

TEST(Surface, IsRgb32At96Dpi) {
    Surface s(10, 7);
    EXPECT_EQ(s.image().format(), QImage::Format_RGB32);
    // 3780 dots per metre is 96 dots per inch, since 96 / 0.0254 ≈ 3779.5 rounds to 3780. A new
    // surface starts all black.
    EXPECT_EQ(s.image().dotsPerMeterX(), 3780);
    EXPECT_EQ(s.image().dotsPerMeterY(), 3780);
    EXPECT_EQ(coloursOf(s.image()), std::set<QRgb>{0x000000});

    // An image adopted in another format is converted to RGB32 and given the same resolution.
    Surface adopted(QImage(4, 4, QImage::Format_ARGB32_Premultiplied));
    EXPECT_EQ(adopted.image().format(), QImage::Format_RGB32);
    EXPECT_EQ(adopted.image().dotsPerMeterX(), 3780);
}

TEST(Surface, FillRectUsesTheExactColourAndExcludesRightAndBottom) {
    Surface s(6, 5);
    s.fill(UnlitColour);
    // Columns 1..3 and rows 1..2 are filled, which is exactly 3 x 2 dots. The colour 1, 254, 3 is
    // close to pure green, so any rounding or blending would show up in the pixel check below.
    s.fillRect(QRect(1, 1, 3, 2), qRgb(1, 254, 3));
    const std::vector<std::string> expected = {"......", ".###..", ".###..", "......", "......"};
    EXPECT_EQ(dotRows(s.image(), UnlitColour), expected);
    EXPECT_EQ(s.pixel(1, 1), qRgb(1, 254, 3));
    EXPECT_EQ(s.pixel(0, 0), UnlitColour);
    // A rectangle partly outside is cut, not refused.
    s.fillRect(QRect(-3, 4, 5, 9), qRgb(9, 9, 9));
    // QRect(-3, 4, 5, 9) spans x -3..1 and y 4..12. Clipping leaves only (0, 4) and (1, 4), so (2,
    // 4) keeps the background.
    EXPECT_EQ(s.pixel(0, 4), qRgb(9, 9, 9));
    EXPECT_EQ(s.pixel(1, 4), qRgb(9, 9, 9));
    EXPECT_EQ(s.pixel(2, 4), UnlitColour);
}

TEST(Surface, AWrittenPixelReadsBackUnchanged) {
    Surface s(3, 3);
    for (QRgb c : {UnlitColour, LedColourTable[0], LedColourTable[1], LedColourTable[2],
                   qRgb(0x12, 0x34, 0x56), qRgb(255, 255, 255), qRgb(0, 0, 1), qRgb(127, 128, 129)}) {
        s.setPixel(1, 2, c);
        // Reading a pixel back always gives full alpha, so the check compares against c with
        // 0xFF000000 set.
        EXPECT_EQ(s.pixel(1, 2), c | 0xFF000000);
    }
    // Coordinates -1 and 3 lie just outside the 3 x 3 surface. The colour count below proves that
    // neither write landed anywhere.
    s.setPixel(-1, 0, 0xFF123456); // outside: ignored
    s.setPixel(3, 0, 0xFF123456);
    EXPECT_EQ(coloursOf(s.image()).count(0x123456), 0u);
}

struct LineCase {
    QPoint from, to;
    std::vector<std::string> rows;
};

// Each case lists the five expected rows for one moveTo/lineTo call. Reversed and sloped lines
// also leave out the end point. For example, (0, 4) to (4, 2) inks (0, 4), (1, 3), (2, 3) and (3,
// 2), but not (4, 2). A zero-length line draws nothing.
TEST(Surface, LinesDoNotDrawTheirEndPoint) {
    const std::vector<LineCase> cases = {
        {{0, 0}, {4, 0}, {"####.", ".....", ".....", ".....", "....."}},
        {{4, 4}, {0, 4}, {".....", ".....", ".....", ".....", ".####"}},
        {{1, 0}, {1, 4}, {".#...", ".#...", ".#...", ".#...", "....."}},
        {{0, 0}, {4, 4}, {"#....", ".#...", "..#..", "...#.", "....."}},
        {{0, 4}, {4, 2}, {".....", ".....", "...#.", ".##..", "#...."}},
        {{2, 2}, {2, 2}, {".....", ".....", ".....", ".....", "....."}},
    };
    for (const LineCase& c : cases) {
        Surface s(5, 5);
        s.fill(UnlitColour);
        s.setPen(LedColourTable[1]);
        s.moveTo(c.from.x(), c.from.y());
        s.lineTo(c.to.x(), c.to.y());
        EXPECT_EQ(dotRows(s.image(), UnlitColour), c.rows)
            << c.from.x() << "," << c.from.y() << " to " << c.to.x() << "," << c.to.y();
        // Only the background and the pen colour may appear, so lines are drawn without blended
        // edge shades.
        EXPECT_TRUE(coloursOf(s.image()).size() <= 2);
    }
}

TEST(Surface, PenWidthsTwoAndThreeThickenTheLineAcrossItsDirection) {
    for (int width : {2, 3}) {
        Surface h(12, 9);
        h.fill(UnlitColour);
        h.setPen(LedColourTable[0], width);
        h.moveTo(2, 4);
        h.lineTo(9, 4);
        // It still ends one dot before (9, 4).
        EXPECT_EQ(inkBox(h.image(), UnlitColour), QRect(2, 4 - width / 2, 7, width));
        EXPECT_EQ(coloursOf(h.image()),
                  (std::set<QRgb>{UnlitColour & 0xFFFFFF, LedColourTable[0] & 0xFFFFFF}));

        Surface v(14, 10);
        v.fill(UnlitColour);
        v.setPen(LedColourTable[0], width);
        v.moveTo(11, 8);
        v.lineTo(11, 1);
        // The vertical line runs upward from row 8, so it covers rows 8 down to 2. Row 1, its end
        // point, is left out, which gives the box its top at 2 and a height of 7.
        EXPECT_EQ(inkBox(v.image(), UnlitColour), QRect(11 - width / 2, 2, width, 7));
    }
}

TEST(Surface, InsideFramePenStaysInsideTheRectangle) {
    Surface s(10, 8);
    s.fill(UnlitColour);
    s.setPen(qRgb(0, 255, 255), 3, PenStyle::InsideFrame);
    s.setClearBrush();
    s.rectangle(QRect(1, 1, 8, 7));
    // The rectangle spans x 1..8 and y 1..7. A 3-dot inside-frame pen fills columns 1-3 and 6-8
    // and rows 1-3 and 5-7, which leaves a 2 x 1 hole at columns 4..5 of row 4. No dot falls
    // outside the rectangle.
    const std::vector<std::string> expected = {"..........", ".########.", ".########.", ".########.",
                                               ".###..###.", ".########.", ".########.", ".########."};
    EXPECT_EQ(dotRows(s.image(), UnlitColour), expected);
}

TEST(Surface, FrameRectIsOneDotInside) {
    Surface s(5, 4);
    s.fill(UnlitColour);
    // frameRect draws a one-dot ring on x 0..3 and y 0..3. Column 4 stays background.
    s.frameRect(QRect(0, 0, 4, 4), LedColourTable[2]);
    const std::vector<std::string> expected = {"####.", "#..#.", "#..#.", "####."};
    EXPECT_EQ(dotRows(s.image(), UnlitColour), expected);
}

TEST(Surface, PolygonIsFilledAndOutlined) {
    Surface s(9, 7);
    s.fill(UnlitColour);
    s.setPen(LedColourTable[1]);
    s.setBrush(LedColourTable[1]);
    // Unlike lineTo, a polygon's outline includes its vertices. Row 4 is inked across all 9
    // columns, from (0, 4) to (8, 4).
    s.polygon({{4, 0}, {8, 4}, {4, 4}, {0, 4}});
    const std::vector<std::string> expected = {"....#....", "...###...", "..#####..", ".#######.",
                                               "#########", ".........", "........."};
    EXPECT_EQ(dotRows(s.image(), UnlitColour), expected);

    // With a clear brush only the outline is drawn.
    Surface o(6, 6);
    o.fill(UnlitColour);
    o.setPen(LedColourTable[1]);
    o.setClearBrush();
    o.polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    // The closing edge from (0, 4) back to (0, 0) is drawn as well, so the square's outline is
    // complete.
    const std::vector<std::string> outline = {"#####.", "#...#.", "#...#.", "#...#.", "#####.", "......"};
    EXPECT_EQ(dotRows(o.image(), UnlitColour), outline);
}

TEST(Fonts, SongTiResolvesToASongFaceAtSixteenPixelsForTwelvePoints) {
    installFontSubstitutions();
    // The results match rounding points x 96 / 72. For example, 12 gives 16, 9 gives 12, and 5
    // gives 6.67, which rounds to 7.
    EXPECT_EQ(pointsToPixels(12), 16);
    EXPECT_EQ(pointsToPixels(9), 12);
    EXPECT_EQ(pointsToPixels(5), 7);
    const QFont font = ledFont(kSongTi, 12);
    EXPECT_EQ(font.pixelSize(), 16);
    const QString family = QFontInfo(font).family();
    // Only when no face with that exact name is installed must the substitution resolve to one of
    // the two faces listed.
    if (!QFontDatabase::families().contains(QString::fromUtf8("宋体"))) {
        EXPECT_TRUE(family == "AR PL UMing CN" || family == "WenQuanYi Zen Hei") << family.toStdString();
    }
}

TEST(Fonts, ListStartsWithSongTiWhenNoFaceHasThatName) {
    const std::vector<std::string> list = systemFontList();
    ASSERT_FALSE(list.empty());
    // The name must appear exactly once, whether or not a real face with that name exists.
    const auto count = std::count(list.begin(), list.end(), std::string(kSongTi));
    EXPECT_EQ(count, 1);
    if (!QFontDatabase::families().contains(QString::fromUtf8("宋体"))) {
        EXPECT_EQ(list.front(), kSongTi);
    }
}

TEST(Surface, TextOfEveryStyleHasExactlyTheFontColourAndTheBackground) {
    installFontSubstitutions();
    const std::vector<std::uint8_t> styles = {0,
                                              StyleBold,
                                              StyleItalic,
                                              StyleUnderline,
                                              StyleStrikeOut,
                                              StyleBold | StyleItalic,
                                              StyleBold | StyleItalic | StyleUnderline | StyleStrikeOut};
    // A Song face through the substitution, a sans-serif CJK face and a Latin one (installed by
    // scripts/install-deps): the faces themselves, never a fallback that happens to be there.
    for (const char* family : {"宋体", "WenQuanYi Zen Hei", "DejaVu Sans"}) {
        // Every family except the substituted one must resolve to itself. Otherwise a fallback
        // face could pass the colour check.
        if (std::string_view(family) != "宋体") {
            ASSERT_EQ(QFontInfo(ledFont(family, 12)).family().toStdString(), family);
        }
        for (int points : {5, 9, 12, 24}) {
            for (std::uint8_t style : styles) {
                Surface s(200, 40);
                s.fill(UnlitColour);
                s.setFont(ledFont(family, points, style));
                s.setFontColour(LedColourTable[0]);
                s.textOut(2, 1, QString::fromUtf8("文本Ag8 宋体"));
                // Exactly two colours for every family, size and style means glyphs, underline and
                // strike-out are all drawn without intermediate shades.
                EXPECT_EQ(coloursOf(s.image()),
                          (std::set<QRgb>{UnlitColour & 0xFFFFFF, LedColourTable[0] & 0xFFFFFF}))
                    << family << " " << points << "pt style " << int(style);
            }
        }
    }
}

TEST(Surface, TextSitsAtItsTopLeftCornerInsideItsExtent) {
    installFontSubstitutions();
    Surface s(120, 40);
    s.fill(UnlitColour);
    s.setFont(ledFont(kSongTi, 12));
    s.setFontColour(LedColourTable[1]);
    const QString text = QString::fromUtf8("宋体文字");
    s.textOut(5, 7, text);
    const QSize extent = s.textExtent(text);
    EXPECT_GE(extent.height(), 16);
    EXPECT_GT(extent.width(), 40);
    const QRect ink = inkBox(s.image(), UnlitColour);
    ASSERT_FALSE(ink.isEmpty());
    // All ink must lie within the extent placed at the text's origin (5, 7). Together with the
    // next check, the glyphs start near the top edge and are not shifted down.
    EXPECT_TRUE(QRect(5, 7, extent.width(), extent.height()).contains(ink));
    EXPECT_LE(ink.top(), 7 + 3); // the glyphs reach the top of the 16-dot cell
}

TEST(Surface, TextWithASolidBrushFillsItsExtent) {
    Surface s(80, 30);
    s.fill(UnlitColour);
    s.setFont(ledFont(kSongTi, 12));
    s.setFontColour(LedColourTable[1]);
    s.setBrush(qRgb(0, 0, 0));
    s.textOut(0, 0, "ab");
    const QSize extent = s.textExtent("ab");
    // A solid black brush paints the text's whole extent: the extent's bottom-right dot is black.
    // The column just to the right of the extent keeps the background, so the fill stops exactly
    // at the extent.
    EXPECT_EQ(s.pixel(extent.width() - 1, extent.height() - 1) & 0xFFFFFF, 0u);
    EXPECT_EQ(s.pixel(extent.width(), 0), UnlitColour);
}

TEST(Surface, StretchDropsOrRepeatsRowsAndColumnsAndNeverBlends) {
    QImage src = newLedImage(4, 2);
    const QRgb a = qRgb(255, 0, 0), b = qRgb(0, 128, 0), c = qRgb(255, 255, 0), d = qRgb(1, 2, 3);
    // Row 0 of the source reads a b c d and row 1 reads d c b a, so both a flipped row and a
    // flipped column would be visible.
    const QRgb row0[4] = {a, b, c, d};
    for (int x = 0; x < 4; ++x) {
        src.setPixel(x, 0, row0[x]);
        src.setPixel(x, 1, row0[3 - x]);
    }
    // Doubling repeats each column and row.
    Surface up(8, 4);
    up.stretchCopy(QRect(0, 0, 8, 4), src, src.rect());
    for (int x = 0; x < 8; ++x) {
        // When doubling, output column x comes from source column x / 2. Output rows 0..1 come
        // from source row 0 and rows 2..3 from source row 1.
        EXPECT_EQ(up.pixel(x, 0), row0[x / 2]);
        EXPECT_EQ(up.pixel(x, 1), row0[x / 2]);
        EXPECT_EQ(up.pixel(x, 3), row0[3 - x / 2]);
    }
    // Halving keeps every second column.
    Surface down(2, 1);
    down.stretchCopy(QRect(0, 0, 2, 1), src, src.rect());
    // When halving, columns 0 and 2 are kept (a and c), and only source row 0 survives.
    EXPECT_EQ(down.pixel(0, 0), a);
    EXPECT_EQ(down.pixel(1, 0), c);
    // Odd ratios: still only source colours.
    const std::set<QRgb> sourceColours = coloursOf(src);
    for (QSize size : {QSize(3, 3), QSize(7, 5), QSize(13, 1), QSize(1, 9)}) {
        Surface s(size.width(), size.height());
        s.stretchCopy(QRect(QPoint(0, 0), size), src, src.rect());
        // Only source colours may appear at any ratio. A blended colour would not be in
        // sourceColours.
        for (QRgb colour : coloursOf(s.image()))
            EXPECT_TRUE(sourceColours.count(colour)) << size.width() << "x" << size.height();
    }
}

TEST(Surface, DrawCopiesAtEqualSizeAndCutsWhatFallsOutside) {
    QImage src = newLedImage(3, 3);
    src.fill(LedColourTable[1]);
    Surface s(4, 4);
    s.fill(UnlitColour);
    // The 3 x 3 source placed at (2, -1) spans x 2..4 and y -1..1. Only x 2..3 and y 0..1 lie on
    // the 4 x 4 surface.
    s.draw(2, -1, src);
    const std::vector<std::string> expected = {"..##", "..##", "....", "...."};
    EXPECT_EQ(dotRows(s.image(), UnlitColour), expected);
}

TEST(Surface, ResizeKeepsWhatFitsAndAddsBlack) {
    Surface s(2, 2);
    s.fill(LedColourTable[1]);
    s.resize(3, 1);
    EXPECT_EQ(s.pixel(1, 0), LedColourTable[1]);
    // The pixel (1, 0) kept from the old content stays coloured. The new column 2 reads opaque
    // black.
    EXPECT_EQ(s.pixel(2, 0), 0xFF000000u);
    EXPECT_EQ(s.height(), 1);
}

TEST(Pictures, BmpSavedLoadsBackIdentically) {
    test::TempDir dir;
    QImage image = newLedImage(37, 11); // odd width: padded rows
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 7 % 256, y * 23 % 256, (x * y) % 256));
    image.setPixel(0, 0, UnlitColour);
    const auto file = dir / "round.bmp";
    ASSERT_TRUE(savePicture(image, file).ok);
    const LoadedPicture loaded = loadPicture(file);
    ASSERT_FALSE(loaded.image.isNull()) << loaded.error;
    ASSERT_EQ(loaded.image.size(), image.size());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(loaded.image.pixel(x, y), image.pixel(x, y)) << x << "," << y;
}

std::string jpegBytes(const QImage& image) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // Encodes to memory at quality 95. A failed save is recorded as a test failure, but an empty
    // string is still returned.
    EXPECT_TRUE(image.save(&buffer, "JPG", 95));
    return data.toStdString();
}

// Four flat quadrants: red, green, blue, white.
QImage quadrants(int w, int h) {
    QImage image = newLedImage(w, h);
    QPainter p(&image);
    p.fillRect(0, 0, w / 2, h / 2, QColor(255, 0, 0));
    // The right and bottom quadrants use w - w / 2 and h - h / 2, so odd sizes are also fully
    // covered.
    p.fillRect(w / 2, 0, w - w / 2, h / 2, QColor(0, 255, 0));
    p.fillRect(0, h / 2, w / 2, h - h / 2, QColor(0, 0, 255));
    p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, QColor(255, 255, 255));
    return image;
}

bool near(QRgb c, QRgb expected) {
    // JPEG is lossy, so each channel may differ from the expected colour by up to 23.
    return std::abs(qRed(c) - qRed(expected)) < 24 && std::abs(qGreen(c) - qGreen(expected)) < 24 &&
           std::abs(qBlue(c) - qBlue(expected)) < 24;
}

TEST(Pictures, JpegFarLargerThanTheTargetIsDecodedAtReducedScale) {
    const std::string bytes = jpegBytes(quadrants(800, 600));
    struct Case {
        QSize target;
        int denom;
        QSize size;
    };
    // The cases fit the largest denominator among 1, 2, 4 and 8 for which both scaled sides still
    // reach the target. For 101 x 75, a denominator of 8 gives 100 < 101, so 4 is used, giving 200
    // x 150. For 401 x 16, a denominator of 2 gives 400 < 401, so 1 is used. An empty target keeps
    // 1.
    const std::vector<Case> cases = {
        {QSize(), 1, QSize(800, 600)},         {QSize(100, 75), 8, QSize(100, 75)},
        {QSize(101, 75), 4, QSize(200, 150)},  {QSize(64, 140), 4, QSize(200, 150)},
        {QSize(300, 300), 2, QSize(400, 300)}, {QSize(401, 16), 1, QSize(800, 600)},
    };
    for (const Case& c : cases) {
        const LoadedPicture pic = decodeJpeg(bytes, c.target);
        ASSERT_FALSE(pic.image.isNull()) << pic.error;
        EXPECT_EQ(pic.scaleDenom, c.denom) << c.target.width() << "x" << c.target.height();
        EXPECT_EQ(pic.image.size(), c.size);
        EXPECT_EQ(pic.image.format(), QImage::Format_RGB32);
        const int w = pic.image.width(), h = pic.image.height();
        // Sampling the centre of each quadrant avoids the blurred borders between them.
        EXPECT_TRUE(near(pic.image.pixel(w / 4, h / 4), qRgb(255, 0, 0)));
        EXPECT_TRUE(near(pic.image.pixel(3 * w / 4, h / 4), qRgb(0, 255, 0)));
        EXPECT_TRUE(near(pic.image.pixel(w / 4, 3 * h / 4), qRgb(0, 0, 255)));
        EXPECT_TRUE(near(pic.image.pixel(3 * w / 4, 3 * h / 4), qRgb(255, 255, 255)));
    }
}

TEST(Pictures, JpegByExtensionAndGreyscale) {
    test::TempDir dir;
    QImage grey = quadrants(64, 32).convertToFormat(QImage::Format_Grayscale8);
    // The extension is in upper case and the file holds a greyscale JPEG. It must still load at
    // full colour size.
    const auto file = dir / "photo.JPEG";
    ASSERT_TRUE(writeFileAtomic(file, jpegBytes(grey)).ok);
    const LoadedPicture pic = loadPicture(file, QSize(64, 32));
    ASSERT_FALSE(pic.image.isNull()) << pic.error;
    EXPECT_EQ(pic.image.size(), QSize(64, 32));
    // (48, 24) lies in the white quadrant, which covers x 32..63 and y 16..31.
    const QRgb c = pic.image.pixel(48, 24); // white quadrant
    EXPECT_TRUE(near(c, qRgb(255, 255, 255)));
}

TEST(Pictures, DamagedFilesGiveAMessageAndNoImage) {
    test::TempDir dir;
    const std::string good = jpegBytes(quadrants(64, 64));
    const std::vector<std::pair<std::string, std::string>> files = {
        {"empty.jpg", ""},
        {"garbage.jpg", "this is not a picture at all"},
        {"header-only.jpg", good.substr(0, 20)},
        {"cut-short.jpg", good.substr(0, good.size() / 2)},
        {"garbage.bmp", "BM not really"},
        {"garbage.ico", std::string(40, '\x01')},
        {"picture.tif", good},
    };
    for (const auto& [name, bytes] : files) {
        ASSERT_TRUE(writeFileAtomic(dir / name, bytes).ok);
        const LoadedPicture pic = loadPicture(dir / name, QSize(16, 16));
        EXPECT_TRUE(pic.image.isNull()) << name;
        EXPECT_FALSE(pic.error.empty()) << name;
    }
    // A file that does not exist also gives a message.
    EXPECT_FALSE(loadPicture(dir / "missing.bmp").error.empty());
}

TEST(Pictures, IconTransparencyBecomesBlack) {
    test::TempDir dir;
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    for (int i = 0; i < 16; ++i)
        icon.setPixel(i, i, qRgba(255, 0, 0, 255));
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(icon.save(&buffer, "ICO"));
    ASSERT_TRUE(writeFileAtomic(dir / "a.ico", data.toStdString()).ok);
    const LoadedPicture pic = loadPicture(dir / "a.ico");
    ASSERT_FALSE(pic.image.isNull()) << pic.error;
    // (3, 3) lies on the opaque red diagonal. (3, 4) was fully transparent in the icon and must
    // read as black.
    EXPECT_EQ(pic.image.pixel(3, 3), qRgb(255, 0, 0));
    EXPECT_EQ(pic.image.pixel(3, 4), qRgb(0, 0, 0));
}

} // namespace
} // namespace brixel
