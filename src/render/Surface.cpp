/*
 * Implements the exact-colour LED surface and the picture loaders that feed it. A Surface holds
 * one RGB32 image plus pen, brush, font and current-position state, all set by its setters. Its
 * shapes, lines and text are drawn through fillRect, setPixel or a QPainter in source mode with
 * anti-aliasing off, each writing opaque pixels. decodePicture sends JPEG bytes to a libjpeg
 * decoder that can shrink the picture while decoding, and sends BMP, ICO and PNG to QImageReader,
 * flattening transparency onto a background. loadPicture adds file reading and puts the path into
 * error messages.
 */
#include "render/Surface.h"

#include "base/Bmp.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

namespace brixel {
namespace fs = std::filesystem;

// A null image is returned as it is; only a real image gets the 96-dpi resolution.
QImage asLedImage(QImage image) {
    if (image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    if (!image.isNull()) {
        image.setDotsPerMeterX(kDotsPerMetre);
        image.setDotsPerMeterY(kDotsPerMetre);
    }
    return image;
}

QImage newLedImage(int width, int height) {
    // Negative sizes are clamped to 0, which gives a null image that is returned unfilled.
    QImage image(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
    if (image.isNull())
        return image;
    image.fill(0xFF000000);
    image.setDotsPerMeterX(kDotsPerMetre);
    image.setDotsPerMeterY(kDotsPerMetre);
    return image;
}

namespace {

// The device fonts are measured against: a 96-dpi image, so that point sizes never depend on the
// monitor.
const QImage& metricsDevice() {
    // Built once on first use. QFontMetrics given a paint device uses that device's resolution,
    // here the 96 dpi of an LED image.
    static const QImage device = newLedImage(1, 1);
    return device;
}

} // namespace

QSize textExtent(const QFont& font, const QString& text) {
    QFontMetrics metrics(font, &metricsDevice());
    return QSize(metrics.horizontalAdvance(text), metrics.height());
}

Surface::Surface(int width, int height) : image_(newLedImage(width, height)) {}

Surface::Surface(QImage image) : image_(asLedImage(std::move(image))) {}

void Surface::resize(int width, int height) {
    // An unchanged size returns early, leaving the pixels untouched.
    if (width == this->width() && height == this->height())
        return;
    QImage next = newLedImage(width, height);
    // Only the overlap of the old and new sizes is copied, row by row. A larger surface keeps
    // black beyond the old edges; a smaller one drops what lies outside.
    const int w = std::min(width, this->width());
    const int h = std::min(height, this->height());
    for (int y = 0; y < h; ++y)
        std::copy_n(reinterpret_cast<const QRgb*>(image_.constScanLine(y)), w,
                    reinterpret_cast<QRgb*>(next.scanLine(y)));
    image_ = std::move(next);
}

void Surface::setPen(QRgb colour, int width, PenStyle style) {
    pen_ = colour;
    // Widths below 1 become 1, so stamp always has at least one dot to draw.
    penWidth_ = std::max(width, 1);
    penStyle_ = style;
}

void Surface::fillRect(const QRect& rect, QRgb colour) {
    // Clipping to the image first means callers may pass rectangles partly or wholly outside it.
    // QRect's right() is left + width − 1, hence the + 1 below.
    const QRect r = rect.intersected(image_.rect());
    if (r.isEmpty())
        return;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
        std::fill(line + r.left(), line + r.right() + 1, colour | 0xFF000000);
    }
}

void Surface::frameRect(const QRect& rect, QRgb colour) {
    if (rect.isEmpty())
        return;
    // Four one-dot strips along the inner edges. Example: rect (0,0,4,3) sets row 0 and row 2 for
    // x 0..3, plus columns 0 and 3 for y 0..2.
    fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), colour);
    fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), colour);
    fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), colour);
    fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), colour);
}

void Surface::rectangle(const QRect& rect) {
    if (rect.isEmpty())
        return;
    // The brush goes down first so that the outline lands on top of it.
    if (!clearBrush_)
        fillRect(rect, brush_);
    if (penStyle_ == PenStyle::InsideFrame) {
        // The whole pen stays inside the rectangle.
        QRect band = rect;
        // One frame per pen dot, each 1 dot further in; it stops early when the band vanishes.
        // Example: pen width 3 on 10×10 frames 10×10, 8×8 and 6×6.
        for (int i = 0; i < penWidth_ && !band.isEmpty(); ++i) {
            frameRect(band, pen_);
            band.adjust(1, 1, -1, -1);
        }
        return;
    }
    const QPoint a = rect.topLeft(), b(rect.right(), rect.top()), c = rect.bottomRight(),
                 d(rect.left(), rect.bottom());
    // Back to the start corner: each segment omits its end point and the next segment starts
    // there, so every corner is drawn exactly once.
    polyline({a, b, c, d, a});
}

