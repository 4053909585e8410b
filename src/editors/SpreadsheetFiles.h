#pragma once
// The table editor's spreadsheets: its own minimal worksheet file (item name + ".xls": a BOF
// record, one LABEL record per data cell column by column, an EOF record), and the import of the
// files people have: real ".xls" (through FreeXL), ".xlsx" (through libzip and QXmlStreamReader)
// and ".csv" (UTF-8 or GB18030). An import takes the first worksheet from A1 to its last used
// cell: a sheet whose used range starts at C3 keeps two empty leading rows and columns.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace brixel {

// Cell texts by row, then column, from A1; UTF-8. Every row has the same length.
using CellGrid = std::vector<std::vector<std::string>>;

// BIFF record numbers of the editor's own file.
inline constexpr std::uint16_t kBiffBof = 0x0809;
inline constexpr std::uint16_t kBiffLabel = 0x0204;
inline constexpr std::uint16_t kBiffEof = 0x000A;

// Imports larger than this are cut (the table's own limits: 1000 rows, columns A..ZZ).
inline constexpr int kSpreadsheetMaxRows = 1000;
inline constexpr int kSpreadsheetMaxColumns = 702;

struct SpreadsheetRead {
    CellGrid cells;
    std::string error; // for the user; empty on success
    bool ok() const { return error.empty(); }
};

// The bytes of the editor's own file for `cells` (texts written as GB18030; a text longer than
// a record can hold is cut at a character).
std::string encodeSpreadsheetFile(const CellGrid& cells);
// Reads the editor's own file (or any BIFF worksheet stream of LABEL records).
SpreadsheetRead decodeSpreadsheetFile(std::string_view bytes);

// The first worksheet of an .xlsx: the sheet's XML and the shared strings' XML (may be empty).
// Numbers show under the number format of their cell style (`cellFormats`, by style index).
SpreadsheetRead readXlsxSheetXml(std::string_view sheetXml, std::string_view sharedStringsXml,
                                 const std::vector<std::string>& cellFormats = {});
// A whole .xlsx file from its bytes.
SpreadsheetRead readXlsxBytes(std::string_view bytes);
// A .csv file: UTF-8 (with or without its byte-order mark) when the bytes are valid UTF-8, else
// GB18030; fields separated by commas, quoted fields as RFC 4180 writes them.
SpreadsheetRead readCsvBytes(std::string_view bytes);
// An .xls file: the editor's own format, else through FreeXL.
SpreadsheetRead readXlsFile(const std::filesystem::path& file);

// By the file's extension (.xls, .xlsx, .csv; any case).
SpreadsheetRead importSpreadsheet(const std::filesystem::path& file);

// A number as a spreadsheet's general format shows it: integers without a decimal point, others
// with up to 10 significant digits.
std::string formatSpreadsheetNumber(double value);

// Trims empty rows and columns after the last used cell and pads every row to the same length.
void trimToUsedRange(CellGrid& cells);

} // namespace brixel
