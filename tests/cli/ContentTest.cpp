/*
 * Drives the writing commands of brixelctl (add, delete, text, item add and delete, anim add,
 * import) against a temporary home through the Content helpers, and reads results back with list
 * and list --json. Each refused command is checked by exit code, exact standard error and empty
 * standard output, and by comparing a Snapshot of every file under the home before and after. The
 * tests cover the home lock held by an editor, missing nodes and the tree's per-programme limits,
 * renumbering after delete, how text is stored, items and animations built by the editors'
 * engines, and the limits of three subtitles and ten animation files.
 */
#include "base/AtomicFile.h"
#include "base/IniFile.h"
#include "base/InstanceLock.h"
#include "cli/Commands.h"
#include "editors/GixFile.h"
#include "editors/TextAnimation.h"
#include "model/Paths.h"
#include "render/AviTestWriter.h"
#include "support/RunBrixelctl.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>

namespace brixel {
namespace {
namespace fs = std::filesystem;

using Outcome = test::CliOutcome;

// Every file below `home` with its bytes: a refused command must leave this as it was.
using Snapshot = std::map<std::string, std::string>;

// Walks the home recursively; directories are recorded with empty bytes, so a folder that appears
// or vanishes also changes the snapshot, and the map keys by relative path make comparison
// independent of walk order.
Snapshot snapshotOf(const fs::path& home) {
    Snapshot files;
    for (const auto& entry : fs::recursive_directory_iterator(home)) {
        std::string bytes;
        if (entry.is_regular_file())
            readFile(entry.path(), bytes);
        files[fs::relative(entry.path(), home).string()] = bytes;
    }
    return files;
}

const fs::path kFixture = fs::path(BRIXEL_TEST_DATA) / "three_programmes.led";

class Content : public ::testing::Test {
protected:
    // Passes the home path and an optional standard input to the command.
    Outcome run(std::vector<std::string> args, const std::string& input = {}) {
        return test::runCli(home.path(), std::move(args), input);
    }
    // Screen 1: 512 x 32 dots in two colours.
    void twoColourScreen() {
        // Writes three keys of screen 1 into the settings file and asserts the save; the ASSERT
        // returns only from this helper.
        IniFile ini(settingsFile(home.path()));
        ini.writeInt("1号显示屏", "横向点数低", 30);
        ini.writeInt("1号显示屏", "纵向点数", 2);
        ini.writeInt("1号显示屏", "颜色", 1);
        ASSERT_TRUE(ini.save().ok);
    }
    // The selector for one area of screen 1, programme 1, shared by item and anim.
    std::vector<std::string> at(const std::string& area) {
        return {"--screen", "1", "--programme", "1", "--area", area};
    }
    // Builds "item add", the selector for 图文1, then the caller's arguments.
    Outcome item(std::vector<std::string> args) {
        std::vector<std::string> all{"item", "add"};
        for (const std::string& a : at("图文1"))
            all.push_back(a);
        all.insert(all.end(), args.begin(), args.end());
        return run(all);
    }
    // Builds "anim add", the selector for 动画1, then the caller's arguments.
    Outcome anim(std::vector<std::string> args) {
        std::vector<std::string> all{"anim", "add"};
        for (const std::string& a : at("动画1"))
            all.push_back(a);
        all.insert(all.end(), args.begin(), args.end());
        return run(all);
    }
    // The fixture's three programmes on screen 1.
    void importFixture() { ASSERT_EQ(run({"import", "--screen", "1", kFixture.string()}).code, 0); }

