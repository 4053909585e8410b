#pragma once
// Where the project's files lie below the home folder.

#include <filesystem>
#include <string>

namespace brixel {

inline std::filesystem::path iniFolder(const std::filesystem::path& home) {
    return home / "ini";
}
inline std::filesystem::path settingsFile(const std::filesystem::path& home) {
    return home / "ini" / "setting.ini";
}
inline std::filesystem::path screenListFile(const std::filesystem::path& home) {
    return home / "ini" / "pslist.ini";
}

// "节目/Led" + n
inline std::filesystem::path screenFolder(const std::filesystem::path& home, int screenNo) {
    return home / "节目" / ("Led" + std::to_string(screenNo));
}
// "节目/Led" + n + "/Led" + n + "jm.led"
inline std::filesystem::path programmeFile(const std::filesystem::path& home, int screenNo) {
    return screenFolder(home, screenNo) / ("Led" + std::to_string(screenNo) + "jm.led");
}
// "节目/Led" + n + "/节目" + k
inline std::filesystem::path programmeFolder(const std::filesystem::path& home, int screenNo,
                                             int programPos) {
    return screenFolder(home, screenNo) / ("节目" + std::to_string(programPos));
}
// "节目/Led" + n + "/节目" + k + "/" + area name
inline std::filesystem::path areaFolder(const std::filesystem::path& home, int screenNo, int programPos,
                                        const std::string& areaName) {
    return programmeFolder(home, screenNo, programPos) / areaName;
}

} // namespace brixel
