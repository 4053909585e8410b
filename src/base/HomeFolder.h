#pragma once
// The home folder holds everything the program keeps ("ini", "节目", "pic", "pic2", "help").

#include <filesystem>
#include <optional>

namespace brixel {

// `--home DIR` when given; else the executable's folder when it is writable and not an installed
// <prefix>/bin; else ${XDG_DATA_HOME:-~/.local/share}/brixel. The folder is created when missing.
std::filesystem::path resolveHomeFolder(const std::optional<std::filesystem::path>& option,
                                        const std::filesystem::path& executableDir);

// The folder of the running executable (from /proc/self/exe).
std::filesystem::path executableFolder();

} // namespace brixel
