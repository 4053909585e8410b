#pragma once
// The programme file "Led<n>jm.led": the tree of one screen and every record of its programmes,
// GB18030 text with one value per line.

#include "model/ScreenModel.h"

#include <QDateTime>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace brixel {

inline constexpr std::string_view kProgrammeMagic = "welcome to use LED屏显示系统！";
inline constexpr std::string_view kVersionWord = "软件版本";
inline constexpr std::string_view kVersionLine = "软件版本V2.2.5";
inline constexpr std::string_view kProgrammeFileError = "节目文件出错!";

// The file text (UTF-8, CR LF between lines, none after the last) of the programmes whose area
// counts are `areaCounts` (one entry per programme, 1..16 entries).
std::string buildProgrammeText(const ScreenModel& model, const std::vector<int>& areaCounts, QDate date);

// The same, encoded for the file.
std::string buildProgrammeFile(const ScreenModel& model, const std::vector<int>& areaCounts, QDate date);

struct ProgrammeFileContent {
    enum class Status {
        Ok,
        BadHeader, // line 1 or 2 is not ours
        BadCount,  // programme count outside 1..16, or an area count that is not 0..16
        Damaged,   // an empty line where a number must stand, or the file ends early
    };
    Status status = Status::Ok;
    int programCount = 0;
    std::vector<int> areaCounts;
    std::vector<std::vector<std::string>> areaNames;

    bool ok() const { return status == Status::Ok; }
};

struct ProgrammeReadOptions {
    bool checkHeader = true; // lines 1 and 2 must be ours ("打开"); the loaders of the tree skip them
    bool treeOnly = false;   // stop after the area names (the tree is built from lines 1 to 6)
    bool storeNames = true;  // also put the area names into the model
};

// Reads file bytes (GB18030). Records go into `model` at the positions they are stored at; a
// numeric line that is not a number leaves its field as it was. When the status is not Ok the
// model holds what was read before the fault.
ProgrammeFileContent readProgrammeFile(std::string_view bytes, ScreenModel& model,
                                       const ProgrammeReadOptions& options = {});

// Keeps the bytes of a damaged programme file beside it before the file is rewritten from what could
// be read: "<file>.bak", or, when that name is taken, "<file>.<yyyyMMdd-HHmmss>.bak" (with "-2",
// "-3" ... for several in one second). An earlier kept copy is never replaced; one holding the
// same bytes is named again instead of writing a second. Returns the copy's path, or the write
// error when no copy could be written.
struct KeptCopy {
    std::filesystem::path path;
    std::string error; // empty when `path` holds the bytes
};
KeptCopy keepDamagedCopy(const std::filesystem::path& file, std::string_view bytes, const QDateTime& now);

// The information text for a damaged programme file: "节目文件出错!" and a line naming the kept copy.
std::string damagedFileMessage(const KeptCopy& kept);

} // namespace brixel
