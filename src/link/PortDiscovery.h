#pragma once
// The serial ports of this computer under the user's names "COM" + n: built-in UARTs ttyS<k> are
// COM<k+1>; a USB adapter gets the lowest free number from COM5 up the first time it is seen and
// keeps it, remembered in "ini/ports.ini" by its /dev/serial/by-id name. The same file may map any
// COM name to any device path (for example a pseudo-terminal of the virtual card).

#include <filesystem>
#include <string>
#include <vector>

namespace brixel {

struct SerialPort {
    std::string comName;  // "COM5"
    std::string device;   // "/dev/ttyUSB0"
    std::string friendly; // what the port list shows; ends in "(COM5)" for adapters
    int number() const;   // 5 for "COM5", 0 when the name has no number
};

struct PortRoots {
    std::filesystem::path sysClassTty = "/sys/class/tty";
    std::filesystem::path serialById = "/dev/serial/by-id";
    std::filesystem::path dev = "/dev";
};

inline constexpr const char* kPortsSection = "串口";

// Lists the ports, sorted by COM number. New USB adapters are numbered and remembered in
// home/ini/ports.ini (written only when a new adapter was numbered).
std::vector<SerialPort> discoverPorts(const std::filesystem::path& home, const PortRoots& roots = {});

// The device path of a COM name, from the ports found; empty when unknown.
std::string deviceOfPort(const std::vector<SerialPort>& ports, const std::string& comName);

} // namespace brixel
