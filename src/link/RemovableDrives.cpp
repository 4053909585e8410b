/*
 * Finds the mounted removable volumes in two passes. The first collects, from the sysfs block
 * tree, the device numbers and kernel names of every disk marked removable or reached through a
 * USB node, together with its partitions. The second walks the mount table line by line. A mount
 * is kept when it shows a volume's root, its major:minor or /dev source name is among those
 * collected, it has not been seen before, and statvfs can read its mount point, which also
 * supplies the free and total space.
 */
#include "link/RemovableDrives.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace brixel::link {
namespace fs = std::filesystem;

namespace {

std::string firstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    // Trailing carriage returns and blanks are cut so that sysfs values compare equal to plain
    // text such as "1".
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line;
}

// The kernel writes blanks, tabs, new lines and backslashes in mount points as \ooo.
std::string unescapeOctal(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A backslash followed by three octal digits becomes one character, so "a\040b" gives "a
        // b"; any other backslash is copied as it is.
        if (s[i] == '\\' && i + 3 < s.size()) {
            const std::string digits = s.substr(i + 1, 3);
            if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; })) {
                out += static_cast<char>(std::stoi(digits, nullptr, 8));
                i += 3;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// A block device sits on a USB bus when its sysfs path runs through a "usb<n>" node.
bool onUsbBus(const fs::path& blockEntry) {
    std::error_code ec;
    const fs::path real = fs::canonical(blockEntry, ec);
    if (ec)
        return false;
    // Each component of the resolved path is checked, so a node such as usb1 anywhere along the
    // way counts.
    for (const fs::path& part : real)
        if (part.string().rfind("usb", 0) == 0)
            return true;
    return false;
}

// Device numbers and kernel names of every removable disk and its partitions.
struct RemovableDevices {
    std::set<std::string> numbers; // "8:17"
    std::set<std::string> names;   // "sdb1"
};

RemovableDevices removableDevices(const fs::path& sysBlock) {
    RemovableDevices found;
    std::error_code ec;
    for (const fs::directory_entry& disk : fs::directory_iterator(sysBlock, ec)) {
        const fs::path dir = disk.path();
        if (firstLine(dir / "removable") != "1" && !onUsbBus(dir))
            continue;
        auto add = [&](const fs::path& node) {
            const std::string number = firstLine(node / "dev");
            if (!number.empty())
                found.numbers.insert(number);
            found.names.insert(node.filename().string());
        };
        // The disk itself is added as well as each child directory holding a partition file, so a
        // volume mounted from sdb or from sdb1 both match.
        add(dir);
        std::error_code sub;
        for (const fs::directory_entry& part : fs::directory_iterator(dir, sub))
            if (fs::exists(part.path() / "partition", sub))
                add(part.path());
    }
    return found;
}

} // namespace

bool parseMountInfoLine(const std::string& line, MountEntry& entry) {
    std::istringstream in(line);
    std::vector<std::string> fields;
    for (std::string f; in >> f;)
        fields.push_back(f);
    // id, parent, major:minor, root, mount point, options, optional fields..., "-", type, source
    const auto dash = std::find(fields.begin(), fields.end(), "-");
    // At least six fields must precede the dash and two must follow it, so the type and source
    // read below always exist.
    if (fields.size() < 6 || dash == fields.end() || dash - fields.begin() < 6 || fields.end() - dash < 3)
        return false;
    entry.majorMinor = fields[2];
    entry.root = unescapeOctal(fields[3]);
    entry.mountPoint = unescapeOctal(fields[4]);
    entry.fsType = *(dash + 1);
    entry.source = unescapeOctal(*(dash + 2));
    return true;
}

std::vector<RemovableDrive> findRemovableDrives(const DriveRoots& roots) {
    const RemovableDevices removable = removableDevices(roots.sysBlock);
    std::vector<RemovableDrive> drives;
    // With no removable device at all, the mount table is not read.
    if (removable.numbers.empty() && removable.names.empty())
        return drives;
    std::ifstream in(roots.mountInfo);
    std::set<std::string> seen;
    for (std::string line; std::getline(in, line);) {
        MountEntry m;
        // A root other than / means a folder inside a volume (a bind mount), which is skipped.
        if (!parseMountInfoLine(line, m) || m.root != "/")
            continue;
        const std::string name =
            m.source.rfind("/dev/", 0) == 0 ? fs::path(m.source).filename().string() : "";
        if (!removable.numbers.count(m.majorMinor) && !(name.size() && removable.names.count(name)))
            continue;
        // The key joins device numbers and source, so a second mount of the same volume is dropped
        // and the first mount point stays.
        if (!seen.insert(m.majorMinor + " " + m.source).second)
            continue;
        std::optional<RemovableDrive> d = folderAsDrive(m.mountPoint);
        if (!d)
            continue; // not reachable by this user: nothing could be written there
        d->device = m.source;
        drives.push_back(std::move(*d));
    }
    return drives;
}

std::optional<RemovableDrive> folderAsDrive(const fs::path& folder) {
    struct statvfs vfs {};
    if (::statvfs(folder.c_str(), &vfs) != 0)
        return std::nullopt;
    RemovableDrive d;
    d.mountPoint = folder.string();
    // f_bavail counts the blocks free to unprivileged users, so freeBytes can be lower than the
    // free blocks on disk.
    d.freeBytes = static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize;
    d.totalBytes = static_cast<std::uint64_t>(vfs.f_blocks) * vfs.f_frsize;
    return d;
}

std::string driveSpaceText(const RemovableDrive& drive) {
    constexpr double kGiB = 1024.0 * 1024.0 * 1024.0;
    char text[128];
    std::snprintf(text, sizeof text, "剩余空间: %.2f GB， 总空间: %.2f GB",
                  static_cast<double>(drive.freeBytes) / kGiB, static_cast<double>(drive.totalBytes) / kGiB);
    return text;
}

} // namespace brixel::link
