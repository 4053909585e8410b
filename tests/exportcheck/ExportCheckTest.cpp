// brixelctl export compared byte for byte with the independent reference, on home folders whose
// programmes hold graphic-text areas with item pictures, animation areas with frame strips and
// borders, texts, clocks, dials and timers, on one- and two-colour screens of several models.

#include "exportcheck/ExportRunner.h"
#include "exportcheck/FixtureHome.h"
#include "exportcheck/ReferenceImage.h"
#include "exportcheck/ReferenceLedJm.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace brixel::xcheck {
namespace {

const std::vector<QRgb> kAllColours = {kRedDot,      kGreen,    kYellow,     kOlive, kBlue, kWhite,
                                       kAlmostOlive, kFaintRed, kFaintGreen, kGrey,  kCyan, kBlackDot};

// Model indices of the codes used here.
constexpr int kModel18 = 0, kModel34 = 2, kModel50 = 3, kModel66 = 4, kModel82 = 5, kModel98 = 7,
              kModel161 = 8;

// Screen 1: code 34, one colour, 160 x 64. Graphic-text items (some missing or of no kind), a text
// of two pages, an animation with a border and a missing frame strip, a clock, a timer cut at its
// image's edge, a dial, area borders, a programme border and a fixed play length.
void buildScreen1(FixtureHome& home) {
    ScreenFixture& s = home.addScreen(1, kModel34, 8, 6, 0);
    s.params().scanMode = 1;
    s.params().dataFlow = 1;
    s.params().dataPolarity = 1;

    const int p1 = s.addProgramme();
    s.header(p1).setPattern(3);
    s.header(p1).setColour(2);
    s.header(p1).setSpeed(5);
    s.header(p1).setMotion(1);
    s.header(p1).setStep(3);
    s.header(p1).setPlayMode(1);
    s.header(p1).setPlaySeconds(300);

    int a = s.addArea(p1, "图文1", 1, 1, 64, 16);
    s.area(p1, a).setEffect(0);
    s.area(p1, a).setSpeed(3);
    s.area(p1, a).setStay(5);
    s.area(p1, a).setClearEffect(7);
    s.text(p1, a) = "图片1文字1abcde表格9"; // 文字1 starts right after the 100 dots of 图片1
    s.savePicture(p1, a, "文字1.bmp", patternStrip(64, 16, 3, 1, kAllColours));
    s.savePicture(p1, a, "图片1.bmp", patternStrip(50, 16, 2, 2, kAllColours)); // 100 dots: 2 pages

    a = s.addArea(p1, "文本1", 65, 1, 94, 16);
    s.text(p1, a) = "0123456789ABCDEF";
    s.area(p1, a).setEffect(1);
    s.area(p1, a).setSpeed(0);
    s.area(p1, a).setStay(255);

    a = s.addArea(p1, "动画1", 1, 17, 48, 20);
    s.border(p1, a).setPattern(6);
    s.border(p1, a).setColour(1);
    s.border(p1, a).setSpeed(2);
    s.border(p1, a).setMotion(2);
    s.border(p1, a).setStep(7);
    s.area(p1, a).setSpeed(5);
    s.writeAnimationList(p1, a, {"/pictures/a.gif", "/pictures/b.gif", "/pictures/c.avi"});
    s.savePicture(p1, a, "fl0.bmp", patternStrip(44, 16, 2, 3, kAllColours));
    s.savePicture(p1, a, "fl2.bmp", patternStrip(50, 16, 3, 4, kAllColours)); // 150 dots: 3 whole frames

    a = s.addArea(p1, "时钟1", 50, 17, 100, 24);
    s.area(p1, a).setVariant(0);
    s.area(p1, a).setSelector(5);
    s.area(p1, a).setLayout(1);
    s.area(p1, a).b[13] = 0;
    s.font(p1, a).setSizeIndex(0);

    a = s.addArea(p1, "计时1", 1, 41, 120, 16);
    s.area(p1, a).setVariant(15);
    s.area(p1, a).setEffect(85);
    s.area(p1, a).setLayout(0);
    s.text(p1, a) = "2020-01-0112:00:00距离";
    s.font(p1, a).setSizeIndex(0);

    const int p2 = s.addProgramme();
    a = s.addArea(p2, "文本2", 0, 0, 64, 32);
    s.text(p2, a) = "12\r\n34\r\n56";
    s.font(p2, a).setStyle(1);
    s.border(p2, a).setPattern(9);
    a = s.addArea(p2, "图文2", 64, 0, 96, 32);
    s.border(p2, a).setPattern(0);
    s.text(p2, a) = "字幕1";
    s.savePicture(p2, a, "字幕1.bmp", patternStrip(94, 30, 2, 5, kAllColours));
    a = s.addArea(p2, "表盘1", 0, 32, 32, 32);
    s.area(p2, a).setSelector(3 | 8 | 32);
    s.area(p2, a).setVariant(12);
    s.area(p2, a).b[13] = 0;
    s.area(p2, a).b[14] = 0;
    a = s.addArea(p2, "图文3", 32, 32, 64, 16); // no items: the placeholder page
    a = s.addArea(p2, "时钟3", 32, 48, 64, 16); // no part shown: its name, no bytes
    s.area(p2, a).setSelector(0);
    a = s.addArea(p2, "时钟2", 96, 48, 40, 16); // date and weekday on one line, wider than the area
    s.area(p2, a).setSelector(3);
    s.area(p2, a).setLayout(0);
    s.area(p2, a).setVariant(14);
    s.area(p2, a).b[12] = 1;
    s.font(p2, a).setSizeIndex(0);
    a = s.addArea(p2, "表盘2", 112, 16, 48, 48);
    s.border(p2, a).setPattern(15);
    s.area(p2, a).setSelector(4 | 128);
    s.font(p2, a).setSizeIndex(1);
    s.text(p2, a) = "上海";

    const int p3 = s.addProgramme();
    s.header(p3).setPattern(20);
    s.header(p3).setPlayMode(1);
    s.header(p3).setPlaySeconds(0);
}

// Screen 2: code 82, two colours, 256 x 64. Multi-colour borders, clear effects, an item taller
// than its area, an animation frame strip that is not a whole number of frames, a dial with every
// part, a two-part clock, a count-down timer on its own line, a clock narrower than its text and
// text styles that add up on one slot.
void buildScreen2(FixtureHome& home) {
    ScreenFixture& s = home.addScreen(2, kModel82, 14, 6, 1);
    s.params().scanMode = 0;

    const int p1 = s.addProgramme();
    s.header(p1).setPattern(30);
    s.header(p1).setColour(0);
    s.header(p1).setSpeed(15);
    s.header(p1).setPlayMode(1);
    s.header(p1).setPlaySeconds(50000);

    int a = s.addArea(p1, "图文1", 2, 2, 128, 32);
    s.area(p1, a).setEffect(36);
    s.area(p1, a).setSpeed(15);
    s.area(p1, a).setStay(0);
    s.area(p1, a).setClearEffect(12);
    s.area(p1, a).setColour(2);
    s.text(p1, a) = "图片1文字2";
    s.savePicture(p1, a, "图片1.bmp", patternStrip(128, 32, 3, 4, kAllColours));
    s.savePicture(p1, a, "文字2.bmp", patternStrip(128, 40, 1, 5, kAllColours)); // taller: cut

    a = s.addArea(p1, "图文3", 130, 2, 124, 30);
    s.border(p1, a).setPattern(28);
    s.border(p1, a).setColour(1);
    s.border(p1, a).setSpeed(1);
    s.border(p1, a).setMotion(1);
    s.border(p1, a).setStep(1);
    s.text(p1, a) = "表格1";
    s.savePicture(p1, a, "表格1.bmp", patternStrip(122, 28, 5, 6, kAllColours));

    a = s.addArea(p1, "动画1", 2, 34, 64, 28);
    s.border(p1, a).setPattern(3);
    s.border(p1, a).setColour(0);
    s.area(p1, a).setSpeed(15);
    s.writeAnimationList(p1, a, {"/pictures/one.gif", "/pictures/two.gif"});
    s.savePicture(p1, a, "fl0.bmp", patternStrip(75, 26, 2, 7, kAllColours)); // 150 dots: 2 frames
    s.savePicture(p1, a, "fl1.bmp", patternStrip(62, 26, 2, 8, kAllColours));

    a = s.addArea(p1, "文本3", 66, 34, 60, 16);
    s.area(p1, a).setColour(2);
    s.area(p1, a).setEffect(37);
    s.text(p1, a) = "Yy";

    a = s.addArea(p1, "表盘2", 130, 34, 28, 28);
    s.border(p1, a).setPattern(1);
    s.border(p1, a).setColour(1);
    s.area(p1, a).setSelector(5 | 8 | 16 | 32 | 128);
    s.area(p1, a).setVariant(11);
    s.area(p1, a).b[9] = 0;
    s.area(p1, a).b[10] = 2;
    s.area(p1, a).b[11] = 1;
    s.area(p1, a).b[12] = 2;
    s.area(p1, a).b[13] = 0;
    s.area(p1, a).b[14] = 0;
    s.font(p1, a).setSizeIndex(0);

    a = s.addArea(p1, "时钟2", 160, 34, 94, 28);
    s.area(p1, a).setSelector(6);
    s.area(p1, a).setLayout(2);
    s.area(p1, a).b[12] = 1;
    s.area(p1, a).b[13] = 3;
    s.area(p1, a).b[9] = 0;
    s.area(p1, a).b[10] = 2;
    s.area(p1, a).b[11] = 0;
    s.font(p1, a).setSizeIndex(0);

    const int p2 = s.addProgramme();
    a = s.addArea(p2, "计时1", 10, 0, 190, 32);
    s.area(p2, a).setLayout(1);
    s.area(p2, a).setVariant(6);
    s.area(p2, a).setEffect(85);
    s.area(p2, a).setColour(2);
    s.text(p2, a) = "2099-12-3123:59:59倒计时ABC";
    s.font(p2, a).setSizeIndex(2);
    a = s.addArea(p2, "时钟1", 0, 32, 80, 16);
    s.area(p2, a).setSelector(1);
    s.area(p2, a).setVariant(9);
    s.area(p2, a).setColour(1);
    a = s.addArea(p2, "文本4", 130, 32, 126, 32);
    s.font(p2, a).setStyle(1);
    s.area(p2, a).setColour(0);
    s.text(p2, a) = "Green 8";
    a = s.addArea(p2, "图文1", 0, 48, 64, 16); // an item name of no known kind: no page
    s.text(p2, a) = "图文1";
    a = s.addArea(p2, "动画1", 64, 48, 64, 16); // no list file: the placeholder, indented
    s.border(p2, a).setPattern(40);

    const int p3 = s.addProgramme();
    a = s.addArea(p3, "文本4", 0, 0, 64, 16);
    s.font(p3, a).setStyle(3); // underline added to the bold of programme 2
    s.area(p3, a).setColour(1);
    s.text(p3, a) = "Ul";
    a = s.addArea(p3, "表盘1", 100, 0, 64, 64);
    s.area(p3, a).setSelector(1 | 8 | 32);
    s.area(p3, a).setVariant(255);
    s.area(p3, a).b[9] = 2;
    s.area(p3, a).b[10] = 0;
    s.area(p3, a).b[11] = 0;
    s.area(p3, a).b[12] = 1;
    s.area(p3, a).b[13] = 3;
    s.area(p3, a).b[14] = 2;
    a = s.addArea(p3, "图文2", 0, 16, 48, 16); // ten items: the tenth is ignored
    s.text(p3, a) = "文字1文字2文字3图片1图片2图片3表格1表格2表格3字幕1";
    int seed = 20;
    for (const char* item :
         {"文字1", "文字2", "文字3", "图片1", "图片2", "图片3", "表格1", "表格2", "表格3", "字幕1"})
        s.savePicture(p3, a, std::string(item) + ".bmp", patternStrip(48, 16, 1, seed++, kAllColours));
    a = s.addArea(p3, "图文3", 0, 32, 48, 16); // a list that is not whole 5-byte names
    s.text(p3, a) = "文字1x";
    a = s.addArea(p3, "文本5", 48, 32, 48, 16); // empty text: no page
    s.text(p3, a).clear();
    a = s.addArea(p3, "时钟3", 164, 0, 92, 40); // all three parts on three lines
    s.area(p3, a).setSelector(7);
    s.area(p3, a).setLayout(2);
    s.area(p3, a).setVariant(1);
    s.area(p3, a).b[12] = 0;
    s.area(p3, a).b[13] = 1;
    s.area(p3, a).b[9] = 2;
    s.area(p3, a).b[10] = 1;
    s.area(p3, a).b[11] = 0;
    s.font(p3, a).setSizeIndex(0);
}

// Screen 3: code 18, one colour, 64 x 16, data limit 43008: a full graphic-text area of 250 pages,
// a clock (no bytes on this model) and a second area cut at the limit; the next programme's text
// gets no page.
void buildScreen3(FixtureHome& home) {
    ScreenFixture& s = home.addScreen(3, kModel18, 2, 0, 0);
    const int p1 = s.addProgramme();
    int a = s.addArea(p1, "图文1", 0, 0, 64, 16);
    s.text(p1, a) = "文字1";
    s.savePicture(p1, a, "文字1.bmp", patternStrip(64, 16, 260, 7, kAllColours)); // capped at 250
    a = s.addArea(p1, "时钟1", 0, 0, 64, 16);
    s.area(p1, a).setSelector(4);
    s.area(p1, a).b[13] = 2;
    a = s.addArea(p1, "图文2", 0, 0, 64, 16);
    s.text(p1, a) = "图片1";
    s.savePicture(p1, a, "图片1.bmp", patternStrip(64, 16, 200, 8, kAllColours));
    const int p2 = s.addProgramme();
    a = s.addArea(p2, "文本1", 0, 0, 64, 16);
    s.text(p2, a) = "AB";
}

// Screen 5: code 161, one colour, 128 x 32, data limit 65536: pages up to 512 bytes short of the
// limit, a second area whose last page is cut, then a clock whose parts go past the limit, a dial
// and a timer after it and a second programme.
void buildScreen5(FixtureHome& home) {
    ScreenFixture& s = home.addScreen(5, kModel161, 6, 2, 0);
    const int p1 = s.addProgramme();
    int a = s.addArea(p1, "图文1", 0, 0, 128, 32);
    s.text(p1, a) = "文字1";
    s.savePicture(p1, a, "文字1.bmp", patternStrip(128, 32, 127, 9, kAllColours));
    a = s.addArea(p1, "图文2", 0, 0, 96, 24);
    s.text(p1, a) = "图片1";
    s.savePicture(p1, a, "图片1.bmp", patternStrip(96, 24, 3, 10, kAllColours));
    a = s.addArea(p1, "时钟1", 0, 0, 80, 16);
    s.area(p1, a).setSelector(4);
    s.area(p1, a).b[13] = 0;
    a = s.addArea(p1, "表盘1", 96, 0, 32, 32);
    s.area(p1, a).setSelector(0);
    a = s.addArea(p1, "计时1", 40, 0, 88, 20);
    s.area(p1, a).setVariant(3);
    s.area(p1, a).setEffect(0);
    s.text(p1, a) = "2021-06-0108:30:00";
    s.font(p1, a).setSizeIndex(0);
    const int p2 = s.addProgramme();
    a = s.addArea(p2, "图文1", 0, 0, 32, 16);
    s.text(p2, a) = "文字1";
    s.savePicture(p2, a, "文字1.bmp", patternStrip(32, 16, 2, 11, kAllColours));
}

// Screen 4: code 66, two colours, 512 x 32, data limit 491520: a small area first, then an area of
// 150 pages whose last packed page ends inside a row.
void buildScreen4(FixtureHome& home) {
    ScreenFixture& s = home.addScreen(4, kModel66, 30, 2, 1);
    const int p1 = s.addProgramme();
    int a = s.addArea(p1, "图文2", 0, 0, 40, 20);
    s.text(p1, a) = "图片1";
    s.savePicture(p1, a, "图片1.bmp", patternStrip(40, 20, 3, 11, kAllColours));
    a = s.addArea(p1, "图文1", 0, 0, 512, 32);
    s.text(p1, a) = "文字1";
    s.savePicture(p1, a, "文字1.bmp", patternStrip(512, 32, 150, 12, kAllColours));
    const int p2 = s.addProgramme();
    a = s.addArea(p2, "文本1", 0, 0, 64, 16);
    s.area(p2, a).setColour(2);
    s.text(p2, a) = "ZZ";
}

// Screen 6: code 98, one colour, 16 programmes of one short text each.
void buildScreen6(FixtureHome& home) {
    ScreenFixture& s = home.addScreen(6, kModel98, 4, 1, 0);
    for (int i = 1; i <= 16; ++i) {
        const int p = s.addProgramme();
        const int a = s.addArea(p, "文本1", 0, 0, 96, 24);
        s.text(p, a) = "P" + std::to_string(i);
        s.area(p, a).setEffect(static_cast<std::uint8_t>(i * 2));
        s.area(p, a).setSpeed(static_cast<std::uint8_t>(i - 1));
    }
    // A fourth line below the area still counts for the page count.
    s.text(16, 1) = "A\r\nB\r\nC\r\nWWWWWWWWWWWWWWWW";
    // All three clock parts on two lines.
    int a = s.addArea(1, "时钟3", 0, 0, 96, 24);
    s.area(1, a).setSelector(7);
    s.area(1, a).setLayout(1);
    s.area(1, a).b[13] = 2;
    s.font(1, a).setSizeIndex(0);
    // A dial narrower than its date: the date's record is kept inside the image.
    a = s.addArea(2, "表盘1", 72, 0, 24, 24);
    s.area(2, a).setSelector(2 | 8);
    s.area(2, a).setVariant(0);
}

// Screen 7: code 50, one colour, 512 x 32: an item of 170 pages is cut to the 327680 bytes one
// plane may hold (160 pages) before the data limit is near.
void buildScreen7(FixtureHome& home) {
    ScreenFixture& s = home.addScreen(7, kModel50, 30, 2, 0);
    const int p = s.addProgramme();
    int a = s.addArea(p, "图文1", 0, 0, 512, 32);
    s.text(p, a) = "表格1";
    s.savePicture(p, a, "表格1.bmp", patternStrip(512, 32, 170, 13, kAllColours));
    a = s.addArea(p, "图文2", 0, 0, 64, 16);
    s.text(p, a) = "表格1";
    s.savePicture(p, a, "表格1.bmp", patternStrip(64, 16, 3, 14, kAllColours));
}

const ControlValues kControls = {
    .manualLevel = 3,
    .hour1 = 6,
    .minute1 = 45,
    .level1 = 1,
    .hour2 = 22,
    .minute2 = 5,
    .level2 = 6,
    .onHour = 7,
    .onMinute = 15,
    .offHour = 23,
    .offMinute = 59,
};

struct ExportCase {
    const char* name;
    int screen;
    std::vector<std::string> args;
    JmChoice choice;
    QDateTime at; // the local time of the export: clocks, dials, timers, the clock frame
};

void PrintTo(const ExportCase& c, std::ostream* os) {
    *os << c.name;
}

std::string areaAt(const ReferenceImage& ref, std::size_t dataOffset) {
    for (const ReferenceArea& area : ref.areas)
        if (dataOffset >= area.dataStart && dataOffset < area.dataEnd)
            return "programme " + std::to_string(area.programme) + " " + area.name + " (pages " +
                   std::to_string(area.pages) + ", data " + std::to_string(area.dataStart) + ".." +
                   std::to_string(area.dataEnd) + ")";
    return "no area";
}

class ExportMatchesReference : public ::testing::TestWithParam<ExportCase> {
protected:
    static void SetUpTestSuite() {
        dir = std::make_unique<test::TempDir>();
        home = std::make_unique<FixtureHome>(dir->path());
        buildScreen1(*home);
        buildScreen2(*home);
        buildScreen3(*home);
        buildScreen5(*home);
        buildScreen4(*home);
        buildScreen6(*home);
        buildScreen7(*home);
        home->writeControlValues(kControls);
        home->save();
    }
    static void TearDownTestSuite() {
        home.reset();
        dir.reset();
    }

