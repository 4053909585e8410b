// Feeds arbitrary bytes to the RTF reader of the text and subtitle editors, as "打开" and the
// editors' own files reach it. Whatever it reads must write out as RTF that reads back, and that
// second reading must be stable.

#include "editors/Rtf.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const brixel::RtfReadResult first = brixel::readRtf(bytes);
    const brixel::RtfReadResult second = brixel::readRtf(brixel::writeRtf(first.text));
    if (!second.wasRtf)
        __builtin_trap();
    const brixel::RtfReadResult third = brixel::readRtf(brixel::writeRtf(second.text));
    if (!third.wasRtf || !(third.text == second.text))
        __builtin_trap();
    return 0;
}
