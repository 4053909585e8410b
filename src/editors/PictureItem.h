#pragma once
// Picture items of a graphic-text area ("图片1" .. "图片3"): a picture the user chose, stretched
// over the area's interior and turned into LED colours, stored as a one-page strip (item name +
// ".bmp") beside a copy of the chosen file (item name + "1.bmp", "1.jpg", "1.ico" or "1.png"), so
// the item can be converted again at another size.

#include "base/AtomicFile.h"

#include <QImage>
#include <QSize>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace brixel {

// The LED colour of one source pixel. One colour: red where the red byte is above 85, unless the
// pixel is the unlit olive or its colour value (R + 256 G + 65536 B) is above 0x7FFFFE (blue of 128
// or more). Two colours: olive stays olive, others by brightness (30 R + 59 G + 11 B) / 100:
// black up to 30, red to 76, green to 151, yellow to 250, black above.
QRgb convertPicturePixel(QRgb source, bool twoColour);

// A picture converted to a page as large as `source`, olive where no LED lights.
QImage convertPicture(const QImage& source, bool twoColour);

// The kinds of chosen file, each kept as its own copy.
enum class PictureKind { None, Bmp, Jpeg, Icon, Png };

// The kind of a chosen file by its extension (any case; ".jpeg" counts as JPEG).
PictureKind pictureKindOf(const std::filesystem::path& file);

// The suffix of a kind's copy after the item name: "1.bmp", "1.jpg", "1.ico", "1.png".
std::string_view pictureCopySuffix(PictureKind kind);

// The name an item's files are written under: nothing when `name` would put them outside
// `folder` (a separator, "." or "..", an empty name); otherwise the name cut to its first
// `maxBytes` bytes of GB18030, whole characters only (0 = no cut).
std::optional<std::string> itemNameForFiles(const std::filesystem::path& folder, const std::string& name,
                                            std::size_t maxBytes = 0);

// Item names of picture items are cut to this many bytes on save.
inline constexpr std::size_t kPictureItemNameBytes = 5;

class PictureItem {
public:
    // `pageSize` is the area's interior (W x H).
    PictureItem(std::filesystem::path areaFolder, std::string itemName, QSize pageSize, bool twoColour);

    const std::string& itemName() const { return itemName_; }
    const QImage& source() const { return source_; }
    const QImage& page() const { return page_; }
    QSize pageSize() const { return size_; }
    // "屏幕数：" of the status bar: a picture is always one page.
    int pageCount() const { return 1; }

    // A new item: an all-olive source and page.
    void startEmpty();
    // Stretches the stored copy (item name + "1.bmp", then "1.jpg", "1.ico", "1.png") over the
    // source; false (and an olive page) when there is none or it cannot be read.
    bool loadStoredCopy();
    // The user chose `file`: it is stretched over the source (an icon's or PNG's transparent
    // parts stay olive), copied beside the item and the other copies removed, and the page
    // converted. Returns an error for the user, or nothing on success; on failure the item
    // stays as it was.
    std::optional<std::string> choose(const std::filesystem::path& file);

    // Writes the page as item name + ".bmp". A name longer than 5 bytes is cut first (and stays
    // cut); a name that would leave the area folder writes nothing.
    WriteResult save();

private:
    bool stretchIntoSource(const std::filesystem::path& file, PictureKind kind, std::string* error);
    void convert();

    std::filesystem::path folder_;
    std::string itemName_;
    QSize size_;
    bool twoColour_;
    QImage source_;
    QImage page_;
};

// A picture item converted again at a new interior size from its stored copy (after a resize of
// the area): the page is written again; an item without a copy gets an olive page.
WriteResult rerenderPictureItem(const std::filesystem::path& areaFolder, const std::string& itemName,
                                QSize pageSize, bool twoColour);

} // namespace brixel
