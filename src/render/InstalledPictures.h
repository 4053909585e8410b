#pragma once
// Pictures the program keeps beside itself: the border pattern pictures of the properties panel,
// the wiring pictures of the screen dialog and the canvas panel's background. They are drawn by
// the program and written into the home folder when missing.

#include <QImage>

#include <filesystem>
#include <string>
#include <vector>

namespace brixel {

// The picture of a border pattern in the panel's pattern lists: a strip 32 dots long and as high
// as the pattern, single-colour patterns in red.
QImage borderPatternPicture(int pattern);

// The wiring picture of a scan mode (0 "1/16", 1 "1/8", 2 "1/4") and data-flow entry (1-based).
QImage wiringPicture(int scanMode, int entry);

// The canvas panel's background.
QImage backgroundPicture();

// Writes whatever is missing below `home`: "pic2/bk<k>.bmp" (k 0..26), "pic2/hbk<k>.bmp"
// (pattern 27 + k, k 0..17), "pic/16_1.bmp", "pic/8_1.bmp", "pic/8_2.bmp", "pic/4_1.bmp" ..
// "pic/4_6.bmp" and "pic/background.bmp". Existing files are left alone. Returns the files that
// could not be written.
std::vector<std::string> installPictures(const std::filesystem::path& home);

} // namespace brixel
