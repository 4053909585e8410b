/*
 * Drives the properties panel of a started editor window through its widgets and checks what each
 * change writes into the model's area and programme records, and what the panel shows back. Each
 * test starts the window, adds an area with `trigger`, then reads `state().model` for programme 1,
 * area 1 unless noted. Fields are changed the way a user's edit ends, by setting text and emitting
 * `editingFinished`, by setting a list index or check state, or by real mouse and key events where
 * the highlighted row or the part under the cursor matters. Several tests chain steps, so a later
 * expectation depends on the state left by the earlier ones.
 */
#include "ShellFixture.h"

#include "base/AtomicFile.h"
#include "model/Tables.h"
#include "render/GifTestWriter.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace brixel::test {
namespace {

using ShellPanel = ShellFixture;

// Types into a position field and leaves it.
void commit(QLineEdit* field, const char* text) {
    // Setting the text alone stores nothing; the panel acts on `editingFinished`, the signal a
    // user's leaving the field gives.
    field->setText(QString::fromUtf8(text));
    Q_EMIT field->editingFinished();
}

// Each commit either changes the record or is refused, in which case the field shows the stored
// value again.
TEST_F(ShellPanel, PositionFields) {
    startWindow();
    trigger("文本");
    shell::PropertiesPanel* panel = window->panel();
    AreaRecord& r = state().model.area(1, 1);
    commit(panel->xEdit, "100");
    EXPECT_EQ(r.left(), 100);
    // The right edge is inclusive: 100 + 64 - 1 = 163 for the new text area's width of 64.
    EXPECT_EQ(r.right(), 163);
    // Widths of 10 and 500 are both refused and the field returns to 64; 80 is kept.
    commit(panel->widthEdit, "10");
    EXPECT_EQ(panel->widthEdit->text().toStdString(), "64");
    commit(panel->widthEdit, "500");
    EXPECT_EQ(panel->widthEdit->text().toStdString(), "64");
    commit(panel->widthEdit, "80");
    EXPECT_EQ(r.width(), 80);
    // A top of 17 is not kept: the record stays at 0 and the field is reset to 0.
    commit(panel->yEdit, "17");
    EXPECT_EQ(r.top(), 0);
    EXPECT_EQ(panel->yEdit->text().toStdString(), "0");
    commit(panel->heightEdit, "32");
    EXPECT_EQ(r.height(), 32);
    // The area's slot image follows the record, 80 x 32 after the two commits.
    EXPECT_EQ(state().slotImages[1].image.size(), QSize(80, 32));
}

// For each area type, a fixed size field must be read-only and painted with its parent's window
// colour as its base, so it looks different from an editable field.
TEST_F(ShellPanel, FieldsTheUserCannotChangeLookReadOnly) {
    startWindow();
    shell::PropertiesPanel* panel = window->panel();
    struct Case {
        const char* area;
        bool widthFixed;
        bool heightFixed;
    };
    // The cases are run in order in one window, so each `trigger` adds another area and the panel
    // is refilled for it.
    for (const Case& c : {Case{"文本", false, false}, Case{"时钟", true, false}, Case{"表盘", true, false},
                          Case{"计时", true, true}, Case{"图文", false, false}}) {
        trigger(c.area);
        for (auto [field, fixed] :
             {std::pair{panel->widthEdit, c.widthFixed}, std::pair{panel->heightEdit, c.heightFixed}}) {
            EXPECT_EQ(field->isReadOnly(), fixed) << c.area;
            const QColor base = field->palette().color(QPalette::Base);
            EXPECT_EQ(base == field->parentWidget()->palette().color(QPalette::Window), fixed) << c.area;
        }
    }
}

// A dropped-down list must be wider than its widest entry, and the tooltip names the current entry
// in case the closed list cuts it off.
TEST_F(ShellPanel, ListsOpenWideEnoughForTheirEntries) {
    startWindow();
    trigger("时钟");
    shell::PropertiesPanel* panel = window->panel();
    for (QComboBox* list : {panel->clockDateFormat, panel->clockTimeFormat}) {
        int widest = 0;
        for (int i = 0; i < list->count(); ++i)
            widest = std::max(widest, list->view()->fontMetrics().horizontalAdvance(list->itemText(i)));
        // Strictly greater, so the widest entry leaves some room in the open list.
        EXPECT_GT(list->view()->minimumWidth(), widest);
        list->setCurrentIndex(list->count() - 1);
        EXPECT_EQ(list->toolTip(), list->itemText(list->count() - 1));
    }
    // As wide as five digits, not as the whole panel.
    const int fiveDigits = panel->playSeconds->fontMetrics().horizontalAdvance(QStringLiteral("99999"));
    EXPECT_GE(panel->playSeconds->width(), fiveDigits);
    EXPECT_LT(panel->playSeconds->width(), 3 * fiveDigits);
}

TEST_F(ShellPanel, TextFields) {
    startWindow();
    trigger("文本");
    shell::PropertiesPanel* panel = window->panel();
    AreaRecord& r = state().model.area(1, 1);
    panel->textMemo->setPlainText(QStringLiteral("第一行\n第二行"));
    // The memo's line breaks are stored as CR LF in the model's text.
    EXPECT_EQ(state().model.text(1, 1), "第一行\r\n第二行");
    panel->textEffect->setCurrentIndex(5); // "连续左移"
    // Choosing an effect also rewrites other fields: this one sets stay to 0 and speed to 2, index
    // 0 sets stay to 255 and disables the stay list, and index 7 sets stay to 3.
    EXPECT_EQ(r.effect(), 5);
    EXPECT_EQ(r.stay(), 0);
    EXPECT_EQ(r.speed(), 2);
    panel->textEffect->setCurrentIndex(0); // "静止显示"
    EXPECT_EQ(r.stay(), 255);
    EXPECT_FALSE(panel->textStay->isEnabled());
    panel->textEffect->setCurrentIndex(7); // "向右覆盖"
    EXPECT_EQ(r.stay(), 3);
    // Size and style are held in the area's font record, not in the area record.
    panel->textSize->setCurrentIndex(11);
    EXPECT_EQ(state().model.font(1, 1).sizeIndex(), 11);
    panel->textStyle->setCurrentIndex(2);
    EXPECT_EQ(state().model.font(1, 1).style(), 2);
    panel->textSpeed->setCurrentIndex(15);
    EXPECT_EQ(r.speed(), 15);
    panel->textStay->setCurrentIndex(9);
    EXPECT_EQ(r.stay(), 9);
    // A single-colour screen shows red, and the colour cannot be chosen.
    EXPECT_EQ(panel->textColour->currentIndex(), 1);
    EXPECT_FALSE(panel->textColour->isEnabled());
}

TEST_F(ShellPanel, ClockFieldsResizeTheClock) {
    // Two colours, so the clock's colour lists are enabled.
    setScreen(1, 2, 30, 2, 1); // two colours
    startWindow();
    trigger("时钟");
    shell::PropertiesPanel* panel = window->panel();
    AreaRecord& r = state().model.area(1, 1);
    // A new clock shows the date on several lines; the time makes it two lines high.
    ASSERT_EQ(r.selector(), 1);
    ASSERT_EQ(r.layout(), 2);
    const int dateOnly = r.width();
    panel->clockTime->setChecked(true);
    EXPECT_EQ(r.selector(), 5);
    EXPECT_GT(r.height(), 16);
    EXPECT_EQ(r.width(), dateOnly);
    // Layout 0 widens the area beyond its date-only width.
    panel->clockLayout->setCurrentIndex(0);
    EXPECT_EQ(r.layout(), 0);
    EXPECT_GT(r.width(), dateOnly);
    // The clock stores its time colour in the record's speed and its week format in its stay.
    panel->clockTimeColour->setCurrentIndex(0);
    EXPECT_EQ(r.speed(), 0);
    panel->clockWeekFormat->setCurrentIndex(1);
    EXPECT_EQ(r.stay(), 1);
    panel->clockSize->setCurrentIndex(10);
    EXPECT_EQ(state().model.font(1, 1).sizeIndex(), 10);
    // The height field shows the height the clock was resized to, and the width stays read-only.
    EXPECT_EQ(panel->heightEdit->text().toInt(), r.height());
    EXPECT_TRUE(panel->widthEdit->isReadOnly());
}

TEST_F(ShellPanel, DialFields) {
    startWindow();
    trigger("表盘");
    shell::PropertiesPanel* panel = window->panel();
    AreaRecord& r = state().model.area(1, 1);
    panel->dialFace->setCurrentIndex(4);
    panel->dialDate->setChecked(true);
    // The selector packs the parts: the low three bits hold the face, 0x08 is the date and 0x20
    // the week, so checking the date keeps face 4.
    EXPECT_EQ(r.selector() & 0x07, 4); // the face stays
    EXPECT_EQ(r.selector() & 0x08, 0x08);
    EXPECT_EQ(r.variant(), 11);
    panel->dialBackground->setChecked(true);
    // The text is written on `textEdited`, the signal of a user's typing, which setting the text
    // does not give.
    panel->dialText->setText(QStringLiteral("上海"));
    Q_EMIT panel->dialText->textEdited(panel->dialText->text());
    EXPECT_EQ(state().model.text(1, 1), "上海");
    // Switching the background off puts "北京" back as the area's text.
    panel->dialBackground->setChecked(false);
    EXPECT_EQ(state().model.text(1, 1), "北京");
    panel->dialWeek->setChecked(true);
    EXPECT_EQ(r.selector() & 0x20, 0x20);
    panel->dialWeekSize->setCurrentIndex(5);
    // The week size is stored in the record's layout.
    EXPECT_EQ(r.layout(), 5);
    // The dial's height field keeps it square.
    commit(panel->heightEdit, "24");
    EXPECT_EQ(r.width(), 24);
    EXPECT_EQ(r.height(), 24);
}

TEST_F(ShellPanel, TimerFields) {
    startWindow();
    trigger("计时");
    shell::PropertiesPanel* panel = window->panel();
    AreaRecord& r = state().model.area(1, 1);
    // A new timer counts to 2014-01-01 and shows days only, variant 8; adding hours gives variant
    // 12, 8 with the 4 bit added, and a wider area.
    EXPECT_EQ(panel->timerDate->text().toStdString(), "2014-01-01");
    // Only days are shown: clearing them is refused.
    panel->timerDays->setChecked(false);
    EXPECT_TRUE(panel->timerDays->isChecked());
    EXPECT_EQ(r.variant(), 8);
    const int before = r.width();
    panel->timerHours->setChecked(true);
    EXPECT_EQ(r.variant(), 12);
    EXPECT_GT(r.width(), before);
    // The month part, one up.
    panel->timerDatePart = 1;
    panel->timerDateUp->click();
    // The stored text joins the date, the time and the "距离" ending with no separators.
    EXPECT_EQ(state().model.text(1, 1), "2014-02-0100:00:00距离");
    panel->timerTimePart = 0;
    // Hours do not go below 0, so down then up leaves 01.
    panel->timerTimeDown->click(); // hours stay at 0
    panel->timerTimeUp->click();
    EXPECT_EQ(state().model.text(1, 1), "2014-02-0101:00:00距离");
    // Clearing the fixed check sets effect 0 and drops the "距离" ending from the text.
    panel->timerFixed->setChecked(false);
    EXPECT_EQ(r.effect(), 0);
    EXPECT_EQ(state().model.text(1, 1), "2014-02-0101:00:00");
    EXPECT_TRUE(panel->widthEdit->isReadOnly());
    EXPECT_TRUE(panel->heightEdit->isReadOnly());
}

// A click on the middle of a part's digits, wherever this font puts them.
void clickColumn(QLineEdit* field, int column) {
    // Moves right one pixel at a time along the field's middle until the cursor position there
    // reaches the column, so the click lands on that character whatever the font's widths.
    int x = 0;
    while (x < field->width() && field->cursorPositionAt(QPoint(x, field->height() / 2)) < column)
        ++x;
    // Fails the test if the column lies past the field's visible width.
    ASSERT_LT(x, field->width());
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(x, field->height() / 2));
}

