#include "fields/FieldTable.h"

#include "model/PanelRules.h"
#include "model/Tables.h"
#include "support/ProjectFixture.h"

#include <gmock/gmock.h>

namespace brixel::test {
namespace {

using fields::Node;

class FieldTable : public ProjectFixture {
protected:
    // A 512 x 32 screen of the given model and colours with one programme holding `words`.
    void build(std::initializer_list<const char*> words, int modelIndex = 2, int colourMode = 1) {
        setScreen(1, modelIndex, 30, 2, colourMode);
        startProject(); // a new home has one programme
        add(words);
    }
    Node node(int a) { return Node{state, ui, home.path(), 1, a, static_cast<int>(areas(1, 1).size())}; }
    std::optional<std::string> set(int a, std::string_view key, std::string_view value) {
        Node n = node(a);
        return fields::setField(n, key, value);
    }
    std::string shown(int a, std::string_view key) {
        Node n = node(a);
        const fields::Field* f = nullptr;
        for (const fields::Field* g : fields::fieldsOf(n))
            if (g->key == key)
                f = g;
        return f ? fields::readField(*f, n).text : "<none>";
    }
};

// Writes go through the panel's rules: an effect also sets speed and stay, a list takes its
// index or its exact entry, a position keeps the width.
TEST_F(FieldTable, WritesFollowThePanelsRules) {
    build({"文本", "时钟", "计时"});
    EXPECT_EQ(set(1, "effect", "连续左移"), std::nullopt);
    const AreaRecord& text = state.model.area(1, 1);
    EXPECT_EQ(text.effect(), 5);
    EXPECT_EQ(text.stay(), 0);
    EXPECT_EQ(text.speed(), 2);
    EXPECT_EQ(set(1, "effect", "0"), std::nullopt);
    EXPECT_EQ(text.stay(), 255);
    EXPECT_EQ(shown(1, "effect"), "静止显示");
    EXPECT_EQ(set(1, "x", "100"), std::nullopt);
    EXPECT_EQ(text.left(), 100);
    EXPECT_EQ(text.right(), 163);
    EXPECT_EQ(set(1, "colour", "黄"), std::nullopt);
    EXPECT_EQ(text.colour(), 2);
    EXPECT_EQ(set(1, "size", "7"), std::nullopt);
    EXPECT_EQ(shown(1, "size"), "12");

    // A clock follows its content: the time alone is narrower than date and time.
    const AreaRecord& clock = state.model.area(1, 2);
    const int dateOnly = clock.width();
    EXPECT_EQ(set(2, "clock.time", "on"), std::nullopt);
    EXPECT_EQ(clock.selector(), 1 | 4);
    const int both = clock.width();
    EXPECT_GT(both, dateOnly);
    EXPECT_EQ(set(2, "clock.date", "off"), std::nullopt);
    EXPECT_LT(clock.width(), both);
    EXPECT_EQ(set(2, "clock.time.format", "HH:MM"), std::nullopt);
    EXPECT_EQ(clock.clearEffect(), 2);

    const AreaRecord& timer = state.model.area(1, 3);
    const int timerWidth = timer.width();
    EXPECT_EQ(set(3, "timer.hours", "on"), std::nullopt);
    EXPECT_EQ(timer.variant(), 8 | 4);
    EXPECT_GT(timer.width(), timerWidth);
    EXPECT_EQ(set(3, "timer.date", "2027-02-28"), std::nullopt);
    EXPECT_EQ(shown(3, "timer.date"), "2027-02-28");
    EXPECT_EQ(state.model.text(1, 3).substr(0, 18), "2027-02-2800:00:00");
}

// A programme border keeps the areas inside it.
TEST_F(FieldTable, AProgrammeBorderFitsItsAreas) {
    build({"文本"});
    EXPECT_EQ(set(0, "border", "on"), std::nullopt);
    const BorderRecord& header = state.model.program(1).header;
    EXPECT_EQ(header.pattern(), 1);
    EXPECT_EQ(header.motion(), 1);
    EXPECT_EQ(set(0, "border.pattern", "19"), std::nullopt);
    EXPECT_EQ(header.pattern(), 19);
    EXPECT_EQ(state.model.area(1, 1).left(), 7);
    EXPECT_EQ(state.model.area(1, 1).top(), 7);
    EXPECT_EQ(shown(0, "border.pattern"), "7"); // the list shows a pattern by its width
    EXPECT_EQ(set(0, "play.mode", "定长播放"), std::nullopt);
    EXPECT_EQ(set(0, "play.seconds", "30"), std::nullopt);
    EXPECT_EQ(header.playSeconds(), 30);
}

struct Refused {
    const char* area; // type word of the one area, or nullptr for the programme
    int modelIndex;
    std::vector<std::pair<const char*, const char*>> before; // accepted first
    const char* key;
    const char* value;
    const char* message;
};

class FieldRefusal : public FieldTable, public ::testing::WithParamInterface<Refused> {};

// Every refusal answers with its message and leaves every record as it was.
TEST_P(FieldRefusal, SaysWhyAndChangesNothing) {
    const Refused& c = GetParam();
    build({c.area ? c.area : "文本"}, c.modelIndex);
    const int a = c.area ? 1 : 0;
    for (const auto& [k, v] : c.before)
        ASSERT_EQ(set(a, k, v), std::nullopt) << k;
    const ScreenModel before = state.model;
    const std::optional<std::string> refused = set(a, c.key, c.value);
    ASSERT_TRUE(refused.has_value());
    EXPECT_THAT(*refused, ::testing::StartsWith(c.message));
    EXPECT_EQ(state.model, before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FieldRefusal,
    ::testing::Values(
        Refused{"文本", 2, {}, "x", "500", "起点x应在0到448之间"},
        Refused{"文本", 2, {}, "y", "-1", "起点y应在0到16之间"},
        Refused{"文本", 2, {}, "width", "10", "长应在16到512之间"},
        Refused{"表盘", 2, {}, "height", "20", "高应在24到32之间"},
        Refused{"时钟", 2, {}, "width", "80", "长不能修改：大小随内容而定"},
        Refused{nullptr, 2, {{"play.mode", "1"}}, "play.seconds", "0", "定长播放时间应在1到50000之间"},
        Refused{nullptr, 2, {{"play.mode", "1"}}, "play.seconds", "50001", "定长播放时间应在1到50000之间"},
        Refused{nullptr, 2, {}, "play.seconds", "30", "定长播放时间不能修改：顺序播放"},
        Refused{"计时", 2, {}, "timer.days", "off", "至少要显示一个计时单位"},
        Refused{
            "计时", 2, {}, "timer.date", "2100-01-01", "目标日期应为2000-01-01到2099-12-31之间的YYYY-MM-DD"},
        Refused{"计时", 2, {}, "timer.time", "24:00:00", "目标时间应为00:00:00到23:59:59之间的HH:MM:SS"},
        Refused{nullptr, 0, {{"border", "on"}}, "border.pattern", "7", "纯色边框没有这一项：7（可选0到4）"},
        Refused{"文本", 0, {}, "effect", "25", "特效没有这一项：25（可选0到20）"},
        Refused{"文本", 2, {}, "effect", "飞入", "特效没有这一项：飞入（可选0到36）"},
        Refused{"文本", 2, {}, "colour", "紫", "颜色没有这一项：紫（可选0到2）"},
        Refused{"文本", 2, {}, "nosuch", "1", "没有这个属性：nosuch"},
        Refused{"文本", 2, {}, "clock.date", "on", "文本1没有属性clock.date"},
        Refused{nullptr, 2, {}, "x", "0", "节目1没有属性x"},
        Refused{"文本", 2, {{"effect", "0"}}, "stay", "3", "停留时间不能修改：特效为静止显示"},
        Refused{"文本", 2, {}, "border.speed", "3", "边框速度不能修改：未选流水边框"},
        Refused{"时钟", 2, {{"clock.week", "off"}}, "clock.week.format", "周X", "星期格式不能修改：未选星期"},
        Refused{"时钟", 0, {}, "size", "3", "大小不能修改：本型号控制卡的时钟大小固定"},
        Refused{"计时", 2, {}, "timer.fixed", "maybe", "固定文字只能是on或off：maybe"}));

// A single-colour screen keeps every colour red: only red is accepted, and quietly, also over a
// colour stored while the screen had two colours.
TEST_F(FieldTable, ASingleColourScreenKeepsRed) {
    build({"文本"}, 2, 0);
    state.model.area(1, 1).setColour(0);
    EXPECT_EQ(shown(1, "colour"), "红");
    EXPECT_EQ(set(1, "colour", "红"), std::nullopt);
    EXPECT_EQ(state.model.area(1, 1).colour(), 1);
    EXPECT_EQ(set(1, "colour", "绿"), std::string("颜色不能修改：单色屏只用红色"));
    EXPECT_EQ(state.model.area(1, 1).colour(), 1);
}

// What the panel puts right when it shows a node is put right before a field is written: an
// effect beyond the model's list reads and stays as the panel's reset value.
TEST_F(FieldTable, WritesStartFromWhatThePanelShows) {
    build({"文本"}, 0); // model code 18: 21 effects
    state.model.area(1, 1).setEffect(30);
    EXPECT_EQ(shown(1, "effect"), "连续左移");
    EXPECT_EQ(set(1, "effect", "5"), std::nullopt);
    EXPECT_EQ(state.model.area(1, 1).effect(), 5);
    state.model.program(1).header.setPattern(30); // a multi-colour pattern model 18 does not have
    EXPECT_EQ(set(0, "play.mode", "定长播放"), std::nullopt);
    EXPECT_EQ(state.model.program(1).header.pattern(), kNoBorder);
}

// The help names every key with its values.
TEST_F(FieldTable, HelpNamesEveryKey) {
    const std::string help = fields::fieldHelp();
    for (const fields::Field& f : fields::fieldTable())
        EXPECT_NE(help.find("  " + std::string(f.key) + "  "), std::string::npos) << f.key;
    EXPECT_NE(help.find("0 顺时针 1 逆时针 2 静止"), std::string::npos);
}

} // namespace
} // namespace brixel::test
