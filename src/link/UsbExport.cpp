/*
 * Builds the card image of the project's current screen and writes it, together with the command
 * frames the user chose, as led.jm. The image is built first: reset, parameter blocks, then the
 * data image, whose gauge goes into the result. State fields are copied into a LedJmInput, and
 * frames are chosen from the brightness and on-off settings files below the home folder and the
 * corrected clock. buildLedJm packs everything, and writeFileAtomic stores the bytes;
 * result.outcome records Empty, WriteFailed or Written.
 */
#include "link/UsbExport.h"

#include "base/AtomicFile.h"
#include "base/IniFile.h"
#include "cardimage/ParamBlocks.h"
#include "link/LedJm.h"
#include "model/Project.h"

namespace brixel::link {
namespace fs = std::filesystem;

UsbExportResult exportLedJm(Project& project, const fs::path& target, const UsbExportChoice& choice,
                            const cardimage::EncodeContext& context) {
    AppState& state = project.state();
    UsbExportResult result;
    // sendBusy is held only while the image is built; it is cleared before the empty check, so the
    // early return never leaves it set.
    state.sendBusy = 1;
    // Zeroed first so the check below sees only what this build produced; a screen with no data
    // returns with outcome Empty and no file name.
    state.dataLength = 0;
    cardimage::resetCardImage(state);
    cardimage::buildParameterBlocks(project);
    result.gauge = cardimage::buildDataImageForCurrentScreen(project, context);
    state.sendBusy = 0;
    if (state.dataLength == 0)
        return result;

    const fs::path& home = project.home();
    LedJmInput input;
    input.screenNo = state.params.screenNo;
    input.programCount = state.programCount;
    input.paramBlocks = state.programParamBlocks;
    input.dataImage = state.dataImage;
    input.dataLength = state.dataLength;
    input.modelCode = state.params.modelCode();
    input.frames =
        chooseFrames(choice.flags, state.params, readBrightnessSettings(IniFile(brightnessFile(home))),
                     readOnOffTimes(IniFile(onOffFile(home))),
                     correctedClock(state.now(), choice.clockMinutes, choice.clockSeconds));
    const LedJmFile file = buildLedJm(input);

    std::error_code ec;
    // The error_code overload returns false on any error, so an unreadable or missing target is
    // taken as the file path itself.
    result.file = fs::is_directory(target, ec) ? target / kLedJmName : target;
    const WriteResult w = writeFileAtomic(
        result.file, std::string_view(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()));
    // On failure result.file still names the path attempted and bytes stays 0.
    if (!w) {
        result.outcome = UsbExportResult::Outcome::WriteFailed;
        result.error = w.error;
        return result;
    }
    result.outcome = UsbExportResult::Outcome::Written;
    result.bytes = file.bytes.size();
    return result;
}

} // namespace brixel::link