TEST_F(ShellPanel, TimerPartUnderTheMouseIsTheOneChanged) {
    startWindow();
    trigger("计时");
    // A large window and minimum widths of 200 leave room for every character of the enlarged
    // fields.
    window->resize(1600, 900);
    shell::PropertiesPanel* panel = window->panel();
    // A desktop font larger than the one the pixel limits were made for.
    QFont large = panel->timerDate->font();
    large.setPixelSize(16);
    panel->timerDate->setFont(large);
    panel->timerTime->setFont(large);
    panel->timerDate->setMinimumWidth(200);
    panel->timerTime->setMinimumWidth(200);
    struct Case {
        QLineEdit* field;
        int column;
        QToolButton* up;
        const char* expected;
    } cases[] = {
        {panel->timerDate, 2, panel->timerDateUp, "2015-01-0100:00:00距离"},
        {panel->timerDate, 6, panel->timerDateUp, "2015-02-0100:00:00距离"},
        {panel->timerDate, 9, panel->timerDateUp, "2015-02-0200:00:00距离"},
        {panel->timerTime, 1, panel->timerTimeUp, "2015-02-0201:00:00距离"},
        {panel->timerTime, 4, panel->timerTimeUp, "2015-02-0201:01:00距离"},
        {panel->timerTime, 7, panel->timerTimeUp, "2015-02-0201:01:01距离"},
    };
    for (const Case& c : cases) {
        clickColumn(c.field, c.column);
        c.up->click();
        EXPECT_EQ(state().model.text(1, 1), c.expected) << "column " << c.column;
    }
}

