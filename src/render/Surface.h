#pragma once
// The drawing surface every LED bitmap is made on: a 32-bit RGB image at 96 dpi with the few
// operations the renderers, the card image and the preview rely on. Every operation writes exact
// colours: no anti-aliasing, no blending, no smoothing when scaling.

#include "base/AtomicFile.h"

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace brixel {

// 96 dpi, the resolution every LED bitmap carries.
inline constexpr int kDotsPerMetre = 3780;

enum class PenStyle { Solid, InsideFrame };

// One text of a batch: its top-left corner, font and colour.
struct PlacedText {
    int x = 0;
    int y = 0;
    QString text;
    QFont font;
    QRgb colour = 0xFF000000;
};

class Surface {
public:
    Surface() : Surface(0, 0) {}
    // A black surface of the given size.
    Surface(int width, int height);
    // Takes over an image (converted to 32-bit RGB at 96 dpi when it is not already).
    explicit Surface(QImage image);

    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    QSize size() const { return image_.size(); }
    const QImage& image() const { return image_; }
    QImage& image() { return image_; }
    QImage takeImage() { return std::move(image_); }

    // New size; what lies inside both the old and the new size is kept, new pixels are black.
    void resize(int width, int height);

    // Drawing state.
    void setPen(QRgb colour, int width = 1, PenStyle style = PenStyle::Solid);
    void setBrush(QRgb colour) {
        brush_ = colour;
        clearBrush_ = false;
    }
    void setClearBrush() { clearBrush_ = true; }
    void setFont(const QFont& font) { font_ = font; }
    const QFont& font() const { return font_; }
    void setFontColour(QRgb colour) { fontColour_ = colour; }

    // Rectangles exclude their right and bottom edges.
    void fillRect(const QRect& rect, QRgb colour);
    void fill(QRgb colour) { fillRect(QRect(0, 0, width(), height()), colour); }
    // A one-dot outline just inside the rectangle.
    void frameRect(const QRect& rect, QRgb colour);
    // Outline with the pen (inside the rectangle with an inside-frame pen), filled with the brush
    // unless the brush is clear.
    void rectangle(const QRect& rect);

    QRgb pixel(int x, int y) const;
    void setPixel(int x, int y, QRgb colour);

    // Lines with the pen; the end point of each line is not drawn.
    void moveTo(int x, int y) { pos_ = QPoint(x, y); }
    void lineTo(int x, int y);
    void polyline(const std::vector<QPoint>& points);
    // A closed polygon filled with the brush (alternate rule) and outlined with the pen.
    void polygon(const std::vector<QPoint>& points);

    // Text with its top-left corner at (x, y) in the font colour. A clear brush keeps the
    // background; a solid one fills the text's extent first.
    void textOut(int x, int y, const QString& text);
    QSize textExtent(const QString& text) const;
    // Many texts in one pass, each in its own font and colour, over the background as it is (the
    // rich-text editors draw every character on its own this way).
    // `clip`, when given, is the only part drawn on.
    void textOut(const std::vector<PlacedText>& texts, const QRect& clip = QRect());

    // Copies `src` (part `from`) into `to` on this surface; a different size drops or repeats rows
    // and columns. Parts outside either image are cut off.
    void stretchCopy(const QRect& to, const QImage& src, const QRect& from);
    // Copies the whole of `src` at equal size with its top-left corner at (x, y).
    void draw(int x, int y, const QImage& src) {
        stretchCopy(QRect(QPoint(x, y), src.size()), src, src.rect());
    }

private:
    void stamp(int x, int y, bool xMajor);
    void line(QPoint a, QPoint b);

    QImage image_;
    QRgb pen_ = 0xFF000000;
    int penWidth_ = 1;
    PenStyle penStyle_ = PenStyle::Solid;
    QRgb brush_ = 0xFFFFFFFF;
    bool clearBrush_ = true;
    QFont font_;
    QRgb fontColour_ = 0xFF000000;
    QPoint pos_;
};

// A 32-bit RGB image at 96 dpi, filled black.
QImage newLedImage(int width, int height);
// Makes an image 32-bit RGB at 96 dpi.
QImage asLedImage(QImage image);

// Width and height of a text in a font, measured at 96 dpi.
QSize textExtent(const QFont& font, const QString& text);

struct LoadedPicture {
    QImage image;       // 32-bit RGB at 96 dpi; null on failure
    std::string error;  // for the user, when the image is null
    int scaleDenom = 1; // a JPEG decoded at 1/2, 1/4 or 1/8 of its size
};

// Loads a BMP, JPEG, ICO or PNG picture, chosen by the extension. `target`, when given, is the size
// the picture will be drawn at: a JPEG much larger than that is decoded at reduced scale (the
// largest of 1/2, 1/4, 1/8 that still covers `target`). Transparent parts of an icon or PNG take
// the colour `background` (black, the unlit dot of a frame, unless told otherwise).
LoadedPicture loadPicture(const std::filesystem::path& file, QSize target = QSize(),
                          QRgb background = 0xFF000000);

// The same for the bytes of a picture whose file has the extension `extension` (".bmp", ".jpg",
// ...; any case).
LoadedPicture decodePicture(const std::string& bytes, std::string_view extension, QSize target = QSize(),
                            QRgb background = 0xFF000000);

// Decodes JPEG bytes (see loadPicture).
LoadedPicture decodeJpeg(const std::string& bytes, QSize target = QSize());

// Saves as a 24-bit BMP that loads back pixel for pixel.
WriteResult savePicture(const QImage& image, const std::filesystem::path& file);

} // namespace brixel
