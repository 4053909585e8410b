#pragma once
// The removable drives a USB-disk card's file can be written to: mounted file systems whose block
// device is removable or sits on a USB bus, listed by mount point with their free and total space.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace brixel::link {

struct RemovableDrive {
    std::string mountPoint;      // "/media/ann/KINGSTON"
    std::string device;          // "/dev/sdb1", as the mount table names it
    std::uint64_t freeBytes = 0; // available to this user
    std::uint64_t totalBytes = 0;
    bool operator==(const RemovableDrive&) const = default;
};

// Where the mount table and the block devices are read (a fake tree in tests).
struct DriveRoots {
    std::filesystem::path mountInfo = "/proc/self/mountinfo";
    std::filesystem::path sysBlock = "/sys/block";
};

// The mounted removable volumes in mount-table order. A volume mounted twice is listed once, at
// its first mount point; bind mounts of a folder inside a volume are not listed.
std::vector<RemovableDrive> findRemovableDrives(const DriveRoots& roots = {});

// Any folder as a target, with the space of the volume it lies on; nullopt when it cannot be read.
std::optional<RemovableDrive> folderAsDrive(const std::filesystem::path& folder);

// One line of the mount table: its device numbers, the folder of the volume it shows, where it is
// mounted, and the mount source. Escaped blanks ("\040") are decoded. False for a malformed line.
struct MountEntry {
    std::string majorMinor; // "8:17"
    std::string root;       // "/" for a whole volume
    std::string mountPoint;
    std::string fsType;
    std::string source; // "/dev/sdb1"
};
bool parseMountInfoLine(const std::string& line, MountEntry& entry);

// "剩余空间: 1.50 GB， 总空间: 7.45 GB".
std::string driveSpaceText(const RemovableDrive& drive);

} // namespace brixel::link
