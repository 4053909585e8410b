/*
 * Runs brixelctl frames, which reads an animation file, writes its frames side by side as one BMP
 * strip at the requested size, and prints the frame count. The first test builds a .gix from the
 * text-animation renderer. It expects the strip back unchanged at its own size, then scaled down
 * and reduced to one colour. The second test separates a refused file, which gives exit 1 and no
 * output, from usage errors, which give exit 2.
 */
#include "base/AtomicFile.h"
#include "base/Bmp.h"
#include "cli/Commands.h"
#include "editors/GixFile.h"
#include "editors/TextAnimation.h"
#include "render/Fonts.h"
#include "support/RunBrixelctl.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace brixel {
namespace {
namespace fs = std::filesystem;

using Outcome = test::CliOutcome;

// Arguments pass through as given; a caller that needs a home adds --home itself.
Outcome brixelctl(const std::vector<std::string>& args) {
    return test::runCli(args);
}

TEST(BrixelctlFrames, AnAnimatedTextComesBackAsItsOwnStrip) {
    installFontSubstitutions();
    test::TempDir dir;
    TextAnimationSettings s;
    s.effect = EffectZoom;
    s.colourIndex = 2;
    const QSize size(64, 24);
    const TextAnimationFrames frames = renderTextAnimation(s, "宋体", size);
    // The file stores the rendered strip and frame count together with the settings.
    ASSERT_TRUE(writeFileAtomic(dir / "动画1_1.gix", encodeGix(frames.strip, frames.frames, size, s)).ok);

    const Outcome r = brixelctl({"--home", dir.path().string(), "frames", (dir / "动画1_1.gix").string(),
                                 "--width", "64", "--height", "24", "--out", (dir / "strip.bmp").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    // The zoom effect at 64 x 24 gives nine frames, which are printed as the count.
    EXPECT_EQ(r.out, "9\n");
    EXPECT_EQ(loadBmp(dir / "strip.bmp"), frames.strip);

    // On one colour the yellow text turns red, at half the size the frames are scaled.
    const Outcome one = brixelctl({"frames", (dir / "动画1_1.gix").string(), "--width", "32", "--height",
                                   "12", "--colours", "1", "--out", (dir / "one.bmp").string()});
    ASSERT_EQ(one.code, 0) << one.err;
    const QImage strip = loadBmp(dir / "one.bmp");
    // Nine frames of 32 x 12 make a strip 288 dots wide.
    EXPECT_EQ(strip.size(), QSize(32 * 9, 12));
    bool red = false;
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x) {
            // Alpha is masked off, so only the colour channels are compared.
            const QRgb p = strip.pixel(x, y) & 0xFFFFFF;
            EXPECT_TRUE(p == 0 || p == 0xFF0000) << std::hex << p;
            red |= p == 0xFF0000;
        }
    EXPECT_TRUE(red);
}

TEST(BrixelctlFrames, BadFilesAndOptions) {
    test::TempDir dir;
    // The name ends in .gif, but the bytes are not a GIF.
    ASSERT_TRUE(writeFileAtomic(dir / "a.gif", "JFIF and nothing else").ok);
    const Outcome notGif = brixelctl({"frames", (dir / "a.gif").string(), "--width", "8", "--height", "8",
                                      "--out", (dir / "s.bmp").string()});
    EXPECT_EQ(notGif.code, 1);
    EXPECT_NE(notGif.err.find("不是GIF文件"), std::string::npos) << notGif.err;
    EXPECT_FALSE(fs::exists(dir / "s.bmp"));

    const Outcome avi = brixelctl({"frames", (dir / "a.gif").string(), "--width", "8", "--height", "8",
                                   "--out", (dir / "s.bmp").string(), "--colours", "3"});
    // Exit 2 even though the file is also bad: the option is rejected without reaching the file's
    // content.
    EXPECT_EQ(avi.code, 2);
    EXPECT_EQ(brixelctl({"frames", (dir / "a.gif").string(), "--height", "8", "--out", "x.bmp"}).code, 2);
    // A missing input file is a usage error (2), unlike unreadable content (1).
    EXPECT_EQ(brixelctl({"frames", (dir / "missing.gif").string(), "--width", "8", "--height", "8", "--out",
                         "x.bmp"})
                  .code,
              2);
}

} // namespace
} // namespace brixel
