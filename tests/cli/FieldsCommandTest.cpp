// brixelctl show and set: fields by key, written through the properties panel's rules.
#include "base/AtomicFile.h"
#include "base/IniFile.h"
#include "cli/Commands.h"
#include "fields/FieldTable.h"
#include "model/Paths.h"
#include "model/Tables.h"
#include "render/GifTestWriter.h"
#include "support/RunBrixelctl.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>

#include <map>
#include <set>
#include <sstream>

namespace brixel {
namespace {
namespace fs = std::filesystem;

using Outcome = test::CliOutcome;

// A home whose screen 1 (512 x 32, two colours, of the given model) has 节目1 with one area of each
// type, made by brixelctl add.
class FieldsCommand : public ::testing::Test {
protected:
    // Writes screen 1's model, size and colour count straight into the settings file before any
    // command runs, so brixelctl add finds the screen already defined.
    void makeHome(int modelIndex = 2) {
        IniFile ini(settingsFile(home.path()));
        ini.writeInt("1号显示屏", "产品型号", modelIndex);
        ini.writeInt("1号显示屏", "横向点数高", 0);
        ini.writeInt("1号显示屏", "横向点数低", 30);
        ini.writeInt("1号显示屏", "纵向点数", 2);
        ini.writeInt("1号显示屏", "颜色", 1);
        // A fatal assertion inside this helper returns from makeHome only; the calling test
        // carries on with whatever home exists.
        ASSERT_TRUE(ini.save().ok);
        // Model code 18 (index 0) has no dials and timers.
        const std::vector<const char*> all = {"文本", "图文", "时钟", "表盘", "计时", "动画"};
        // The tests address each area made here as its type name followed by 1, such as 文本1 or
        // 计时1.
        for (const char* type : modelIndex == 0 ? std::vector<const char*>{"文本"} : all)
            ASSERT_EQ(run({"add", "--screen", "1", "--programme", "1", type}).code, 0) << type;
    }

    Outcome run(std::vector<std::string> args) { return test::runCli(home.path(), std::move(args)); }
    // A null area sends the pairs to the programme itself. Pairs keep their order on the command
    // line, which lets a refusal case put an accepted pair before the refused one.
    Outcome set(const char* area, std::vector<std::string> pairs) {
        std::vector<std::string> args = {"set", "--screen", "1", "--programme", "1"};
        if (area)
            args.insert(args.end(), {"--area", area});
        args.insert(args.end(), pairs.begin(), pairs.end());
        return run(args);
    }
    // "key=..." line of `show`.
    std::string shown(const char* area, const std::string& key) {
        // A fresh show of the whole area runs on each call. Matching the key together with '='
        // keeps border from matching border.motion=.
        const Outcome r = run({"show", "--screen", "1", "--programme", "1", "--area", area});
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind(key + "=", 0) == 0)
                return line.substr(key.size() + 1);
        // An absent key yields a visible marker, so a failing EXPECT_EQ prints something readable.
        return "<none>";
    }
    // Every file below the home folder with its bytes.
    std::map<std::string, std::string> files() {
        std::map<std::string, std::string> all;
        // Files are keyed by full path at any depth, so area folders are compared too.
        for (const auto& e : fs::recursive_directory_iterator(home.path()))
            if (e.is_regular_file()) {
                std::string bytes;
                readFile(e.path(), bytes);
                all[e.path().string()] = bytes;
            }
        return all;
    }

    // The files that differ between two snapshots (the bytes themselves are too long to print).
    static std::vector<std::string> changed(const std::map<std::string, std::string>& a,
                                            const std::map<std::string, std::string>& b) {
        std::vector<std::string> names;
        // Names that are in a but changed or missing from b come first, then names only b has; an
        // empty result means identical snapshots.
        for (const auto& [name, bytes] : a)
            if (!b.count(name) || b.at(name) != bytes)
                names.push_back(name);
        for (const auto& [name, bytes] : b)
            if (!a.count(name))
                names.push_back(name);
        return names;
    }