QRgb Surface::pixel(int x, int y) const {
    if (!image_.rect().contains(x, y))
        return 0xFFFFFFFF; // CLR_INVALID has no RGB meaning; white marks "outside"
    return reinterpret_cast<const QRgb*>(image_.constScanLine(y))[x];
}

// Points outside the image are ignored; the alpha byte is forced to opaque.
void Surface::setPixel(int x, int y, QRgb colour) {
    if (image_.rect().contains(x, y))
        reinterpret_cast<QRgb*>(image_.scanLine(y))[x] = colour | 0xFF000000;
}

void Surface::stamp(int x, int y, bool xMajor) {
    if (penWidth_ == 1) {
        setPixel(x, y, pen_);
        return;
    }
    // A wide line grows across its direction only, so that it still ends one dot before its end
    // point.
    const int from = -penWidth_ / 2;
    // The perpendicular strip starts at −width/2. Example: width 3 covers offsets −1..1, and width
    // 4 covers −2..1.
    if (xMajor)
        fillRect(QRect(x, y + from, 1, penWidth_), pen_);
    else
        fillRect(QRect(x + from, y, penWidth_, 1), pen_);
}

// Bresenham from a to b; b itself is not drawn.
void Surface::line(QPoint a, QPoint b) {
    // err tracks the error term, with dy kept negative. The loop exits on reaching b before
    // stamping it, so a == b draws nothing. xMajor is fixed once from the overall slope, so every
    // stamp of one line grows in the same direction.
    int x = a.x(), y = a.y();
    const int dx = std::abs(b.x() - x), dy = -std::abs(b.y() - y);
    const int sx = x < b.x() ? 1 : -1, sy = y < b.y() ? 1 : -1;
    int err = dx + dy;
    const bool xMajor = dx >= -dy;
    while (x != b.x() || y != b.y()) {
        stamp(x, y, xMajor);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void Surface::lineTo(int x, int y) {
    line(pos_, QPoint(x, y));
    // Moving the position to the end lets consecutive lineTo calls join without a gap or a doubled
    // dot.
    pos_ = QPoint(x, y);
}

void Surface::polyline(const std::vector<QPoint>& points) {
    if (points.empty())
        return;
    // A single point only sets the current position; nothing is drawn.
    moveTo(points.front().x(), points.front().y());
    for (std::size_t i = 1; i < points.size(); ++i)
        lineTo(points[i].x(), points[i].y());
}

void Surface::polygon(const std::vector<QPoint>& points) {
    if (points.size() < 2)
        return;
    // Two points are only outlined; a fill needs at least three.
    if (!clearBrush_ && points.size() >= 3) {
        // Alternate fill: on each row, pixels between pairs of edge crossings; an edge covers the
        // rows from its upper end up to, not including, its lower end.
        int top = points.front().y(), bottom = top;
        for (const QPoint& p : points) {
            top = std::min(top, p.y());
            bottom = std::max(bottom, p.y());
        }
        // The scanned rows are clamped to the image; columns are left to fillRect's clipping.
        top = std::max(top, 0);
        bottom = std::min(bottom, height() - 1);
        std::vector<double> crossings;
        for (int y = top; y <= bottom; ++y) {
            crossings.clear();
            for (std::size_t i = 0; i < points.size(); ++i) {
                const QPoint& p = points[i];
                const QPoint& q = points[(i + 1) % points.size()];
                // Horizontal edges add no crossing; the half-open row range below keeps a shared
                // vertex from being counted twice.
                if (p.y() == q.y())
                    continue;
                const QPoint& lo = p.y() < q.y() ? p : q;
                const QPoint& hi = p.y() < q.y() ? q : p;
                if (y < lo.y() || y >= hi.y())
                    continue;
                crossings.push_back(lo.x() + double(y - lo.y()) * (hi.x() - lo.x()) / (hi.y() - lo.y()));
            }
            std::sort(crossings.begin(), crossings.end());
            for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
                // Both ends are rounded up, so the right crossing is excluded. Example: crossings
                // 2.0 and 5.0 fill x 2..4; 2.0 and 5.5 fill x 2..5.
                const int from = static_cast<int>(std::ceil(crossings[i]));
                const int to = static_cast<int>(std::ceil(crossings[i + 1]));
                fillRect(QRect(from, y, to - from, 1), brush_);
            }
        }
    }
    // The outline is closed by repeating the first point, so the last edge is drawn too.
    std::vector<QPoint> closed = points;
    closed.push_back(points.front());
    polyline(closed);
}

void Surface::textOut(int x, int y, const QString& text) {
    if (text.isEmpty() || image_.isNull())
        return;
    // Metrics come from the 96-dpi image itself, matching textExtent.
    QFontMetrics metrics(font_, &image_);
    if (!clearBrush_)
        fillRect(QRect(x, y, metrics.horizontalAdvance(text), metrics.height()), brush_);
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    // Source mode makes glyph pixels replace what is below instead of blending with it.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setFont(font_);
    painter.setPen(QColor::fromRgb(fontColour_ | 0xFF000000));
    // drawText places the baseline, so adding the ascent makes (x, y) the text's top-left corner.
    painter.drawText(QPoint(x, y + metrics.ascent()), text);
}

void Surface::textOut(const std::vector<PlacedText>& texts, const QRect& clip) {
    if (texts.empty() || image_.isNull())
        return;
    QPainter painter(&image_);
    if (!clip.isNull())
        painter.setClipRect(clip);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // The font and pen are changed only when an item differs from the previous one. font points
    // into texts, which outlives the loop. penSet forces the first setPen, because a colour of 0
    // would otherwise match the initial value.
    const QFont* font = nullptr;
    int ascent = 0;
    QRgb colour = 0;
    bool penSet = false;
    for (const PlacedText& t : texts) {
        if (!font || !(t.font == *font)) {
            painter.setFont(t.font);
            ascent = QFontMetrics(t.font, &image_).ascent();
            font = &t.font;
        }
        if (!penSet || t.colour != colour) {
            painter.setPen(QColor::fromRgb(t.colour | 0xFF000000));
            colour = t.colour;
            penSet = true;
        }
        painter.drawText(QPoint(t.x, t.y + ascent), t.text);
    }
}

QSize Surface::textExtent(const QString& text) const {
    return brixel::textExtent(font_, text);
}

void Surface::stretchCopy(const QRect& to, const QImage& source, const QRect& from) {
    if (to.isEmpty() || from.isEmpty() || source.isNull())
        return;
    // ARGB32 shares RGB32's 4-byte layout, so both are read directly; other formats are converted
    // first.
    const QImage src = source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
                           ? source
                           : source.convertToFormat(QImage::Format_RGB32);
    const QRect dst = to.intersected(image_.rect());
    if (dst.isEmpty())
        return;
    // 64-bit operands keep offset × size from overflowing on large images.
    const qint64 dw = to.width(), dh = to.height(), sw = from.width(), sh = from.height();
    // Source column of each destination column: the one whose span holds the column's start.
    std::vector<int> columns(static_cast<std::size_t>(dst.width()));
    // Nearest neighbour by integer division. Example: 2 source columns stretched to 4 map to
    // 0,0,1,1; 4 shrunk to 2 map to 0,2.
    for (int x = dst.left(); x <= dst.right(); ++x)
        columns[static_cast<std::size_t>(x - dst.left())] =
            from.left() + static_cast<int>((x - to.left()) * sw / dw);
    for (int y = dst.top(); y <= dst.bottom(); ++y) {
        const int sy = from.top() + static_cast<int>((y - to.top()) * sh / dh);
        // Source rows or columns outside the image leave the destination pixels unchanged.
        if (sy < 0 || sy >= src.height())
            continue;
        const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(sy));
        QRgb* out = reinterpret_cast<QRgb*>(image_.scanLine(y));
        for (int x = dst.left(); x <= dst.right(); ++x) {
            const int sx = columns[static_cast<std::size_t>(x - dst.left())];
            if (sx >= 0 && sx < src.width())
                out[x] = in[sx] | 0xFF000000;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Pictures

namespace {

LoadedPicture failure(std::string text) {
    LoadedPicture result;
    result.error = std::move(text);
    return result;
}

// libjpeg reports fatal errors through error_exit, which must not return.
struct JpegError {
    // mgr must stay the first member: libjpeg hands back a pointer to it, which jpegErrorExit
    // casts to the whole struct.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpegErrorExit(j_common_ptr cinfo) {
    JpegError* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings are not shown, but a file that ends before its last row is refused at once: libjpeg
// would otherwise go on inventing grey rows for every row the header announced.
void jpegSilence(j_common_ptr cinfo, int level) {
    // A negative level is a warning; every other message is dropped.
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF)
        (*cinfo->err->error_exit)(cinfo);
}

// Guard against pictures whose pixels would not fit in memory.
constexpr qint64 kMaxPicturePixels = qint64(1) << 26;

} // namespace

LoadedPicture decodeJpeg(const std::string& bytes, QSize target) {
    LoadedPicture result;
    if (bytes.empty())
        return failure("图片文件是空的");

    jpeg_decompress_struct cinfo{};
    JpegError err{};
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegSilence;
    std::vector<unsigned char> row;
    QImage image;
    bool cmyk = false;
    // Nothing with a destructor is created between here and the end of decoding: a libjpeg error
    // jumps back to this point.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        result.image = QImage();
        result.error = std::string("JPEG 图片无法解码：") + err.message;
        return result;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);

    cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    // Both output spaces give 4 bytes per pixel, so one row buffer of width × 4 fits either case.
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
    // Decoding in the DCT domain at a reduced scale is much cheaper than decoding everything and
    // dropping most of it afterwards.
    int denom = 1;
    if (target.isValid() && target.width() > 0 && target.height() > 0) {
        // The largest reduction is tried first, and the first whose rounded-up size still covers
        // the target wins. Example: 4000×3000 toward 640×480 gives 500×375 at 1/8, too small, then
        // 1000×750 at 1/4, chosen.
        for (int d : {8, 4, 2}) {
            const qint64 w = (qint64(cinfo.image_width) + d - 1) / d;
            const qint64 h = (qint64(cinfo.image_height) + d - 1) / d;
            if (w >= target.width() && h >= target.height()) {
                denom = d;
                break;
            }
        }
    }
    cinfo.scale_num = 1;
    cinfo.scale_denom = static_cast<unsigned>(denom);
    jpeg_calc_output_dimensions(&cinfo);
    // The limit applies to the scaled output, so a huge JPEG drawn small can still load.
    if (qint64(cinfo.output_width) * cinfo.output_height > kMaxPicturePixels) {
        jpeg_destroy_decompress(&cinfo);
        return failure("图片太大");
    }
    row.resize(std::size_t(cinfo.output_width) * 4);
    jpeg_start_decompress(&cinfo);
    while (cinfo.output_scanline < cinfo.output_height) {
        const int y = static_cast<int>(cinfo.output_scanline);
        JSAMPROW rows[1] = {row.data()};
        // A short read ends decoding; if no row arrived, the image stays null and the failure
        // below is returned.
        if (jpeg_read_scanlines(&cinfo, rows, 1) != 1)
            break;
        if (y == 0) {
            // Made only once the first row decoded: a file cut short after a header announcing
            // a huge picture fails before anything that large is allocated.
            image = newLedImage(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height));
            if (image.isNull()) {
                jpeg_destroy_decompress(&cinfo);
                return failure("图片太大");
            }
        }
        QRgb* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (JDIMENSION x = 0; x < cinfo.output_width; ++x) {
            const unsigned char* px = &row[std::size_t(x) * 4];
            if (cmyk) {
                // Photoshop writes CMYK inverted (0 = full ink), which is what nearly every CMYK
                // JPEG in circulation is.
                const int k = px[3];
                // Each ink channel is scaled by K/255. Example: (255, 0, 255, 128) gives RGB (128,
                // 0, 128).
                out[x] = qRgb(px[0] * k / 255, px[1] * k / 255, px[2] * k / 255);
            } else {
                // BGRX bytes are reordered into Qt's RGB value.
                out[x] = qRgb(px[2], px[1], px[0]);
            }
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    if (image.isNull())
        return failure("JPEG 图片无法解码");
    result.image = std::move(image);
    // The denominator tells callers the image is smaller than the file's header says.
    result.scaleDenom = denom;
    return result;
}

LoadedPicture decodePicture(const std::string& bytes, std::string_view extension, QSize target,
                            QRgb background) {
    std::string ext(extension);
    // The extension is lower-cased byte by byte, so ".JPG" and ".Png" match.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".jpg" || ext == ".jpeg" || ext == ".jpe" || ext == ".jfif")
        return decodeJpeg(bytes, target);
    const char* format = ext == ".bmp" ? "BMP" : ext == ".ico" ? "ICO" : ext == ".png" ? "PNG" : nullptr;
    if (!format)
        return failure("不支持的图片格式：" + ext);

    // fromRawData does not copy: bytes must outlive the buffer, which holds here because both live
    // only inside this call.
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // The header size is checked before decoding; when it cannot be read, the check is skipped and
    // read() decides.
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > kMaxPicturePixels)
        return failure("图片太大");
    QImage image = reader.read();
    if (image.isNull())
        return failure("无法读取图片");
    if (image.hasAlphaChannel()) {
        // Drawn over the background a transparent part shows on.
        QImage flat = newLedImage(image.width(), image.height());
        flat.fill(background | 0xFF000000);
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
        painter.end();
        image = flat;
    }
    LoadedPicture result;
    result.image = asLedImage(std::move(image));
    return result;
}

LoadedPicture loadPicture(const fs::path& file, QSize target, QRgb background) {
    std::string bytes;
    if (!readFile(file, bytes))
        return failure("无法读取图片文件：" + file.string());
    LoadedPicture result = decodePicture(bytes, file.extension().string(), target, background);
    // Messages that mention JPEG are returned without the path; every other decode failure gets
    // the file appended.
    if (result.image.isNull() && result.error.find("JPEG") == std::string::npos)
        result.error += "：" + file.string();
    return result;
}

WriteResult savePicture(const QImage& image, const fs::path& file) {
    return saveBmp(image, file);
}

} // namespace brixel
