// Programme files edited by hand or damaged can hold values the editor never writes: indices past
// the end of a table, rectangles that are empty or far larger than the display, parts flags above
// 7. The export must still end with a well-formed file, or refuse when no dot is left to show;
// never crash or read outside its pictures and tables. Run under the sanitizers this is what
// catches such reads.

#include "exportcheck/ExportRunner.h"
#include "exportcheck/FixtureHome.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>

namespace brixel::xcheck {
namespace {

enum class Outcome { Exports, Refuses };

struct DamageCase {
    const char* name;
    const char* areaName;
    int colourMode;
    std::function<void(ScreenFixture&, int p, int a)> damage;
    // A damaged area beside an intact text still exports; only an image left without a single dot
    // is refused, as an empty programme is.
    Outcome outcome = Outcome::Exports;
};

void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

class DamagedRecords : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedRecords, ExportWritesAWellFormedFileOrRefusesAnEmptyImage) {
    const DamageCase& c = GetParam();
    test::TempDir dir;
    FixtureHome home(dir.path());
    ScreenFixture& s = home.addScreen(1, 5, 14, 6, c.colourMode); // code 82, 256 x 64
    const int p = s.addProgramme();
    const int text = s.addArea(p, "文本1", 0, 0, 64, 16);
    s.text(p, text) = "OK";
    const int a = s.addArea(p, c.areaName, 64, 0, 64, 32);
    if (std::string(c.areaName) == "图文1") {
        s.text(p, a) = "文字1";
        s.savePicture(p, a, "文字1.bmp", patternStrip(64, 32, 2, 1, {kRedDot, kYellow}));
    }
    c.damage(s, p, a);
    home.save();

    const ExportRun run = runExport(home.path(), 1, {}, anyMoment());
    if (c.outcome == Outcome::Refuses) {
        EXPECT_EQ(run.exitCode, 1) << run.out;
        EXPECT_EQ(run.err, "节目为空\n");
        EXPECT_TRUE(run.bytes.empty());
        return;
    }
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The file's own header says how long it is.
    ASSERT_GE(run.bytes.size(), 1536u);
    EXPECT_EQ(run.bytes[80], 1);
    const std::size_t length = run.bytes[81] * 65536u + run.bytes[82] * 256u + run.bytes[83];
    EXPECT_LE(length, 491520u);
    EXPECT_EQ(run.bytes.size(), 1536u + length); // one block and its checksum take 1024 bytes
}

INSTANTIATE_TEST_SUITE_P(Export, DamagedRecords,
                         ::testing::Values(
                             DamageCase{"TextSpeedPastTable", "文本2", 0,
                                        [](ScreenFixture& s, int p, int a) { s.area(p, a).setSpeed(200); }},
                             DamageCase{"AnimationSpeedPastTable", "动画1", 1,
                                        [](ScreenFixture& s, int p, int a) { s.area(p, a).setSpeed(99); }},
                             DamageCase{"BorderSpeedPastTable", "图文1", 1,
                                        [](ScreenFixture& s, int p, int a) {
                                            s.border(p, a).setPattern(3);
                                            s.border(p, a).setSpeed(16);
                                            s.header(p).setPattern(5);
                                            s.header(p).setSpeed(255);
                                        }},
                             DamageCase{"ColoursPastTable", "文本2", 1,
                                        [](ScreenFixture& s, int p, int a) {
                                            s.area(p, a).setColour(9);
                                            s.area(p, a - 1).setColour(255);
                                        }},
                             DamageCase{"ClockPartsAbove7", "时钟1", 0,
                                        [](ScreenFixture& s, int p, int a) { s.area(p, a).setSelector(9); }},
                             DamageCase{
                                 "ClockAllPartsAbove7", "时钟2", 1,
                                 [](ScreenFixture& s, int p, int a) { s.area(p, a).setSelector(255); }},
                             DamageCase{"ClockColoursPastTable", "时钟1", 1,
                                        [](ScreenFixture& s, int p, int a) {
                                            s.area(p, a).setSelector(7);
                                            s.area(p, a).setColour(7);
                                            s.area(p, a).setEffect(200);
                                            s.area(p, a).setSpeed(99);
                                        }},
                             DamageCase{"DialColoursAndSizesPastTable", "表盘1", 1,
                                        [](ScreenFixture& s, int p, int a) {
                                            s.area(p, a).setSelector(0xFF);
                                            for (int i = 9; i <= 14; ++i)
                                                s.area(p, a).b[static_cast<std::size_t>(i)] = 250;
                                        }},
                             DamageCase{"TimerNotDigits", "计时1", 1,
                                        [](ScreenFixture& s, int p, int a) {
                                            s.text(p, a) = "abcd-ef-ghij:kl:mn固定";
                                            s.area(p, a).setColour(40);
                                            s.area(p, a).setVariant(0xFF);
                                        }},
                             DamageCase{"EmptyRectangle", "图文1", 0,
                                        [](ScreenFixture& s, int p, int a) {
                                            s.area(p, a).setRight(s.area(p, a).left() - 10);
                                            s.area(p, a).setHeight(0);
                                        }},
                             DamageCase{"RectangleFarBeyondTheDisplay", "文本2", 1,
                                        [](ScreenFixture& s, int p, int a) {
                                            s.area(p, a).setLeft(0);
                                            s.area(p, a).setRight(65535);
                                            s.area(p, a).setHeight(65535);
                                            s.text(p, a) = "AB";
                                        }},
                             DamageCase{"BorderWiderThanItsArea", "图文1", 1,
                                        [](ScreenFixture& s, int p, int a) {
                                            s.area(p, a).setRight(s.area(p, a).left() + 9);
                                            s.area(p, a).setHeight(10);
                                            s.border(p, a).setPattern(41);
                                        }},
                             DamageCase{"TinyDial", "表盘2", 0,
                                        [](ScreenFixture& s, int p, int a) {
                                            s.area(p, a).setRight(s.area(p, a).left() + 2);
                                            s.area(p, a).setHeight(3);
                                            s.area(p, a).setSelector(5 | 8 | 32 | 128);
                                            s.area(p, a).setVariant(0);
                                        }},
                             DamageCase{"TimerWithBorderLargerThanItself", "计时1", 0,
                                        [](ScreenFixture& s, int p, int a) {
                                            s.area(p, a).setRight(s.area(p, a).left() + 5);
                                            s.area(p, a).setHeight(6);
                                            s.border(p, a).setPattern(19);
                                        }},
                             DamageCase{"EveryRectangleEmpty", "文本2", 1,
                                        [](ScreenFixture& s, int p, int a) {
                                            for (int k : {a - 1, a}) {
                                                s.area(p, k).setRight(s.area(p, k).left() - 1);
                                                s.area(p, k).setHeight(0);
                                            }
                                        },
                                        Outcome::Refuses}),
                         [](const ::testing::TestParamInfo<DamageCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace brixel::xcheck
