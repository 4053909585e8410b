/*
 * Tests port discovery against a fake tree in a temporary folder: a sysfs tty folder, a by-id link
 * folder and a dev folder, plus a separate home folder passed to discoverPorts. Each test builds
 * tty entries and by-id links with the fixture helpers, calls discoverPorts and compares the
 * result as "COMn=device-basename" strings. The tests expect built-in UARTs, USB adapters and
 * entries of a ports file in the home folder to get COM names, and an adapter to keep its number
 * when discoverPorts is called again with the same home folder.
 */
#include "link/PortDiscovery.h"
#include "base/IniFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace brixel {
namespace {
namespace fs = std::filesystem;

class PortDiscoveryTest : public ::testing::Test {
protected:
    // Every root lies below the temporary root, so the roots handed to discoverPorts name only
    // folders this fixture creates.
    void SetUp() override {
        roots.sysClassTty = root / "sys";
        roots.serialById = root / "by-id";
        roots.dev = root / "dev";
        fs::create_directories(roots.sysClassTty);
        fs::create_directories(roots.serialById);
        fs::create_directories(roots.dev);
    }
    // A tty entry; `type` is the UART type file of ttyS entries (empty: none).
    void tty(const std::string& name, bool device, const std::string& type = "") {
        // The entry folder alone makes a tty; the "device" subfolder is added only when `device`
        // is true, which the virtual terminal tty1 lacks.
        fs::create_directories(roots.sysClassTty / name);
        if (device)
            fs::create_directories(roots.sysClassTty / name / "device");
        if (!type.empty())
            std::ofstream(roots.sysClassTty / name / "type") << type << "\n";
        // An empty file under dev gives each tty a device path that by-id links and deviceOfPort
        // can name.
        std::ofstream(roots.dev / name) << "";
    }
    void byId(const std::string& id, const std::string& target) {
        // The link points at the dev entry of `target`, so the id name can be matched to that
        // device.
        fs::create_symlink(roots.dev / target, roots.serialById / id);
    }
    std::vector<std::string> names(const std::vector<SerialPort>& ports) {
        std::vector<std::string> v;
        for (const SerialPort& p : ports)
            v.push_back(p.comName + "=" + p.device.substr(p.device.rfind('/') + 1));
        return v;
    }

    test::TempDir root;
    test::TempDir home;
    PortRoots roots;
};

TEST_F(PortDiscoveryTest, BuiltInPortsAndAdaptersGetComNames) {
    tty("ttyS0", true, "4");
    tty("ttyS1", true, "0"); // no UART behind it
    tty("tty1", false);      // a virtual terminal
    tty("ttyUSB0", true);
    tty("ttyACM0", true);
    byId("usb-FTDI_A1", "ttyUSB0");
    const auto ports = discoverPorts(home.path(), roots);
    // ttyS0 with UART type 4 becomes COM1, while ttyS1 (type 0) and tty1 (no device folder) are
    // left out; the adapters get COM5 and COM6, ttyACM0 first.
    EXPECT_EQ(names(ports), (std::vector<std::string>{"COM1=ttyS0", "COM5=ttyACM0", "COM6=ttyUSB0"}));
    // The by-id link name becomes the adapter's friendly label, followed by its COM name.
    EXPECT_EQ(ports[2].friendly, "usb-FTDI_A1 (COM6)");
    EXPECT_EQ(deviceOfPort(ports, "COM1"), (roots.dev / "ttyS0").string());
    // A COM name that no port has yields an empty string.
    EXPECT_EQ(deviceOfPort(ports, "COM9"), "");
}

TEST_F(PortDiscoveryTest, AnAdapterKeepsItsNumber) {
    tty("ttyUSB0", true);
    byId("usb-FTDI_A1", "ttyUSB0");
    EXPECT_EQ(names(discoverPorts(home.path(), roots)), (std::vector<std::string>{"COM5=ttyUSB0"}));
    // Another adapter comes first in name order next time; the first one keeps COM5.
    tty("ttyACM0", true);
    // The second call uses the same home folder as the first, and ttyUSB0 is still expected at
    // COM5 although ttyACM0 sorts before it.
    EXPECT_EQ(names(discoverPorts(home.path(), roots)),
              (std::vector<std::string>{"COM5=ttyUSB0", "COM6=ttyACM0"}));
}

TEST_F(PortDiscoveryTest, TheFileMayMapAnyNameToAnyDevice) {
    std::ofstream(roots.dev / "pts7") << "";
    IniFile ini(home.path() / "ini" / "ports.ini");
    // COM3 names an existing file and COM4 a path that does not exist, so only COM3 is expected
    // back.
    ini.writeString(kPortsSection, "COM3", (roots.dev / "pts7").string());
    ini.writeString(kPortsSection, "COM4", (roots.dev / "gone").string());
    ASSERT_TRUE(ini.save().ok);
    const auto ports = discoverPorts(home.path(), roots);
    EXPECT_EQ(names(ports), (std::vector<std::string>{"COM3=pts7"}));
}

} // namespace
} // namespace brixel
