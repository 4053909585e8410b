/*
 * Turns cell tables into files and back: it writes and reads the editor's own stream of 16-bit
 * little-endian records, and it imports .xls, .xlsx and .csv files into a CellGrid. Each importer
 * hands its cells to a SparseCells, which drops cells beyond the table's limits and builds the
 * grid once at the end. `finished` then trims that grid to its used range, and failures return a
 * SpreadsheetRead that carries only a message. For .xlsx, libzip reads the workbook, its
 * relationships, the sheet, the shared strings and the styles, and QXmlStreamReader walks the
 * sheet. For .csv, the encoding is chosen first and then a small state machine splits the fields.
 */
#include "editors/SpreadsheetFiles.h"

#include "base/AtomicFile.h"
#include "base/Gb18030.h"
#include "editors/NumberFormats.h"

#include <QString>
#include <QXmlStreamReader>

#include <freexl.h>
#include <zip.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace brixel {
namespace fs = std::filesystem;

namespace {

// A text cell's record holds the text length in a 16-bit word after 8 bytes of fields.
constexpr std::size_t kMaxLabelBytes = 0xFFFF - 8;
// Parts of an .xlsx larger than this are not read (a small table never comes near it).
constexpr zip_uint64_t kMaxXlsxPart = 64u << 20;

// Writes the low byte first and keeps only 16 bits, so a value above 0xFFFF loses its high bits.
void put16(std::string& out, unsigned value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

// The caller must ensure `at + 1` is inside `bytes`; the two bytes are read as a little-endian
// word.
unsigned get16(std::string_view bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes[at]) | (unsigned(static_cast<unsigned char>(bytes[at + 1])) << 8);
}

// The GB18030 text cut to at most `max` bytes at a character boundary.
std::string gbCut(const std::string& utf8, std::size_t max) {
    std::string gb = toGb(utf8);
    if (gb.size() <= max)
        return gb;
    // Walks GB18030 characters: a lead byte above 0x80 starts a 4-byte character when the next
    // byte is an ASCII digit, else a 2-byte one. With `max` 3 and two 2-byte characters, the first
    // ends at 2 and the second would end at 4, so the text is cut to 2 bytes.
    std::size_t end = 0;
    for (std::size_t i = 0; i < gb.size();) {
        const unsigned char c = static_cast<unsigned char>(gb[i]);
        std::size_t len = 1;
        // A lead byte that is the last byte of the text counts as one byte.
        if (c > 0x80 && i + 1 < gb.size()) {
            const unsigned char d = static_cast<unsigned char>(gb[i + 1]);
            len = d >= 0x30 && d <= 0x39 ? 4 : 2;
        }
        if (i + len > max)
            break;
        i += len;
        end = i;
    }
    gb.resize(end);
    return gb;
}

// Cells gathered while reading, put into a grid once at the end: a file naming a far cell in
// every record must not make every record grow the grid. Cells beyond the limits are dropped.
class SparseCells {
public:
    // Negative or too-large coordinates are dropped silently. A cell given twice is stored twice,
    // and `grid` keeps the later text because it assigns in order.
    void put(long row, long column, std::string text) {
        if (row < 0 || column < 0 || row >= kSpreadsheetMaxRows || column >= kSpreadsheetMaxColumns)
            return;
        // The grid's size follows the furthest stored cell: a single cell at row 4, column 2 gives
        // a 5 by 3 grid.
        rows_ = std::max(rows_, row + 1);
        columns_ = std::max(columns_, column + 1);
        cells_.push_back({row, column, std::move(text)});
    }
    // Meant to be called once: it moves the texts out and empties the list, but the row and column
    // counts stay.
    CellGrid grid() {
        CellGrid grid(static_cast<std::size_t>(rows_),
                      std::vector<std::string>(static_cast<std::size_t>(columns_)));
        for (Cell& c : cells_)
            grid[static_cast<std::size_t>(c.row)][static_cast<std::size_t>(c.column)] = std::move(c.text);
        cells_.clear();
        return grid;
    }

private:
    struct Cell {
        long row, column;
        std::string text;
    };
    std::vector<Cell> cells_;
    long rows_ = 0, columns_ = 0;
};

// Builds a read result with an empty grid and the given message; `ok()` is false because the
// message is not empty.
SpreadsheetRead failed(std::string error) {
    SpreadsheetRead r;
    r.error = std::move(error);
    return r;
}

// Unlike the editor's own format, imports drop trailing empty rows and columns.
SpreadsheetRead finished(SparseCells& sparse) {
    CellGrid cells = sparse.grid();
    trimToUsedRange(cells);
    SpreadsheetRead r;
    r.cells = std::move(cells);
    return r;
}

// Checks strict UTF-8. It rejects lead bytes C0, C1 and F5 to FF, stray continuation bytes,
// cut-off sequences, overlong 3- and 4-byte forms, surrogates and code points above 10FFFF.
bool validUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t len;
        std::uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // A sequence that runs past the end counts as invalid, so text cut mid-character is read
        // as GB18030 instead.
        if (i + len > s.size())
            return false;
        for (std::size_t k = 1; k < len; ++k) {
            const unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Two-byte overlongs need no check here because C0 and C1 were already refused as lead
        // bytes.
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

// "BC12" -> column 54 (from 0) and row 11 (from 0); false for anything else.
bool parseCellReference(QStringView ref, long& row, long& column) {
    long c = 0, r = 0;
    qsizetype i = 0;
    // Only upper-case letters count. "BC" gives 2 * 26 + 3 = 55, and so column 54 after the minus
    // one at the end.
    for (; i < ref.size() && ref[i] >= u'A' && ref[i] <= u'Z'; ++i) {
        c = c * 26 + (ref[i].unicode() - u'A' + 1);
        if (c > 100000)
            return false;
    }
    // A reference needs at least one letter and at least one digit: "A" or "12" is refused.
    if (i == 0 || i == ref.size())
        return false;
    for (; i < ref.size(); ++i) {
        if (ref[i] < u'0' || ref[i] > u'9')
            return false;
        r = r * 10 + (ref[i].unicode() - u'0');
        if (r > 10000000)
            return false;
    }
    // Row 0, as in "A0", is not a cell.
    if (r < 1)
        return false;
    row = r - 1;
    column = c - 1;
    return true;
}

// The text of the <t> elements inside the current element (rich-text runs joined; phonetic runs
// left out), leaving the reader at its end tag.
QString readRunTexts(QXmlStreamReader& xml) {
    QString text;
    // The name of the element the reader stands on, whose end tag stops the walk.
    const QString end = xml.name().toString();
    // A depth counter, so <t> text nested in <rPh> at any level is skipped.
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"rPh")
                ++phonetic;
            else if (xml.name() == u"t" && phonetic == 0)
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (xml.isEndElement()) {
            if (xml.name() == u"rPh")
                --phonetic;
            else if (xml.name() == end)
                break;
        }
    }
    return text;
}

