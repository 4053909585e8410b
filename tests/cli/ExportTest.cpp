/*
 * Builds homes through Project with a FakeUi, runs commandExport directly or through runBrixelctl,
 * and checks the bytes of the .jm file it writes along with the storage gauge on standard output.
 * Expected bytes come from literal tables, from the link frame builders and from packing an
 * independently drawn page with cardimage::packPages. The tests cover the file's layout on one
 * model, frames taken from options and settings files, a cancelled on/off with manual brightness
 * and a folder as target, an overflowing card, an empty programme, usage errors, and an export of
 * an imported project.
 */
#include "base/AtomicFile.h"
#include "base/BigEndian.h"
#include "base/IniFile.h"
#include "cardimage/Packer.h"
#include "cli/Commands.h"
#include "cli/ExportCommand.h"
#include "link/Frames.h"
#include "model/Project.h"
#include "model/Tables.h"
#include "render/Fonts.h"
#include "render/Surface.h"
#include "support/FakeUi.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace brixel {
namespace {
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// A local result type for commandExport, holding the exit code and both captured streams.
struct Outcome {
    int code;
    std::string out, err;
};

Outcome exportCmd(const fs::path& home, std::vector<std::string> args) {
    std::ostringstream out, err;
    int code = commandExport(home, args, out, err);
    return {code, out.str(), err.str()};
}

Bytes bytesOf(const fs::path& file) {
    std::string s;
    readFile(file, s);
    return Bytes(s.begin(), s.end());
}

// Copies n bytes starting at from; the range must lie inside b.
Bytes slice(const Bytes& b, std::size_t from, std::size_t n) {
    return Bytes(b.begin() + static_cast<std::ptrdiff_t>(from),
                 b.begin() + static_cast<std::ptrdiff_t>(from + n));
}

// A home whose screen 1 (model `modelIndex`) has one programme with the given text areas.
void makeHome(const fs::path& home, int modelIndex, const std::vector<std::string>& texts) {
    // start gives the first-start home, each kTextWord node is added to the selected programme and
    // becomes selected, so its area index takes the text; close follows all changes and comes
    // before any export reads the home.
    AppState state;
    test::FakeUi ui;
    Project project(home, state, ui);
    project.start();
    for (const std::string& text : texts) {
        project.addNode(kTextWord);
        const int a = project.selectedNode().area;
        state.model.text(1, a) = text;
    }
    state.params.modelIndex = static_cast<std::uint8_t>(modelIndex);
    project.close();
}

// Model index 5 is packed as model 82 below; one page of 128 bytes out of 491520 rounds to 0%, and
// the file is a 1536-byte header followed by that page.
TEST(Export, OneTextAreaOnModel82) {
    test::TempDir home;
    makeHome(home.path(), 5, {"文本1"});
    const fs::path file = home / "led.jm";
    Outcome r = exportCmd(home.path(), {"--screen", "1", "--out", file.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("存储: 128 / 491520 字节 (0%)"), std::string::npos) << r.out;

    const Bytes b = bytesOf(file);
    ASSERT_EQ(b.size(), 1536u + 128u);
    EXPECT_EQ(slice(b, 0, 8), (Bytes{0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA}));
    EXPECT_EQ(slice(b, 8, 64), Bytes(64, 0xFF));
    EXPECT_EQ(slice(b, 72, 13),
              (Bytes{0xFE, 0xFE, 0xFE, 0xFE, 0xEA, 0x97, 0x01, 0x01, 0x01, 0x00, 0x00, 0x80, 0xD3}));
    // AreaRecord 1: one page, (0, 16, 0, 63), no colour, effect 5 - 1, speed index 2, stay 0.
    EXPECT_EQ(slice(b, 512, 16), (Bytes{0x01, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x3F, 0xFF, 0x04,
                                        0x04, 0x00, 0xFF, 0xFF, 0xFF}));
    // The checksum is the sum of the 544 bytes from 512, with its low 16 bits stored big-endian
    // right after; the rest of the header, 1536 − 512 − 546 = 478 bytes, is 0xFF.
    std::uint32_t sum = 0;
    for (std::size_t i = 512; i < 512 + 544; ++i)
        sum += b[i];
    EXPECT_EQ(getBe16(&b[512 + 544]), sum & 0xFFFF);
    EXPECT_EQ(slice(b, 512 + 546, 1536 - 512 - 546), Bytes(1536 - 512 - 546, 0xFF));

    // The page: "文本1" in 宋体 12 points, red, centred in 16 rows, each 32-dot group reversed.
    Surface page(64, 16);
    page.setFont(ledFont(kSongTi, 12));
    page.setFontColour(0xFFFF0000);
    const QString text = QString::fromUtf8("文本1");
    page.textOut(0, (16 - page.textExtent(text).height()) / 2, text);
    Bytes expected(655360, 0xFF);
    std::uint32_t length = 0;
    ASSERT_EQ(cardimage::packPages(page.image(), 64, 16, 1, {82, false}, expected, length), 1);
    EXPECT_EQ(slice(b, 1536, 128), slice(expected, 0, 128));
}

// Brightness and on/off come from the two settings files, and each frame sits right after the
// previous one: 18 bytes at 8, 15 at 26, 14 at 41, then the clock at 55.
TEST(Export, FramesFromTheOptionsAndTheSettingsFiles) {
    test::TempDir home;
    makeHome(home.path(), 5, {"A"});
    IniFile brightness(home / "ini/ldtj.ini");
    brightness.writeInt("亮度调节", "自动时一", 6);
    brightness.writeInt("亮度调节", "自动分一", 15);
    brightness.writeInt("亮度调节", "自动亮一", 2);
    ASSERT_TRUE(brightness.save());
    IniFile onOff(home / "ini/dskg.ini");
    onOff.writeInt("定时开关机", "开机时间时", 7);
    ASSERT_TRUE(onOff.save());
    const fs::path file = home / "out.jm";
    // Read before the export so that the clock's time can be checked against it.
    const QDateTime before = QDateTime::currentDateTime();
    Outcome r = exportCmd(home.path(), {"--screen=1", "--out=" + file.string(), "--params",
                                        "--brightness=times", "--onoff", "--clock=-01:30"});
    ASSERT_EQ(r.code, 0) << r.err;
    const Bytes b = bytesOf(file);
    ScreenParams params;
    params.modelIndex = 5;
    EXPECT_EQ(slice(b, 8, 18), link::screenParamsFrame(params));
    EXPECT_EQ(slice(b, 26, 15), link::brightnessTimesFrame(1, 6, 15, 60, 20, 0, 125));
    EXPECT_EQ(slice(b, 41, 14), link::onOffFrame(1, 7, 0, 20, 0));
    // The clock: now less 1:30, as BCD fields, seconds first.
    ASSERT_EQ(slice(b, 55, 8), (Bytes{0xFE, 0xFE, 0xFE, 0xFE, 0xEA, 0x91, 0x01, 0x01}));
    // Turns a BCD byte into its value: 0x59 gives 5 × 10 + 9 = 59.
    auto dec = [&](std::size_t i) { return (b[i] >> 4) * 10 + (b[i] & 15); };
    // The year is the byte at 70 times 100 plus the byte at 69, and the fields go from seconds at
    // 63 up to day at 66 and month at 67.
    const QDateTime sent(QDate(dec(70) * 100 + dec(69), dec(67), dec(66)), QTime(dec(65), dec(64), dec(63)));
    // Seconds from (start − 90 s) to the sent time; −1 to 10 leaves room for the time the export
    // took and for rounding to whole seconds.
    const qint64 lag = before.addSecs(-90).secsTo(sent);
    EXPECT_GE(lag, -1);
    EXPECT_LE(lag, 10);
    // Byte 68 holds the weekday as QDate::dayOfWeek counts it, 1 for Monday up to 7.
    EXPECT_EQ(b[68], sent.date().dayOfWeek());
}

// A folder as --out makes the export write led.jm inside it; with no --clock, the 17 bytes from 55
// stay 0xFF.
TEST(Export, CancelledOnOffManualBrightnessAndAFolderAsTarget) {
    test::TempDir home;
    makeHome(home.path(), 8, {"B"}); // code 161
    Outcome r = exportCmd(home.path(),
                          {"--screen", "1", "--out", home.path().string(), "--onoff=cancel", "--brightness"});
    ASSERT_EQ(r.code, 0) << r.err;
    const Bytes b = bytesOf(home / "led.jm");
    EXPECT_EQ(slice(b, 26, 15), (Bytes{0xFE, 0xFE, 0xFE, 0xFE, 0xEA, 0x98, 0x01, 0x01, 0xC8, 0xD3, 0xFF, 0xFF,
                                       0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(slice(b, 41, 14), link::onOffCancelFrame(1));
    EXPECT_EQ(slice(b, 55, 17), Bytes(17, 0xFF));
}

// Three texts of 250 pages each; the card takes 65536 / 128 = 512 pages, so after 250 + 250 only
// 12 remain for 文本3, and 文本2 is not named in the gauge.
TEST(Export, TheGaugeNamesTheAreasTheCardHasNoRoomFor) {
    test::TempDir home;
    const std::string wide(3000, '0'); // 250 pages of 128 bytes
    makeHome(home.path(), 8, {wide, wide, wide});
    Outcome r = exportCmd(home.path(), {"--screen", "1", "--out", (home / "x.jm").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("存储: 65536 / 65536 字节 (100%)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("节目1 文本3: 容量不足，只存入 12/250 页"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("文本2:"), std::string::npos) << r.out;
    const Bytes b = bytesOf(home / "x.jm");
    // Bytes 81 to 83 hold the data length as 24 bits big-endian: 0x010000 is 65536.
    EXPECT_EQ(slice(b, 72 + 9, 3), (Bytes{0x01, 0x00, 0x00}));
    // Area records are 16 bytes from 512, so record 3's page count is at 512 + 32.
    EXPECT_EQ(b[512 + 32], 12); // AreaRecord 3
}

// A programme with no areas fails with code 1, and no file is created.
TEST(Export, AnEmptyProgrammeWritesNothing) {
    test::TempDir home;
    makeHome(home.path(), 5, {});
    Outcome r = exportCmd(home.path(), {"--screen", "1", "--out", (home / "led.jm").string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "节目为空\n");
    EXPECT_FALSE(fs::exists(home / "led.jm"));
}

// Missing --out, missing --screen, a non-numeric screen, an out-of-range or unsigned clock, an
// unknown brightness mode and an unknown option are all usage errors with code 2, while a screen
// that does not exist is a refusal with code 1.
TEST(Export, UsageErrorsAndUnknownScreens) {
    test::TempDir home;
    const std::string out = (home / "f").string();
    const std::vector<std::vector<std::string>> bad = {
        {"--screen", "1"},
        {"--out", out},
        {"--screen", "x", "--out", out},
        {"--screen", "1", "--out", out, "--clock=+60:00"},
        {"--screen", "1", "--out", out, "--clock=5"},
        {"--screen", "1", "--out", out, "--brightness=auto"},
        {"--screen", "1", "--out", out, "--frobnicate"},
    };
    for (const auto& args : bad)
        EXPECT_EQ(exportCmd(home.path(), args).code, 2) << args.back();
    Outcome r = exportCmd(home.path(), {"--screen", "9", "--out", out});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "没有9号显示屏\n");
}

TEST(Export, ThroughBrixelctlOnAnImportedProject) {
    test::TempDir home;
    std::ostringstream o1, e1;
    const fs::path fixture = fs::path(BRIXEL_TEST_DATA) / "three_programmes.led";
    ASSERT_EQ(
        runBrixelctl({"--home", home.path().string(), "import", "--screen", "1", fixture.string()}, o1, e1),
        0)
        << e1.str();
    std::ostringstream out, err;
    const fs::path file = home / "led.jm";
    ASSERT_EQ(
        runBrixelctl({"--home", home.path().string(), "export", "--screen", "1", "--out", file.string()}, out,
                     err),
        0)
        << err.str();
    const Bytes b = bytesOf(file);
    ASSERT_GE(b.size(), 2560u);
    // The header here is 512 bytes plus 2048 for the blocks, where one programme took 512 + 1024 =
    // 1536.
    EXPECT_EQ(b[72 + 8], 3); // three programmes: 1632 + 2 bytes of blocks take four sectors
    // The same 24-bit big-endian length at 81 to 83 must match the file's size exactly.
    const std::uint32_t length = (std::uint32_t(b[81]) << 16) | (std::uint32_t(b[82]) << 8) | b[83];
    EXPECT_EQ(b.size(), 512u + 2048u + length);
}

} // namespace
} // namespace brixel
