// Feeds arbitrary bytes to the reader of the ".gix" comment block. Settings it accepts hold at
// most 32 text bytes and write a file that reads back.

#include "base/Gb18030.h"
#include "editors/GixFile.h"
#include "render/Surface.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto settings =
        brixel::readGixSettings(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!settings)
        return 0;
    if (brixel::gbLength(settings->text) > 4 * brixel::kGixMaxTextBytes || settings->effect > 7 ||
        settings->colourIndex > 2)
        __builtin_trap();
    const std::string file = brixel::encodeGix(brixel::newLedImage(3, 2), 1, QSize(3, 2), *settings);
    if (!brixel::readGixSettings(file))
        __builtin_trap();
    return 0;
}
