/*
 * Turns a picture file the user chose into an LED page for a picture item and keeps the files
 * needed to rebuild it. choose loads the file, stretches it over source_ at the page size and
 * converts source_ into page_ pixel by pixel. It then copies the file beside the item under its
 * kind's suffix and removes the copies of other kinds. loadStoredCopy later finds the first
 * existing copy in kCopyOrder and repeats the stretch and conversion. save writes page_ as a BMP
 * under a name checked and cut by itemNameForFiles, and rerenderPictureItem runs constructor,
 * loadStoredCopy and save in that order after the area is resized.
 */
#include "editors/PictureItem.h"

#include "base/Bmp.h"
#include "base/Gb18030.h"
#include "render/LedColours.h"
#include "render/Surface.h"

#include <algorithm>
#include <array>

namespace brixel {
namespace fs = std::filesystem;

namespace {

// Opaque ARGB values the conversion writes for lit LEDs; green is half intensity (0x80), and unlit
// pixels take UnlitColour instead.
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kGreen = 0xFF008000;
constexpr QRgb kYellow = 0xFFFFFF00;

// loadStoredCopy takes the first kind in this order whose copy exists, so a BMP copy wins over any
// other; choose deletes every kind here except the one it wrote.
constexpr std::array<PictureKind, 4> kCopyOrder = {PictureKind::Bmp, PictureKind::Jpeg, PictureKind::Icon,
                                                   PictureKind::Png};

// Used both as the empty source of a new item and as the canvas convertPicture overwrites pixel by
// pixel.
QImage oliveImage(QSize size) {
    QImage image = newLedImage(size.width(), size.height());
    image.fill(UnlitColour);
    return image;
}

// True when `file` resolves to a path strictly inside `folder`.
bool staysInside(const fs::path& file, const fs::path& folder) {
    // weakly_canonical resolves "..", "." and symlinks for the part of the path that exists, so a
    // file not yet written can still be checked.
    std::error_code ec;
    const fs::path f = fs::weakly_canonical(file, ec);
    if (ec)
        return false;
    const fs::path d = fs::weakly_canonical(folder, ec);
    if (ec)
        return false;
    // Compares whole path components: the folder must be a full prefix and the file must have at
    // least one more component. Folder /a/b gives true for /a/b/x, but false for /a/bc ("bc"
    // differs from "b") and for /a/b itself.
    auto [fe, de] = std::mismatch(f.begin(), f.end(), d.begin(), d.end());
    return de == d.end() && fe != f.end();
}

} // namespace

QRgb convertPicturePixel(QRgb source, bool twoColour) {
    const int r = qRed(source), g = qGreen(source), b = qBlue(source);
    // Compared on RGB only, so an olive pixel counts as unlit whatever its alpha.
    const bool olive = (source & 0xFFFFFF) == (UnlitColour & 0xFFFFFF);
    if (!twoColour) {
        // Blue weighs most in this value. Pure red (255, 0, 0) gives 255 with red above 85, so it
        // lights red.
        const long value = r + 256L * g + 65536L * b;
        return r > 85 && !olive && value <= 0x7FFFFE ? kRed : UnlitColour;
    }
    if (olive)
        return UnlitColour;
    // The weights sum to 100, so f runs from 0 to 255 and the division rounds down. Mid grey (128,
    // 128, 128) gives 128 and turns green; white gives 255, which is past 250 and turns black.
    const int f = (30 * r + 59 * g + 11 * b) / 100;
    if (f <= 30)
        return kBlack;
    if (f <= 76)
        return kRed;
    if (f <= 151)
        return kGreen;
    if (f <= 250)
        return kYellow;
    return kBlack;
}

QImage convertPicture(const QImage& source, bool twoColour) {
    const QImage in = asLedImage(source);
    QImage page = oliveImage(in.size());
    // page has the same size as in, so the same x indexes both scan lines, each read as QRgb
    // words.
    for (int y = 0; y < in.height(); ++y) {
        const QRgb* from = reinterpret_cast<const QRgb*>(in.constScanLine(y));
        QRgb* to = reinterpret_cast<QRgb*>(page.scanLine(y));
        for (int x = 0; x < in.width(); ++x)
            to[x] = convertPicturePixel(from[x], twoColour);
    }
    return page;
}

PictureKind pictureKindOf(const fs::path& file) {
    std::string ext = file.extension().string();
    // Lowered byte by byte through unsigned char, so non-ASCII bytes are passed to tolower without
    // undefined behaviour; no extension or an unknown one gives None.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".bmp")
        return PictureKind::Bmp;
    if (ext == ".jpg" || ext == ".jpeg")
        return PictureKind::Jpeg;
    if (ext == ".ico")
        return PictureKind::Icon;
    if (ext == ".png")
        return PictureKind::Png;
    return PictureKind::None;
}

// Appended straight to the item name, so item "图片1" keeps its BMP copy as "图片11.bmp"; None gives
// an empty suffix.
std::string_view pictureCopySuffix(PictureKind kind) {
    switch (kind) {
    case PictureKind::Bmp:
        return "1.bmp";
    case PictureKind::Jpeg:
        return "1.jpg";
    case PictureKind::Icon:
        return "1.ico";
    case PictureKind::Png:
        return "1.png";
    case PictureKind::None:
        break;
    }
    return {};
}

std::optional<std::string> itemNameForFiles(const fs::path& folder, const std::string& name,
                                            std::size_t maxBytes) {
    auto plain = [&](const std::string& n) {
        return !n.empty() && n != "." && n != ".." && n.find_first_of("/\\") == std::string::npos &&
               n.find('\0') == std::string::npos && staysInside(folder / n, folder);
    };
    // Checked before the cut as well as after it: a cut must never be what turns a name
    // into a path elsewhere, and a name that points elsewhere is not cut into shape.
    if (!plain(name))
        return std::nullopt;
    // gbLength measures the name in GB18030 bytes, not UTF-8 bytes.
    if (maxBytes == 0 || gbLength(name) <= maxBytes)
        return name;
    std::string cut;
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < name.size();) {
        const unsigned char lead = static_cast<unsigned char>(name[i]);
        // Character length from the UTF-8 lead byte; a stray continuation byte is taken as one
        // byte. Each character is costed in GB18030 on its own, and the cut stops at the first one
        // that would go over. With maxBytes 5, "图片12" costs 2, 2 and 1, and "2" would make 6,
        // giving "图片1".
        const std::size_t len = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        const std::string ch = name.substr(i, len);
        const std::size_t gb = gbLength(ch);
        if (bytes + gb > maxBytes)
            break;
        cut += ch;
        bytes += gb;
        i += len;
    }
    // A cut can itself make a bad name: "..x" passes the first check but cut to 2 bytes becomes
    // ".."; a first character wider than maxBytes leaves an empty cut.
    if (!plain(cut))
        return std::nullopt;
    return cut;
}