// Returns strings in the order of their <si> elements, so a cell's shared index finds its text.
// Empty XML gives no strings.
std::vector<QString> readSharedStrings(std::string_view xmlBytes) {
    std::vector<QString> strings;
    if (xmlBytes.empty())
        return strings;
    QXmlStreamReader xml(QByteArray::fromRawData(xmlBytes.data(), static_cast<qsizetype>(xmlBytes.size())));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si") {
            strings.push_back(readRunTexts(xml));
            // The cap stops after 1,000,001 entries; a cell whose index is beyond the list reads
            // as empty.
            if (strings.size() > 1'000'000)
                break;
        }
    }
    return strings;
}

// zip_t closed on every path.
struct ZipCloser {
    // Discards the archive without writing anything back, as fits a read-only open.
    void operator()(zip_t* z) const { zip_discard(z); }
};

// Reads one part whole into `out`. It returns false when the part is missing, too large or fails
// to read.
bool readZipEntry(zip_t* zip, const std::string& name, std::string& out) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(zip, name.c_str(), 0, &st) != 0)
        return false;
    // The size in the zip directory is checked first, and the running total below catches a part
    // that inflates past its stated size.
    if ((st.valid & ZIP_STAT_SIZE) && st.size > kMaxXlsxPart)
        return false;
    zip_file_t* file = zip_fopen(zip, name.c_str(), 0);
    if (!file)
        return false;
    out.clear();
    char buffer[65536];
    bool ok = true;
    for (;;) {
        const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        out.append(buffer, static_cast<std::size_t>(n));
        if (out.size() > kMaxXlsxPart) {
            ok = false;
            break;
        }
    }
    zip_fclose(file);
    return ok;
}

