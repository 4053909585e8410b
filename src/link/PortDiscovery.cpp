#include "link/PortDiscovery.h"

#include "base/IniFile.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <set>

namespace brixel {
namespace fs = std::filesystem;

namespace {

int comNumber(const std::string& name) {
    if (name.size() < 4 || name.compare(0, 3, "COM") != 0)
        return 0;
    int v = 0;
    auto [ptr, ec] = std::from_chars(name.data() + 3, name.data() + name.size(), v);
    return ec == std::errc() && ptr == name.data() + name.size() ? v : 0;
}

std::string readSmallFile(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

// A ttyS entry with a real UART behind it: the driver reports a port type other than 0 (unknown).
bool realUart(const fs::path& entry) {
    const std::string type = readSmallFile(entry / "type");
    return !type.empty() && type != "0";
}

} // namespace

int SerialPort::number() const {
    return comNumber(comName);
}

std::vector<SerialPort> discoverPorts(const fs::path& home, const PortRoots& roots) {
    std::vector<SerialPort> ports;
    std::set<int> used;
    std::vector<std::string> adapters; // tty names of USB adapters, in name order
    std::error_code ec;

    std::vector<std::string> ttys;
    for (fs::directory_iterator it(roots.sysClassTty, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path entry = it->path();
        std::error_code e2;
        if (!fs::exists(entry / "device", e2))
            continue; // virtual terminals have no device behind them
        ttys.push_back(entry.filename().string());
    }
    std::sort(ttys.begin(), ttys.end());
    for (const std::string& name : ttys) {
        if (startsWith(name, "ttyS")) {
            int k = 0;
            auto [ptr, e] = std::from_chars(name.data() + 4, name.data() + name.size(), k);
            if (e != std::errc() || ptr != name.data() + name.size() || !realUart(roots.sysClassTty / name))
                continue;
            SerialPort port{"COM" + std::to_string(k + 1), (roots.dev / name).string(), ""};
            port.friendly = port.comName;
            used.insert(k + 1);
            ports.push_back(port);
        } else {
            adapters.push_back(name);
        }
    }

    IniFile ini(home / "ini" / "ports.ini");
    bool changed = false;
    // What the file maps: COM name -> device path (a by-id link, or any path).
    std::map<std::string, std::string> mapped;
    for (int n = 1; n <= 255; ++n) {
        const std::string com = "COM" + std::to_string(n);
        if (auto v = ini.value(kPortsSection, com); v && !v->empty())
            mapped[com] = *v;
    }

    // The by-id names of the adapters.
    std::map<std::string, std::string> byIdOf; // tty name -> by-id path
    for (fs::directory_iterator it(roots.serialById, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e2;
        const fs::path target = fs::canonical(it->path(), e2);
        if (!e2)
            byIdOf[target.filename().string()] = it->path().string();
    }

    std::set<std::string> listedDevices;
    for (const auto& [com, path] : mapped) {
        std::error_code e2;
        if (!fs::exists(path, e2))
            continue; // a remembered adapter that is not plugged in
        const int n = comNumber(com);
        if (used.count(n))
            continue;
        const fs::path real = fs::canonical(path, e2);
        const std::string device = e2 ? path : real.string();
        SerialPort port{com, device, ""};
        const std::string base = fs::path(path).filename().string();
        port.friendly = base + " (" + com + ")";
        used.insert(n);
        listedDevices.insert(device);
        ports.push_back(port);
    }

    for (const std::string& name : adapters) {
        const std::string device = (roots.dev / name).string();
        std::error_code e2;
        const fs::path real = fs::canonical(device, e2);
        if (listedDevices.count(device) || (!e2 && listedDevices.count(real.string())))
            continue;
        // Remembered by its by-id name when it has one, else by its device path.
        const std::string key = byIdOf.count(name) ? byIdOf[name] : device;
        int n = 5;
        while (used.count(n) || mapped.count("COM" + std::to_string(n)))
            ++n;
        const std::string com = "COM" + std::to_string(n);
        ini.writeString(kPortsSection, com, key);
        mapped[com] = key;
        changed = true;
        used.insert(n);
        ports.push_back(SerialPort{com, device, fs::path(key).filename().string() + " (" + com + ")"});
    }
    if (changed)
        (void)ini.save(); // not remembering a number only costs a renumbering next time

    std::sort(ports.begin(), ports.end(),
              [](const SerialPort& a, const SerialPort& b) { return a.number() < b.number(); });
    return ports;
}

std::string deviceOfPort(const std::vector<SerialPort>& ports, const std::string& comName) {
    for (const SerialPort& p : ports)
        if (p.comName == comName)
            return p.device;
    return {};
}

} // namespace brixel