    test::TempDir home;
};

// A lock taken with lockHomeFolder plays the editor; every writer is refused with code 1 and the
// same message naming the home, list still runs, and once the lock is released the next programme
// is 4 because the fixture has three.
TEST_F(Content, WhileTheEditorHasTheHomeEveryWritingCommandIsRefusedAndNothingChanges) {
    importFixture();
    InstanceLock editor = lockHomeFolder(home.path());
    // Without the lock actually held the refusals below would prove nothing.
    ASSERT_EQ(editor.outcome, InstanceLock::Outcome::Locked);
    const Snapshot before = snapshotOf(home.path());

    const std::string held =
        "主文件夹已被编辑程序（或另一条命令）占用，节目未修改。请先关闭编辑程序。\n文件夹：" +
        home.path().string() + "\n";
    // One writer of each kind; import is among them, so a refused import leaves the home as it was
    // too.
    const std::vector<std::vector<std::string>> writers = {
        {"add", "--screen", "1", "programme"},
        {"add", "--screen", "1", "--programme", "2", "文本"},
        {"delete", "--screen", "1", "--programme", "1"},
        {"import", "--screen", "1", kFixture.string()},
    };
    for (const auto& args : writers) {
        const Outcome r = run(args);
        EXPECT_EQ(r.code, 1) << args[0];
        EXPECT_EQ(r.err, held) << args[0];
        EXPECT_EQ(r.out, "");
    }
    // Reading goes on beside the editor, and writes nothing either.
    EXPECT_EQ(run({"list"}).code, 0);
    // The snapshot is compared once, after all writers and the list.
    EXPECT_EQ(snapshotOf(home.path()), before);

    // Releasing the lock lets the same home be written again.
    editor.lock.reset();
    EXPECT_EQ(run({"add", "--screen", "1", "programme"}).out, "节目4\n");
}

// The snapshot is taken after import so that only the refused commands are compared against it.
TEST_F(Content, AMissingNodeOrARefusedAdditionIsSaidAndLeavesTheFilesAsTheyWere) {
    importFixture();
    const Snapshot before = snapshotOf(home.path());
    struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"add", "--screen", "2", "programme"}, "没有2号显示屏\n"},
        {{"add", "--screen", "1", "--programme", "4", "文本"}, "1号显示屏没有节目4\n"},
        {{"delete", "--screen", "1", "--programme", "7"}, "1号显示屏没有节目7\n"},
        {{"delete", "--screen", "1", "--programme", "2", "--area", "文本3"}, "节目2没有文本3\n"},
        {{"add", "--screen", "1", "文本"}, "先选择节目!\n"},
        // The tree's own limits: programme 3 has two dials, programme 2 one animation.
        {{"add", "--screen", "1", "--programme", "3", "表盘"}, "一个节目最多只能添加2个表盘!\n"},
        {{"add", "--screen", "1", "--programme", "2", "动画"}, "一个节目最多只能添加1个动画!\n"},
        {{"add", "--screen", "1", "--programme", "1", "计时"}, "一个节目最多只能添加1个计时!\n"},
    };
    // Every case must fail with code 1, the exact message and nothing on standard output; the
    // files are compared once all cases have run.
    for (const Case& c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.code, 1) << c.err;
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(snapshotOf(home.path()), before);
}

// Numbers count per type within a programme: two texts become 文本1 and 文本2 with 图文1 between them,
// and list shows areas in the order they were added.
TEST_F(Content, AddAndDeleteChangeTheTreeAsTheToolBarDoes) {
    EXPECT_EQ(run({"add", "--screen", "1", "--programme", "1", "文本"}).out, "节目1 文本1\n");
    EXPECT_EQ(run({"add", "--screen", "1", "--programme", "1", "图文"}).out, "节目1 图文1\n");
    EXPECT_EQ(run({"add", "--screen", "1", "--programme", "1", "文本"}).out, "节目1 文本2\n");
    EXPECT_EQ(run({"add", "--screen", "1", "programme"}).out, "节目2\n");
    EXPECT_EQ(run({"add", "--screen", "1", "--programme", "2", "时钟"}).out, "节目2 时钟1\n");
    EXPECT_EQ(run({"list"}).out, "1号显示屏\n  节目1\n    文本1\n    图文1\n    文本2\n  节目2\n    时钟1\n");

    // Deleting the first text renames the second, as in the editor.
    EXPECT_EQ(run({"delete", "--screen", "1", "--programme", "1", "--area", "文本1"}).code, 0);
    // Deleting programme 2 takes its 时钟1 with it, leaving one programme.
    EXPECT_EQ(run({"delete", "--screen", "1", "--programme", "2"}).code, 0);
    EXPECT_EQ(run({"list"}).out, "1号显示屏\n  节目1\n    图文1\n    文本1\n");

    // Asking for a programme while --programme is already given is a usage error, code 2, not a
    // refusal.
    const Outcome usage = run({"add", "--screen", "1", "--programme", "1", "programme"});
    EXPECT_EQ(usage.code, 2);
}

