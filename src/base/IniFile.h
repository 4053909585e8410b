#pragma once
// INI files as the program's settings use them: [section] lines, key=value lines, GB18030 text with
// CR LF line ends. Section and key names compare without regard to ASCII case; a missing file,
// section or key reads as the caller's default; writing creates the file, its folder, the section
// and the key; erasing a section removes it with all its keys. Lines the reader does not understand
// (comments, blank lines) are kept as they were.

#include "base/AtomicFile.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brixel {

class IniFile {
public:
    IniFile() = default;
    // Reads the file if it exists; a missing file is an empty one.
    explicit IniFile(std::filesystem::path path);

    const std::filesystem::path& path() const { return path_; }

    // Parses text (UTF-8) as the content of the file.
    void parse(std::string_view utf8);
    std::string serialize() const; // UTF-8, CR LF line ends

    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    std::string readString(std::string_view section, std::string_view key, std::string_view def) const;
    // A value that is not a decimal integer reads as the default too.
    long readInt(std::string_view section, std::string_view key, long def) const;

    void writeString(std::string_view section, std::string_view key, std::string_view value);
    void writeInt(std::string_view section, std::string_view key, long value);
    void eraseSection(std::string_view section);
    bool hasSection(std::string_view section) const;

    // Writes the file atomically (GB18030).
    WriteResult save() const;

private:
    struct Line {
        std::string text;  // the line as it stands in the file (for lines that are not key=value)
        std::string key;   // trimmed key, empty when the line is not key=value
        std::string value; // trimmed value
        bool isEntry = false;
    };
    struct Section {
        std::string name;
        std::vector<Line> lines;
    };

    Section* find(std::string_view name);
    const Section* find(std::string_view name) const;

    std::filesystem::path path_;
    std::vector<Line> preamble_; // lines before the first section
    std::vector<Section> sections_;
};

} // namespace brixel
