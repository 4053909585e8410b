#include "base/AtomicFile.h"
#include "base/InstanceLock.h"
#include "cli/Commands.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace brixel {
namespace {
namespace fs = std::filesystem;

struct Outcome {
    int code;
    std::string out, err;
};

// Every file below `home` with its bytes: a refused command must leave this as it was.
using Snapshot = std::map<std::string, std::string>;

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
    Outcome run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--home", home.path().string()});
        std::ostringstream out, err;
        const int code = runBrixelctl(args, out, err);
        return {code, out.str(), err.str()};
    }
    // The fixture's three programmes on screen 1.
    void importFixture() { ASSERT_EQ(run({"import", "--screen", "1", kFixture.string()}).code, 0); }

    test::TempDir home;
};

TEST_F(Content, WhileTheEditorHasTheHomeEveryWritingCommandIsRefusedAndNothingChanges) {
    importFixture();
    InstanceLock editor = lockHomeFolder(home.path());
    ASSERT_EQ(editor.outcome, InstanceLock::Outcome::Locked);
    const Snapshot before = snapshotOf(home.path());

    const std::string held =
        "主文件夹已被编辑程序（或另一条命令）占用，节目未修改。请先关闭编辑程序。\n文件夹：" +
        home.path().string() + "\n";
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
    EXPECT_EQ(snapshotOf(home.path()), before);

    editor.lock.reset();
    EXPECT_EQ(run({"add", "--screen", "1", "programme"}).out, "节目4\n");
}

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
    for (const Case& c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.code, 1) << c.err;
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(snapshotOf(home.path()), before);
}

TEST_F(Content, AddAndDeleteChangeTheTreeAsTheToolBarDoes) {
    EXPECT_EQ(run({"add", "--screen", "1", "--programme", "1", "文本"}).out, "节目1 文本1\n");
    EXPECT_EQ(run({"add", "--screen", "1", "--programme", "1", "图文"}).out, "节目1 图文1\n");
    EXPECT_EQ(run({"add", "--screen", "1", "--programme", "1", "文本"}).out, "节目1 文本2\n");
    EXPECT_EQ(run({"add", "--screen", "1", "programme"}).out, "节目2\n");
    EXPECT_EQ(run({"add", "--screen", "1", "--programme", "2", "时钟"}).out, "节目2 时钟1\n");
    EXPECT_EQ(run({"list"}).out, "1号显示屏\n  节目1\n    文本1\n    图文1\n    文本2\n  节目2\n    时钟1\n");

    // Deleting the first text renames the second, as in the editor.
    EXPECT_EQ(run({"delete", "--screen", "1", "--programme", "1", "--area", "文本1"}).code, 0);
    EXPECT_EQ(run({"delete", "--screen", "1", "--programme", "2"}).code, 0);
    EXPECT_EQ(run({"list"}).out, "1号显示屏\n  节目1\n    图文1\n    文本1\n");

    const Outcome usage = run({"add", "--screen", "1", "--programme", "1", "programme"});
    EXPECT_EQ(usage.code, 2);
}

} // namespace
} // namespace brixel