// Text is set from an argument, then from standard input with "-"; the input "香蕉\r\n2.10\n元\n" is
// stored as "香蕉\r\n2.10\r\n元", with the bare LF made CR LF and the final line break dropped.
TEST_F(Content, TextFromTheCommandLineOrStandardInputIsStoredAsThePanelStoresIt) {
    ASSERT_EQ(run({"add", "--screen", "1", "--programme", "1", "文本"}).code, 0);
    ASSERT_EQ(run({"add", "--screen", "1", "--programme", "1", "时钟"}).code, 0);
    EXPECT_EQ(run({"text", "--screen", "1", "--programme", "1", "--area", "文本1", "苹果 3.20 元"}).code, 0);
    // Lines end in CR LF whatever the input used; the pipe's last line break is no part of the text.
    EXPECT_EQ(
        run({"text", "--screen", "1", "--programme", "1", "--area", "文本1", "-"}, "香蕉\r\n2.10\n元\n").code,
        0);
    EXPECT_NE(run({"list", "--json"}).out.find(R"("text": "香蕉\r\n2.10\r\n元")"), std::string::npos);

    // Taken after the two successful writes, so only the two refusals below are checked against
    // it.
    const Snapshot before = snapshotOf(home.path());
    const Outcome wrongArea = run({"text", "--screen", "1", "--programme", "1", "--area", "时钟1", "x"});
    EXPECT_EQ(wrongArea.code, 1);
    EXPECT_EQ(wrongArea.err, "时钟1不是文本分区!\n");
    // Two bytes that are not valid UTF-8 on standard input must be refused with code 1 before
    // anything is written.
    const Outcome notUtf8 =
        run({"text", "--screen", "1", "--programme", "1", "--area", "文本1", "-"}, "\xB9\xFB");
    EXPECT_EQ(notUtf8.code, 1);
    EXPECT_EQ(notUtf8.err, "文本不是UTF-8编码，节目未修改。\n");
    EXPECT_EQ(snapshotOf(home.path()), before);
}