    static std::unique_ptr<test::TempDir> dir;
    static std::unique_ptr<FixtureHome> home;
};

std::unique_ptr<test::TempDir> ExportMatchesReference::dir;
std::unique_ptr<FixtureHome> ExportMatchesReference::home;

TEST_P(ExportMatchesReference, ByteForByte) {
    const ExportCase& c = GetParam();
    const ScreenFixture& screen = home->screen(c.screen);
    const ExportRun run = runExport(home->path(), c.screen, c.args, c.at);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const ReferenceImage ref = buildReferenceImage(screen.reference(), c.at);
    const std::vector<std::uint8_t> expected =
        buildReferenceLedJm(ref, screen.params(), c.choice, kControls, c.at);
    const std::string diff = firstDifference(expected, run.bytes, ref.programCount);
    if (diff.empty())
        return;
    const std::size_t dataStart = 512 + (ref.blocks.size() + 2 + 511) / 512 * 512;
    std::size_t i = 0;
    while (i < expected.size() && i < run.bytes.size() && expected[i] == run.bytes[i])
        ++i;
    ADD_FAILURE() << diff << (i >= dataStart ? "\n  in " + areaAt(ref, i - dataStart) : std::string());
}

QDateTime moment(const char* text) {
    return QDateTime::fromString(QString::fromLatin1(text), "yyyy-MM-dd HH:mm:ss");
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ExportMatchesReference,
    ::testing::Values(ExportCase{"Code34OneColourNoFrames", 1, {}, {}, moment("2026-12-13 08:05:09")},
                      ExportCase{"Code34OneColourAllFrames",
                                 1,
                                 {"--params", "--brightness", "--onoff", "--clock"},
                                 {.params = true,
                                  .brightness = JmChoice::Brightness::Manual,
                                  .onoff = JmChoice::OnOff::Set,
                                  .clock = true},
                                 moment("2027-02-28 23:59:59")}, // the last second of February
                      ExportCase{"Code82TwoColours",
                                 2,
                                 {"--params", "--brightness=times", "--onoff=cancel", "--clock=+59:00"},
                                 {.params = true,
                                  .brightness = JmChoice::Brightness::Times,
                                  .onoff = JmChoice::OnOff::Cancel,
                                  .clock = true,
                                  .correctionSeconds = 59 * 60},
                                 moment("2030-01-06 00:00:00")}, // a Sunday at midnight
                      ExportCase{"Code18AtItsLimit",
                                 3,
                                 {"--params", "--clock=+01:30"},
                                 {.params = true, .clock = true, .correctionSeconds = 90},
                                 moment("2026-07-04 12:34:56")},
                      ExportCase{"Code161PastItsLimit",
                                 5,
                                 {"--clock=-10:00", "--onoff=set"},
                                 {.onoff = JmChoice::OnOff::Set, .clock = true, .correctionSeconds = -600},
                                 moment("2021-06-01 08:29:59")}, // one second before the timer's target
                      ExportCase{"Code66TwoColoursAtItsLimit", 4, {}, {}, anyMoment()},
                      ExportCase{"Code98SixteenProgrammes",
                                 6,
                                 {"--brightness=manual"},
                                 {.brightness = JmChoice::Brightness::Manual},
                                 moment("2028-02-29 13:07:42")},
                      ExportCase{"Code50PlaneCap", 7, {}, {}, anyMoment()}),
    [](const ::testing::TestParamInfo<ExportCase>& info) { return std::string(info.param.name); });

TEST(ExportEdges, AnImageWithoutBytesIsRefusedAndNoFileIsWritten) {
    test::TempDir dir;
    FixtureHome home(dir.path());
    ScreenFixture& s = home.addScreen(1, kModel82, 14, 6, 1);
    s.addProgramme(); // no areas
    const int p = s.addProgramme();
    s.text(p, s.addArea(p, "文本1", 0, 0, 64, 16)).clear(); // no pages
    home.save();

    const ExportRun run = runExport(home.path(), 1, {"--params"}, anyMoment());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("节目为空"), std::string::npos) << run.err;
    EXPECT_TRUE(run.bytes.empty());
}

