/*
 * Runs brixelctl preview, which plays a screen of a home prepared by makePreviewHome for some
 * seconds and saves the result as an animated GIF. The fixture fixes the screen, duration, moment
 * and seed, so each run is repeatable. The tests decode the GIF with readGifFrames to see every
 * area drawn, compare the bytes of repeated runs, and tell refusals (exit 1) from usage errors
 * (exit 2).
 */
#include "base/AtomicFile.h"
#include "cli/Commands.h"
#include "render/Gif.h"
#include "support/PreviewHome.h"
#include "support/RunBrixelctl.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <span>
#include <sstream>

namespace brixel {
namespace {
namespace fs = std::filesystem;

using Outcome = test::CliOutcome;

// Prepends the subcommand, so callers pass only its options.
Outcome brixelctl(const fs::path& home, std::vector<std::string> args) {
    args.insert(args.begin(), "preview");
    return test::runCli(home, std::move(args));
}

std::string contents(const fs::path& file) {
    std::string bytes;
    readFile(file, bytes);
    return bytes;
}

class PreviewCommand : public ::testing::Test {
protected:
    void SetUp() override { test::makePreviewHome(home.path()); }
    // Options in more come after the fixed ones, so a test can add --programme or a second --at
    // whose value is still checked.
    Outcome run(const std::string& out, std::vector<std::string> more = {}) {
        std::vector<std::string> args = {
            "--screen", "1", "--seconds", "2", "--out", (home / out).string(), "--at", "2026-03-10 09:30:00",
            "--seed",   "5"};
        args.insert(args.end(), more.begin(), more.end());
        return brixelctl(home.path(), args);
    }
    test::TempDir home;
};

TEST_F(PreviewCommand, EveryKindOfAreaPlaysIntoAGifThatReadsBack) {
    const Outcome r = run("a.gif");
    ASSERT_EQ(r.code, 0) << r.err;
    // Two seconds give 100 frames at the screen's 256 x 64.
    EXPECT_NE(r.out.find("256×64, 100 帧"), std::string::npos) << r.out;
    const std::string gif = contents(home / "a.gif");
    const GifFrames frames = readGifFrames(
        std::span(reinterpret_cast<const std::uint8_t*>(gif.data()), gif.size()), FrameTarget{256, 64, true});
    EXPECT_EQ(frames.status, GifStatus::Complete);
    ASSERT_GT(frames.frames, 1);
    // By the last frame the reader keeps (tick 99) every area has drawn: lit dots in each.
    const QImage last = frames.strip.copy((frames.frames - 1) * 256, 0, 256, 64);
    const QRect areas[] = {{3, 3, 96, 16},   {3, 22, 64, 16},    {3, 42, 96, 16},
                           {102, 3, 40, 40}, {102, 45, 100, 16}, {150, 3, 64, 32}};
    // Each rectangle needs at least one dot that is not black once alpha is masked off.
    for (const QRect& r : areas) {
        bool lit = false;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                lit = lit || (last.pixel(x, y) & 0xFFFFFF) != 0;
        EXPECT_TRUE(lit) << r.x() << "," << r.y();
    }
}

TEST_F(PreviewCommand, TheSameMomentAndSeedGiveTheSameFile) {
    ASSERT_EQ(run("a.gif").code, 0);
    ASSERT_EQ(run("b.gif").code, 0);
    // The same moment and seed must give identical bytes, not just similar frames.
    EXPECT_TRUE(contents(home / "a.gif") == contents(home / "b.gif"));
    ASSERT_EQ(run("c.gif", {"--programme", "1"}).code, 0);
    EXPECT_TRUE(contents(home / "a.gif") == contents(home / "c.gif")); // one programme either way
}

TEST_F(PreviewCommand, RefusalsAndUsageErrors) {
    Outcome r =
        brixelctl(home.path(), {"--screen", "7", "--seconds", "1", "--out", (home / "x.gif").string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("没有7号显示屏"), std::string::npos) << r.err;
    r = run("x.gif", {"--programme", "2"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("没有节目2"), std::string::npos) << r.err;
    // Neither refusal left an output file behind.
    EXPECT_FALSE(fs::exists(home / "x.gif"));
    // Missing --seconds, the impossible date of 30 February and zero seconds are all usage errors.
    EXPECT_EQ(brixelctl(home.path(), {"--screen", "1", "--out", (home / "x.gif").string()}).code, 2);
    EXPECT_EQ(run("x.gif", {"--at", "2026-02-30 10:00:00"}).code, 2);
    EXPECT_EQ(brixelctl(home.path(), {"--screen", "1", "--seconds", "0", "--out", "x.gif"}).code, 2);
    // A file that cannot be written: its folder is a file.
    ASSERT_TRUE(writeFileAtomic(home / "plain", "x").ok);
    r = run("plain/x.gif");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("保存失败"), std::string::npos) << r.err;
}

} // namespace
} // namespace brixel