// The attribute `name` of the first element called `element` whose attribute `key` is `value`
// (any value when `key` is empty).
QString findAttribute(std::string_view xmlBytes, QStringView element, QStringView key, QStringView value,
                      QStringView name, QStringView keySuffix = {}) {
    QXmlStreamReader xml(QByteArray::fromRawData(xmlBytes.data(), static_cast<qsizetype>(xmlBytes.size())));
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != element)
            continue;
        const QXmlStreamAttributes attrs = xml.attributes();
        // With `keySuffix` given, `value` is ignored and any `key` attribute ending in the suffix
        // matches, as with "/sharedStrings".
        if (!key.isEmpty()) {
            bool match = false;
            for (const QXmlStreamAttribute& a : attrs)
                if (a.name() == key &&
                    (keySuffix.isEmpty() ? a.value() == value : a.value().endsWith(keySuffix)))
                    match = true;
            if (!match)
                continue;
        }
        // Attribute names compare by local name, so a prefixed `r:id` matches "id".
        for (const QXmlStreamAttribute& a : attrs)
            if (a.name() == name)
                return a.value().toString();
    }
    return {};
}

std::string partPath(const QString& target) {
    // Targets are relative to "xl/" unless they start at the package root.
    std::string t = target.toStdString();
    // "/xl/worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", and "worksheets/sheet1.xml"
    // becomes "xl/worksheets/sheet1.xml".
    if (t.empty())
        return {};
    if (t.front() == '/')
        return t.substr(1);
    if (t.rfind("xl/", 0) == 0)
        return t;
    return "xl/" + t;
}

} // namespace

// 3.0 gives "3", -12.0 gives "-12" and 0.1 gives "0.1". Whole numbers at or above 1e15 in size
// skip the integer cast and come out as "1e+15". NaN shows as "#NUM!" and either infinity as
// "#DIV/0!".
std::string formatSpreadsheetNumber(double value) {
    if (!std::isfinite(value))
        return std::isnan(value) ? "#NUM!" : "#DIV/0!";
    // The 1e15 bound keeps the cast to long long in range.
    if (std::fabs(value) < 1e15 && value == std::floor(value))
        return std::to_string(static_cast<long long>(value));
    return QString::number(value, 'g', 10).toStdString();
}

// Rows may differ in length on entry. With rows {"a", ""} and {"", "", ""}, only "a" is used,
// which gives one row of one column. An all-empty grid becomes empty.
void trimToUsedRange(CellGrid& cells) {
    std::size_t rows = 0, columns = 0;
    for (std::size_t r = 0; r < cells.size(); ++r)
        for (std::size_t c = 0; c < cells[r].size(); ++c)
            if (!cells[r][c].empty()) {
                rows = std::max(rows, r + 1);
                columns = std::max(columns, c + 1);
            }
    cells.resize(rows);
    for (auto& row : cells)
        row.resize(columns);
}

// Gives the layout that decodeSpreadsheetFile reads: the first record, then one text record per
// cell, then the end record.
std::string encodeSpreadsheetFile(const CellGrid& cells) {
    std::string out;
    // BOF: version 0, worksheet, build 0, year 0.
    put16(out, kBiffBof);
    put16(out, 8);
    put16(out, 0);
    put16(out, 0x0010);
    put16(out, 0);
    put16(out, 0);
    std::size_t columns = 0;
    for (const auto& row : cells)
        columns = std::max(columns, row.size());
    static const std::string empty;
    // Column by column, and every cell of the rectangle is written, missing and empty ones
    // included, so reading back rebuilds the full size.
    for (std::size_t c = 0; c < columns; ++c)
        for (std::size_t r = 0; r < cells.size(); ++r) {
            const std::string& text = c < cells[r].size() ? cells[r][c] : empty;
            // kMaxLabelBytes plus the 8 field bytes is 0xFFFF, so the record length below always
            // fits in 16 bits.
            const std::string gb = gbCut(text, kMaxLabelBytes);
            put16(out, kBiffLabel);
            // Each text record's body is row, column, a zero word, the text length, then the text.
            // A 2-byte text gives a 10-byte body.
            put16(out, static_cast<unsigned>(gb.size() + 8));
            put16(out, static_cast<unsigned>(r));
            put16(out, static_cast<unsigned>(c));
            put16(out, 0);
            put16(out, static_cast<unsigned>(gb.size()));
            out += gb;
        }
    put16(out, kBiffEof);
    put16(out, 0);
    return out;
}