TEST(ExportEdges, ControlFramesWithoutSettingsFilesCarryTheDefaults) {
    test::TempDir dir;
    FixtureHome home(dir.path());
    ScreenFixture& s = home.addScreen(4, 6, 6, 2, 0); // code 90, 128 x 32
    const int p = s.addProgramme();
    s.text(p, s.addArea(p, "文本1", 0, 0, 128, 32)) = "Defaults";
    home.save(); // no "ini/ldtj.ini", no "ini/dskg.ini"

    const struct {
        std::vector<std::string> args;
        JmChoice choice;
    } cases[] = {
        {{"--brightness", "--onoff"},
         {.brightness = JmChoice::Brightness::Manual, .onoff = JmChoice::OnOff::Set}},
        {{"--brightness=times", "--params"}, {.params = true, .brightness = JmChoice::Brightness::Times}},
    };
    for (const auto& c : cases) {
        const ExportRun run = runExport(home.path(), 4, c.args, anyMoment());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const ReferenceImage ref = buildReferenceImage(s.reference(), anyMoment());
        const std::vector<std::uint8_t> expected =
            buildReferenceLedJm(ref, s.params(), c.choice, {}, anyMoment());
        EXPECT_EQ(firstDifference(expected, run.bytes, ref.programCount), "") << c.args.front();
    }
}

} // namespace
} // namespace brixel::xcheck
