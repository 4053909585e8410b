// Feeds arbitrary bytes to the .xlsx reader: as the XML of a worksheet and its shared strings
// (split at the first zero byte), and as a whole .xlsx (zip) file. A grid must stay within the
// table's limits and be rectangular.

#include "editors/SpreadsheetFiles.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

void check(const brixel::SpreadsheetRead& read) {
    if (read.cells.size() > std::size_t(brixel::kSpreadsheetMaxRows))
        __builtin_trap();
    for (const auto& row : read.cells)
        if (row.size() != read.cells.front().size() ||
            row.size() > std::size_t(brixel::kSpreadsheetMaxColumns))
            __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t split = bytes.find('\0');
    const std::string_view sheet = bytes.substr(0, split);
    const std::string_view shared =
        split == std::string_view::npos ? std::string_view() : bytes.substr(split + 1);
    check(brixel::readXlsxSheetXml(sheet, shared));
    check(brixel::readXlsxBytes(bytes));
    return 0;
}
