#pragma once
// What a spreadsheet cell shows for a number under its number format: fixed decimals, thousands
// separators, percentages, currency and other literal text, scientific notation, dates and times.
// A price kept as 12.5 under "0.00" is "12.50" on the sign, as in the spreadsheet. Formats this
// does not know (fractions, conditions) show the number as the general format does.

#include <string>
#include <string_view>
#include <vector>

namespace brixel {

// The code of a built-in number format id as a Chinese spreadsheet shows it; empty for the
// general format and for ids without a fixed code.
std::string builtInNumberFormat(int id);

// The text of `value` under the format `code` (an empty code or "General" is the general format).
std::string formatNumberAs(double value, std::string_view code);

// The number format code of each cell style of an .xlsx ("xl/styles.xml", its cellXfs in order):
// a cell's attribute s="k" picks entry k. Empty when the styles are missing or unreadable.
std::vector<std::string> readXlsxCellFormats(std::string_view stylesXml);

} // namespace brixel
