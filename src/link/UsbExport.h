#pragma once
// The USB-disk export as one step: the card image of the current screen, the command frames the
// user chose, and led.jm written into the chosen folder without ever leaving half a file.

#include "cardimage/DataImage.h"
#include "link/ControlSettings.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace brixel {
class Project;
}

namespace brixel::link {

struct UsbExportChoice {
    UsbSettingFlags flags;
    int clockMinutes = 0; // correction of the clock frame, each -59..59
    int clockSeconds = 0;
};

struct UsbExportResult {
    enum class Outcome { Written, Empty, WriteFailed };
    Outcome outcome = Outcome::Empty;
    cardimage::MemoryGauge gauge;
    std::filesystem::path file; // the file written (or that could not be written)
    std::size_t bytes = 0;
    std::string error; // why the write failed
};

// Builds the card image of the project's current screen (SendBusy set meanwhile) and writes led.jm:
// into `target` when it is a folder, else to `target` itself. Frames come from `choice`, the
// settings files below the home folder and the state's local time. The data length is cut to the
// model's limit; the gauge says what was cut.
UsbExportResult exportLedJm(Project& project, const std::filesystem::path& target,
                            const UsbExportChoice& choice, const cardimage::EncodeContext& context);

} // namespace brixel::link
