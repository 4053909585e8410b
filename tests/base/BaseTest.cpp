/*
 * Unit tests of the base layer: GB18030 conversion, line splitting and decimal parsing, big-endian
 * packing, IniFile reading and writing, atomic file writes, the choice of home folder, 24-bit BMP
 * files and the home-folder lock. Tests that touch the disk work inside a TempDir. The HomeFolder
 * test also changes XDG_DATA_HOME and restores it before it ends.
 */
#include "base/AtomicFile.h"
#include "base/BigEndian.h"
#include "base/Bmp.h"
#include "base/Gb18030.h"
#include "base/HomeFolder.h"
#include "base/IniFile.h"
#include "base/InstanceLock.h"
#include "base/Text.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace brixel {
namespace {
namespace fs = std::filesystem;
using test::TempDir;

// Turns each byte into two upper-case hex digits, with spaces between bytes, so "\x4A\x0F" gives
// "4A 0F". Each byte is read as unsigned char so that values from 0x80 up shift to the right
// digit.
std::string hex(std::string_view s) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (!out.empty())
            out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

TEST(Gb18030, EncodesGbkCharactersAsGbkBytesAndBack) {
    struct Case {
        const char* utf8;
        const char* gbHex;
    } cases[] = {
        {"节目", "BD DA C4 BF"}, {"文字1", "CE C4 D7 D6 31"}, {"号显示屏", "BA C5 CF D4 CA BE C6 C1"},
        {"！", "A3 A1"},         {"abc", "61 62 63"},
    };
    // Each case is checked both ways: encoding must give the listed bytes, and decoding them must
    // give back the UTF-8 text.
    for (const Case& c : cases) {
        std::string gb = toGb(c.utf8);
        EXPECT_EQ(hex(gb), c.gbHex) << c.utf8;
        EXPECT_EQ(fromGb(gb), c.utf8);
    }
    // gbLength counts encoded bytes, not characters: two two-byte characters and one ASCII digit
    // make 5.
    EXPECT_EQ(gbLength("文字1"), 5u);
    // A character outside GBK still survives the round trip.
    EXPECT_EQ(fromGb(toGb("€😀")), "€😀");
}

TEST(Gb18030, DamagedBytesBecomeReplacementCharacters) {
    // 0xFF never starts a GB18030 sequence; a lead byte at the very end is cut off.
    EXPECT_EQ(fromGb("a\xFF"
                     "b"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(fromGb("a\xBD"), "a\xEF\xBF\xBD");
}

TEST(Text, SplitsAndParsesLines) {
    using V = std::vector<std::string>;
    EXPECT_EQ(splitLines(""), V{});
    // splitLines drops the empty piece after a final line break. splitSeparated keeps it, and
    // turns empty input into one empty field.
    EXPECT_EQ(splitLines("a\r\nb"), (V{"a", "b"}));
    EXPECT_EQ(splitLines("a\r\n"), (V{"a"}));
    // A lone \n or \r also ends a line, and an empty line between two breaks is kept.
    EXPECT_EQ(splitLines("a\n\nb\rc"), (V{"a", "", "b", "c"}));
    EXPECT_EQ(splitSeparated("a\r\n"), (V{"a", ""}));
    EXPECT_EQ(splitSeparated(""), (V{""}));
    EXPECT_EQ(joinLines({"a", "", "b"}), "a\r\n\r\nb");

    unsigned long v = 7;
    EXPECT_TRUE(parseDecimal(" 42 ", v));
    EXPECT_EQ(v, 42u);
    for (const char* bad : {"", "  ", "-1", "4 2", "x", "0x10"}) {
        // Reset before each case, so the check below proves that a failed parse leaves the target
        // unchanged.
        v = 7;
        EXPECT_FALSE(parseDecimal(bad, v)) << bad;
        EXPECT_EQ(v, 7u);
    }
    EXPECT_TRUE(parseDecimal("99999999999999999999999999", v)); // saturates, never overflows
}

TEST(BigEndian, HighByteFirst) {
    std::uint8_t b[4] = {};
    putBe16(b, 0x1234);
    EXPECT_EQ(b[0], 0x12);
    EXPECT_EQ(b[1], 0x34);
    EXPECT_EQ(getBe16(b), 0x1234);
    putBe32(b, 0xA1B2C3D4);
    EXPECT_EQ(b[0], 0xA1);
    EXPECT_EQ(b[3], 0xD4);
    EXPECT_EQ(getBe32(b), 0xA1B2C3D4u);
}

TEST(IniFile, MissingFileSectionAndKeyReadDefaults) {
    TempDir dir;
    // Neither the ini folder nor the file exists, yet reads still give the defaults.
    IniFile ini(dir / "ini/none.ini");
    EXPECT_EQ(ini.readInt("显示屏列表", "显示屏数量", 1), 1);
    EXPECT_EQ(ini.readString("a", "b", "dflt"), "dflt");
}

TEST(IniFile, WriteCreatesFolderAndFileInGbWithCrLf) {
    TempDir dir;
    fs::path file = dir / "ini/setting.ini";
    IniFile ini(file);
    ini.writeInt("1号显示屏", "接口方式", 0);
    ini.writeInt("1号显示屏", "横向点数低", 30);
    ini.writeInt("节目信息", "节目序号", 2);
    // Writing a key again changes its value where it stands. The expected text therefore keeps
    // 横向点数低 after 接口方式, and sections stay in order of first use.
    ini.writeInt("1号显示屏", "横向点数低", 31); // replaces in place
    ASSERT_TRUE(ini.save().ok);

    std::string bytes;
    ASSERT_TRUE(readFile(file, bytes));
    // The file is compared with the GB encoding of the text, so it is written in GB18030 with CRLF
    // line ends.
    EXPECT_EQ(bytes, toGb("[1号显示屏]\r\n接口方式=0\r\n横向点数低=31\r\n[节目信息]\r\n节目序号=2\r\n"));

    IniFile again(file);
    EXPECT_EQ(again.readInt("1号显示屏", "横向点数低", 0), 31);
    EXPECT_EQ(again.readInt("节目信息", "节目序号", 0), 2);
}

TEST(IniFile, KeepsForeignLinesComparesAsciiWithoutCaseAndErasesSections) {
    IniFile ini;
    ini.parse("; comment\r\n[Screen]\r\nIP1 = 3\r\n\r\n[Other]\r\nx=y\r\nbad=12ab\r\n");
    // Section and key names match regardless of ASCII case.
    EXPECT_EQ(ini.readInt("screen", "ip1", 0), 3);
    EXPECT_EQ(ini.readInt("Other", "bad", 5), 5); // not a number: the default
    ini.writeInt("Screen", "IP2", 4);
    ini.eraseSection("OTHER");
    EXPECT_FALSE(ini.hasSection("Other"));
    // The expected text shows that the comment is kept and the spaces around "=" are dropped on
    // rewrite. IP2 is placed after IP1, ahead of the blank line, and the Other section is gone
    // with its keys.
    EXPECT_EQ(ini.serialize(), "; comment\r\n[Screen]\r\nIP1=3\r\nIP2=4\r\n\r\n");
}

TEST(AtomicFile, ReplacesWholeFilesAndLeavesNoTemporaries) {
    TempDir dir;
    fs::path file = dir / "a/b/file.txt";
    // The first write also makes folders a and b.
    ASSERT_TRUE(writeFileAtomic(file, "first version, longer").ok);
    ASSERT_TRUE(writeFileAtomic(file, "second").ok);
    std::string bytes;
    ASSERT_TRUE(readFile(file, bytes));
    // The shorter second write leaves none of the first content behind.
    EXPECT_EQ(bytes, "second");
    int entries = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dir / "a/b"))
        ++entries;
    // One entry in the folder means no temporary file remains beside the target.
    EXPECT_EQ(entries, 1);
}

TEST(AtomicFile, AFailedWriteIsReportedAndKeepsTheOldFile) {
    TempDir dir;
    fs::path file = dir / "keep.txt";
    ASSERT_TRUE(writeFileAtomic(file, "old").ok);
    // A folder standing where the file should go cannot be replaced by a file.
    fs::create_directories(dir / "blocked.txt");
    WriteResult r = writeFileAtomic(dir / "blocked.txt", "new");
    EXPECT_FALSE(r.ok);
    // The reported path is the target's, not that of any temporary file.
    EXPECT_EQ(r.path, (dir / "blocked.txt").string());
    EXPECT_FALSE(r.error.empty());
    // A parent that is a file.
    WriteResult r2 = writeFileAtomic(file / "child", "x");
    EXPECT_FALSE(r2.ok);
    std::string bytes;
    ASSERT_TRUE(readFile(file, bytes));
    EXPECT_EQ(bytes, "old");
}

TEST(AtomicFile, AFolderWhereAFileShouldBeReadsAsUnreadable) {
    TempDir dir;
    fs::create_directories(dir / "setting.ini");
    std::string bytes = "kept";
    // A failed read leaves the output string as it was.
    EXPECT_FALSE(readFile(dir / "setting.ini", bytes));
    EXPECT_EQ(bytes, "kept");
    IniFile ini(dir / "setting.ini");
    EXPECT_EQ(ini.readInt("1号显示屏", "颜色", 7), 7);
}

TEST(HomeFolder, OptionThenExecutableFolderThenXdg) {
    TempDir dir;
    EXPECT_EQ(resolveHomeFolder(dir.path() / "h", "/nonexistent"), dir.path() / "h");
    EXPECT_TRUE(fs::is_directory(dir.path() / "h"));
    // With no option given, an existing writable executable folder is used as home.
    EXPECT_EQ(resolveHomeFolder(std::nullopt, dir.path()), dir.path());

    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied at once because setenv may invalidate the pointer that getenv returned.
    std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", (dir.path() / "xdg").c_str(), 1);
    EXPECT_EQ(resolveHomeFolder(std::nullopt, dir.path() / "missing-exe-dir"), dir.path() / "xdg/brixel");
    // Installed under a prefix: the data folder even when bin/ is writable.
    fs::create_directories(dir.path() / "usr/bin");
    fs::create_directories(dir.path() / "usr/share/applications");
    EXPECT_EQ(resolveHomeFolder(std::nullopt, dir.path() / "usr/bin"), dir.path() / "usr/bin");
    ASSERT_TRUE(writeFileAtomic(dir.path() / "usr/share/applications/org.brixel.Brixel.desktop", "").ok);
    // Once a desktop file exists under the prefix's share/applications, the XDG folder wins even
    // though bin is writable.
    EXPECT_EQ(resolveHomeFolder(std::nullopt, dir.path() / "usr/bin"), dir.path() / "xdg/brixel");
    // Restores the variable so later tests see the environment they started with.
    if (old)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

TEST(Bmp, TwentyFourBitFileLoadsBackPixelForPixel) {
    QImage image(3, 2, QImage::Format_RGB32);
    const QRgb colours[6] = {0xFF808000, 0xFFFF0000, 0xFF008000, 0xFFFFFF00, 0xFF000000, 0xFF123456};
    for (int i = 0; i < 6; ++i)
        image.setPixel(i % 3, i / 3, colours[i]);
    std::string bytes = encodeBmp24(image);
    // 54-byte header, rows of 3 x 3 bytes padded to 12, bottom row first.
    ASSERT_EQ(bytes.size(), 54u + 24u);
    // Offsets 28 and 38 hold the header's bit-count and horizontal-resolution fields, both
    // little-endian.
    EXPECT_EQ(hex(bytes.substr(0, 2)), "42 4D");
    EXPECT_EQ(hex(bytes.substr(28, 2)), "18 00");                                // 24 bits
    EXPECT_EQ(hex(bytes.substr(38, 4)), "C4 0E 00 00");                          // 3780 dots per metre
    // Rows are stored bottom up, so row y = 1 comes first: 0xFFFFFF00, black and 0x123456 as B G
    // R, then three bytes of padding. Row y = 0 starts at 54 + 12 = 66.
    EXPECT_EQ(hex(bytes.substr(54, 12)), "00 FF FF 00 00 00 56 34 12 00 00 00"); // row y = 1
    EXPECT_EQ(hex(bytes.substr(66, 3)), "00 80 80");                             // olive as B G R

    TempDir dir;
    ASSERT_TRUE(saveBmp(image, dir / "x.bmp").ok);
    QImage back = loadBmp(dir / "x.bmp");
    ASSERT_EQ(back.size(), image.size());
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(back.pixel(i % 3, i / 3), colours[i]);
    // A missing file gives a null image rather than an error.
    EXPECT_TRUE(loadBmp(dir / "missing.bmp").isNull());
}

TEST(InstanceLock, AnotherCopyAndAnUnwritableHomeAreToldApart) {
    TempDir dir;
    const fs::path home = dir.path() / "home";
    fs::create_directories(home);
    InstanceLock first = lockHomeFolder(home);
    EXPECT_EQ(first.outcome, InstanceLock::Outcome::Locked);
    EXPECT_EQ(lockHomeFolder(home).outcome, InstanceLock::Outcome::HeldByAnother);
    // Releasing the first lock lets the next call take the home again.
    first.lock.reset();
    EXPECT_EQ(lockHomeFolder(home).outcome, InstanceLock::Outcome::Locked);

    // A home below a regular file cannot exist, whoever runs the program (root included).
    std::ofstream(dir.path() / "file") << "x";
    const fs::path below = dir.path() / "file" / "home";
    const InstanceLock failed = lockHomeFolder(below);
    EXPECT_EQ(failed.outcome, InstanceLock::Outcome::CannotCreate);
    // The reason is a readable Chinese text, and lockFailureText puts the folder and the reason on
    // their own lines under the heading.
    EXPECT_EQ(failed.reason.toStdString(), "路径中有一段不是文件夹");
    EXPECT_EQ(lockFailureText(below, failed.reason).toStdString(),
              "无法在主文件夹中创建锁文件，程序不能启动。\n文件夹：" + below.string() +
                  "\n原因：路径中有一段不是文件夹");
    // A folder in place of the lock file.
    fs::create_directories(home / "brixel.lock");
    const InstanceLock blocked = lockHomeFolder(home);
    EXPECT_EQ(blocked.outcome, InstanceLock::Outcome::CannotCreate);
    EXPECT_EQ(blocked.reason.toStdString(), "“brixel.lock”已存在，但不是文件");
}

TEST(InstanceLock, ACommandIsWaitedForAndAnOpenEditorIsNot) {
    TempDir dir;
    const fs::path home = dir.path();
    // A command holding the home ends within moments: the editor and the next command take the
    // home after it.
    for (const bool editorNext : {true, false}) {
        // The loop checks that both an editor and another command get the home after the command
        // that held it.
        InstanceLock command = lockHomeFolderForCommand(home, 0);
        ASSERT_EQ(command.outcome, InstanceLock::Outcome::Locked);
        // Releases both locks after 200 ms, while the main thread is waiting in the next lock
        // call.
        std::thread ending([&command] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            command.lock.reset();
            command.commandLock.reset();
        });
        const InstanceLock next =
            editorNext ? lockHomeFolder(home, 60000) : lockHomeFolderForCommand(home, 60000);
        // Joined before the check, so the thread has ended whichever way the lock call returned.
        ending.join();
        EXPECT_EQ(next.outcome, InstanceLock::Outcome::Locked) << editorNext;
    }
    // An open editor is answered at once, however long a command or another editor would wait
    // for a command.
    const InstanceLock editor = lockHomeFolder(home);
    ASSERT_EQ(editor.outcome, InstanceLock::Outcome::Locked);
    // Each call gets HeldByAnother even though it may wait ten minutes, so an open editor is not
    // waited for.
    EXPECT_EQ(lockHomeFolderForCommand(home, 600000).outcome, InstanceLock::Outcome::HeldByAnother);
    EXPECT_EQ(lockHomeFolder(home, 600000).outcome, InstanceLock::Outcome::HeldByAnother);
}

} // namespace
} // namespace brixel
