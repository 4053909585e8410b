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
};

// A moment for exports whose content does not depend on the time.
inline QDateTime anyMoment() {
    return QDateTime(QDate(2026, 3, 10), QTime(9, 30, 15));
}

// Runs `brixelctl --home H export --screen N --out F --at T extra...`: clocks, dials, timers and
// the clock frame take the fixed local time `at`, the moment the reference is drawn at.
ExportRun runExport(const std::filesystem::path& home, int screenNo, const std::vector<std::string>& extra,
                    const QDateTime& at);

// Where an offset of a led.jm file lies, for messages: header, parameter block p byte b,
// checksum, padding or data image byte d.
std::string describeOffset(std::size_t offset, int programCount);

// Empty when equal; otherwise the first difference with both sides' bytes around it.
std::string firstDifference(const std::vector<std::uint8_t>& expected,
                            const std::vector<std::uint8_t>& actual, int programCount);

} // namespace brixel::xcheck