TEST_F(ShellPanel, ProgrammePlayModeAndBorder) {
    startWindow();
    trigger("文本");
    // Putting the area at x = 0 lets the border check below see it moved inside the border.
    commit(window->panel()->xEdit, "0");
    // Node {1, 1, 0} is the programme itself, so the panel shows its programme page.
    selectNode({1, 1, 0});
    shell::PropertiesPanel* panel = window->panel();
    ASSERT_EQ(panel->page(), shell::PropertiesPanel::ProgrammePage);
    BorderRecord& header = state().model.program(1).header;
    panel->playFixed->setChecked(true);
    // Fixed play gives play mode 1 and starts at 200 seconds.
    EXPECT_EQ(header.playMode(), 1);
    EXPECT_EQ(header.playSeconds(), 200);
    panel->playSeconds->setText(QStringLiteral("600"));
    Q_EMIT panel->playSeconds->textEdited(panel->playSeconds->text());
    Q_EMIT panel->playSeconds->editingFinished();
    EXPECT_EQ(header.playSeconds(), 600);
    // Typed key by key: a value out of range is dropped whole when the field is left, and the
    // last valid value comes back, not the valid prefix typed on the way.
    struct Typed {
        const char* keys;
        int stored;
    };
    for (const Typed& t : {Typed{"50001", 600}, Typed{"-5", 600}, Typed{"0", 600}, Typed{"", 600},
                           Typed{"50000", 50000}, Typed{"7", 7}}) {
        panel->playSeconds->selectAll();
        QTest::keyClick(panel->playSeconds, Qt::Key_Backspace);
        QTest::keyClicks(panel->playSeconds, QString::fromUtf8(t.keys));
        Q_EMIT panel->playSeconds->editingFinished();
        EXPECT_EQ(header.playSeconds(), t.stored) << t.keys;
        EXPECT_EQ(panel->playSeconds->text().toInt(), t.stored) << t.keys;
    }
    ASSERT_FALSE(panel->borderCheck->isChecked());
    panel->borderCheck->setChecked(true);
    // The header edited is still the current programme's own header, not a copy.
    EXPECT_EQ(&header, &state().model.program(state().current.programPos).header);
    // A new border starts with pattern 1 and motion 1; clearing the check writes `kNoBorder`.
    EXPECT_EQ(header.pattern(), 1);
    EXPECT_EQ(header.motion(), 1);
    // The area is moved inside the new border.
    panel->borderPattern->setCurrentIndex(19); // width 7
    EXPECT_EQ(header.pattern(), 19);
    EXPECT_EQ(state().model.area(1, 1).left(), 7);
    EXPECT_EQ(state().model.area(1, 1).top(), 7);
    panel->borderCheck->setChecked(false);
    EXPECT_EQ(header.pattern(), kNoBorder);
}

