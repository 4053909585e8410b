/*
 * Checks the picture installer against a temporary home directory. installPictures fills in each
 * missing BMP under pic and pic2 and leaves a file already there as it was; the test treats an
 * empty result as success. The pattern pictures are read back with loadBmp and compared pixel by
 * pixel with LedColourTable and opaque black. wiringPicture is probed on both sides of each listed
 * entry, where a null image means no picture.
 */
#include "render/InstalledPictures.h"

#include "base/AtomicFile.h"
#include "base/Bmp.h"
#include "render/LedColours.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace brixel {
namespace {

TEST(InstalledPictures, WritesEveryMissingPictureAndKeepsExistingOnes) {
    test::TempDir home;
    // Written before installing, with content that is not a BMP, so the read-back at the end shows
    // the installer skipped it rather than rewrote it.
    ASSERT_TRUE(writeFileAtomic(home / "pic/4_3.bmp", "mine").ok);
    EXPECT_TRUE(installPictures(home.path()).empty());

    std::vector<std::string> names;
    for (int k = 0; k <= 26; ++k)
        names.push_back("pic2/bk" + std::to_string(k) + ".bmp");
    for (int k = 0; k <= 17; ++k)
        names.push_back("pic2/hbk" + std::to_string(k) + ".bmp");
    for (const char* n : {"16_1", "8_1", "8_2", "4_1", "4_2", "4_4", "4_5", "4_6", "background"})
        names.push_back(std::string("pic/") + n + ".bmp");
    for (const std::string& name : names)
        EXPECT_FALSE(loadBmp(home / name).isNull()) << name;
    // The name loops stop at bk26 and hbk17, so one past each end must not have been written.
    EXPECT_FALSE(std::filesystem::exists(home / "pic2/bk27.bmp"));
    EXPECT_FALSE(std::filesystem::exists(home / "pic2/hbk18.bmp"));
    std::string bytes;
    ASSERT_TRUE(readFile(home / "pic/4_3.bmp", bytes));
    EXPECT_EQ(bytes, "mine");
}

TEST(InstalledPictures, PatternPicturesFollowThePatternTable) {
    test::TempDir home;
    ASSERT_TRUE(installPictures(home.path()).empty());
    // bk2: "####...." repeated, one line, red.
    const QImage bk2 = loadBmp(home / "pic2/bk2.bmp");
    ASSERT_EQ(bk2.size(), QSize(32, 1));
    for (int x = 0; x < 32; ++x)
        EXPECT_EQ(bk2.pixel(x, 0), x % 8 < 4 ? LedColourTable[1] : 0xFF000000u) << x;
    // hbk1 is pattern 28: "GGGGGGGGRRRRRRRRYYYYYYYY........", yellow away from the transparent key.
    const QImage hbk1 = loadBmp(home / "pic2/hbk1.bmp");
    ASSERT_EQ(hbk1.size(), QSize(32, 1));
    EXPECT_EQ(hbk1.pixel(0, 0), LedColourTable[0]);
    EXPECT_EQ(hbk1.pixel(8, 0), LedColourTable[1]);
    EXPECT_NE(hbk1.pixel(16, 0) & 0xFFFFFF, 0xFFFF00u);
    EXPECT_NE(hbk1.pixel(16, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(hbk1.pixel(24, 0), 0xFF000000u);
    // Width 7 patterns are 7 dots high.
    EXPECT_EQ(loadBmp(home / "pic2/bk19.bmp").height(), 7);
    EXPECT_EQ(loadBmp(home / "pic2/hbk17.bmp").height(), 7);
}

TEST(InstalledPictures, WiringPicturesExistOnlyForTheListedEntries) {
    EXPECT_FALSE(wiringPicture(0, 1).isNull());
    // Each pair around here is the last listed entry of a row and the first one past it.
    EXPECT_TRUE(wiringPicture(0, 2).isNull());
    EXPECT_FALSE(wiringPicture(1, 2).isNull());
    EXPECT_TRUE(wiringPicture(1, 3).isNull());
    EXPECT_FALSE(wiringPicture(2, 6).isNull());
    EXPECT_TRUE(wiringPicture(2, 7).isNull());
    EXPECT_TRUE(wiringPicture(3, 1).isNull());
    EXPECT_NE(wiringPicture(2, 1), wiringPicture(2, 2)); // upward and downward snakes differ
}

} // namespace
} // namespace brixel
