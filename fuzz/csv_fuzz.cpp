// Feeds arbitrary bytes to the .csv reader (encoding detection, quoting). A grid must stay within
// the table's limits and be rectangular.

#include "editors/SpreadsheetFiles.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const brixel::SpreadsheetRead read =
        brixel::readCsvBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    if (read.cells.size() > std::size_t(brixel::kSpreadsheetMaxRows))
        __builtin_trap();
    for (const auto& row : read.cells)
        if (row.size() != read.cells.front().size() ||
            row.size() > std::size_t(brixel::kSpreadsheetMaxColumns))
            __builtin_trap();
    return 0;
}
