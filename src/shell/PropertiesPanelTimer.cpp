// The properties panel: the timer page.
#include "shell/PropertiesPanel.h"

#include "model/AppState.h"
#include "model/PanelRules.h"
#include "model/Tables.h"
#include "shell/PanelSupport.h"
#include "shell/ShellContext.h"

namespace brixel::shell {

// Fills the timer page from the area text, which is split into date, time and fixed-text parts.
// The unit boxes read bits of variant(): 8 days, 4 hours, 2 minutes and 1 seconds. For example,
// variant 6 checks hours and minutes only. The font combo shows the stored font but stays
// disabled.
void PropertiesPanel::showTimer() {
    AppState& s = ctx_.state();
    const AreaRecord& r = s.model.area(p(), a());
    const TimerText t = splitTimerText(s.model.text(p(), a()));
    timerDate->setText(QString::fromStdString(t.date));
    timerTime->setText(QString::fromStdString(t.time));
    timerFixedText->setText(QString::fromStdString(t.fixed));
    timerDays->setChecked(r.variant() & 8);
    timerHours->setChecked(r.variant() & 4);
    timerMinutes->setChecked(r.variant() & 2);
    timerSeconds->setChecked(r.variant() & 1);
    timerFixed->setChecked(timerFixedShown(r));
    timerFixedText->setEnabled(timerFixedShown(r));
    setIndex(timerLayout, r.layout());
    setIndex(timerSize, s.model.font(p(), a()).sizeIndex());
    setIndex(timerColour, r.colour());
    setIndex(timerFont, s.model.font(p(), a()).fontIndex());
    timerFont->setEnabled(false);
}

// Steps the date or the time by the part chosen in timerDatePart or timerTimePart, writes it back
// through writeField, and then shows both fields again under filling_. Calls made while not
// editable or off the timer page do nothing.
void PropertiesPanel::stepTimer(bool date, int delta) {
    if (!editable() || page_ != TimerPage)
        return;
    TimerText t = splitTimerText(ctx_.state().model.text(p(), a()));
    if (date) {
        t.date = stepDate(t.date, static_cast<DatePart>(timerDatePart), delta);
        writeField("timer.date", QString::fromStdString(t.date));
    } else {
        t.time = stepTime(t.time, static_cast<TimePart>(timerTimePart), delta);
        writeField("timer.time", QString::fromStdString(t.time));
    }
    // filling_ is set to false here rather than restored to its earlier value.
    filling_ = true;
    timerDate->setText(QString::fromStdString(t.date));
    timerTime->setText(QString::fromStdString(t.time));
    filling_ = false;
    resizeContent();
}

void PropertiesPanel::connectTimer() {
    // When writeField returns false the unit is re-checked instead of being cleared. That re-check
    // is done with filling_ raised, and the content is not resized.
    auto unit = [this](QCheckBox* box, std::string_view key) {
        connect(box, &QCheckBox::toggled, this, [=, this](bool on) {
            if (!editable())
                return;
            if (!writeField(key, on)) {
                filling_ = true;
                box->setChecked(true); // the only unit shown stays
                filling_ = false;
                return;
            }
            resizeContent();
        });
    };
    unit(timerDays, "timer.days");
    unit(timerHours, "timer.hours");
    unit(timerMinutes, "timer.minutes");
    unit(timerSeconds, "timer.seconds");
    // Turning the fixed text off also empties its line edit under filling_. The edit is enabled
    // only while the box is checked.
    onCheck(timerFixed, [this](bool on) {
        writeField("timer.fixed", on);
        if (!on) {
            filling_ = true;
            timerFixedText->clear();
            filling_ = false;
        }
        timerFixedText->setEnabled(on);
        resizeContent();
    });
    // textEdited fires only on user typing, not on the setText calls in showTimer.
    connect(timerFixedText, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!editable() || page_ != TimerPage)
            return;
        writeField("timer.fixed.text", text);
        resizeContent();
    });
    connect(timerDateUp, &QToolButton::clicked, this, [this] { stepTimer(true, 1); });
    connect(timerDateDown, &QToolButton::clicked, this, [this] { stepTimer(true, -1); });
    connect(timerTimeUp, &QToolButton::clicked, this, [this] { stepTimer(false, 1); });
    connect(timerTimeDown, &QToolButton::clicked, this, [this] { stepTimer(false, -1); });
    // These keys change the timer's size, so the write is followed by resizeContent. Colour does
    // not change the size and only redraws.
    auto resizing = [this](std::string_view key) { return writeThen(key, &PropertiesPanel::resizeContent); };
    onIndex(timerLayout, resizing("timer.layout"));
    onIndex(timerSize, resizing("size"));
    onIndex(timerFont, resizing("font"));
    onIndex(timerColour, writeAndRedraw("colour"));
}

} // namespace brixel::shell
