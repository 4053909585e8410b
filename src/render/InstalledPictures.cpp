#include "render/InstalledPictures.h"

#include "base/Bmp.h"
#include "render/Borders.h"
#include "render/LedColours.h"
#include "render/Surface.h"

#include <algorithm>
#include <array>
#include <system_error>

namespace brixel {
namespace fs = std::filesystem;

namespace {

constexpr int kPatternPictureLength = 32;

// The panel draws these pictures with RGB(255, 255, 0) as the transparent colour, so yellow dots
// take the orange the colour list calls "橙" instead.
constexpr QRgb kPictureYellow = 0xFFFFC000;

struct Wiring {
    const char* name;
    int scanRows;    // rows lit at once: 16, 8 or 4 scan lines
    int rowsPerData; // rows one data line drives
    int fold;        // columns before the chain moves to the next row; 0 = straight along the row
    bool upward;     // the chain climbs from the lowest row of its group
};

constexpr std::array<Wiring, 9> kWirings = {{
    {"16_1", 16, 16, 0, false},
    {"8_1", 8, 8, 0, false},
    {"8_2", 8, 16, 8, true},
    {"4_1", 4, 16, 8, true},
    {"4_2", 4, 16, 8, false},
    {"4_3", 4, 8, 8, true},
    {"4_4", 4, 8, 8, false},
    {"4_5", 4, 8, 16, true},
    {"4_6", 4, 16, 8, false},
}};

constexpr int kModuleColumns = 32;
constexpr int kModuleRows = 16;
constexpr int kCell = 5;
constexpr int kMargin = 8;

QPoint dotCentre(int column, int row) {
    return QPoint(kMargin + column * kCell + 2, kMargin + row * kCell + 2);
}

QImage drawWiring(const Wiring& w) {
    Surface s(kModuleColumns * kCell + 2 * kMargin, kModuleRows * kCell + 2 * kMargin);
    s.fill(qRgb(24, 24, 24));
    for (int r = 0; r < kModuleRows; ++r)
        for (int c = 0; c < kModuleColumns; ++c) {
            const QPoint p = dotCentre(c, r);
            // The rows of the first data line are lit by the same chain; the others stay dim.
            const bool ownRow = r < w.rowsPerData && r % w.scanRows == 0;
            s.fillRect(QRect(p.x() - 1, p.y() - 1, 3, 3), ownRow ? qRgb(96, 96, 96) : qRgb(56, 56, 56));
        }
    // The chain of the first scan line: along a row for `fold` columns, then on to the next row of
    // its group.
    std::vector<int> rows;
    for (int r = 0; r < w.rowsPerData; r += w.scanRows)
        rows.push_back(r);
    if (w.upward)
        std::reverse(rows.begin(), rows.end());
    const int fold = w.fold == 0 ? kModuleColumns : w.fold;
    std::vector<QPoint> path;
    for (int block = 0; block * fold < kModuleColumns; ++block) {
        const int first = block * fold, last = std::min(first + fold, kModuleColumns) - 1;
        for (int r : rows) {
            path.push_back(dotCentre(first, r));
            path.push_back(dotCentre(last, r));
        }
    }
    s.setPen(LedColourTable[1]);
    s.polyline(path);
    s.setPixel(path.back().x(), path.back().y(), LedColourTable[1]);
    // The data input.
    const QPoint in = path.front();
    s.fillRect(QRect(in.x() - 3, in.y() - 3, 7, 7), LedColourTable[0]);
    return s.takeImage();
}

void installOne(const fs::path& file, const QImage& image, std::vector<std::string>& failed) {
    std::error_code ec;
    if (fs::exists(file, ec))
        return;
    if (!saveBmp(image, file).ok)
        failed.push_back(file.string());
}

} // namespace

QImage borderPatternPicture(int pattern) {
    const auto& lines = borderPatternLines(pattern);
    Surface s(kPatternPictureLength, std::max<int>(static_cast<int>(lines.size()), 1));
    for (std::size_t d = 0; d < lines.size(); ++d)
        for (int x = 0; x < kPatternPictureLength; ++x) {
            const char c = lines[d][static_cast<std::size_t>(x) % lines[d].size()];
            const QRgb colour = c == '#'   ? LedColourTable[1]
                                : c == 'G' ? LedColourTable[0]
                                : c == 'R' ? LedColourTable[1]
                                : c == 'Y' ? kPictureYellow
                                           : 0xFF000000;
            s.setPixel(x, static_cast<int>(d), colour);
        }
    return s.takeImage();
}

QImage wiringPicture(int scanMode, int entry) {
    static constexpr std::array<int, 3> firstOf = {0, 1, 3};
    static constexpr std::array<int, 3> countOf = {1, 2, 6};
    if (scanMode < 0 || scanMode > 2 || entry < 1 || entry > countOf[static_cast<std::size_t>(scanMode)])
        return QImage();
    return drawWiring(
        kWirings[static_cast<std::size_t>(firstOf[static_cast<std::size_t>(scanMode)] + entry - 1)]);
}

QImage backgroundPicture() {
    Surface s(1024, 768);
    s.fill(qRgb(40, 44, 52));
    for (int x = 0; x < s.width(); x += 16)
        s.fillRect(QRect(x, 0, 1, s.height()), qRgb(48, 52, 60));
    for (int y = 0; y < s.height(); y += 16)
        s.fillRect(QRect(0, y, s.width(), 1), qRgb(48, 52, 60));
    return s.takeImage();
}

std::vector<std::string> installPictures(const fs::path& home) {
    std::vector<std::string> failed;
    for (int k = 0; k <= 26; ++k)
        installOne(home / "pic2" / ("bk" + std::to_string(k) + ".bmp"), borderPatternPicture(k), failed);
    for (int k = 0; k <= 17; ++k)
        installOne(home / "pic2" / ("hbk" + std::to_string(k) + ".bmp"), borderPatternPicture(27 + k),
                   failed);
    for (const Wiring& w : kWirings)
        installOne(home / "pic" / (std::string(w.name) + ".bmp"), drawWiring(w), failed);
    installOne(home / "pic" / "background.bmp", backgroundPicture(), failed);
    return failed;
}

} // namespace brixel
