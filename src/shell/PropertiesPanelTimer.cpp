// The properties panel: the timer page.
#include "shell/PropertiesPanel.h"

#include "model/AppState.h"
#include "model/PanelRules.h"
#include "model/Tables.h"
#include "shell/PanelSupport.h"
#include "shell/ShellContext.h"

namespace brixel::shell {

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

void PropertiesPanel::stepTimer(bool date, int delta) {
    if (!editable() || page_ != TimerPage)
        return;
    AppState& s = ctx_.state();
    TimerText t = splitTimerText(s.model.text(p(), a()));
    if (date)
        t.date = stepDate(t.date, static_cast<DatePart>(timerDatePart), delta);
    else
        t.time = stepTime(t.time, static_cast<TimePart>(timerTimePart), delta);
    s.model.text(p(), a()) = joinTimerText(t);
    filling_ = true;
    timerDate->setText(QString::fromStdString(t.date));
    timerTime->setText(QString::fromStdString(t.time));
    filling_ = false;
    resizeContent();
}

void PropertiesPanel::connectTimer() {
    auto unit = [this](QCheckBox* box, int bit) {
        connect(box, &QCheckBox::toggled, this, [=, this](bool on) {
            if (!editable())
                return;
            if (!setTimerUnit(areaRecord(), bit, on)) {
                filling_ = true;
                box->setChecked(true); // the only unit shown stays
                filling_ = false;
                return;
            }
            resizeContent();
        });
    };
    unit(timerDays, 3);
    unit(timerHours, 2);
    unit(timerMinutes, 1);
    unit(timerSeconds, 0);
    onCheck(timerFixed, [this](bool on) {
        AppState& s = ctx_.state();
        setTimerFixedText(areaRecord(), s.model.text(p(), a()), on);
        if (!on) {
            filling_ = true;
            timerFixedText->clear();
            filling_ = false;
        }
        timerFixedText->setEnabled(on);
        resizeContent();
    });
    connect(timerFixedText, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!editable() || page_ != TimerPage)
            return;
        AppState& s = ctx_.state();
        TimerText t = splitTimerText(s.model.text(p(), a()));
        t.fixed = ss(text);
        s.model.text(p(), a()) = joinTimerText(t);
        resizeContent();
    });
    connect(timerDateUp, &QToolButton::clicked, this, [this] { stepTimer(true, 1); });
    connect(timerDateDown, &QToolButton::clicked, this, [this] { stepTimer(true, -1); });
    connect(timerTimeUp, &QToolButton::clicked, this, [this] { stepTimer(false, 1); });
    connect(timerTimeDown, &QToolButton::clicked, this, [this] { stepTimer(false, -1); });
    onIndex(timerLayout, [this](int i) {
        areaRecord().setLayout(static_cast<std::uint8_t>(i));
        resizeContent();
    });
    onIndex(timerSize, [this](int i) {
        fontRecord().setSizeIndex(static_cast<std::uint8_t>(i));
        resizeContent();
    });
    onIndex(timerFont, [this](int i) {
        fontRecord().setFontIndex(i);
        resizeContent();
    });
    onIndex(timerColour, writeAreaByte(9));
}

} // namespace brixel::shell
