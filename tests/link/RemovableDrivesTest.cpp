/*
 * Tests removable-drive discovery against a fake sysfs block tree and a fake mountinfo file under
 * a temporary root. disk builds a device folder with its removable flag, device numbers and
 * partitions and links it from sys/block; mount appends one mountinfo line and creates a real
 * folder as the mount point so sizes can be read; drives writes the collected table and calls
 * findRemovableDrives. Results are compared as "mountPoint=device" strings. The last tests also
 * parse single mountinfo lines directly and check the free and total space text of a drive.
 */
#include "link/RemovableDrives.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace brixel::link {
namespace {
namespace fs = std::filesystem;

// A fake /sys with devices below sys/devices and /sys/block links to them, a fake mount table,
// and real folders as mount points so that the sizes can be read.
class RemovableDrivesTest : public ::testing::Test {
protected:
    // Only sys/block is made here; the mountinfo file is written anew by drives() on each call.
    void SetUp() override {
        roots.sysBlock = root / "sys/block";
        roots.mountInfo = root / "mountinfo";
        fs::create_directories(roots.sysBlock);
    }
    // A disk under `bus` (a path below sys/devices) with its partitions numbered from minor + 1.
    void disk(const std::string& name, const std::string& bus, bool removable, int major, int minor,
              int partitions) {
        // In the first test sdb has removable 0 and is still expected, its bus path lying below a
        // usb controller, while the ATA and NVMe disks are not.
        const fs::path dir = root / "sys/devices" / bus / "block" / name;
        fs::create_directories(dir);
        std::ofstream(dir / "removable") << (removable ? "1\n" : "0\n");
        // Numbers are written as major:minor; partition k gets minor + k, so sdb at 8:16 has sdb1
        // at 8:17, the numbers the mounts use.
        std::ofstream(dir / "dev") << major << ':' << minor << '\n';
        for (int k = 1; k <= partitions; ++k) {
            const fs::path part = dir / (name + std::to_string(k));
            fs::create_directories(part);
            std::ofstream(part / "dev") << major << ':' << minor + k << '\n';
            std::ofstream(part / "partition") << k << '\n';
        }
        // sys/block/<name> is a directory link to the device folder, as in real sysfs.
        fs::create_directory_symlink(dir, roots.sysBlock / name);
    }
    // A mount of `source` (numbers `mm`) at a fresh folder `point` under the test root.
    std::string mount(const std::string& mm, const std::string& source, const std::string& point,
                      const std::string& volumeRoot = "/") {
        const fs::path at = root / "media" / point;
        fs::create_directories(at);
        std::string escaped;
        // Mountinfo escapes a blank as the octal sequence \040; only blanks are escaped here, so
        // "KINGSTON 8G" is written as "KINGSTON\0408G".
        for (char c : at.string())
            escaped += c == ' ' ? std::string("\\040") : std::string(1, c);
        ++id;
        // Fields: mount id, parent id 1, major:minor, root inside the volume, mount point,
        // options, the optional field shared:<id>, the " - " separator, type vfat, source and
        // super options. id starts at 20, so the first line gets 21.
        table << id << " 1 " << mm << ' ' << volumeRoot << ' ' << escaped << " rw,nosuid shared:" << id
              << " - vfat " << source << " rw\n";
        return at.string();
    }
    std::vector<RemovableDrive> drives() {
        // The whole table is written each time, so lines added by earlier mount calls stay in the
        // file.
        std::ofstream(roots.mountInfo) << table.str();
        return findRemovableDrives(roots);
    }
    static std::vector<std::string> points(const std::vector<RemovableDrive>& ds) {
        std::vector<std::string> v;
        for (const RemovableDrive& d : ds)
            v.push_back(d.mountPoint + "=" + d.device);
        return v;
    }

