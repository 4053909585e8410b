// Writes the seed corpora of the editors' fuzz targets: the editor's own spreadsheet file, .xlsx
// XML, .csv in both encodings, ".gix" files, and small ICO, JPEG, BMP and PNG pictures.
// Usage: make_editor_corpus DIR (creates DIR/spreadsheet, xlsx, csv, gix, picture)

#include "base/Gb18030.h"
#include "editors/GixFile.h"
#include "editors/SpreadsheetFiles.h"
#include "render/Surface.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Creates the seed's subdirectory first; the stream writes in binary so CRLF and NUL bytes stay as
// given.
void put(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// Saves through a QBuffer into memory; quality -1 is Qt's default, and a failed save leaves the
// result empty.
std::string encoded(const QImage& image, const char* format, int quality = -1) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return data.toStdString();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Returns 2 on a wrong argument count, before writing anything.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const fs::path dir = argv[1];
    using brixel::CellGrid;
    // A 2 x 3 grid mixing empty cells, digits and a CJK cell.
    put(dir / "spreadsheet/two-by-three.xls",
        brixel::encodeSpreadsheetFile({{"A", "", "表"}, {"12", "x", ""}}));
    put(dir / "spreadsheet/empty.xls", brixel::encodeSpreadsheetFile({{"", ""}, {"", ""}}));

    // One NUL byte separates the worksheet XML from the shared-strings XML; the sheet covers a
    // shared-string index, a number, an inline string, a boolean, a formula string and a row
    // without r.
    put(dir / "xlsx/cells.xml",
        std::string(R"(<worksheet><sheetData><row r="2"><c r="B2" t="s"><v>1</v></c>)"
                    R"(<c r="C2"><v>2.5</v></c><c r="D2" t="inlineStr"><is><t>内</t></is></c>)"
                    R"(<c r="E2" t="b"><v>1</v></c></row><row><c t="str"><v>f</v></c>)"
                    R"(</row></sheetData></worksheet>)") +
            std::string(1, '\0') +
            R"(<sst><si><t>甲</t></si><si><r><t>乙</t></r><rPh><t>x</t></rPh></si></sst>)");

    // Covers an empty first row, CRLF and a final bare LF, a quoted comma and a doubled quote
    // inside quotes.
    const std::string csv = ",,\r\n,品名,\"单,价\"\r\n,\"苹\"\"果\",3.5\n";
    put(dir / "csv/utf8.csv", csv);
    // EF BB BF is the UTF-8 byte order mark.
    put(dir / "csv/bom.csv", "\xEF\xBB\xBF" + csv);
    put(dir / "csv/gb18030.csv", brixel::toGb(csv));

    brixel::TextAnimationSettings s;
    put(dir / "gix/default.gix", brixel::encodeGix(brixel::newLedImage(16, 4), 1, QSize(16, 4), s));
    // 30 bytes stays under the 32 the reader allows, and effect 7 is the highest it accepts.
    s.text = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
    s.effect = 7;
    put(dir / "gix/long-text.gix", brixel::encodeGix(brixel::newLedImage(8, 2), 1, QSize(8, 2), s));

    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    for (int i = 0; i < 16; ++i)
        icon.setPixel(i, i, qRgba(255, 0, 0, 255));
    // Channels stay in range: at the far corner x * 6 = 234, y * 10 = 230 and (x + y) * 4 = 248.
    QImage photo(40, 24, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x * 6, y * 10, (x + y) * 4));
    // The first byte chooses the format: 0 ICO, 1 JPEG, 2 BMP, 3 PNG.
    put(dir / "picture/icon", '\0' + encoded(icon, "ICO"));
    put(dir / "picture/photo", '\x01' + encoded(photo, "JPG", 60));
    put(dir / "picture/bitmap", '\x02' + encoded(photo.scaled(8, 6), "BMP"));
    put(dir / "picture/png", '\x03' + encoded(icon.scaled(6, 6), "PNG"));
    return 0;
}
