#pragma once
// Table items of a graphic-text area ("表格1" .. "表格3"): a grid of cell texts with row heights,
// column widths, an optional title and the table's fonts, colours and line width, kept in the
// area folder's "twpar.ini" (section named after the item) and in the item's spreadsheet file.

#include "base/IniFile.h"

#include <string>
#include <string_view>
#include <vector>

namespace brixel {

inline constexpr int kDefaultRowHeight = 24;
inline constexpr int kDefaultColumnWidth = 64;
// Header letters run from A to ZZ.
inline constexpr int kMaxTableColumns = 26 * 27;
// A grid larger than this is cut when it is read or imported.
inline constexpr int kMaxTableRows = 1000;
// A table keeps at least this many data rows and columns.
inline constexpr int kMinTableCells = 2;

// TableSettings. Font indices are positions in the system's font list; size = index + 5 points;
// colours 0 green, 1 red, 2 yellow.
struct TableSettings {
    int textFont = 0;
    int textSizeIndex = 7;
    int textColour = 1;
    int titleFont = 0;
    int titleSizeIndex = 7;
    int titleColour = 1;
    int lineWidth = 1; // 1..5
    int lineColour = 1;
    bool operator==(const TableSettings&) const = default;
};

// The header of data column `column` (from 1): A .. Z, AA .. ZZ; empty beyond ZZ.
std::string columnHeader(int column);

class Table {
public:
    Table() { resize(kMinTableCells, kMinTableCells); }

    int rows() const { return static_cast<int>(cells_.size()); }
    int columns() const { return cells_.empty() ? 0 : static_cast<int>(cells_.front().size()); }

    // Data cells from (0, 0); out-of-range positions read as empty and write nothing.
    const std::string& cell(int row, int column) const;
    void setCell(int row, int column, std::string text);
    const std::vector<std::vector<std::string>>& cells() const { return cells_; }

    // New dimensions (at least 2 x 2, at most 1000 rows and ZZ columns); cells, heights and widths
    // inside both sizes are kept, new ones are empty with the default size.
    void resize(int rows, int columns);
    // The grid of an import or of the spreadsheet file; the table takes its size.
    void setCells(std::vector<std::vector<std::string>> cells);

    std::vector<int> rowHeights;
    std::vector<int> columnWidths;
    TableSettings settings;
    std::string title; // one line, UTF-8

    // line width + sum of (column width + line width).
    int width() const;
    // The width T the title is centred over: 2 x line width + sum of (column width + line width).
    int titleSpan() const;

    // Add a row after data row `current` (from 0; -1 or the last row appends).
    void addRow(int current);
    // Add a column after `current`, only while the table is not wider than the area. Returns
    // false when refused.
    bool addColumn(int current, int areaWidth);
    // Delete data row `current`: only with at least 3 rows and not the first one.
    bool deleteRow(int current);
    bool deleteColumn(int current);
    // Line width 1, 2, 3, 4, 5, 1, ...
    void cycleLineWidth();

private:
    std::vector<std::vector<std::string>> cells_;
};

// The item's keys of "twpar.ini": TableSettings, "表格行数", "表格列数" and the sizes of every
// row and column. Reading resizes the table to the stored rows and columns; values out of range
// take their defaults.
void readTableSettings(const IniFile& ini, std::string_view item, Table& table);
// Only the row heights and column widths of the table's present size ("行高" n, "列宽" n).
void readTableSizes(const IniFile& ini, std::string_view item, Table& table);
void writeTableSettings(IniFile& ini, std::string_view item, const Table& table);

} // namespace brixel
