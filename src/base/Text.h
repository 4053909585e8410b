#pragma once
// Small text helpers shared by the file readers and writers.

#include <string>
#include <string_view>
#include <vector>

namespace brixel {

// Splits text into lines at CR LF, LF or CR. A line break at the very end does not start another
// line, and an empty text has no lines.
std::vector<std::string> splitLines(std::string_view text);

// Splits text at CR LF, LF or CR taken as separators: a text ending in a line break ends with an
// empty line (the last line of a file written without a break after it may be empty).
std::vector<std::string> splitSeparated(std::string_view text);

// Joins lines with CR LF, with no line break after the last.
std::string joinLines(const std::vector<std::string>& lines);

// Removes blanks (spaces, tabs) at both ends.
std::string_view trim(std::string_view s);

// A line of decimal digits (blanks at the ends ignored) gives its value; anything else nothing.
// Values too large for the result saturate.
bool parseDecimal(std::string_view line, unsigned long& value);

} // namespace brixel
