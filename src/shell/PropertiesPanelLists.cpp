// The properties panel: the graphic-text item list and the animation list, whose entries are
// files in the area's folder.
#include "shell/PropertiesPanel.h"

#include "fields/AreaFollowUp.h"
#include "model/AppState.h"
#include "model/ItemLists.h"
#include "model/PanelRules.h"
#include "model/Project.h"
#include "model/Tables.h"
#include "model/UserInterface.h"
#include "shell/Boxes.h"
#include "shell/PanelSupport.h"
#include "shell/ShellContext.h"

#include <QFileInfo>

namespace brixel::shell {

// --- Graphic-text items ---------------------------------------------------------------------------

void PropertiesPanel::fillItemList() {
    // Rebuilds the list widget from a fresh GraphicTextItems view of the current area. The
    // previous filling_ value is saved and put back afterwards, so a fill that runs inside another
    // fill does not lower the flag early.
    AppState& s = ctx_.state();
    const bool was = filling_;
    filling_ = true;
    itemList->clear();
    GraphicTextItems items(s, ctx_.ui(), areaFolder(), p(), a());
    for (const std::string& item : items.items())
        itemList->addItem(QString::fromStdString(item));
    // Highlights the record's selected entry; when it returns -1, no row stays current.
    itemList->setCurrentRow(items.selected());
    filling_ = was;
}

// Loads the item list first, then the effect, speed and stay combos; normaliseEffect runs before
// the effect is read back so that the combo receives the value it leaves in the record.
void PropertiesPanel::showGraphic() {
    AppState& s = ctx_.state();
    AreaRecord& r = s.model.area(p(), a());
    fillItemList();
    normaliseEffect(r, graphicEffect->count(), 13);
    setIndex(graphicEffect, r.effect());
    setIndex(graphicSpeed, r.speed());
    setIndex(graphicStay, r.stay());
    // Stay time is only offered when an effect other than 0 is chosen, which matches what
    // effectChosen does when the user picks one.
    graphicStay->setEnabled(r.effect() != 0);
}

// Acts only on a valid graphic-text area; any other area type, or an invalid p()/a(), returns
// without rendering or redrawing.
void PropertiesPanel::rerenderItemsForNewSize() {
    AppState& s = ctx_.state();
    if (!ScreenModel::valid(p(), a()) || areaTypeOf(s.model.name(p(), a())) != AreaType::GraphicText)
        return;
    brixel::rerenderItemsForNewSize(s, ctx_.ui(), ctx_.project().home(), p(), a());
    redraw();
}

void PropertiesPanel::connectGraphic() {
    // Builds a new GraphicTextItems on every call, so each handler works on the area that p() and
    // a() name at click time, not at connect time.
    auto items = [this]() { return GraphicTextItems(ctx_.state(), ctx_.ui(), areaFolder(), p(), a()); };
    // Each add button passes its kind string to add(). The handlers ignore clicks when the panel
    // is not editable or another page is showing.
    auto addItem = [this, items](QPushButton* button, const char* kind) {
        connect(button, &QPushButton::clicked, this, [=, this] {
            if (!editable() || page_ != GraphicPage)
                return;
            auto list = items();
            list.add(kind);
            // The list is rebuilt after every change so that the new or moved entry and the new
            // selection appear, and then the canvas is redrawn.
            fillItemList();
            redraw();
        });
    };
    addItem(itemText, "文字");
    addItem(itemPicture, "图片");
    addItem(itemTable, "表格");
    addItem(itemSubtitle, "字幕");
    // Connects a button to a parameterless GraphicTextItems member. The member is called through
    // the pointer on a fresh list.
    auto itemOp = [this, items](QPushButton* button, void (GraphicTextItems::*op)()) {
        connect(button, &QPushButton::clicked, this, [=, this] {
            if (!editable() || page_ != GraphicPage)
                return;
            auto list = items();
            (list.*op)();
            fillItemList();
            redraw();
        });
    };
    itemOp(itemDelete, &GraphicTextItems::remove);
    itemOp(itemUp, &GraphicTextItems::moveUp);
    itemOp(itemDown, &GraphicTextItems::moveDown);
    // Every change of the highlighted row (mouse, keys) selects that item in the record, so that
    // "删除", "上移" and "下移" act on the entry the user sees highlighted.
    connect(itemList, &QListWidget::currentRowChanged, this, [this, items](int row) {
        // Row -1 is reported when the widget is cleared or emptied, so it is ignored.
        if (!editable() || page_ != GraphicPage || row < 0)
            return;
        auto list = items();
        list.click(row);
        redraw();
    });
    // Clicking the row that is already current emits no currentRowChanged, so a click also selects
    // it. This handler does not check the page.
    connect(itemList, &QListWidget::itemClicked, this, [this, items](QListWidgetItem* item) {
        if (!editable())
            return;
        auto list = items();
        list.click(itemList->row(item));
        redraw();
    });
    // A double click is passed to the record together with the clicked row. The list widget is not
    // rebuilt here.
    connect(itemList, &QListWidget::itemDoubleClicked, this, [this, items](QListWidgetItem* item) {
        if (!editable())
            return;
        auto list = items();
        list.doubleClick(itemList->row(item));
        redraw();
    });
}

// --- Animation list -------------------------------------------------------------------------------

void PropertiesPanel::fillAnimationList() {
    // Works like fillItemList, and also refreshes the frame count for the entry that is selected
    // after the fill, while filling_ is still raised.
    AppState& s = ctx_.state();
    const bool was = filling_;
    filling_ = true;
    animationList->clear();
    AnimationList list(s, ctx_.ui(), areaFolder(), p(), a());
    for (const std::string& e : list.entries())
        animationList->addItem(QString::fromStdString(e));
    animationList->setCurrentRow(list.selected());
    showAnimationFrames(list.selected());
    filling_ = was;
}

// The frame count is the strip's width divided by the area's inner width, which is the width minus
// two border widths. For example, width 64 and border 2 give 60, and a 650-wide strip gives 10
// frames, with the partial frame dropped. A missing image, a zero or negative inner width, or no
// selection all give 0.
void PropertiesPanel::showAnimationFrames(int selected) {
    AppState& s = ctx_.state();
    int frames = 0;
    if (selected >= 0) {
        const QImage strip(
            QString::fromStdString(AnimationList::framePicture(areaFolder(), selected).string()));
        const int w =
            s.model.area(p(), a()).width() - 2 * borderWidth(s.model.areaBorder(p(), a()).pattern());
        if (!strip.isNull() && w > 0)
            frames = strip.width() / w;
    }
    const bool was = filling_;
    filling_ = true;
    animationTotal->setText(QString::number(frames));
    // The spin box runs from 0 to the frame count and starts at the full count. It is set with
    // filling_ raised.
    animationChosen->setRange(0, frames);
    animationChosen->setValue(frames);
    filling_ = was;
}

void PropertiesPanel::showAnimation() {
    AppState& s = ctx_.state();
    fillAnimationList();
    setIndex(animationSpeed, s.model.area(p(), a()).speed());
}

// Acts only on a valid animation area. Afterwards the list is refilled, which also refreshes the
// frame count; no redraw follows.
void PropertiesPanel::reconvertAnimationsForNewSize() {
    AppState& s = ctx_.state();
    if (!ScreenModel::valid(p(), a()) || areaTypeOf(s.model.name(p(), a())) != AreaType::Animation)
        return;
    brixel::reconvertAnimationsForNewSize(s, ctx_.ui(), ctx_.project().home(), p(), a());
    fillAnimationList();
}

void PropertiesPanel::connectAnimation() {
    // A fresh AnimationList is built on every call, for the same reason as the items lambda.
    auto anim = [this]() { return AnimationList(ctx_.state(), ctx_.ui(), areaFolder(), p(), a()); };
    connect(animationOpen, &QPushButton::clicked, this, [this, anim] {
        if (!editable() || page_ != AnimationPage)
            return;
        auto list = anim();
        // The file limit is checked before the file dialog opens, so a full list never asks for a
        // file.
        if (static_cast<int>(list.entries().size()) >= kMaxAnimationFiles) {
            ctx_.ui().showInformation("动画分区中不能超过10个文件！");
            return;
        }
        const QString file =
            ctx_.boxes().openFile(this, QString(), QStringLiteral("*.gif *.avi (*.gif *.avi)"));
        // An empty name means the dialog was cancelled; a path that no longer exists is also
        // ignored.
        if (file.isEmpty() || !QFileInfo::exists(file))
            return;
        // The file is converted only when open() yields an index. The list is refilled and the
        // canvas redrawn in either case.
        if (auto k = list.open(file.toStdString()))
            convertAnimationFile(ctx_.state(), ctx_.ui(), areaFolder(), file.toStdString(), p(), *k, a());
        fillAnimationList();
        redraw();
    });
    connect(animationNew, &QPushButton::clicked, this, [this, anim] {
        if (!editable() || page_ != AnimationPage)
            return;
        auto list = anim();
        list.newAnimatedText();
        fillAnimationList();
        redraw();
    });
    auto animOp = [this, anim](QPushButton* button, void (AnimationList::*op)()) {
        connect(button, &QPushButton::clicked, this, [=, this] {
            if (!editable() || page_ != AnimationPage)
                return;
            auto list = anim();
            (list.*op)();
            fillAnimationList();
            redraw();
        });
    };
    animOp(animationDelete, &AnimationList::remove);
    animOp(animationUp, &AnimationList::moveUp);
    animOp(animationDown, &AnimationList::moveDown);
    // As for the items: the highlighted row is the selected entry (the list is not rebuilt here,
    // inside the list's own signal).
    connect(animationList, &QListWidget::currentRowChanged, this, [this, anim](int row) {
        if (!editable() || page_ != AnimationPage || row < 0)
            return;
        auto list = anim();
        list.click(row);
        showAnimationFrames(list.selected());
        redraw();
    });
    // Unlike currentRowChanged, a click rebuilds the whole list after selecting, which also
    // refreshes the frame count.
    connect(animationList, &QListWidget::itemClicked, this, [this, anim](QListWidgetItem* item) {
        if (!editable())
            return;
        auto list = anim();
        list.click(animationList->row(item));
        fillAnimationList();
        redraw();
    });
    // A double click also rebuilds the list after the record handles it.
    connect(animationList, &QListWidget::itemDoubleClicked, this, [this, anim](QListWidgetItem* item) {
        if (!editable())
            return;
        auto list = anim();
        list.doubleClick(animationList->row(item));
        fillAnimationList();
        redraw();
    });
}

} // namespace brixel::shell
