#pragma once
// A table item's files in the area folder: the cell texts (item name + ".xls", the editor's own
// spreadsheet file), the strip (item name + ".bmp"), the title (item name + ".rtf") and its
// settings (section of the item in "twpar.ini").

#include "base/AtomicFile.h"
#include "editors/TableDrawing.h"
#include "editors/TableModel.h"

#include <QSize>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace brixel {

// The title as a one-line RTF document in the title's face and size, and back: the text of the
// first line.
std::string encodeTableTitleRtf(const std::string& title, const std::string& face, int points);
std::string decodeTableTitleRtf(std::string_view rtf);

// A stored font index is kept when it is not 0, or when it is 0 and font 0 is "宋体", and it lies
// in the list; otherwise the index of "宋体" (0 when the list has none).
int resolveTableFont(int index, const std::vector<std::string>& fonts);

class TableItem {
public:
    TableItem(std::filesystem::path areaFolder, std::string itemName);

    const std::string& itemName() const { return itemName_; }
    Table table;

    // Reads the settings and sizes from "twpar.ini"; unless the item is new, the cells from its
    // ".xls" (then the stored sizes again) and the title from its ".rtf". Returns a message for
    // the user when the spreadsheet file could not be read (the grid keeps the stored size).
    std::optional<std::string> load(bool newItem);
    // "打开": the cells of a spreadsheet file. Returns a message on failure; the grid stays.
    std::optional<std::string> import(const std::filesystem::path& file);

    // "保存": the ".xls".
    WriteResult saveSpreadsheet() const;
    // Close: the strip, the ".xls", the ".rtf" and "twpar.ini". Returns the first failure.
    WriteResult saveAll(const TablePages& pages, const TableFaces& faces) const;

private:
    std::optional<std::filesystem::path> file(const std::string& suffix) const;

    std::filesystem::path folder_;
    std::string itemName_;
};

// A table item drawn again at a new page size (after a resize of the area) and its files written.
// `fonts` is the system's font list the item's font indices point into.
WriteResult rerenderTableItem(const std::filesystem::path& areaFolder, const std::string& itemName,
                              QSize pageSize, const std::vector<std::string>& fonts);

} // namespace brixel
