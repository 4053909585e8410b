// The properties panel: the border group of a programme or an area.
#include "shell/PropertiesPanel.h"

#include "model/AppState.h"
#include "model/PanelRules.h"
#include "model/Project.h"
#include "model/Tables.h"
#include "shell/PanelSupport.h"
#include "shell/ShellContext.h"

namespace brixel::shell {

// Has no filling_ guard of its own; borderChanged and showSelectedNode set it around the call.
// With the border off, all its controls are disabled. The multi-colour choice, its patterns and
// the colour list need a two-colour screen, and the solid pattern and colour lists are enabled
// only for a solid border.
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

// Holding filling_ while the border controls are set keeps their signals from writing again. The
// whole programme is redrawn at the end because a programme's border affects every area in it.
void PropertiesPanel::borderChanged() {
    // The field table has kept a programme's areas inside its border and made an area's content
    // again for its room; the panel shows the result.
    AppState& s = ctx_.state();
    filling_ = true;
    showBorder();
    filling_ = false;
    if (!programmeNode()) {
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

// Each border control writes its key and then runs borderChanged.
void PropertiesPanel::connectBorder() {
    auto border = [this](std::string_view key) { return writeThen(key, &PropertiesPanel::borderChanged); };
    onCheck(borderCheck, border("border"));
    onIndex(borderPattern, border("border.pattern"));
    onIndex(borderMultiPattern, border("border.multi"));
    onIndex(borderMotion, border("border.motion"));
    onIndex(borderSpeed, border("border.speed"));
    onIndex(borderStep, border("border.step"));
    onIndex(borderColour, border("border.colour"));
    // The kind buttons write only when turned on with the border on. They bypass onCheck, so
    // reachability is not checked and the page is not shown again; borderChanged shows the border.
    connect(borderSolid, &QRadioButton::toggled, this, [this, border](bool on) {
        if (on && editable() && borderCheck->isChecked())
            border("border.kind")(0);
    });
    connect(borderMulti, &QRadioButton::toggled, this, [this, border](bool on) {
        if (on && editable() && borderCheck->isChecked())
            border("border.kind")(1);
    });
}

} // namespace brixel::shell
