/*
 * Keeps a table item's data in files of its area folder, named from the item: .xls for the cells,
 * .rtf for the title, .bmp for the drawn strip and twpar.ini for the settings. `load` reads
 * settings, cells and title. `saveAll` writes the four in a fixed order and stops at the first
 * failure, so files written before it stay. rerenderTableItem loads an item, redraws it with the
 * resolved faces and saves it again.
 */
#include "editors/TableItem.h"

#include "base/Bmp.h"
#include "base/Gb18030.h"
#include "base/IniFile.h"
#include "editors/PictureItem.h"
#include "editors/RichText.h"
#include "editors/Rtf.h"
#include "editors/SpreadsheetFiles.h"

#include <QString>

#include <algorithm>

namespace brixel {
namespace fs = std::filesystem;

namespace {

WriteResult refused(const std::string& path, std::string error) {
    WriteResult r;
    r.ok = false;
    r.path = path;
    r.error = std::move(error);
    return r;
}

} // namespace

std::string encodeTableTitleRtf(const std::string& title, const std::string& face, int points) {
    CharFormat format;
    format.family = face;
    format.pointSize = points;
    RichText text;
    text.newParagraph();
    text.append(QString::fromStdString(title), format);
    return writeRtf(text);
}

std::string decodeTableTitleRtf(std::string_view rtf) {
    const RichText text = readRtf(rtf).text;
    if (text.paragraphs.empty())
        return {};
    // One line: the first paragraph up to its first line break.
    QString line;
    for (const TextRun& run : text.paragraphs.front().runs)
        line += run.text;
    // Text after the first line break, and any later paragraphs, are dropped.
    return line.section(QChar(kLineBreak), 0, 0).toStdString();
}

int resolveTableFont(int index, const std::vector<std::string>& fonts) {
    const int count = static_cast<int>(fonts.size());
    // Index 0 counts only when the first font is the same face name TableFaces defaults to.
    // Otherwise, as for out-of-range indices, that face's position is used, or 0 when the list
    // lacks it.
    const bool usable = index >= 0 && index < count && (index != 0 || (count > 0 && fonts.front() == "宋体"));
    if (usable)
        return index;
    const auto it = std::find(fonts.begin(), fonts.end(), "宋体");
    return it == fonts.end() ? 0 : static_cast<int>(it - fonts.begin());
}

TableItem::TableItem(fs::path areaFolder, std::string itemName)
    : folder_(std::move(areaFolder)), itemName_(std::move(itemName)) {}

std::optional<fs::path> TableItem::file(const std::string& suffix) const {
    const std::optional<std::string> name = itemNameForFiles(folder_, itemName_);
    if (!name)
        return std::nullopt;
    // Empty when itemNameForFiles finds no usable name; the save methods then refuse.
    return folder_ / (*name + suffix);
}

std::optional<std::string> TableItem::load(bool newItem) {
    const IniFile ini(folder_ / "twpar.ini");
    // Settings are read even for a new item; cells and title are not.
    readTableSettings(ini, itemName_, table);
    if (newItem || itemName_.empty())
        return std::nullopt;
    std::optional<std::string> message;
    if (const auto xls = file(".xls")) {
        std::error_code ec;
        if (fs::exists(*xls, ec)) {
            const SpreadsheetRead read = readXlsFile(*xls);
            if (read.ok()) {
                table.setCells(read.cells);
                // Stored sizes are read only after cells load successfully.
                readTableSizes(ini, itemName_, table);
            } else {
                message = read.error;
            }
        }
    }
    if (const auto rtf = file(".rtf")) {
        std::string bytes;
        if (readFile(*rtf, bytes))
            table.title = decodeTableTitleRtf(bytes);
    }
    // Only a spreadsheet error is reported; a missing .xls or .rtf leaves the table as it is.
    return message;
}

std::optional<std::string> TableItem::import(const fs::path& path) {
    const SpreadsheetRead read = importSpreadsheet(path);
    if (!read.ok())
        return read.error;
    table.setCells(read.cells);
    return std::nullopt;
}

WriteResult TableItem::saveSpreadsheet() const {
    const auto xls = file(".xls");
    if (!xls)
        return refused(itemName_, "表格名称无效：" + itemName_);
    return writeFileAtomic(*xls, encodeSpreadsheetFile(table.cells()));
}

WriteResult TableItem::saveAll(const TablePages& pages, const TableFaces& faces) const {
    const auto bmp = file(".bmp");
    const auto rtf = file(".rtf");
    if (!bmp || !rtf)
        return refused(itemName_, "表格名称无效：" + itemName_);
    // The bitmap is written first, then the cells, the title and the settings; an early failure
    // leaves the later files unchanged.
    if (WriteResult w = saveBmp(pages.strip, *bmp); !w.ok)
        return w;
    if (WriteResult w = saveSpreadsheet(); !w.ok)
        return w;
    if (WriteResult w = writeFileAtomic(
            *rtf, encodeTableTitleRtf(table.title, faces.title, table.settings.titleSizeIndex + 5));
        !w.ok)
        return w;
    IniFile ini(folder_ / "twpar.ini");
    writeTableSettings(ini, itemName_, table);
    return ini.save();
}

WriteResult rerenderTableItem(const fs::path& areaFolder, const std::string& itemName, QSize pageSize,
                              const std::vector<std::string>& fonts) {
    TableItem item(areaFolder, itemName);
    item.load(false);
    auto face = [&](int index) {
        const int i = resolveTableFont(index, fonts);
        // Falls back to the default face name when `fonts` is empty, since resolveTableFont then
        // returns 0.
        return i < static_cast<int>(fonts.size()) ? fonts[static_cast<std::size_t>(i)] : std::string("宋体");
    };
    TableFaces faces;
    faces.text = face(item.table.settings.textFont);
    faces.title = face(item.table.settings.titleFont);
    return item.saveAll(drawTable(item.table, faces, pageSize), faces);
}

} // namespace brixel