// Row and column come from 16-bit fields, so SparseCells drops any beyond the table's limits.
SpreadsheetRead decodeSpreadsheetFile(std::string_view bytes) {
    const std::string damaged = "表格文件已损坏";
    if (bytes.size() < 4 || get16(bytes, 0) != kBiffBof)
        return failed("不是表格文件");
    SparseCells cells;
    std::size_t at = 0;
    bool first = true;
    // Each record is a 4-byte header of id and body length, then the body. A body running past the
    // end makes the file damaged, and so does running out of records without the end record.
    while (at + 4 <= bytes.size()) {
        const unsigned id = get16(bytes, at), length = get16(bytes, at + 2);
        if (at + 4 + length > bytes.size())
            return failed(damaged);
        const std::string_view body = bytes.substr(at + 4, length);
        at += 4 + length;
        // The first record was only checked for its id at offset 0; its body is not read.
        if (first) {
            first = false;
            continue; // the BOF record
        }
        // The grid is returned untrimmed, so empty trailing cells written by encodeSpreadsheetFile
        // keep the table's size.
        if (id == kBiffEof) {
            SpreadsheetRead r;
            r.cells = cells.grid();
            return r;
        }
        if (id != kBiffLabel)
            continue; // records of other spreadsheet programs that carry no text
        if (body.size() < 8)
            return failed(damaged);
        // The word at offset 4 is not read; encodeSpreadsheetFile writes 0 there.
        const unsigned row = get16(body, 0), column = get16(body, 2), textLength = get16(body, 6);
        if (8 + textLength > body.size())
            return failed(damaged);
        // Every cell of the table is written, empty ones too: they give the grid its size.
        cells.put(row, column, fromGb(body.substr(8, textLength)));
    }
    return failed(damaged);
}

