/*
 * Chooses the program's home folder in a fixed order: the given option, made absolute when
 * possible; else the executable's folder when it is writable and not an installed bin folder; else
 * $XDG_DATA_HOME/brixel; else $HOME/.local/share/brixel. The chosen folder is then created.
 * executableFolder reads the /proc/self/exe link and yields an empty path when it cannot, which
 * skips the executable-folder case.
 */
#include "base/HomeFolder.h"

#include <cstdlib>
#include <unistd.h>

namespace brixel {
namespace fs = std::filesystem;

namespace {
// An installed program (<prefix>/bin beside <prefix>/share/applications) never keeps its data in
// bin/, even when it could write there (as root).
bool isInstalledLayout(const fs::path& executableDir) {
    // With an error_code, a failing exists check reads as false instead of throwing.
    std::error_code ec;
    return executableDir.filename() == "bin" &&
           fs::exists(executableDir.parent_path() / "share/applications/org.brixel.Brixel.desktop", ec);
}
} // namespace

fs::path resolveHomeFolder(const std::optional<fs::path>& option, const fs::path& executableDir) {
    std::error_code ec;
    fs::path home;
    if (option) {
        home = fs::absolute(*option, ec);
        // If the path cannot be made absolute, the option is used exactly as given.
        if (ec)
            home = *option;
    } else if (!executableDir.empty() && ::access(executableDir.c_str(), W_OK) == 0 &&
               !isInstalledLayout(executableDir)) {
        home = executableDir;
    } else {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        if (xdg && *xdg) {
            home = fs::path(xdg) / "brixel";
        } else {
            const char* user = std::getenv("HOME");
            // With HOME unset or empty, the folder is relative to the current directory.
            home = fs::path(user && *user ? user : ".") / ".local/share/brixel";
        }
    }
    // Any error here is ignored; the path is returned even when the folder could not be created.
    fs::create_directories(home, ec);
    return home;
}

fs::path executableFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    return exe.parent_path();
}

} // namespace brixel
