#pragma once
// Runs `brixelctl export` in this process and compares the file it wrote with the reference.

#include "exportcheck/ReferenceImage.h"
#include "exportcheck/ReferenceLedJm.h"

#include <QDateTime>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace brixel::xcheck {

struct ExportRun {
    int exitCode = -1;
    std::string out, err;
    std::vector<std::uint8_t> bytes; // the file written; empty when there is none
    QDateTime before, after;         // the clock just before and just after the run

    // Moments inside each whole second the run touched, for drawing the reference at.
    std::vector<QDateTime> seconds() const;
};

// Runs `brixelctl --home H export --screen N --out F extra...`. Clocks, dials, timers and the clock
// frame read the time while the export runs; with `earlyInSecond` the run starts in the first
// third of a second, so that a short run stays inside it and the reference can be drawn at that
// second.
ExportRun runExport(const std::filesystem::path& home, int screenNo, const std::vector<std::string>& extra,
                    bool earlyInSecond);

// Where an offset of a led.jm file lies, for messages: header, parameter block p byte b,
// checksum, padding or data image byte d.
std::string describeOffset(std::size_t offset, int programCount);

// Empty when equal; otherwise the first difference with both sides' bytes around it.
std::string firstDifference(const std::vector<std::uint8_t>& expected,
                            const std::vector<std::uint8_t>& actual, int programCount);

} // namespace brixel::xcheck