// The size is clamped to at least 1 x 1, and startEmpty runs at once, so source_ and page_ always
// hold images of size_.
PictureItem::PictureItem(fs::path areaFolder, std::string itemName, QSize pageSize, bool twoColour)
    : folder_(std::move(areaFolder)), itemName_(std::move(itemName)),
      size_(std::max(pageSize.width(), 1), std::max(pageSize.height(), 1)), twoColour_(twoColour) {
    startEmpty();
}

void PictureItem::startEmpty() {
    source_ = oliveImage(size_);
    convert();
}

// page_ is only ever derived from source_; every change to source_ must be followed by this call.
void PictureItem::convert() {
    page_ = convertPicture(source_, twoColour_);
}

bool PictureItem::stretchIntoSource(const fs::path& file, PictureKind kind, std::string* error) {
    // Transparent parts of an icon or PNG stay unlit.
    const LoadedPicture picture = loadPicture(file, size_, UnlitColour);
    if (picture.image.isNull()) {
        if (error)
            *error = picture.error;
        return false;
    }
    // Icons and PNGs get an olive canvas under their transparent parts; other kinds are drawn over
    // the whole rectangle.
    QImage next = newLedImage(size_.width(), size_.height());
    if (kind == PictureKind::Icon || kind == PictureKind::Png)
        next.fill(UnlitColour);
    Surface surface(std::move(next));
    surface.stretchCopy(QRect(QPoint(0, 0), size_), picture.image, picture.image.rect());
    // source_ is replaced only after a successful load, so a failed load leaves it unchanged.
    source_ = surface.takeImage();
    return true;
}

bool PictureItem::loadStoredCopy() {
    // Reset first, so any failure below leaves an olive source and page.
    startEmpty();
    const std::optional<std::string> name = itemNameForFiles(folder_, itemName_);
    if (!name)
        return false;
    for (PictureKind kind : kCopyOrder) {
        const fs::path copy = folder_ / (*name + std::string(pictureCopySuffix(kind)));
        std::error_code ec;
        if (!fs::exists(copy, ec))
            continue;
        // Only the first existing copy is tried; if it cannot be read, later kinds are not tried.
        if (!stretchIntoSource(copy, kind, nullptr))
            return false;
        convert();
        return true;
    }
    return false;
}

std::optional<std::string> PictureItem::choose(const fs::path& file) {
    const PictureKind kind = pictureKindOf(file);
    if (kind == PictureKind::None)
        return "不支持的图片格式：" + file.filename().string();
    std::string error;
    if (!stretchIntoSource(file, kind, &error))
        return error;
    convert();
    // The copy lets the item be converted again when the area changes size.
    if (const std::optional<std::string> name = itemNameForFiles(folder_, itemName_)) {
        const WriteResult w = copyFileAtomic(file, folder_ / (*name + std::string(pictureCopySuffix(kind))));
        if (!w.ok)
            return w.error;
        // Removal errors are ignored; clearing other kinds keeps loadStoredCopy's order from
        // picking an older copy.
        for (PictureKind other : kCopyOrder)
            if (other != kind) {
                std::error_code ec;
                fs::remove(folder_ / (*name + std::string(pictureCopySuffix(other))), ec);
            }
    }
    return std::nullopt;
}

WriteResult PictureItem::save() {
    const std::optional<std::string> name = itemNameForFiles(folder_, itemName_, kPictureItemNameBytes);
    if (!name) {
        WriteResult refused;
        refused.ok = false;
        refused.error = "图片名称无效：" + itemName_;
        refused.path = (folder_ / itemName_).string();
        return refused;
    }
    // The cut name replaces itemName_, so later saves and copies use it.
    itemName_ = *name;
    return saveBmp(page_, folder_ / (itemName_ + ".bmp"));
}

WriteResult rerenderPictureItem(const fs::path& areaFolder, const std::string& itemName, QSize pageSize,
                                bool twoColour) {
    PictureItem item(areaFolder, itemName, pageSize, twoColour);
    // Its result is ignored: without a usable copy, loadStoredCopy leaves the olive page, and that
    // page is saved.
    item.loadStoredCopy();
    return item.save();
}

} // namespace brixel
