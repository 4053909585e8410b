// The properties panel: the clock and dial pages.
#include "shell/PropertiesPanel.h"

#include "model/AppState.h"
#include "model/PanelRules.h"
#include "model/Tables.h"
#include "shell/PanelSupport.h"
#include "shell/ShellContext.h"

namespace brixel::shell {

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
    clockFont->setEnabled(false);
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
    auto clockPart = [this](QCheckBox* box, ClockPart part) {
        onCheck(box, [this, part](bool on) {
            setClockPart(areaRecord(), part, on);
            resizeContent();
        });
    };
    clockPart(clockDate, ClockDate);
    clockPart(clockWeek, ClockWeek);
    clockPart(clockTime, ClockTime);
    onIndex(clockDateFormat, [this](int i) {
        areaRecord().setVariant(static_cast<std::uint8_t>(i));
        resizeContent();
    });
    onIndex(clockWeekFormat, [this](int i) {
        areaRecord().setStay(static_cast<std::uint8_t>(i));
        resizeContent();
    });
    onIndex(clockTimeFormat, [this](int i) {
        areaRecord().setClearEffect(static_cast<std::uint8_t>(i));
        resizeContent();
    });
    onIndex(clockLayout, [this](int i) {
        areaRecord().setLayout(static_cast<std::uint8_t>(i));
        resizeContent();
    });
    onIndex(clockFont, [this](int i) {
        fontRecord().setFontIndex(i);
        resizeContent();
    });
    onIndex(clockSize, [this](int i) {
        fontRecord().setSizeIndex(static_cast<std::uint8_t>(i));
        resizeContent();
    });
    onIndex(clockDateColour, writeAreaByte(9));
    onIndex(clockWeekColour, writeAreaByte(10));
    onIndex(clockTimeColour, writeAreaByte(11));
}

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
    setIndex(dialWeekFormat, week ? (r.selector() >> 4) & 1 : 0);
    setIndex(dialWeekSize, week ? r.layout() : 2);
    setIndex(dialWeekColour, week ? r.stay() : 1);
    for (QWidget* w : {static_cast<QWidget*>(dialDateFormat), static_cast<QWidget*>(dialDateSize)})
        w->setEnabled(date);
    for (QWidget* w : {static_cast<QWidget*>(dialWeekFormat), static_cast<QWidget*>(dialWeekSize)})
        w->setEnabled(week);
}

void PropertiesPanel::connectDial() {
    onIndex(dialColour, writeAreaByte(9));
    onIndex(dialTextColour, writeAreaByte(10));
    onIndex(dialDateColour, writeAreaByte(11));
    onIndex(dialWeekColour, writeAreaByte(12));
    onIndex(dialFont, [this](int i) {
        fontRecord().setFontIndex(i);
        redraw();
    });
    onIndex(dialFace, [this](int i) {
        setDialFace(areaRecord(), i);
        redraw();
    });
    onCheck(dialBackground, [this](bool on) {
        AppState& s = ctx_.state();
        setDialBackground(areaRecord(), fontRecord(), s.model.text(p(), a()), on);
        redraw();
    });
    connect(dialText, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (editable() && dialBackground->isChecked()) {
            ctx_.state().model.text(p(), a()) = ss(text.left(kDialTextMax));
            redraw();
        }
    });
    onCheck(dialDate, [this](bool on) {
        setDialDate(areaRecord(), on);
        redraw();
    });
    onIndex(dialDateFormat, [this](int i) {
        setDialDateFormat(areaRecord(), i);
        redraw();
    });
    onCheck(dialWeek, [this](bool on) {
        setDialWeek(areaRecord(), on);
        redraw();
    });
    onIndex(dialWeekFormat, [this](int i) {
        setDialWeekFormat(areaRecord(), i);
        redraw();
    });
    onIndex(dialTextSize, [this](int i) {
        fontRecord().setSizeIndex(static_cast<std::uint8_t>(i));
        redraw();
    });
    onIndex(dialDateSize, writeAreaByte(13));
    onIndex(dialWeekSize, writeAreaByte(14));
}

} // namespace brixel::shell
