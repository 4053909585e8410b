/*
 * Writes and reads the programme file as one value or text per line. The order is three header
 * lines, the programme count, one area count per programme, the area names, every byte of each
 * area and font record, each programme's header block, and finally each area's text.
 * buildProgrammeText and readProgrammeFile walk these sections in the same order, so a change to
 * one must be matched in the other. Reading goes through LineReader, which hands out lines in
 * sequence and reports the end of the lines. keepDamagedCopy and damagedFileMessage serve the
 * caller when a read fails before the file is rewritten.
 */
#include "model/ProgrammeFile.h"

#include "base/AtomicFile.h"
#include "base/Gb18030.h"
#include "base/Text.h"
#include "model/Tables.h"

namespace brixel {
namespace {

void addLine(std::string& out, std::string_view line) {
    // The separator goes before every line but the first, so the text never ends with CR LF.
    if (!out.empty())
        out += "\r\n";
    out += line;
}

// A text stored on one line must not carry line breaks, or the file would not read back.
std::string oneLine(const std::string& text) {
    std::string s = text;
    for (char& c : s)
        if (c == '\r' || c == '\n')
            c = ' ';
    return s;
}

// Holds the split lines and a cursor; every read consumes exactly one line, which keeps the
// sections aligned.
class LineReader {
public:
    explicit LineReader(std::vector<std::string> lines) : lines_(std::move(lines)) {}

    bool next(std::string& line) {
        if (pos_ >= lines_.size())
            return false;
        line = lines_[pos_++];
        return true;
    }

    // A numeric line. Returns false (damaged) at the end of the file or on an empty line; a line
    // that is not a number leaves `value` as it was.
    bool number(unsigned long& value) {
        std::string line;
        if (!next(line) || trim(line).empty())
            return false;
        // The result of parseDecimal is not checked, so a non-numeric line still counts as read
        // and the reader stays on its line count.
        parseDecimal(line, value);
        return true;
    }

