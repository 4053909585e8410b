#pragma once
// Conversion between the UTF-8 strings held in memory and the GB18030 bytes of the project's
// files (byte-identical to GBK for every GBK character).

#include <string>
#include <string_view>

namespace brixel {

// UTF-8 to GB18030. Invalid UTF-8 input bytes become '?'.
std::string toGb(std::string_view utf8);

// GB18030 to UTF-8. A byte sequence that is not valid GB18030 becomes U+FFFD, so a damaged
// file still reads; nothing else is dropped.
std::string fromGb(std::string_view gb);

// Length of the GB18030 form of a UTF-8 string, in bytes (the rules that count bytes use this).
std::size_t gbLength(std::string_view utf8);

} // namespace brixel