TEST_F(ShellPanel, GraphicTextItems) {
    startWindow();
    trigger("图文");
    shell::PropertiesPanel* panel = window->panel();
    // The model's text lists the items' names in order; each name is the item's kind with a
    // running number.
    panel->itemText->click();
    panel->itemPicture->click();
    // The picture editor opened and, closing, stored its page.
    EXPECT_TRUE(std::filesystem::exists(areaFolder(home.path(), 1, 1, "图文1") / "图片1.bmp"));
    panel->itemText->click();
    EXPECT_EQ(state().model.text(1, 1), "文字1图片1文字2");
    EXPECT_EQ(panel->itemList->count(), 3);
    panel->itemList->setCurrentRow(0);
    // Row 0 is chosen and clicked; moving it down takes it after the picture, and the selection
    // follows it, so the delete then removes the text item at row 1.
    Q_EMIT panel->itemList->itemClicked(panel->itemList->item(0));
    panel->itemDown->click();
    EXPECT_EQ(state().model.text(1, 1), "图片1文字1文字2");
    panel->itemDelete->click();
    EXPECT_EQ(state().model.text(1, 1), "图片1文字2");
}

TEST_F(ShellPanel, AnimationFilesBecomeFrameStrips) {
    startWindow();
    trigger("动画");
    shell::PropertiesPanel* panel = window->panel();
    // A three-frame GIF chosen by the user.
    GifWriter gif(8, 8, {{0, 0, 0}, {255, 0, 0}});
    gif.fill(8, 8, 1).fill(8, 8, 0).fill(8, 8, 1);
    const std::filesystem::path file = home.path() / "three.gif";
    ASSERT_TRUE(writeFileAtomic(file, gif.finish()).ok);
    boxes.fileToOpen = QString::fromStdString(file.string());
    panel->animationOpen->click();
    ASSERT_EQ(panel->animationList->count(), 1);
    // The area's text holds the path of the chosen file.
    EXPECT_EQ(state().model.text(1, 1), file.string());
    const std::filesystem::path folder = areaFolder(home.path(), 1, 1, "动画1");
    const QImage strip(QString::fromStdString((folder / "fl0.bmp").string()));
    // Every frame is scaled to the 64 x 16 area and laid side by side, so three frames give a 192
    // x 16 strip.
    EXPECT_EQ(strip.size(), QSize(3 * 64, 16));
    EXPECT_EQ(panel->animationTotal->text().toStdString(), "3");
    // The area shows the first frame: red.
    EXPECT_EQ(state().slotImages[12].image.pixel(10, 8), qRgb(255, 0, 0));
    // Wider area, strip converted again.
    commit(panel->widthEdit, "32");
    EXPECT_EQ(QImage(QString::fromStdString((folder / "fl0.bmp").string())).size(), QSize(3 * 32, 16));
    panel->animationList->setCurrentRow(0);
    panel->animationDelete->click();
    EXPECT_EQ(panel->animationList->count(), 0);
    // Deleting an entry removes it from the list and leaves the chosen file in place.
    EXPECT_TRUE(std::filesystem::exists(file)); // the user's own file stays
}