SpreadsheetRead readXlsxSheetXml(std::string_view sheetXml, std::string_view sharedStringsXml,
                                 const std::vector<std::string>& cellFormats) {
    const std::vector<QString> shared = readSharedStrings(sharedStringsXml);
    SparseCells cells;
    QXmlStreamReader xml(QByteArray::fromRawData(sheetXml.data(), static_cast<qsizetype>(sheetXml.size())));
    // -1 means no row or cell has been seen yet, so a <row> or <c> without a reference becomes row
    // 0 or column 0.
    long row = -1, column = -1;
    bool inData = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"sheetData") {
                inData = true;
            } else if (inData && xml.name() == u"row") {
                bool ok = false;
                const long r = xml.attributes().value(QLatin1StringView("r")).toLong(&ok);
                // A row without a usable `r` follows the previous one, and each new row restarts
                // the column count.
                row = ok && r >= 1 ? r - 1 : row + 1;
                column = -1;
            } else if (inData && xml.name() == u"c") {
                const QXmlStreamAttributes attrs = xml.attributes();
                // A cell without a usable `r` sits right after the previous cell in the current
                // row.
                long r = row, c = column + 1;
                if (attrs.hasAttribute(QLatin1StringView("r")) &&
                    !parseCellReference(attrs.value(QLatin1StringView("r")), r, c)) {
                    r = row;
                    c = column + 1;
                }
                // Keeps a cell that comes before any <row> on row 0.
                row = std::max(r, 0L);
                column = c;
                const QStringView type = attrs.value(QLatin1StringView("t"));
                bool styled = false;
                // The style index picks the number format from `cellFormats`. A missing or
                // out-of-range index gives an empty format.
                const qulonglong style = attrs.value(QLatin1StringView("s")).toULongLong(&styled);
                const std::string_view format = styled && style < cellFormats.size()
                                                    ? std::string_view(cellFormats[style])
                                                    : std::string_view();
                const QString typeText = type.toString();
                QString value, inlineText;
                bool hasInline = false;
                // Reads the cell's <v> and inline text up to its end tag, so the outer loop goes
                // on after the cell.
                while (!xml.atEnd()) {
                    xml.readNext();
                    if (xml.isStartElement() && xml.name() == u"v") {
                        value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                    } else if (xml.isStartElement() && xml.name() == u"is") {
                        inlineText = readRunTexts(xml);
                        hasInline = true;
                    } else if (xml.isEndElement() && xml.name() == u"c") {
                        break;
                    }
                }
                std::string text;
                // The type decides the text. For "s" the value is an index into the shared
                // strings, and a bad index gives an empty cell. Inline text wins whenever an <is>
                // was seen, "b" becomes TRUE only for "1", and "str", "e" and "d" are taken as
                // written.
                if (typeText == u"s") {
                    bool ok = false;
                    const qulonglong index = value.trimmed().toULongLong(&ok);
                    if (ok && index < shared.size())
                        text = shared[index].toStdString();
                } else if (typeText == u"inlineStr" || hasInline) {
                    text = inlineText.toStdString();
                } else if (typeText == u"b") {
                    text = value.trimmed() == u"1" ? "TRUE" : "FALSE";
                } else if (typeText == u"str" || typeText == u"e" || typeText == u"d") {
                    text = value.toStdString();
                } else if (!value.isEmpty()) {
                    bool ok = false;
                    const double number = value.trimmed().toDouble(&ok);
                    text = ok ? formatNumberAs(number, format) : value.toStdString();
                }
                if (!text.empty())
                    cells.put(row, column, std::move(text));
            }
        } else if (xml.isEndElement() && xml.name() == u"sheetData") {
            inData = false;
        }
    }
    // A truncated document keeps the cells read so far; any other XML error fails the whole read.
    if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        return failed("表格文件已损坏：" + xml.errorString().toStdString());
    return finished(cells);
}

SpreadsheetRead readXlsxBytes(std::string_view bytes) {
    zip_error_t error;
    zip_error_init(&error);
    // The buffer is not copied (freep 0), so `bytes` must outlive `zip`.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        return failed("无法读取表格文件");
    }
    std::unique_ptr<zip_t, ZipCloser> zip(zip_open_from_source(source, ZIP_RDONLY, &error));
    zip_error_fini(&error);
    // When the open fails, the source still belongs to this code and is freed here. On success the
    // archive owns it and ZipCloser disposes of both.
    if (!zip) {
        zip_source_free(source);
        return failed("不是 xlsx 表格文件");
    }
    std::string workbook, rels, sheet, shared, styles;
    std::string sheetPath = "xl/worksheets/sheet1.xml", sharedPath = "xl/sharedStrings.xml",
                stylesPath = "xl/styles.xml";
    // Without the workbook or its relationships, the fixed part paths above are used.
    if (readZipEntry(zip.get(), "xl/workbook.xml", workbook) &&
        readZipEntry(zip.get(), "xl/_rels/workbook.xml.rels", rels)) {
        // The first <sheet> of the workbook is the first worksheet, whatever its file is called.
        const QString id = findAttribute(workbook, u"sheet", {}, {}, u"id");
        if (!id.isEmpty()) {
            const std::string target = partPath(findAttribute(rels, u"Relationship", u"Id", id, u"Target"));
            if (!target.empty())
                sheetPath = target;
        }
        const std::string strings =
            partPath(findAttribute(rels, u"Relationship", u"Type", {}, u"Target", u"/sharedStrings"));
        if (!strings.empty())
            sharedPath = strings;
        const std::string stylesTarget =
            partPath(findAttribute(rels, u"Relationship", u"Type", {}, u"Target", u"/styles"));
        if (!stylesTarget.empty())
            stylesPath = stylesTarget;
    }
    // Only the sheet is required; the shared strings and styles stay empty when their parts are
    // missing or unreadable.
    if (!readZipEntry(zip.get(), sheetPath, sheet))
        return failed("xlsx 表格文件中没有工作表");
    readZipEntry(zip.get(), sharedPath, shared); // a sheet without texts has none
    readZipEntry(zip.get(), stylesPath, styles); // nor one without formats
    return readXlsxSheetXml(sheet, shared, readXlsxCellFormats(styles));
}

