// The properties panel: the text page, and the effect lists it shares with the graphic-text page.
#include "shell/PropertiesPanel.h"

#include "model/AppState.h"
#include "model/PanelRules.h"
#include "model/Tables.h"
#include "shell/PanelSupport.h"
#include "shell/ShellContext.h"

namespace brixel::shell {

void PropertiesPanel::showText() {
    AppState& s = ctx_.state();
    AreaRecord& r = s.model.area(p(), a());
    const FontRecord& f = s.model.font(p(), a());
    setIndex(textFont, f.fontIndex());
    setIndex(textSize, f.sizeIndex());
    setIndex(textStyle, f.style());
    setIndex(textColour, r.colour());
    const QString text = QString::fromStdString(s.model.text(p(), a())).replace(QStringLiteral("\r\n"), "\n");
    if (textMemo->toPlainText() != text) // the same text keeps the cursor and the undo steps
        textMemo->setPlainText(text);
    normaliseEffect(r, textEffect->count(), 5);
    setIndex(textEffect, r.effect());
    setIndex(textSpeed, r.speed());
    setIndex(textStay, r.stay());
    textStay->setEnabled(r.effect() != 0);
}

void PropertiesPanel::effectChosen(int effect, QComboBox* stay) {
    // Stay time and speed follow the effect; the page shows them again after the write.
    writeField("effect", effect);
    stay->setEnabled(effect != 0);
}

void PropertiesPanel::connectText() {
    onIndex(textFont, writeAndRedraw("font"));
    onIndex(textSize, writeAndRedraw("size"));
    onIndex(textStyle, writeAndRedraw("style"));
    onIndex(textColour, writeAndRedraw("colour"));
    connect(textMemo, &QPlainTextEdit::textChanged, this, [this] {
        if (!editable() || page_ != TextPage)
            return;
        QString text = textMemo->toPlainText();
        text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        ctx_.state().model.text(p(), a()) = ss(text);
        redraw();
    });
    onIndex(textEffect, [this](int i) { effectChosen(i, textStay); });
    onIndex(graphicEffect, [this](int i) { effectChosen(i, graphicStay); });
    for (QComboBox* c : {textSpeed, graphicSpeed, animationSpeed})
        onIndex(c, [this](int i) { writeField("speed", i); });
    for (QComboBox* c : {textStay, graphicStay})
        onIndex(c, [this](int i) { writeField("stay", i); });
}

} // namespace brixel::shell
