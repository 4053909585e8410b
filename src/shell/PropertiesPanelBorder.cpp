// The properties panel: the border group of a programme or an area.
#include "shell/PropertiesPanel.h"

#include "fields/AreaFollowUp.h"
#include "model/AppState.h"
#include "model/PanelRules.h"
#include "model/Project.h"
#include "model/Tables.h"
#include "shell/PanelSupport.h"
#include "shell/ShellContext.h"

namespace brixel::shell {

void PropertiesPanel::showBorder() {
    AppState& s = ctx_.state();
    const BorderView v = brixel::showBorder(borderRecord(), s.params.modelCode());
    const bool two = s.params.twoColour();
    borderCheck->setChecked(v.on);
    setIndex(borderPattern, v.pattern);
    setIndex(borderMultiPattern, v.multiPattern);
    setIndex(borderMotion, v.motion);
    setIndex(borderSpeed, v.speed);
    setIndex(borderStep, v.step);
    setIndex(borderColour, v.colour);
    (v.multiColour ? borderMulti : borderSolid)->setChecked(true);
    borderSolid->setEnabled(v.on);
    borderMulti->setEnabled(v.on && two);
    borderPattern->setEnabled(v.on && !v.multiColour);
    borderMultiPattern->setEnabled(v.on && v.multiColour && two);
    borderColour->setEnabled(v.on && !v.multiColour && two);
    borderMotion->setEnabled(v.on);
    borderSpeed->setEnabled(v.on);
    borderStep->setEnabled(v.on);
}

void PropertiesPanel::borderChanged() {
    AppState& s = ctx_.state();
    if (programmeNode()) {
        // The programme's areas are kept inside its new border.
        const auto counts = ctx_.project().areaCounts(s.current.screenPos);
        const int areas = p() >= 1 && p() <= static_cast<int>(counts.size()) ? counts[p() - 1] : 0;
        fitAreasIntoProgrammeBorder(s, p(), areas);
    }
    filling_ = true;
    showBorder();
    filling_ = false;
    // An area's own border changes the room its content has.
    if (!programmeNode()) {
        followSizeChange(s, ctx_.ui(), ctx_.project().home(), p(), a());
        switch (areaTypeOf(s.model.name(p(), a()))) {
        case AreaType::Timer:
            showPosition();
            break;
        case AreaType::GraphicText:
            redraw();
            break;
        case AreaType::Animation:
            fillAnimationList();
            break;
        default:
            break;
        }
    }
    ctx_.redrawProgramme();
}

void PropertiesPanel::connectBorder() {
    onCheck(borderCheck, [this](bool on) {
        if (on)
            borderOn(borderRecord(), programmeNode());
        else
            borderOff(borderRecord());
        borderChanged();
    });
    onIndex(borderPattern, [this](int i) {
        setBorderPattern(borderRecord(), i, false);
        borderChanged();
    });
    onIndex(borderMultiPattern, [this](int i) {
        setBorderPattern(borderRecord(), i, true);
        borderChanged();
    });
    onIndex(borderMotion, [this](int i) {
        borderRecord().setMotion(static_cast<std::uint8_t>(i));
        borderChanged();
    });
    onIndex(borderSpeed, [this](int i) {
        borderRecord().setSpeed(static_cast<std::uint8_t>(i));
        borderChanged();
    });
    onIndex(borderStep, [this](int i) {
        borderRecord().setStep(static_cast<std::uint8_t>(i));
        borderChanged();
    });
    onIndex(borderColour, [this](int i) {
        borderRecord().setColour(static_cast<std::uint8_t>(i));
        borderChanged();
    });
    connect(borderSolid, &QRadioButton::toggled, this, [this](bool on) {
        if (!on || !editable() || !borderCheck->isChecked())
            return;
        chooseSingleColourBorder(borderRecord());
        borderChanged();
    });
    connect(borderMulti, &QRadioButton::toggled, this, [this](bool on) {
        if (!on || !editable() || !borderCheck->isChecked())
            return;
        chooseMultiColourBorder(borderRecord());
        borderChanged();
    });
}

} // namespace brixel::shell
