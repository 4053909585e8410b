// The properties panel: the clock and dial pages.
#include "shell/PropertiesPanel.h"

#include "model/AppState.h"
#include "model/PanelRules.h"
#include "model/Tables.h"
#include "shell/PanelSupport.h"
#include "shell/ShellContext.h"

namespace brixel::shell {

// The selector holds one bit for each shown part: 1 date, 2 week, 4 time, so selector 5 shows date
// and time with the week off. The formats and colours are stored in the record's variant, stay,
// clearEffect, colour, effect and speed fields.
void PropertiesPanel::showClock() {
    AppState& s = ctx_.state();
    AreaRecord& r = s.model.area(p(), a());
    const int shown = r.selector();
    clockDate->setChecked(shown & 1);
    clockWeek->setChecked(shown & 2);
    clockTime->setChecked(shown & 4);
    setIndex(clockDateFormat, r.variant());
    setIndex(clockWeekFormat, r.stay());
    setIndex(clockTimeFormat, r.clearEffect());
    setIndex(clockDateColour, r.colour());
    setIndex(clockWeekColour, r.effect());
    setIndex(clockTimeColour, r.speed());
    setIndex(clockLayout, r.layout());
    clockDateFormat->setEnabled(shown & 1);
    clockDateColour->setEnabled(shown & 1);
    clockWeekFormat->setEnabled(shown & 2);
    clockWeekColour->setEnabled(shown & 2);
    clockTimeFormat->setEnabled(shown & 4);
    clockTimeColour->setEnabled(shown & 4);
    setIndex(clockFont, s.model.font(p(), a()).fontIndex());
    // The font list is always disabled; it only shows the font record's index.
    clockFont->setEnabled(false);
    // For model code 18 the size index is written into the font record as 4 while the page is
    // shown, and the size list is locked.
    if (s.params.modelCode() == 18) {
        s.model.font(p(), a()).setSizeIndex(4);
        clockSize->setEnabled(false);
    } else {
        clockSize->setEnabled(true);
    }
    setIndex(clockSize, s.model.font(p(), a()).sizeIndex());
}

void PropertiesPanel::connectClock() {
    // A part switched on or off: its format and colour are reset, the lists follow the record.
    auto resizing = [this](std::string_view key) { return writeThen(key, &PropertiesPanel::resizeContent); };
    onCheck(clockDate, resizing("clock.date"));
    onCheck(clockWeek, resizing("clock.week"));
    onCheck(clockTime, resizing("clock.time"));
    onIndex(clockDateFormat, resizing("clock.date.format"));
    onIndex(clockWeekFormat, resizing("clock.week.format"));
    onIndex(clockTimeFormat, resizing("clock.time.format"));
    onIndex(clockLayout, resizing("clock.layout"));
    onIndex(clockFont, resizing("font"));
    onIndex(clockSize, resizing("size"));
    onIndex(clockDateColour, writeAndRedraw("clock.date.colour"));
    onIndex(clockWeekColour, writeAndRedraw("clock.week.colour"));
    onIndex(clockTimeColour, writeAndRedraw("clock.time.colour"));
}

// Date and week values are read from the record only while that part is shown; otherwise defaults
// are shown: date format 11, size 2, colour 1, and week format 0, size 2, colour 1.
void PropertiesPanel::showDial() {
    AppState& s = ctx_.state();
    const AreaRecord& r = s.model.area(p(), a());
    setIndex(dialColour, r.colour());
    setIndex(dialFont, s.model.font(p(), a()).fontIndex());
    setIndex(dialFace, brixel::dialFace(r));
    dialBackground->setChecked(dialBackgroundShown(r));
    dialText->setText(QString::fromStdString(s.model.text(p(), a())));
    dialText->setEnabled(dialBackgroundShown(r));
    setIndex(dialTextSize, s.model.font(p(), a()).sizeIndex());
    setIndex(dialTextColour, r.effect());
    const bool date = dialDateShown(r), week = dialWeekShown(r);
    dialDate->setChecked(date);
    setIndex(dialDateFormat, date ? r.variant() : 11);
    setIndex(dialDateSize, date ? r.clearEffect() : 2);
    setIndex(dialDateColour, date ? r.speed() : 1);
    dialWeek->setChecked(week);
    // The week format is bit 4 of the selector; for example 0x13 gives 1 and 0x03 gives 0.
    setIndex(dialWeekFormat, week ? (r.selector() >> 4) & 1 : 0);
    setIndex(dialWeekSize, week ? r.layout() : 2);
    setIndex(dialWeekColour, week ? r.stay() : 1);
    for (QWidget* w : {static_cast<QWidget*>(dialDateFormat), static_cast<QWidget*>(dialDateSize)})
        w->setEnabled(date);
    for (QWidget* w : {static_cast<QWidget*>(dialWeekFormat), static_cast<QWidget*>(dialWeekSize)})
        w->setEnabled(week);
}

// Every dial setting only redraws, because the dial's width is read-only.
void PropertiesPanel::connectDial() {
    onIndex(dialColour, writeAndRedraw("dial.colour"));
    onIndex(dialTextColour, writeAndRedraw("dial.background.colour"));
    onIndex(dialDateColour, writeAndRedraw("dial.date.colour"));
    onIndex(dialWeekColour, writeAndRedraw("dial.week.colour"));
    onIndex(dialFont, writeAndRedraw("font"));
    onIndex(dialFace, writeAndRedraw("dial.face"));
    onCheck(dialBackground, writeAndRedraw("dial.background"));
    // Writes on each keystroke while the background is on, without showing the record again.
    connect(dialText, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (editable() && dialBackground->isChecked()) {
            writeField("dial.background.text", text.left(kDialTextMax));
            redraw();
        }
    });
    onCheck(dialDate, writeAndRedraw("dial.date"));
    onIndex(dialDateFormat, writeAndRedraw("dial.date.format"));
    onCheck(dialWeek, writeAndRedraw("dial.week"));
    onIndex(dialWeekFormat, writeAndRedraw("dial.week.format"));
    onIndex(dialTextSize, writeAndRedraw("dial.background.size"));
    onIndex(dialDateSize, writeAndRedraw("dial.date.size"));
    onIndex(dialWeekSize, writeAndRedraw("dial.week.size"));
}

} // namespace brixel::shell
