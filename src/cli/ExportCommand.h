#pragma once
// brixelctl export: the "led.jm" file of the USB-disk export for one screen.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace brixel {

// `args` are the arguments after "export":
//   --screen N --out FILE [--params] [--brightness[=manual|times]] [--onoff[=set|cancel]]
//   [--clock[=±MM:SS]]
// FILE may name a folder, which receives "led.jm". Prints the card memory the image takes.
// Returns 0 when written, 1 when the screen is unknown, has no programme data or the file cannot
// be written, 2 for a usage error.
int commandExport(const std::filesystem::path& home, const std::vector<std::string>& args, std::ostream& out,
                  std::ostream& err);

} // namespace brixel
