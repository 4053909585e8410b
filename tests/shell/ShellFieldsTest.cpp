// The field table behind `brixelctl set` against the properties panel: a field set through the
// table leaves the same records as the same choice made in the panel, and the table's lists are
// the panel's lists.
#include "ShellFixture.h"

#include "fields/FieldTable.h"
#include "model/Tables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <functional>

namespace brixel::test {
namespace {

using Panel = shell::PropertiesPanel;

// One case pairs a field set through the table with a panel gesture that must leave the same
// model; the entries in before are set through the table first, so both paths start from the same
// records.
struct SameAsPanel {
    const char* area;                                        // type word, nullptr for the programme
    std::vector<std::pair<const char*, const char*>> before; // set through the table first
    // The table's key and value, passed to setField once the model is rolled back.
    const char* key;
    const char* value;
    // The panel gesture run on the real panel widgets; it must change the model, or the test
    // stops.
    std::function<void(Panel*)> inPanel;
};

// setText alone does not emit editingFinished, so the signal is emitted by hand; code listening
// for a finished edit sees the same as when the field is left.
void commit(QLineEdit* field, const char* text) {
    field->setText(QString::fromUtf8(text));
    Q_EMIT field->editingFinished();
}

class ShellFields : public ShellFixture, public ::testing::WithParamInterface<SameAsPanel> {
protected:
    // Builds the table's view of the current selection each time it is called, so it follows any
    // selection change; the last value is the number of areas in programme p of screen 1.
    fields::Node node() {
        const int p = state().current.programPos;
        const int a = window->project().selectedNode().area;
        return fields::Node{state(), *window, home.path(), p, a, static_cast<int>(areas(1, p).size())};
    }
};

TEST_P(ShellFields, TheTableWritesWhatThePanelWrites) {
    const SameAsPanel& c = GetParam();
    setScreen(1, 2, 30, 2, 1); // 512 x 32, two colours
    startWindow();
    // A programme case still adds a text area, then selects node {1,1,0}, the programme level,
    // which the Node built later reads as area 0.
    trigger(c.area ? c.area : "文本");
    if (!c.area)
        selectNode({1, 1, 0});
    // A fresh Node for each entry reads the selection again; a refused entry stops the test and
    // prints its key.
    for (const auto& [k, v] : c.before) {
        fields::Node n = node();
        ASSERT_EQ(fields::setField(n, k, v), std::nullopt) << k;
    }
    window->project().selectionChanged(); // the panel shows what the table wrote
    // This snapshot is the common starting point: the panel's result is taken from it, and the
    // model is put back to it before the table's turn.
    const ScreenModel before = state().model;

    c.inPanel(window->panel());
    const ScreenModel byPanel = state().model;
    // Without this check a gesture that did nothing would make both sides equal and the test pass
    // trivially.
    ASSERT_NE(byPanel, before) << "the panel changed nothing";

    // Only the model is rolled back; the panel widgets keep showing the gesture's choice.
    state().model = before;
    fields::Node n = node();
    // std::nullopt from setField means the value was accepted; anything else is an error and fails
    // here.
    EXPECT_EQ(fields::setField(n, c.key, c.value), std::nullopt);
    // A clock's text is what its last drawing showed: the panel's redraw writes it, not a rule.
    for (int a = 1; a <= kMaxAreas; ++a)
        if (areaTypeOf(byPanel.name(1, a)) == AreaType::Clock)
            state().model.text(1, a) = byPanel.text(1, a);
    // The whole model is compared, so a field that writes any record the panel does not, or misses
    // one, fails the case.
    EXPECT_EQ(state().model, byPanel);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, ShellFields,
    ::testing::Values(
        SameAsPanel{"文本", {}, "effect", "向右覆盖", [](Panel* p) { p->textEffect->setCurrentIndex(7); }},
        SameAsPanel{"文本", {}, "x", "100", [](Panel* p) { commit(p->xEdit, "100"); }},
        SameAsPanel{"图文", {}, "width", "80", [](Panel* p) { commit(p->widthEdit, "80"); }},
        SameAsPanel{"表盘", {}, "height", "24", [](Panel* p) { commit(p->heightEdit, "24"); }},
        SameAsPanel{"时钟", {}, "clock.time", "on", [](Panel* p) { p->clockTime->setChecked(true); }},
        SameAsPanel{"时钟", {}, "size", "9", [](Panel* p) { p->clockSize->setCurrentIndex(9); }},
        SameAsPanel{"计时", {}, "timer.hours", "on", [](Panel* p) { p->timerHours->setChecked(true); }},
        SameAsPanel{"计时", {}, "timer.fixed", "off", [](Panel* p) { p->timerFixed->setChecked(false); }},
        SameAsPanel{"计时", {}, "border", "on", [](Panel* p) { p->borderCheck->setChecked(true); }},
        SameAsPanel{"表盘", {}, "dial.date", "on", [](Panel* p) { p->dialDate->setChecked(true); }},
        SameAsPanel{
            "表盘", {}, "dial.background", "on", [](Panel* p) { p->dialBackground->setChecked(true); }},
        SameAsPanel{nullptr, {}, "play.mode", "定长播放", [](Panel* p) { p->playFixed->setChecked(true); }},
        SameAsPanel{nullptr,
                    {{"border", "on"}},
                    "border.pattern",
                    "19",
                    [](Panel* p) { p->borderPattern->setCurrentIndex(19); }},
        SameAsPanel{nullptr, {{"border", "on"}}, "border.kind", "花色", [](Panel* p) {
                        // Like the border.pattern case, this one switches border on through the
                        // table first, so both paths start with a border.
                        p->borderMulti->setChecked(true);
                    }}));

// Item texts in list order; the comparison is order-sensitive, so the table must list entries in
// the panel's order.
std::vector<std::string> entriesOf(QComboBox* list) {
    std::vector<std::string> e;
    for (int i = 0; i < list->count(); ++i)
        e.push_back(list->itemText(i).toStdString());
    return e;
}

using ShellFieldLists = ShellFixture;

// Every list of the table has the entries of the panel's list for the same field.
TEST_F(ShellFieldLists, AreThePanelsLists) {
    setScreen(1, 2, 30, 2, 1);
    startWindow();
    Panel* p = window->panel();
    // For each area type word, the table keys paired with the panel's combo box for the same
    // field.
    const std::pair<const char*, std::vector<std::pair<const char*, QComboBox*>>> pages[] = {
        {"文本",
         {{"font", p->textFont},
          {"size", p->textSize},
          {"style", p->textStyle},
          {"colour", p->textColour},
          {"effect", p->textEffect},
          {"speed", p->textSpeed},
          {"stay", p->textStay},
          {"border.pattern", p->borderPattern},
          {"border.multi", p->borderMultiPattern},
          {"border.colour", p->borderColour},
          {"border.speed", p->borderSpeed},
          {"border.motion", p->borderMotion},
          {"border.step", p->borderStep}}},
        {"图文", {{"effect", p->graphicEffect}, {"speed", p->graphicSpeed}, {"stay", p->graphicStay}}},
        {"时钟",
         {{"clock.date.format", p->clockDateFormat},
          {"clock.week.format", p->clockWeekFormat},
          {"clock.time.format", p->clockTimeFormat},
          {"clock.date.colour", p->clockDateColour},
          {"clock.week.colour", p->clockWeekColour},
          {"clock.time.colour", p->clockTimeColour},
          {"clock.layout", p->clockLayout},
          {"size", p->clockSize}}},
        {"表盘",
         {{"dial.colour", p->dialColour},
          {"dial.face", p->dialFace},
          {"font", p->dialFont},
          {"dial.background.size", p->dialTextSize},
          {"dial.background.colour", p->dialTextColour},
          {"dial.date.format", p->dialDateFormat},
          {"dial.date.size", p->dialDateSize},
          {"dial.date.colour", p->dialDateColour},
          {"dial.week.format", p->dialWeekFormat},
          {"dial.week.size", p->dialWeekSize},
          {"dial.week.colour", p->dialWeekColour}}},
        {"计时", {{"timer.layout", p->timerLayout}, {"size", p->timerSize}, {"colour", p->timerColour}}},
        {"动画", {{"speed", p->animationSpeed}}},
    };
    // The Node gives the selected area's number both as the area and as the area count, which
    // holds when the selected area is the programme's last one.
    for (const auto& [word, lists] : pages) {
        trigger(word);
        const int a = window->project().selectedNode().area;
        const fields::Node n{state(), *window, home.path(), 1, a, a};
        for (const auto& [key, list] : lists) {
            const fields::Field* field = nullptr;
            // A linear search over the fields for this node; if two fields share a key the last
            // one wins.
            for (const fields::Field* f : fields::fieldsOf(n))
                if (f->key == key)
                    field = f;
            // A key the table lacks for this area type stops the test and names the type and key.
            ASSERT_NE(field, nullptr) << word << " " << key;
            // entries is given the node, so the list is the one for this area and screen.
            EXPECT_EQ(field->entries(&n), entriesOf(list)) << word << " " << key;
        }
    }
    // play.mode is checked at programme level, after selecting the programme node.
    selectNode({1, 1, 0});
    const fields::Node programme{state(), *window, home.path(), 1, 0, 0};
    // The programme's play mode is two radio buttons, not a list, so their texts in order form the
    // expected entries.
    EXPECT_EQ(fields::findField("play.mode")->entries(&programme),
              (std::vector<std::string>{p->playSequential->text().toStdString(),
                                        p->playFixed->text().toStdString()}));
}

} // namespace
} // namespace brixel::test
