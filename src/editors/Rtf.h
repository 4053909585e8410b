#pragma once
// The RTF codec of the text and subtitle editors. The writer puts out what the editors need (font
// table with character sets, colour table, sizes, bold, italic, underline, strike-out, alignment,
// paragraphs, line breaks, Chinese text as GBK bytes, other characters as \u). The reader takes that
// and the RTF that word processors write: groups it does not know are skipped, bytes are never read
// past the end of the input, and anything that is not well-formed RTF opens as plain text.

#include "editors/RichText.h"

#include <string>
#include <string_view>

namespace brixel {

struct RtfReadResult {
    RichText text;
    bool wasRtf = false; // false: the bytes were read as plain text
};

// Reads RTF (or, failing that, plain text: UTF-8 when valid, otherwise GB18030). Characters without
// a font, size or colour of their own take them from `defaults`; so does the "auto" colour.
RtfReadResult readRtf(std::string_view bytes, const CharFormat& defaults = CharFormat());

// Reads plain text, one paragraph per line: UTF-8 when valid, otherwise GB18030.
RichText readPlainText(std::string_view bytes, const CharFormat& format = CharFormat());

// Decodes plain-text file bytes: UTF-8 when valid, otherwise GB18030.
QString decodePlainText(std::string_view bytes);

// The RTF bytes of a rich text.
std::string writeRtf(const RichText& text);

} // namespace brixel