// A click on a list row, as the mouse gives it.
void clickRow(QListWidget* list, int row) {
    // Clicks the row's centre on the viewport, so the view's own mouse handling selects it, not a
    // direct call.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// The buttons must act on the row highlighted by the keyboard, not on the one last clicked, and a
// delete leaves no row selected.
TEST_F(ShellPanel, TheButtonsActOnTheHighlightedItemAndADeleteSelectsNothing) {
    startWindow();
    trigger("图文");
    shell::PropertiesPanel* panel = window->panel();
    panel->itemText->click();
    panel->itemPicture->click();
    panel->itemTable->click();
    ASSERT_EQ(state().model.text(1, 1), "文字1图片1表格1");
    clickRow(panel->itemList, 0);
    QTest::keyClick(panel->itemList, Qt::Key_Down); // 图片1 highlighted by the keyboard
    // The area's selector follows the highlighted row: 1 for the picture, 255 when no row is
    // current.
    EXPECT_EQ(state().model.area(1, 1).selector(), 1);
    panel->itemDelete->click();
    EXPECT_EQ(state().model.text(1, 1), "文字1表格1");
    // Nothing is selected afterwards: a second press deletes nothing.
    EXPECT_EQ(panel->itemList->currentRow(), -1);
    EXPECT_EQ(state().model.area(1, 1).selector(), 255);
    panel->itemDelete->click();
    EXPECT_EQ(state().model.text(1, 1), "文字1表格1");
    // A row chosen by the program (as the keyboard's Home does) is the one moved.
    panel->itemList->setCurrentRow(1);
    panel->itemUp->click();
    EXPECT_EQ(state().model.text(1, 1), "表格1文字1");
}

TEST_F(ShellPanel, TheAnimationButtonsActOnTheHighlightedEntry) {
    startWindow();
    trigger("动画");
    shell::PropertiesPanel* panel = window->panel();
    GifWriter gif(8, 8, {{0, 0, 0}, {255, 0, 0}});
    gif.fill(8, 8, 1);
    const std::string bytes = gif.finish();
    std::vector<std::filesystem::path> files;
    for (const char* name : {"a.gif", "b.gif"}) {
        files.push_back(home.path() / name);
        ASSERT_TRUE(writeFileAtomic(files.back(), bytes).ok);
        boxes.fileToOpen = QString::fromStdString(files.back().string());
        panel->animationOpen->click();
    }
    ASSERT_EQ(panel->animationList->count(), 2);
    // Row 1 is clicked and the Up key moves the highlight to a.gif, which becomes the area's text
    // and is the entry deleted.
    clickRow(panel->animationList, 1);
    QTest::keyClick(panel->animationList, Qt::Key_Up); // a.gif highlighted by the keyboard
    EXPECT_EQ(state().model.text(1, 1), files[0].string());
    panel->animationDelete->click();
    ASSERT_EQ(panel->animationList->count(), 1);
    EXPECT_EQ(panel->animationList->item(0)->text().toStdString(), files[1].string());
}

// When a rule rewrites a field, the list must show the stored value, so choosing the old value
// again is a real change that is written.
TEST_F(ShellPanel, ListsShowWhatTheRulesStored) {
    setScreen(1, 2, 30, 2, 1); // two colours: the colour lists can be changed
    startWindow();
    trigger("文本");
    shell::PropertiesPanel* panel = window->panel();
    panel->textSpeed->setCurrentIndex(10);
    panel->textEffect->setCurrentIndex(7); // the effect sets the speed to 2
    EXPECT_EQ(state().model.area(1, 1).speed(), 2);
    // After effect 7 forced speed 2 the list shows index 2; without that, choosing 10 again would
    // change nothing and write nothing.
    EXPECT_EQ(panel->textSpeed->currentIndex(), 2);
    panel->textSpeed->setCurrentIndex(10); // the old value chosen again is written
    EXPECT_EQ(state().model.area(1, 1).speed(), 10);

    trigger("表盘");
    // The dial is the second area of programme 1, added after the text area.
    const AreaRecord& dial = state().model.area(1, 2);
    panel->dialDate->setChecked(true);
    panel->dialDateColour->setCurrentIndex(0);
    panel->dialWeek->setChecked(true);
    panel->dialWeekColour->setCurrentIndex(2);
    panel->dialBackground->setChecked(true);
    panel->dialTextColour->setCurrentIndex(0);
    // Switching a part off sets its colour to red (1) in the record: the list says so too.
    panel->dialDate->setChecked(false);
    panel->dialWeek->setChecked(false);
    panel->dialBackground->setChecked(false);
    EXPECT_EQ(dial.speed(), 1);
    EXPECT_EQ(dial.stay(), 1);
    EXPECT_EQ(dial.effect(), 1);
    EXPECT_EQ(panel->dialDateColour->currentIndex(), 1);
    EXPECT_EQ(panel->dialWeekColour->currentIndex(), 1);
    EXPECT_EQ(panel->dialTextColour->currentIndex(), 1);
}

// Each clock colour list is enabled only while its part's check box is checked, after a toggle and
// after the panel is rebuilt.
TEST_F(ShellPanel, ClockColourListsOnlyForTheShownParts) {
    setScreen(1, 2, 30, 2, 1); // two colours
    startWindow();
    trigger("时钟");
    shell::PropertiesPanel* panel = window->panel();
    const std::pair<QCheckBox*, QComboBox*> parts[] = {{panel->clockDate, panel->clockDateColour},
                                                       {panel->clockWeek, panel->clockWeekColour},
                                                       {panel->clockTime, panel->clockTimeColour}};
    auto expectFollowing = [&] {
        for (const auto& [box, colour] : parts)
            EXPECT_EQ(colour->isEnabled(), box->isChecked()) << box->text().toStdString();
    };
    // At least one part must start unchecked, so the check covers a disabled list.
    ASSERT_FALSE(panel->clockWeek->isChecked() && panel->clockTime->isChecked() &&
                 panel->clockDate->isChecked());
    expectFollowing();
    panel->clockWeek->setChecked(!panel->clockWeek->isChecked());
    expectFollowing();
    // Selecting the programme and then the clock again fills the panel anew from the record.
    selectNode({1, 1, 0});
    selectNode({1, 1, 1});
    expectFollowing();
}

} // namespace
} // namespace brixel::test