SpreadsheetRead readCsvBytes(std::string_view bytes) {
    std::string text;
    // A UTF-8 byte-order mark is stripped without checking the rest. Otherwise valid UTF-8 is kept
    // as it is and anything else is converted from GB18030.
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
        text = std::string(bytes.substr(3));
    else if (validUtf8(bytes))
        text = std::string(bytes);
    else
        text = fromGb(bytes);

    SparseCells cells;
    long row = 0, column = 0;
    std::string field;
    bool quoted = false, fieldStarted = false;
    // Empty fields are not stored, but the column still moves on, so "a,,b" puts b in column 2.
    auto endField = [&] {
        if (!field.empty())
            cells.put(row, column, std::move(field));
        field.clear();
        fieldStarted = false;
        ++column;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Inside quotes, commas and line breaks are text and a doubled quote is one quote:
        // `"b""c"` reads as b"c.
        if (quoted) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        // A quote opens a quoted field only as the field's first character. Elsewhere it is kept
        // literally, and text after a closing quote is appended.
        if (c == '"' && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
        } else if (c == ',') {
            endField();
        } else if (c == '\r' || c == '\n') {
            endField();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            ++row;
            column = 0;
            // Reading stops at the row limit instead of scanning the rest of a huge file.
            if (row >= kSpreadsheetMaxRows)
                break;
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    // Ends the last field when the text has no final line break. After a final line break, this
    // adds nothing.
    endField();
    return finished(cells);
}

SpreadsheetRead readXlsFile(const fs::path& file) {
    std::string bytes;
    if (!readFile(file, bytes))
        return failed("无法读取表格文件：" + file.string());
    // The editor's own files are recognised by their first record and read directly; every other
    // .xls goes through FreeXL by path.
    if (bytes.size() >= 2 && get16(bytes, 0) == kBiffBof)
        return decodeSpreadsheetFile(bytes);

    const void* handle = nullptr;
    const int opened = freexl_open(file.c_str(), &handle);
    // Holds a reference to `handle`, so it sees the value freexl_open wrote and closes the handle
    // on every return below.
    struct Closer {
        const void*& h;
        ~Closer() {
            if (h)
                freexl_close(h);
        }
    } closer{handle};
    if (opened != FREEXL_OK)
        return failed("无法读取 xls 表格文件：" + file.filename().string());
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK)
        return failed("xls 表格文件中没有工作表");
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
        return failed("xls 表格文件中没有工作表");
    // The loop is capped at the table's limits, so a large sheet is cut rather than read whole.
    rows = std::min<unsigned>(rows, kSpreadsheetMaxRows);
    columns = static_cast<unsigned short>(std::min<unsigned>(columns, kSpreadsheetMaxColumns));
    SparseCells cells;
    for (unsigned r = 0; r < rows; ++r)
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            // A cell FreeXL cannot read is skipped, not treated as an error.
            if (freexl_get_cell_value(handle, r, c, &value) != FREEXL_OK)
                continue;
            std::string text;
            switch (value.type) {
            case FREEXL_CELL_INT:
                text = std::to_string(value.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                text = formatSpreadsheetNumber(value.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            // Dates and times arrive as FreeXL's text and are kept as that text.
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                if (value.value.text_value)
                    text = value.value.text_value;
                break;
            default:
                break;
            }
            if (!text.empty())
                cells.put(r, c, std::move(text));
        }
    return finished(cells);
}

SpreadsheetRead importSpreadsheet(const fs::path& file) {
    std::string ext = file.extension().string();
    // Lower-cased byte by byte, so ".XLSX" and ".Csv" match. Any other extension, or none, is
    // refused with a message.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".xls")
        return readXlsFile(file);
    std::string bytes;
    if (ext == ".xlsx" || ext == ".csv") {
        if (!readFile(file, bytes))
            return failed("无法读取表格文件：" + file.string());
        return ext == ".xlsx" ? readXlsxBytes(bytes) : readCsvBytes(bytes);
    }
    return failed("不支持的表格文件：" + file.filename().string());
}

} // namespace brixel