    test::TempDir home;
};

TEST_F(FieldsCommand, SetWritesThroughThePanelsRulesAndShowReadsItBack) {
    makeHome();
    const Outcome r =
        set("文本1", {"effect=连续左移", "x=8", "colour=2", "border=on", "border.motion=逆时针"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Choice fields print as the stored index followed by the label in parentheses.
    EXPECT_EQ(shown("文本1", "effect"), "5 (连续左移)");
    EXPECT_EQ(shown("文本1", "stay"), "0 (0)"); // the effect's rule
    EXPECT_EQ(shown("文本1", "speed"), "2 (3)");
    EXPECT_EQ(shown("文本1", "x"), "8");
    EXPECT_EQ(shown("文本1", "colour"), "2 (黄)");
    EXPECT_EQ(shown("文本1", "border"), "on");
    EXPECT_EQ(shown("文本1", "border.motion"), "1 (逆时针)");

    // A timer follows its content: a second unit widens it.
    const std::string width = shown("计时1", "width");
    ASSERT_EQ(set("计时1", {"timer.days=on", "timer.hours=on", "timer.minutes=on", "timer.seconds=on"}).code,
              0);
    EXPECT_GT(std::stoi(shown("计时1", "width")), std::stoi(width));

    ASSERT_EQ(set(nullptr, {"play.mode=定长播放", "play.seconds=45"}).code, 0);
    // Without --area, show reports the programme. In JSON, numbers stay numbers, choices are
    // objects with a text member and switches are booleans.
    const Outcome json = run({"show", "--screen", "1", "--programme", "1", "--json"});
    ASSERT_EQ(json.code, 0) << json.err;
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(json.out)).object();
    EXPECT_EQ(o["programme"].toInt(), 1);
    const QJsonObject f = o["fields"].toObject();
    EXPECT_EQ(f["play.seconds"].toInt(), 45);
    EXPECT_EQ(f["play.mode"].toObject()["text"].toString(), QStringLiteral("定长播放"));
    // border=on above went to 文本1 only; the programme's own border stays off.
    EXPECT_EQ(f["border"].toBool(), false);
}

TEST_F(FieldsCommand, ShowGivesEveryFieldOfTheNode) {
    makeHome();
    for (const char* area : {"文本1", "图文1", "时钟1", "表盘1", "计时1", "动画1"}) {
        const Outcome r = run({"show", "--screen", "1", "--programme", "1", "--area", area, "--json"});
        ASSERT_EQ(r.code, 0) << r.err;
        const QJsonObject f =
            QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object()["fields"].toObject();
        // Each area name gives its type, and the type gives the field-table bit for that type; the
        // last branch covers 动画1.
        const AreaType t = areaTypeOf(area);
        const unsigned bit = t == AreaType::Text          ? fields::OnText
                             : t == AreaType::GraphicText ? fields::OnGraphic
                             : t == AreaType::Clock       ? fields::OnClock
                             : t == AreaType::Dial        ? fields::OnDial
                             : t == AreaType::Timer       ? fields::OnTimer
                                                          : fields::OnAnimation;
        std::set<std::string> expected; // a key may have one row per group of area types
        // The key set must equal the table rows carrying that bit, so an extra key or a missing
        // one fails.
        for (const fields::Field& field : fields::fieldTable())
            if (field.nodes & bit)
                expected.insert(std::string(field.key));
        std::set<std::string> keys;
        for (const QString& k : f.keys())
            keys.insert(k.toStdString());
        EXPECT_EQ(keys, expected) << area;
    }
    // These are the 512 x 32 that the settings written by makeHome describe.
    const Outcome screen = run({"show", "--screen", "1"});
    EXPECT_EQ(screen.code, 0);
    EXPECT_NE(screen.out.find("width=512\nheight=32\n"), std::string::npos) << screen.out;
}

// One refused command: the model index for makeHome, the target, the pairs in order, and the exact
// stderr text without its newline.
struct Refusal {
    int modelIndex;
    const char* area; // nullptr: the programme
    std::vector<std::string> pairs;
    const char* message;
};

class SetRefusal : public FieldsCommand, public ::testing::WithParamInterface<Refusal> {};

// A refused pair: its message, exit 1, and every file as it was, also when pairs before it were
// accepted.
TEST_P(SetRefusal, SaysWhyAndSavesNothing) {
    const Refusal& c = GetParam();
    makeHome(c.modelIndex);
    // The snapshot follows makeHome, so only the set command can change files.
    const auto before = files();
    const Outcome r = set(c.area, c.pairs);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, std::string(c.message) + "\n");
    EXPECT_EQ(r.out, "");
    // Arguments are after, then before; an empty list means nothing was written, added or deleted.
    EXPECT_EQ(changed(files(), before), std::vector<std::string>{});
}

// Each number sits just past its bound, such as 0 and 50001 around 1 to 50000. The first case puts
// a valid effect before the bad x, and the border case uses model index 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetRefusal,
    ::testing::Values(
        Refusal{2, "文本1", {"effect=1", "x=600"}, "起点x应在0到448之间"},
        Refusal{2, "文本1", {"y=17"}, "起点y应在0到16之间"},
        Refusal{2, nullptr, {"play.mode=1", "play.seconds=0"}, "定长播放时间应在1到50000之间"},
        Refusal{2, nullptr, {"play.mode=1", "play.seconds=50001"}, "定长播放时间应在1到50000之间"},
        Refusal{2,
                "计时1",
                {"timer.hours=off", "timer.minutes=off", "timer.seconds=off", "timer.days=off"},
                "至少要显示一个计时单位"},
        Refusal{0, nullptr, {"border=on", "border.pattern=7"}, "纯色边框没有这一项：7（可选0到4）"},
        Refusal{2, "文本1", {"blink=on"}, "没有这个属性：blink"},
        Refusal{2, "文本1", {"effect=飞入"}, "特效没有这一项：飞入（可选0到36）"},
        Refusal{2, "文本1", {"clock.date=on"}, "文本1没有属性clock.date"}));

