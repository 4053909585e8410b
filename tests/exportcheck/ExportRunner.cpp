/*
 * Runs the command-line export inside this process and turns byte mismatches into readable
 * messages. runExport clears the output file, builds the argument list and calls runBrixelctl with
 * string streams, then reads back whatever file was written. firstDifference finds the first byte
 * where two files part, names its place in the file with describeOffset, and shows a window of
 * both sides through hexBytes.
 */
#include "exportcheck/ExportRunner.h"

#include "base/AtomicFile.h"
#include "cli/Commands.h"

#include <cstdio>
#include <sstream>

namespace brixel::xcheck {
namespace fs = std::filesystem;

namespace {

// Formats up to count bytes from `from` as "%02X " and stops at the vector's end, so a window that
// runs past the shorter file simply prints fewer bytes; three characters plus the terminator fit
// buf.
std::string hexBytes(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t count) {
    std::string s;
    char buf[4];
    for (std::size_t i = from; i < from + count && i < bytes.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%02X ", bytes[i]);
        s += buf;
    }
    return s;
}

} // namespace

ExportRun runExport(const fs::path& home, int screenNo, const std::vector<std::string>& extra,
                    const QDateTime& at) {
    const fs::path file = home / "out" / "led.jm";
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    // Removing any earlier file first means an empty run.bytes can only mean this run wrote
    // nothing; both filesystem errors are swallowed through ec.
    fs::remove(file, ec);
    std::vector<std::string> args = {"--home",
                                     home.string(),
                                     "export",
                                     "--screen",
                                     std::to_string(screenNo),
                                     "--out",
                                     file.string(),
                                     "--at",
                                     at.toString("yyyy-MM-dd HH:mm:ss").toStdString()};
    args.insert(args.end(), extra.begin(), extra.end());

    ExportRun run;
    std::ostringstream out, err;
    run.exitCode = runBrixelctl(args, out, err);
    run.out = out.str();
    run.err = err.str();
    std::string bytes;
    if (readFile(file, bytes))
        run.bytes.assign(bytes.begin(), bytes.end());
    return run;
}

std::string describeOffset(std::size_t offset, int programCount) {
    const std::size_t blocks = static_cast<std::size_t>(programCount) * kBlockSize;
    // The data image starts after the 512-byte header and after the blocks plus their two checksum
    // bytes, rounded up to a multiple of 512; e.g. if blocks + 2 is 1026, the padding runs to 1536
    // and data starts at 2048.
    const std::size_t dataStart = 512 + (blocks + 2 + 511) / 512 * 512;
    std::ostringstream s;
    if (offset < 512)
        s << "command header byte " << offset;
    else if (offset < 512 + blocks)
        s << "parameter block " << (offset - 512) / kBlockSize + 1 << " byte " << (offset - 512) % kBlockSize;
    else if (offset < 512 + blocks + 2)
        s << "checksum byte " << offset - 512 - blocks;
    else if (offset < dataStart)
        s << "padding byte " << offset - 512 - blocks - 2;
    else
        s << "data image byte " << offset - dataStart;
    return s.str();
}

std::string firstDifference(const std::vector<std::uint8_t>& expected,
                            const std::vector<std::uint8_t>& actual, int programCount) {
    std::size_t i = 0;
    while (i < expected.size() && i < actual.size() && expected[i] == actual[i])
        ++i;
    if (i == expected.size() && i == actual.size())
        return {};
    std::ostringstream s;
    s << "first difference at offset " << i << " (" << describeOffset(i, programCount)
      << "); lengths expected " << expected.size() << ", actual " << actual.size() << "\n";
    // The window starts eight bytes before the difference, or at 0 near the start, so the
    // differing byte is the ninth one shown.
    const std::size_t from = i >= 8 ? i - 8 : 0;
    s << "  expected from " << from << ": " << hexBytes(expected, from, 24) << "\n";
    s << "  actual   from " << from << ": " << hexBytes(actual, from, 24);
    return s.str();
}

} // namespace brixel::xcheck
