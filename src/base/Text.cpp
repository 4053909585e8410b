/*
 * Line splitting, joining, blank trimming and decimal parsing for the file readers and writers;
 * splitSeparated builds on splitLines, and parseDecimal on trim.
 */
#include "base/Text.h"

#include <limits>

namespace brixel {

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.emplace_back(text.substr(start, i - start));
            // A CR followed by LF is one break: the extra step keeps "a\r\nb" at two lines instead
            // of three with an empty one between.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            ++i;
            start = i;
        } else {
            ++i;
        }
    }
    // Text after the last break becomes the final line; a break at the very end leaves start at
    // the size, so no empty line is added here.
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

std::vector<std::string> splitSeparated(std::string_view text) {
    std::vector<std::string> lines = splitLines(text);
    if (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        lines.emplace_back();
    // An empty text gives one empty line, where splitLines gives none.
    if (text.empty())
        lines.emplace_back();
    return lines;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i)
            out += "\r\n";
        out += lines[i];
    }
    return out;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

bool parseDecimal(std::string_view line, unsigned long& value) {
    std::string_view t = trim(line);
    if (t.empty())
        return false;
    unsigned long v = 0;
    for (char c : t) {
        if (c < '0' || c > '9')
            return false;
        unsigned long d = static_cast<unsigned long>(c - '0');
        // Tested before multiplying: once v * 10 + d would pass the maximum, v becomes the maximum
        // and stays there, since the test stays true for every later digit.
        if (v > (std::numeric_limits<unsigned long>::max() - d) / 10)
            v = std::numeric_limits<unsigned long>::max();
        else
            v = v * 10 + d;
    }
    value = v;
    return true;
}

} // namespace brixel