    test::TempDir root;
    DriveRoots roots;
    std::ostringstream table;
    int id = 20;
};

TEST_F(RemovableDrivesTest, RemovableAndUsbVolumesAreListedOthersAreNot) {
    // sda is an ATA disk with removable 0, so its mounted partition "system" must not be listed.
    disk("sda", "pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0", false, 8, 0, 2);
    disk("sdb", "pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0", false, 8, 16, 1);
    // sdc is removable with no partitions; it is mounted as the whole device at 8:32.
    disk("sdc", "platform/card-reader/host7/target7:0:0/7:0:0:0", true, 8, 32, 0);
    disk("nvme0n1", "pci0000:00/0000:00:1d.0/nvme/nvme0", false, 259, 0, 1);
    mount("8:1", "/dev/sda1", "system");
    const std::string stick = mount("8:17", "/dev/sdb1", "KINGSTON 8G"); // a blank in the label
    const std::string card = mount("8:32", "/dev/sdc", "card");          // no partition table
    mount("259:1", "/dev/nvme0n1p1", "home");
    // tmpfs at 0:45 matches no block device under sys/block.
    mount("0:45", "tmpfs", "run");
    EXPECT_EQ(points(drives()), (std::vector<std::string>{stick + "=/dev/sdb1", card + "=/dev/sdc"}));
}

TEST_F(RemovableDrivesTest, AVolumeIsListedOnceAndBindMountsOfItsFoldersNotAtAll) {
    disk("sdb", "pci0000:00/usb1/1-2/host3/target3:0:0/3:0:0:0", true, 8, 16, 1);
    const std::string first = mount("8:17", "/dev/sdb1", "stick");
    // A second mount of the same numbers and root is dropped, and "photos" has root /DCIM, a bind
    // mount of a folder, so only the first line counts.
    mount("8:17", "/dev/sdb1", "again");
    mount("8:17", "/dev/sdb1", "photos", "/DCIM");
    EXPECT_EQ(points(drives()), (std::vector<std::string>{first + "=/dev/sdb1"}));
}

TEST_F(RemovableDrivesTest, ASourceNamedLikeAPartitionCountsWhenTheNumbersDiffer) {
    // Some file systems (btrfs) report anonymous device numbers; the source still names the device.
    disk("sdb", "pci0000:00/usb1/1-2/host3/target3:0:0/3:0:0:0", false, 8, 16, 1);
    // The numbers 0:52 match no device under sys/block; only the source /dev/sdb1 ties this mount
    // to partition sdb1.
    const std::string at = mount("0:52", "/dev/sdb1", "btrfs");
    const auto found = drives();
    ASSERT_EQ(points(found), (std::vector<std::string>{at + "=/dev/sdb1"}));
    // The sizes come from the real folder created by mount.
    EXPECT_GT(found[0].totalBytes, 0u);
    EXPECT_LE(found[0].freeBytes, found[0].totalBytes);
}

TEST_F(RemovableDrivesTest, MissingOrDamagedSourcesGiveNoDrives) {
    EXPECT_TRUE(drives().empty()); // no block devices, no mount table
    disk("sdb", "usb1/1-1", true, 8, 16, 1);
    // The first line has too few fields; the second ends after the mount point with no options and
    // no separator.
    table << "garbage without fields\n"
          << "1 2 8:17 / \n";
    EXPECT_TRUE(drives().empty());
    MountEntry e;
    // After the separator the fields stop at the type with no source, so the line is refused.
    EXPECT_FALSE(parseMountInfoLine("36 35 98:0 /mnt1 /mnt/parent rw - ext3", e));
    // \040 decodes to a blank and \134 to a backslash; the source is the field after the type.
    ASSERT_TRUE(parseMountInfoLine("36 35 98:0 / /media/a\\040b\\134c rw master:1 - ext3 /dev/root rw", e));
    EXPECT_EQ(e.mountPoint, "/media/a b\\c");
    EXPECT_EQ(e.source, "/dev/root");
    EXPECT_EQ(e.majorMinor, "98:0");
}

TEST(DriveSpaceText, TwoDecimalsOfGibibytes) {
    RemovableDrive d;
    // 1610612736 is 1.5 × 1073741824; 8000000000 / 1073741824 is about 7.4506, shown as 7.45.
    d.freeBytes = 1610612736ull;  // 1.5 GiB
    d.totalBytes = 8000000000ull; // 7.45 GiB
    // The figures are gibibytes with two decimals, though the text labels them GB.
    EXPECT_EQ(driveSpaceText(d), "剩余空间: 1.50 GB， 总空间: 7.45 GB");
}

} // namespace
} // namespace brixel::link