// Adds 图文1, 动画1 and 文本1 to programme 1 of a two-colour screen, fills them with items and
// animations, checks the files each makes, then the refusals and the limits.
TEST_F(Content, ItemsAndAnimationsAreMadeByTheEditorsEnginesAndTheirRefusalsChangeNothing) {
    twoColourScreen();
    for (const char* type : {"图文", "动画", "文本"})
        ASSERT_EQ(run({"add", "--screen", "1", "--programme", "1", type}).code, 0);
    const fs::path data(BRIXEL_TEST_DATA);
    const fs::path folder = areaFolder(home.path(), 1, 1, "图文1");
    // Each item is named by its kind and a counter, and its files land in the area's folder under
    // that name.
    ASSERT_TRUE(writeFileAtomic(home / "price.txt", "今日特价\r\n苹果 3.20\r\n").ok);
    EXPECT_EQ(item({"text", (home / "price.txt").string()}).out, "文字1\n");
    EXPECT_EQ(item({"subtitle", "欢迎光临"}).out, "字幕1\n");
    EXPECT_EQ(item({"table", (data / "spreadsheet" / "table.csv").string()}).out, "表格1\n");
    for (const char* file :
         {"文字1.rtf", "文字1.bmp", "字幕1.rtf", "字幕1.bmp", "表格1.xls", "表格1.bmp", "表格1.rtf"})
        EXPECT_TRUE(fs::exists(folder / file)) << file;

    // A GIF (an animated text's ".gix" is one), an animated text and an AVI.
    TextAnimationSettings s;
    const QSize size(32, 16);
    const TextAnimationFrames frames = renderTextAnimation(s, "宋体", size);
    ASSERT_TRUE(writeFileAtomic(home / "a.gif", encodeGix(frames.strip, frames.frames, size, s)).ok);
    // A GIF or AVI is listed under its own file name, while an animated text from --text gets the
    // area's name with a counter.
    EXPECT_EQ(anim({(home / "a.gif").string()}).out, "a.gif\n");
    EXPECT_EQ(anim({"--text", "今日特价", "--effect", "3", "--size", "12", "--colour", "2"}).out,
              "动画1_1.gix\n");
    // An AVI of two plain red frames is enough for the engine to accept.
    QImage red(32, 16, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    ASSERT_TRUE(test::writeTestAvi(home / "a.avi", {red, red}));
    EXPECT_EQ(anim({(home / "a.avi").string()}).out, "a.avi\n");
    const fs::path animFolder = areaFolder(home.path(), 1, 1, "动画1");
    // The expected files after the three animations: three frame bitmaps, the .gix and the area's
    // list file.
    for (const char* file : {"fl0.bmp", "fl1.bmp", "fl2.bmp", "动画1_1.gix", "动画1.lis"})
        EXPECT_TRUE(fs::exists(animFolder / file)) << file;

    // Three items and three animations so far, as counted by list --json.
    const std::string json = run({"list", "--json"}).out;
    EXPECT_NE(json.find(R"("itemCount": 3)"), std::string::npos) << json;
    EXPECT_NE(json.find(R"("animationCount": 3)"), std::string::npos) << json;

    // Three subtitles are the most an area takes.
    EXPECT_EQ(item({"subtitle", "二"}).out, "字幕2\n");
    EXPECT_EQ(item({"subtitle", "三"}).out, "字幕3\n");
    ASSERT_TRUE(writeFileAtomic(home / "bad.png", "not a picture").ok);
    ASSERT_TRUE(writeFileAtomic(home / "bad.gif", "not a GIF").ok);
    const Snapshot before = snapshotOf(home.path());
    // Each case runs one command; an empty err means any non-empty message is accepted, since
    // those messages are not fixed here.
    struct Case {
        std::function<Outcome()> command;
        int code;
        std::string err;
    } cases[] = {
        {[&] {
             return item({"picture", (home / "bad.png").string()});
         },
         1, "无法读取图片：" + (home / "bad.png").string() + "\n"},
        {[&] {
             return item({"text", (home / "none.txt").string()});
         },
         1, "无法读取：" + (home / "none.txt").string() + "\n"},
        {[&] {
             return item({"table", (home / "none.csv").string()});
         },
         1, ""},
        {[&] {
             return item({"subtitle", "再来"});
         },
         1, "图文分区中不能超过3个字幕文件！\n"},
        {[&] {
             return run(
                 {"item", "add", "--screen", "1", "--programme", "1", "--area", "文本1", "subtitle", "x"});
         },
         1, "文本1不是图文分区!\n"},
        {[&] { return anim({(home / "bad.gif").string()}); }, 1, ""},
        {[&] { return anim({(home / "none.avi").string()}); }, 1,
         "无法读取：" + (home / "none.avi").string() + "\n"},
        {[&] {
             // A file together with --text, and --effect 9, are usage errors with code 2.
             return anim({"--text", "x", (home / "a.gif").string()});
         },
         2, ""},
        {[&] {
             return anim({"--effect", "9", "--text", "x"});
         },
         2, ""},
        {[&] {
             return run({"item", "delete", "--screen", "1", "--programme", "1", "--area", "图文1", "图片1"});
         },
         1, "图文1没有图片1\n"},
    };
    // The snapshot is compared after every case, so a single command that writes is caught on its
    // own; SCOPED_TRACE labels a failure with the case's message.
    for (Case& c : cases) {
        SCOPED_TRACE(c.err);
        const Outcome r = c.command();
        EXPECT_EQ(r.code, c.code) << r.err;
        if (!c.err.empty())
            EXPECT_EQ(r.err, c.err);
        else
            EXPECT_FALSE(r.err.empty());
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(snapshotOf(home.path()), before) << r.err;
    }

    // The tenth file is the last one the list takes, as in the editor.
    for (int i = 4; i <= 10; ++i)
        ASSERT_EQ(anim({"--text", std::to_string(i)}).code, 0) << i;
    // Animations 4 to 10 bring the list to ten files, the most it takes, so the eleventh is
    // refused and the files stay as this snapshot.
    const Snapshot full = snapshotOf(home.path());
    const Outcome eleventh = anim({"--text", "11"});
    EXPECT_EQ(eleventh.code, 1);
    EXPECT_EQ(eleventh.err, "动画分区中不能超过10个文件！\n");
    EXPECT_EQ(snapshotOf(home.path()), full);

    // Deleting an item takes its files.
    EXPECT_EQ(run({"item", "delete", "--screen", "1", "--programme", "1", "--area", "图文1", "字幕1"}).code,
              0);
    // Items were 文字1, 字幕1, 表格1, 字幕2 and 字幕3, five in all; deleting 字幕1 removes its .rtf and .bmp
    // and leaves four.
    EXPECT_FALSE(fs::exists(folder / "字幕1.rtf"));
    EXPECT_FALSE(fs::exists(folder / "字幕1.bmp"));
    EXPECT_NE(run({"list", "--json"}).out.find(R"("itemCount": 4)"), std::string::npos);
}

} // namespace
} // namespace brixel
