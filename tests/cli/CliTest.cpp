/*
 * Runs the brixelctl command line through test::runCli on a fresh temporary home and checks its
 * exit code, standard output and standard error. The tests cover listing an empty home, importing
 * a fixture and reading it back line by line, and a table of refused imports and usage errors.
 * Exit code 0 means success, 1 a refused command and 2 a usage error, and a refused run must leave
 * the home with nothing imported.
 */
#include "base/AtomicFile.h"
#include "base/Text.h"
#include "cli/Commands.h"
#include "support/RunBrixelctl.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace brixel {
namespace {
namespace fs = std::filesystem;

using Outcome = test::CliOutcome;

Outcome brixelctl(const std::vector<std::string>& args) {
    return test::runCli(args);
}

// Returns whatever readFile left in the string; its result is not checked.
std::string contentOf(const fs::path& file) {
    std::string bytes;
    readFile(file, bytes);
    return bytes;
}

// BRIXEL_TEST_DATA is the test data folder given to the build.
const fs::path kFixture = fs::path(BRIXEL_TEST_DATA) / "three_programmes.led";

// A home with no files gets one screen holding one empty programme, which is what list prints.
TEST(Brixelctl, ListOnAnEmptyHomeShowsTheFirstStartDefaults) {
    test::TempDir home;
    Outcome r = brixelctl({"--home", home.path().string(), "list"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "1号显示屏\n  节目1\n");
    EXPECT_EQ(r.err, "");
}

TEST(Brixelctl, ImportWritesTheFileBackByteForByteApartFromTheDate) {
    test::TempDir home;
    // The "--home=" form is used here and the separate "--home" form elsewhere, so both spellings
    // are exercised.
    Outcome r = brixelctl({"--home=" + home.path().string(), "import", "--screen", "1", kFixture.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");

    // Both files are split into lines and compared one by one, except index 2, the third line,
    // which holds the save date and must differ.
    std::vector<std::string> original = splitSeparated(contentOf(kFixture));
    std::vector<std::string> written = splitSeparated(contentOf(home / "节目/Led1/Led1jm.led"));
    // Sizes are asserted first so that the loop may index both vectors.
    ASSERT_EQ(written.size(), original.size());
    for (std::size_t i = 0; i < original.size(); ++i) {
        if (i != 2) {
            EXPECT_EQ(written[i], original[i]) << "line " << i + 1;
        }
    }
    EXPECT_NE(written[2], original[2]); // the date of saving

    // After import, list prints the three programmes with their areas in the order the file holds
    // them.
    Outcome list = brixelctl({"--home", home.path().string(), "list"});
    EXPECT_EQ(list.code, 0);
    EXPECT_EQ(list.out, "1号显示屏\n"
                        "  节目1\n    文本1\n    文本2\n    图文1\n    时钟1\n    表盘1\n    计时1\n"
                        "  节目2\n    动画1\n    文本1\n    时钟1\n    时钟2\n"
                        "  节目3\n    图文1\n    图文2\n    表盘1\n    表盘2\n    文本1\n");
}

// Each case gives arguments, the expected exit code and only the start of standard error, since
// some messages go on with text that the table does not fix.
TEST(Brixelctl, RefusedImportsAndUsageErrors) {
    test::TempDir home;
    const std::string h = home.path().string();
    ASSERT_TRUE(writeFileAtomic(home / "bad.led", "not a programme file\r\n").ok);

    struct Case {
        std::vector<std::string> args;
        int code;
        std::string errStart;
    } cases[] = {
        {{"--home", h, "import", "--screen", "1", (home / "bad.led").string()}, 1, "节目文件出错!\n"},
        {{"--home", h, "import", "--screen", "9", kFixture.string()}, 1, "没有9号显示屏\n"},
        {{"--home", h, "import", "--screen", "1", (home / "none.led").string()},
         1,
         "brixelctl: no such file"},
        {{"--home", h, "import", kFixture.string()}, 2, "brixelctl: --screen is required"},
        {{"--home", h, "import", "--screen", "x", kFixture.string()}, 2, "brixelctl: --screen"},
        {{"--home", h, "import", "--screen", "1"}, 2, "brixelctl: FILE is required"},
        {{"--home", h, "list", "extra"}, 2, "brixelctl: The following argument"},
        {{"--home", h, "frobnicate"}, 2, "brixelctl: unknown command"},
        {{"--home"}, 2, "brixelctl: --home"},
        {{}, 2, "brixelctl: A subcommand is required"},
    };
    // Only the prefix of err is compared; substr clamps when err is shorter, so a short message
    // simply fails the comparison.
    for (const Case& c : cases) {
        Outcome r = brixelctl(c.args);
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_EQ(r.err.substr(0, c.errStart.size()), c.errStart);
    }
    // Nothing was imported by the refused runs.
    EXPECT_EQ(brixelctl({"--home", h, "list"}).out, "1号显示屏\n  节目1\n");
}

} // namespace
} // namespace brixel