// Content files are made again for a new size only when the whole command is accepted.
TEST_F(FieldsCommand, ARefusedCommandMakesNoContentFilesAgain) {
    makeHome();
    // Two 8 x 8 frames with a palette of black and red: the first frame is filled with index 1,
    // the second with index 0.
    test::GifWriter gif(8, 8, {{0, 0, 0}, {255, 0, 0}});
    gif.fill(8, 8, 1).fill(8, 8, 0);
    const fs::path file = home.path() / "two.gif";
    ASSERT_TRUE(writeFileAtomic(file, gif.finish()).ok);
    const fs::path folder = areaFolder(home.path(), 1, 1, "动画1");
    fs::create_directories(folder);
    // The list file names the GIF by full path with a CRLF ending.
    ASSERT_TRUE(writeFileAtomic(folder / "动画1.lis", file.string() + "\r\n").ok);
    const auto before = files();
    // width=80 alone would be accepted; blink fails the whole command, so no frame files may be
    // rebuilt.
    const Outcome r = set("动画1", {"width=80", "blink=on"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(changed(files(), before), std::vector<std::string>{});
    ASSERT_EQ(set("动画1", {"width=80"}).code, 0);
    // Two GIF frames at the new width of 80 give a strip 2 * 80 wide.
    EXPECT_EQ(QImage(QString::fromStdString((folder / "fl0.bmp").string())).size(), QSize(2 * 80, 16));
}

// Help needs no home. Each key must appear with two spaces on each side, and each effect must
// appear as its index followed by its label.
TEST_F(FieldsCommand, SetHelpDocumentsEveryKey) {
    const Outcome r = run({"set", "--help"});
    EXPECT_EQ(r.code, 0);
    for (const fields::Field& f : fields::fieldTable())
        EXPECT_NE(r.out.find("  " + std::string(f.key) + "  "), std::string::npos) << f.key;
    EXPECT_NE(r.out.find("5 连续左移"), std::string::npos);
}

} // namespace
} // namespace brixel
