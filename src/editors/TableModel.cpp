/*
 * Keeps a table's cell grid, row heights and column widths the same size: resize, setCells and the
 * row and column edits change the cells and the matching size vector together, so rows() and
 * columns(), taken from the cells, also index rowHeights and columnWidths. The ini helpers store
 * the settings, the dimensions and one key per row and column. Reading resizes the table first and
 * only then reads the sizes, so every stored size has a slot.
 */
#include "editors/TableModel.h"

#include <algorithm>

namespace brixel {

namespace {

// Out-of-range reads of cell() return a reference to this, so it has to outlive every caller; a
// local would leave the reference dangling.
const std::string kEmpty;

// Anything outside low..high, both ends included, gives def; the cast only ever sees values
// already in range.
int inRange(long value, int low, int high, int def) {
    return value >= low && value <= high ? static_cast<int>(value) : def;
}

// Row heights and column widths a user can drag to.
constexpr int kMaxCellSize = 1024;

} // namespace

// Column 27 gives first = 1 and second = 0, so "AA"; column 702 (kMaxTableColumns) gives first =
// 26 and second = 25, so "ZZ".
std::string columnHeader(int column) {
    if (column < 1 || column > kMaxTableColumns)
        return {};
    if (column <= 26)
        return std::string(1, static_cast<char>('A' + column - 1));
    const int first = (column - 1) / 26, second = (column - 1) % 26;
    return {static_cast<char>('A' + first - 1), static_cast<char>('A' + second)};
}

const std::string& Table::cell(int row, int column) const {
    if (row < 0 || row >= rows() || column < 0 || column >= columns())
        return kEmpty;
    return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

void Table::setCell(int row, int column, std::string text) {
    if (row < 0 || row >= rows() || column < 0 || column >= columns())
        return;
    cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = std::move(text);
}

void Table::resize(int rows, int columns) {
    // Clamping keeps every table at least 2 x 2, so a stored or imported 0 x 0 grid becomes 2 x 2
    // empty cells.
    rows = std::clamp(rows, kMinTableCells, kMaxTableRows);
    columns = std::clamp(columns, kMinTableCells, kMaxTableColumns);
    cells_.resize(static_cast<std::size_t>(rows));
    for (auto& row : cells_)
        row.resize(static_cast<std::size_t>(columns));
    // Existing heights and widths are kept and only the new slots take the defaults, so the size
    // vectors match the cells resized above.
    rowHeights.resize(static_cast<std::size_t>(rows), kDefaultRowHeight);
    columnWidths.resize(static_cast<std::size_t>(columns), kDefaultColumnWidth);
}

void Table::setCells(std::vector<std::vector<std::string>> cells) {
    // The widest row sets the column count, so ragged rows are padded with empty cells rather than
    // losing text; rows past 1000 and columns past ZZ are cut.
    std::size_t columns = 0;
    for (const auto& row : cells)
        columns = std::max(columns, row.size());
    cells_ = std::move(cells);
    if (cells_.size() > std::size_t(kMaxTableRows))
        cells_.resize(std::size_t(kMaxTableRows));
    for (auto& row : cells_)
        row.resize(std::min(columns, std::size_t(kMaxTableColumns)));
    // resize raises the grid to 2 x 2 when needed and fits the size vectors to the new dimensions.
    resize(static_cast<int>(cells_.size()),
           static_cast<int>(std::min(columns, std::size_t(kMaxTableColumns))));
}

int Table::width() const {
    // Two 64-wide columns with line width 1 give 1 + 65 + 65 = 131; titleSpan adds one more line
    // width, giving 132.
    int w = settings.lineWidth;
    for (int c : columnWidths)
        w += c + settings.lineWidth;
    return w;
}

int Table::titleSpan() const {
    return width() + settings.lineWidth;
}

void Table::addRow(int current) {
    if (rows() >= kMaxTableRows)
        return;
    // With three rows, current 0 inserts at position 1; -1 or an index past the end appends.
    const std::size_t at = current < 0 || current >= rows() ? cells_.size() : std::size_t(current) + 1;
    cells_.insert(cells_.begin() + static_cast<std::ptrdiff_t>(at),
                  std::vector<std::string>(static_cast<std::size_t>(columns())));
    rowHeights.insert(rowHeights.begin() + static_cast<std::ptrdiff_t>(at), kDefaultRowHeight);
}

bool Table::addColumn(int current, int areaWidth) {
    // The check uses the width before the new column, so the column that is added may take the
    // table past areaWidth.
    if (width() > areaWidth || columns() >= kMaxTableColumns)
        return false;
    const std::size_t at =
        current < 0 || current >= columns() ? std::size_t(columns()) : std::size_t(current) + 1;
    for (auto& row : cells_)
        row.insert(row.begin() + static_cast<std::ptrdiff_t>(at), std::string());
    columnWidths.insert(columnWidths.begin() + static_cast<std::ptrdiff_t>(at), kDefaultColumnWidth);
    return true;
}

bool Table::deleteRow(int current) {
    // Row 0 is never deleted, and three rows are needed so that at least two remain.
    if (rows() < 3 || current < 1 || current >= rows())
        return false;
    cells_.erase(cells_.begin() + current);
    rowHeights.erase(rowHeights.begin() + current);
    return true;
}

bool Table::deleteColumn(int current) {
    if (columns() < 3 || current < 1 || current >= columns())
        return false;
    for (auto& row : cells_)
        row.erase(row.begin() + current);
    columnWidths.erase(columnWidths.begin() + current);
    return true;
}

void Table::cycleLineWidth() {
    // A width outside 1..5, like 5 itself, goes back to 1.
    settings.lineWidth = settings.lineWidth >= 5 || settings.lineWidth < 1 ? 1 : settings.lineWidth + 1;
}

void readTableSizes(const IniFile& ini, std::string_view item, Table& table) {
    // Keys count from 1, so "行高1" is row 0; a stored value outside 1..1024 becomes the default.
    for (int n = 1; n <= table.rows(); ++n)
        table.rowHeights[static_cast<std::size_t>(n - 1)] =
            inRange(ini.readInt(item, "行高" + std::to_string(n), kDefaultRowHeight), 1, kMaxCellSize,
                    kDefaultRowHeight);
    for (int n = 1; n <= table.columns(); ++n)
        table.columnWidths[static_cast<std::size_t>(n - 1)] =
            inRange(ini.readInt(item, "列宽" + std::to_string(n), kDefaultColumnWidth), 1, kMaxCellSize,
                    kDefaultColumnWidth);
}

void readTableSettings(const IniFile& ini, std::string_view item, Table& table) {
    TableSettings& s = table.settings;
    // Font indices are stored as two bytes, high then low: font 300 is read back from 1 and 44 as
    // 1 * 256 + 44.
    auto byte = [&](std::string_view key, int def) {
        return inRange(ini.readInt(item, key, def), 0, 255, def);
    };
    s.textFont = byte("文字字体1", 0) * 256 + byte("文字字体2", 0);
    s.textSizeIndex = inRange(ini.readInt(item, "文字字号", 7), 0, 115, 7);
    s.textColour = inRange(ini.readInt(item, "文字颜色", 1), 0, 2, 1);
    s.titleFont = byte("标题字体1", 0) * 256 + byte("标题字体2", 0);
    s.titleSizeIndex = inRange(ini.readInt(item, "标题字号", 7), 0, 115, 7);
    s.titleColour = inRange(ini.readInt(item, "标题颜色", 1), 0, 2, 1);
    s.lineWidth = inRange(ini.readInt(item, "边框厚度", 1), 1, 5, 1);
    s.lineColour = inRange(ini.readInt(item, "边框颜色", 1), 0, 2, 1);
    // The table has to take the stored dimensions before readTableSizes, which reads only as many
    // sizes as the table has rows and columns.
    table.resize(inRange(ini.readInt(item, "表格行数", 2), kMinTableCells, kMaxTableRows, 2),
                 inRange(ini.readInt(item, "表格列数", 2), kMinTableCells, kMaxTableColumns, 2));
    readTableSizes(ini, item, table);
}

void writeTableSettings(IniFile& ini, std::string_view item, const Table& table) {
    const TableSettings& s = table.settings;
    // This is the inverse of the byte split in readTableSettings; an index above 65535 loses its
    // upper bits.
    ini.writeInt(item, "文字字体1", (s.textFont >> 8) & 0xFF);
    ini.writeInt(item, "文字字体2", s.textFont & 0xFF);
    ini.writeInt(item, "文字字号", s.textSizeIndex);
    ini.writeInt(item, "文字颜色", s.textColour);
    ini.writeInt(item, "标题字体1", (s.titleFont >> 8) & 0xFF);
    ini.writeInt(item, "标题字体2", s.titleFont & 0xFF);
    ini.writeInt(item, "标题字号", s.titleSizeIndex);
    ini.writeInt(item, "标题颜色", s.titleColour);
    ini.writeInt(item, "边框厚度", s.lineWidth);
    ini.writeInt(item, "边框颜色", s.lineColour);
    ini.writeInt(item, "表格行数", table.rows());
    ini.writeInt(item, "表格列数", table.columns());
    // Every present row and column gets a key, numbered from 1, as readTableSizes expects.
    for (int n = 1; n <= table.rows(); ++n)
        ini.writeInt(item, "行高" + std::to_string(n), table.rowHeights[static_cast<std::size_t>(n - 1)]);
    for (int n = 1; n <= table.columns(); ++n)
        ini.writeInt(item, "列宽" + std::to_string(n), table.columnWidths[static_cast<std::size_t>(n - 1)]);
}

} // namespace brixel
