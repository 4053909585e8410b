/*
 * Holds an INI file as a preamble and a list of sections made of Line records. Each record keeps
 * the raw text and, for key=value lines, the trimmed key and value. parse builds this structure;
 * serialize rebuilds text with CR LF, writing entries from key and value and every other line as
 * it was. Lookups walk the sections in order and take the first case-insensitive match, and writes
 * change an entry in place or add it. save converts to GB18030 and writes atomically; the
 * constructor reads the file, and a missing or unreadable file leaves it empty.
 */
#include "base/IniFile.h"

#include "base/Gb18030.h"
#include "base/Text.h"

#include <charconv>

namespace brixel {
namespace {

// Only ASCII bytes compare without case ("Width" matches "width"); any byte of 0x80 or above must
// match exactly, so Chinese names compare byte for byte.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x < 0x80 && y < 0x80) {
            if (std::tolower(x) != std::tolower(y))
                return false;
        } else if (x != y) {
            return false;
        }
    }
    return true;
}

} // namespace

IniFile::IniFile(std::filesystem::path path) : path_(std::move(path)) {
    std::string bytes;
    if (readFile(path_, bytes))
        parse(fromGb(bytes));
}

void IniFile::parse(std::string_view utf8) {
    preamble_.clear();
    sections_.clear();
    for (const std::string& raw : splitLines(utf8)) {
        std::string_view t = trim(raw);
        // A header is a trimmed line that starts with '[' and contains ']'. The name is the
        // trimmed text up to the first ']' and anything after it is dropped, so "[ 节目 ] x" becomes
        // "节目"; serialize then writes it as "[节目]".
        if (t.size() >= 2 && t.front() == '[' && t.find(']') != std::string_view::npos) {
            sections_.push_back(Section{std::string(trim(t.substr(1, t.find(']') - 1))), {}});
            continue;
        }
        Line line;
        line.text = raw;
        auto eq = t.find('=');
        // The '=' test comes first, so t.front() is never read on a blank line. Lines starting
        // with ';' stay plain text even when they contain '='.
        if (eq != std::string_view::npos && t.front() != ';') {
            line.isEntry = true;
            line.key = std::string(trim(t.substr(0, eq)));
            line.value = std::string(trim(t.substr(eq + 1)));
        }
        (sections_.empty() ? preamble_ : sections_.back().lines).push_back(std::move(line));
    }
}

std::string IniFile::serialize() const {
    std::string out;
    auto emit = [&](const std::vector<Line>& lines) {
        for (const Line& l : lines) {
            // Entries are rebuilt from key and value, so any spaces around '=' in the original
            // line are not kept.
            out += l.isEntry ? l.key + "=" + l.value : l.text;
            out += "\r\n";
        }
    };
    emit(preamble_);
    for (const Section& s : sections_) {
        out += "[" + s.name + "]\r\n";
        emit(s.lines);
    }
    return out;
}

IniFile::Section* IniFile::find(std::string_view name) {
    for (Section& s : sections_)
        if (sameName(s.name, name))
            return &s;
    return nullptr;
}

const IniFile::Section* IniFile::find(std::string_view name) const {
    return const_cast<IniFile*>(this)->find(name);
}

// Only the first matching section is searched, and only the first matching key in it is read;
// later duplicates are ignored.
std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const {
    if (const Section* s = find(section))
        for (const Line& l : s->lines)
            if (l.isEntry && sameName(l.key, key))
                return l.value;
    return std::nullopt;
}

std::string IniFile::readString(std::string_view section, std::string_view key, std::string_view def) const {
    auto v = value(section, key);
    return v ? *v : std::string(def);
}

long IniFile::readInt(std::string_view section, std::string_view key, long def) const {
    auto v = value(section, key);
    if (!v)
        return def;
    long result = 0;
    const char* begin = v->data();
    const char* end = v->data() + v->size();
    // from_chars does not accept a leading '+', so it is skipped here. The whole value must be
    // digits: "+7" gives 7, while "12abc", "" and an out-of-range number give def.
    if (begin != end && *begin == '+')
        ++begin;
    auto [ptr, ec] = std::from_chars(begin, end, result);
    if (ec != std::errc() || ptr == begin || ptr != end)
        return def;
    return result;
}

void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
    Section* s = find(section);
    if (!s) {
        sections_.push_back(Section{std::string(section), {}});
        // The pointer is taken after push_back, so a reallocation cannot leave it dangling.
        s = &sections_.back();
    }
    for (Line& l : s->lines)
        if (l.isEntry && sameName(l.key, key)) {
            l.value = std::string(value);
            return;
        }
    Line line;
    line.isEntry = true;
    line.key = std::string(key);
    line.value = std::string(value);
    // New keys go after the last key of the section, before trailing blank lines.
    auto pos = s->lines.end();
    // Steps back over trailing blank lines but stops at a comment or an entry. With lines [a=1,
    // "", ""], pos ends at index 1 and the result is [a=1, b=2, "", ""].
    while (pos != s->lines.begin() && !std::prev(pos)->isEntry && trim(std::prev(pos)->text).empty())
        --pos;
    s->lines.insert(pos, std::move(line));
}

void IniFile::writeInt(std::string_view section, std::string_view key, long value) {
    writeString(section, key, std::to_string(value));
}

void IniFile::eraseSection(std::string_view section) {
    // Removes every section with a matching name, duplicates included.
    std::erase_if(sections_, [&](const Section& s) { return sameName(s.name, section); });
}

bool IniFile::hasSection(std::string_view section) const {
    return find(section) != nullptr;
}

WriteResult IniFile::save() const {
    return writeFileAtomic(path_, toGb(serialize()));
}

} // namespace brixel
