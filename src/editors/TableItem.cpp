#include "editors/TableItem.h"

#include "base/Bmp.h"
#include "base/Gb18030.h"
#include "base/IniFile.h"
#include "editors/PictureItem.h"
#include "editors/SpreadsheetFiles.h"

#include <QString>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace brixel {
namespace fs = std::filesystem;

namespace {

WriteResult refused(const std::string& path, std::string error) {
    WriteResult r;
    r.ok = false;
    r.path = path;
    r.error = std::move(error);
    return r;
}

} // namespace

std::string encodeTableTitleRtf(const std::string& title, const std::string& face, int points) {
    auto escape = [](const std::string& gb) {
        std::string out;
        for (unsigned char c : gb) {
            if (c == '\\' || c == '{' || c == '}') {
                out += '\\';
                out += static_cast<char>(c);
            } else if (c < 0x20 || c >= 0x80) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\'%02x", c);
                out += hex;
            } else {
                out += static_cast<char>(c);
            }
        }
        return out;
    };
    return "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 " + escape(toGb(face)) +
           ";}}\r\n\\pard\\f0\\fs" + std::to_string(points * 2) + " " + escape(toGb(title)) +
           "\\par\r\n}\r\n";
}

std::string decodeTableTitleRtf(std::string_view rtf) {
    std::string gb;
    int depth = 0, skipDepth = -1; // groups of tables and destinations hold no text
    std::size_t i = 0;
    int unicodeSkip = 0;
    while (i < rtf.size()) {
        const char c = rtf[i];
        if (c == '{') {
            ++depth;
            ++i;
            if (skipDepth < 0 && i < rtf.size() && rtf[i] == '\\') {
                const std::string_view rest = rtf.substr(i);
                if (rest.starts_with("\\*") || rest.starts_with("\\fonttbl") ||
                    rest.starts_with("\\colortbl") || rest.starts_with("\\stylesheet") ||
                    rest.starts_with("\\info"))
                    skipDepth = depth;
            }
            continue;
        }
        if (c == '}') {
            if (depth == skipDepth)
                skipDepth = -1;
            --depth;
            ++i;
            continue;
        }
        const bool skipping = skipDepth >= 0;
        if (c == '\\' && i + 1 < rtf.size()) {
            const char d = rtf[i + 1];
            if (d == '\\' || d == '{' || d == '}') {
                if (!skipping)
                    gb += d;
                i += 2;
                continue;
            }
            if (d == '\'' && i + 3 < rtf.size()) {
                const std::string hex(rtf.substr(i + 2, 2));
                char* end = nullptr;
                const long v = std::strtol(hex.c_str(), &end, 16);
                if (!skipping && end == hex.c_str() + 2) {
                    if (unicodeSkip > 0)
                        --unicodeSkip;
                    else
                        gb += static_cast<char>(v);
                }
                i += 4;
                continue;
            }
            // A control word with an optional number and one optional space.
            std::size_t j = i + 1;
            while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j])))
                ++j;
            const std::string word(rtf.substr(i + 1, j - i - 1));
            std::size_t k = j;
            if (k < rtf.size() && (rtf[k] == '-' || std::isdigit(static_cast<unsigned char>(rtf[k]))))
                ++k;
            while (k < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[k])))
                ++k;
            const std::string number(rtf.substr(j, k - j));
            if (k < rtf.size() && rtf[k] == ' ')
                ++k;
            if (word.empty())
                k = i + 2; // a control symbol such as "\~"
            i = k;
            if (skipping)
                continue;
            if (word == "par" || word == "line") {
                if (!gb.empty())
                    break;
            } else if (word == "u" && !number.empty()) {
                long v = std::strtol(number.c_str(), nullptr, 10);
                if (v < 0)
                    v += 65536;
                if (v > 0 && v < 0xD800) {
                    QString one(QChar(static_cast<char16_t>(v)));
                    gb += toGb(one.toStdString());
                }
                unicodeSkip = 1;
            } else if (word == "tab") {
                gb += ' ';
            }
            continue;
        }
        if (!skipping && c != '\r' && c != '\n') {
            if (unicodeSkip > 0)
                --unicodeSkip;
            else
                gb += c;
        }
        ++i;
    }
    return fromGb(gb);
}

int resolveTableFont(int index, const std::vector<std::string>& fonts) {
    const int count = static_cast<int>(fonts.size());
    const bool usable = index >= 0 && index < count && (index != 0 || (count > 0 && fonts.front() == "宋体"));
    if (usable)
        return index;
    const auto it = std::find(fonts.begin(), fonts.end(), "宋体");
    return it == fonts.end() ? 0 : static_cast<int>(it - fonts.begin());
}

TableItem::TableItem(fs::path areaFolder, std::string itemName)
    : folder_(std::move(areaFolder)), itemName_(std::move(itemName)) {}

std::optional<fs::path> TableItem::file(const std::string& suffix) const {
    const std::optional<std::string> name = itemNameForFiles(folder_, itemName_);
    if (!name)
        return std::nullopt;
    return folder_ / (*name + suffix);
}

std::optional<std::string> TableItem::load(bool newItem) {
    const IniFile ini(folder_ / "twpar.ini");
    readTableSettings(ini, itemName_, table);
    if (newItem || itemName_.empty())
        return std::nullopt;
    std::optional<std::string> message;
    if (const auto xls = file(".xls")) {
        std::error_code ec;
        if (fs::exists(*xls, ec)) {
            const SpreadsheetRead read = readXlsFile(*xls);
            if (read.ok()) {
                table.setCells(read.cells);
                readTableSizes(ini, itemName_, table);
            } else {
                message = read.error;
            }
        }
    }
    if (const auto rtf = file(".rtf")) {
        std::string bytes;
        if (readFile(*rtf, bytes))
            table.title = decodeTableTitleRtf(bytes);
    }
    return message;
}

std::optional<std::string> TableItem::import(const fs::path& path) {
    const SpreadsheetRead read = importSpreadsheet(path);
    if (!read.ok())
        return read.error;
    table.setCells(read.cells);
    return std::nullopt;
}

WriteResult TableItem::saveSpreadsheet() const {
    const auto xls = file(".xls");
    if (!xls)
        return refused(itemName_, "表格名称无效：" + itemName_);
    return writeFileAtomic(*xls, encodeSpreadsheetFile(table.cells()));
}

WriteResult TableItem::saveAll(const TablePages& pages, const TableFaces& faces) const {
    const auto bmp = file(".bmp");
    const auto rtf = file(".rtf");
    if (!bmp || !rtf)
        return refused(itemName_, "表格名称无效：" + itemName_);
    if (WriteResult w = saveBmp(pages.strip, *bmp); !w.ok)
        return w;
    if (WriteResult w = saveSpreadsheet(); !w.ok)
        return w;
    if (WriteResult w = writeFileAtomic(
            *rtf, encodeTableTitleRtf(table.title, faces.title, table.settings.titleSizeIndex + 5));
        !w.ok)
        return w;
    IniFile ini(folder_ / "twpar.ini");
    writeTableSettings(ini, itemName_, table);
    return ini.save();
}

} // namespace brixel
