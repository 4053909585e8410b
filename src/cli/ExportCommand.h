#pragma once
// brixelctl export: the "led.jm" file of the USB-disk export for one screen.

#include "cli/CliEnv.h"

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace brixel {
namespace cardimage {
struct MemoryGauge;
}

// The card memory an image takes, and the areas cut short (export and send print it).
void printMemoryGauge(const cardimage::MemoryGauge& gauge, std::ostream& out);

// export --screen N --out FILE [--params] [--brightness[=manual|times]] [--onoff[=set|cancel]]
//        [--clock[=±MM:SS]] [--at "YYYY-MM-DD HH:MM:SS"]
// FILE may name a folder, which receives "led.jm". Prints the card memory the image takes.
// Exit 0 when written, 1 when the screen is unknown, has no programme data or the file cannot be
// written, 2 for a usage error.
void addExportCommand(CLI::App& app, CliEnv& env);

// The export command on `home` with the arguments that follow "export".
int commandExport(const std::filesystem::path& home, const std::vector<std::string>& args, std::ostream& out,
                  std::ostream& err);

} // namespace brixel
