// Feeds arbitrary bytes to the reader of the table editor's own spreadsheet file. What it reads
// must write out and read back as the same grid.

#include "editors/SpreadsheetFiles.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const brixel::SpreadsheetRead read = brixel::decodeSpreadsheetFile(bytes);
    if (read.ok() && read.cells.size() * (read.cells.empty() ? 0 : read.cells.front().size()) <= 20000) {
        const brixel::SpreadsheetRead back =
            brixel::decodeSpreadsheetFile(brixel::encodeSpreadsheetFile(read.cells));
        if (!back.ok() || back.cells != read.cells)
            __builtin_trap();
    }
    return 0;
}