    bool byte(std::uint8_t& value) {
        // Starts from the field's current value so a non-numeric line keeps it. Only the low 8
        // bits are stored, so 300 becomes 44.
        unsigned long v = value;
        if (!number(v))
            return false;
        value = static_cast<std::uint8_t>(v & 0xFF);
        return true;
    }

private:
    std::vector<std::string> lines_;
    std::size_t pos_ = 0;
};

} // namespace

std::string buildProgrammeText(const ScreenModel& m, const std::vector<int>& counts, QDate date) {
    std::string out;
    addLine(out, kProgrammeMagic);
    addLine(out, kVersionLine);
    // The date line uses unpadded parts, such as "2024.3.5"; the reader skips this line without
    // checking it.
    addLine(out, std::to_string(date.year()) + "." + std::to_string(date.month()) + "." +
                     std::to_string(date.day()));
    const int N = static_cast<int>(counts.size());
    addLine(out, std::to_string(N));
    for (int c : counts)
        addLine(out, std::to_string(c));
    for (int p = 1; p <= N; ++p)
        for (int a = 1; a <= counts[p - 1]; ++a)
            addLine(out, m.name(p, a));
    for (int p = 1; p <= N; ++p)
        for (int a = 1; a <= counts[p - 1]; ++a)
            for (std::uint8_t v : m.area(p, a).b)
                addLine(out, std::to_string(v));
    for (int p = 1; p <= N; ++p)
        for (int a = 1; a <= counts[p - 1]; ++a)
            for (std::uint8_t v : m.font(p, a).b)
                addLine(out, std::to_string(v));
    // Each programme block holds 16 bytes per area plus 16 for the header, so a programme with 3
    // areas writes 64 values.
    for (int p = 1; p <= N; ++p)
        for (int i = 0; i < 16 * (counts[p - 1] + 1); ++i)
            addLine(out, std::to_string(m.program(p).byteAt(i)));
    for (int p = 1; p <= N; ++p)
        for (int a = 1; a <= counts[p - 1]; ++a) {
            // Text areas write their line count followed by the lines. Every other type writes a
            // count of 1 and its text flattened by oneLine, so the reader's count always matches.
            if (areaTypeOf(m.name(p, a)) == AreaType::Text) {
                std::vector<std::string> lines = splitLines(m.text(p, a));
                addLine(out, std::to_string(lines.size()));
                for (const std::string& l : lines)
                    addLine(out, l);
            } else {
                addLine(out, "1");
                addLine(out, oneLine(m.text(p, a)));
            }
        }
    return out;
}

std::string buildProgrammeFile(const ScreenModel& model, const std::vector<int>& counts, QDate date) {
    return toGb(buildProgrammeText(model, counts, date));
}

ProgrammeFileContent readProgrammeFile(std::string_view bytes, ScreenModel& m,
                                       const ProgrammeReadOptions& options) {
    using Status = ProgrammeFileContent::Status;
    ProgrammeFileContent content;
    LineReader in(splitSeparated(fromGb(bytes)));
    // fail stores the status and returns the content gathered so far; the model keeps whatever was
    // read before the fault.
    auto fail = [&](Status s) {
        content.status = s;
        return content;
    };

    std::string line;
    if (!in.next(line) || (options.checkHeader && line != kProgrammeMagic))
        return fail(Status::BadHeader);
    if (!in.next(line) || (options.checkHeader && line.find(kVersionWord) == std::string::npos))
        return fail(Status::BadHeader);
    if (!in.next(line))
        return fail(Status::BadHeader);

    // Starts at 0, so a non-numeric count line fails the n < 1 check and gives BadCount.
    unsigned long n = 0;
    if (!in.number(n) || n < 1 || n > kMaxPrograms)
        return fail(Status::BadCount);
    const int N = static_cast<int>(n);
    content.programCount = N;

    for (int p = 0; p < N; ++p) {
        // Starts at 1000, so a non-numeric area count stays above kMaxAreas and gives BadCount
        // instead of being taken as a count.
        unsigned long c = 1000;
        if (!in.number(c) || c > kMaxAreas)
            return fail(Status::BadCount);
        content.areaCounts.push_back(static_cast<int>(c));
    }
    for (int p = 1; p <= N; ++p) {
        content.areaNames.emplace_back();
        for (int a = 1; a <= content.areaCounts[p - 1]; ++a) {
            if (!in.next(line))
                return fail(Status::Damaged);
            content.areaNames.back().push_back(line);
        }
    }
    // Returns before the model is touched, which lets the tree be built from a scratch model.
    if (options.treeOnly)
        return content;

    if (options.storeNames)
        for (int p = 1; p <= N; ++p)
            for (int a = 1; a <= content.areaCounts[p - 1]; ++a)
                m.name(p, a) = content.areaNames[p - 1][a - 1];

    for (int p = 1; p <= N; ++p)
        for (int a = 1; a <= content.areaCounts[p - 1]; ++a)
            for (std::uint8_t& v : m.area(p, a).b)
                if (!in.byte(v))
                    return fail(Status::Damaged);
    for (int p = 1; p <= N; ++p)
        for (int a = 1; a <= content.areaCounts[p - 1]; ++a)
            for (std::uint8_t& v : m.font(p, a).b)
                if (!in.byte(v))
                    return fail(Status::Damaged);
    for (int p = 1; p <= N; ++p)
        for (int i = 0; i < 16 * (content.areaCounts[p - 1] + 1); ++i) {
            // Program bytes go through byteAt and setByte, so a non-numeric line keeps the
            // existing byte.
            std::uint8_t v = m.program(p).byteAt(i);
            if (!in.byte(v))
                return fail(Status::Damaged);
            m.program(p).setByte(i, v);
        }
    for (int p = 1; p <= N; ++p)
        for (int a = 1; a <= content.areaCounts[p - 1]; ++a) {
            if (!in.next(line))
                return fail(Status::Damaged);
            unsigned long count = 0;
            // A line that is not a count is consumed and this area is skipped; the next line is
            // read as the next area's count.
            if (!parseDecimal(line, count))
                continue; // not a count: the text stays as it was
            std::vector<std::string> lines;
            for (unsigned long i = 0; i < count; ++i) {
                if (!in.next(line))
                    return fail(Status::Damaged);
                lines.push_back(line);
            }
            m.text(p, a) = joinLines(lines);
        }
    return content;
}

KeptCopy keepDamagedCopy(const std::filesystem::path& file, std::string_view bytes, const QDateTime& now) {
    namespace fs = std::filesystem;
    const std::string base = file.string();
    auto holdsSameBytes = [&](const fs::path& p) {
        std::string old;
        return readFile(p, old) && old == bytes;
    };
    // The candidates in order are ".bak", the stamped name, then the stamped name with -2..-99,
    // which makes 100 names.
    std::vector<fs::path> names{fs::path(base + ".bak")};
    const std::string stamp = now.toString(QStringLiteral("yyyyMMdd-HHmmss")).toStdString();
    names.emplace_back(base + "." + stamp + ".bak");
    for (int k = 2; k <= 99; ++k)
        names.emplace_back(base + "." + stamp + "-" + std::to_string(k) + ".bak");
    std::error_code ec;
    for (const fs::path& name : names) {
        // is_symlink also catches a dangling link, for which exists, following the link, reports
        // false. A taken name is only reused when it already holds these bytes; otherwise the next
        // name is tried.
        if (fs::exists(name, ec) || fs::is_symlink(name, ec)) {
            if (holdsSameBytes(name))
                return {name, {}};
            continue; // an earlier copy: never replaced
        }
        WriteResult w = writeFileAtomic(name, bytes);
        if (!w.ok)
            return {name, w.error};
        return {name, {}};
    }
    // Reached only when all 100 names are taken with different contents.
    return {{}, "too many kept copies: " + base};
}

std::string damagedFileMessage(const KeptCopy& kept) {
    std::string text(kProgrammeFileError);
    // An empty error means the copy exists at kept.path, so the path is named; otherwise the error
    // text is shown.
    if (kept.error.empty())
        text += "\n出错的文件已保留为：" + kept.path.string();
    else
        text += "\n出错的文件未能保留（" + kept.error + "）";
    return text;
}

} // namespace brixel
