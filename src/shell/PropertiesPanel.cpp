/*
 * Sets up the properties panel and moves edits between its controls and the selected programme or
 * area record. The constructor fills the fixed lists, adds validators, installs the panel as event
 * filter on every combo box and on both timer fields, and connects each page's controls last.
 * showSelectedNode picks the page from the selected node's level and area type. It fills the
 * controls with filling_ set, so editable() is false and their change signals write nothing. User
 * changes go through writeField to the field table, then showRecordAgain shows the record again
 * because a rule may have changed other fields. Position fields commit through commitPosition;
 * size changes then resize timers, re-render graphic-text items or reconvert animations.
 */
#include "shell/PropertiesPanel.h"

#include "fields/AreaFollowUp.h"
#include "fields/FieldTable.h"
#include "model/AppState.h"
#include "model/PanelRules.h"
#include "model/Paths.h"
#include "model/Project.h"
#include "model/Tables.h"
#include "model/UserInterface.h"
#include "shell/PanelSupport.h"
#include "shell/ShellContext.h"

#include <QBitmap>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpressionValidator>

#include <utility>

namespace brixel::shell {

namespace {

// A border pattern's picture, its yellow background transparent.
QIcon patternIcon(const QString& file) {
    // A missing or unreadable file gives a null image, so the entry gets an empty icon and still
    // shows its width text.
    QImage picture(file);
    if (picture.isNull())
        return QIcon();
    QPixmap pixmap = QPixmap::fromImage(picture);
    // Only exact pure-yellow pixels go into the mask; near-yellow shades are not matched.
    pixmap.setMask(QBitmap::fromImage(picture.createMaskFromColor(qRgb(255, 255, 0))));
    return QIcon(pixmap);
}

} // namespace

// Lists are filled and validators set before any connect call, so the signals that adding items
// may raise reach no write handler; setPage(ScreenPage) comes last so the panel opens on the
// screen page.
PropertiesPanel::PropertiesPanel(ShellContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setupUi(this);

    // The lists whose entries come from the model's tables or are plain number ranges.
    addNumbers(textSize, 5, 125);
    for (QComboBox* c : {textStay, graphicStay})
        addNumbers(c, 0, 255);
    for (QComboBox* c : {clockSize, dialTextSize, dialDateSize, dialWeekSize, timerSize})
        addNumbers(c, 8, 24);
    // Clock and dial get the same date-format table, so an index means the same format in both;
    // the dial's default index 11 in fillLists and showDial indexes this table.
    for (auto f : DateFormatTable) {
        clockDateFormat->addItem(qs(f));
        dialDateFormat->addItem(qs(f));
    }
    for (auto f : TimeFormatTable)
        clockTimeFormat->addItem(qs(f));
    // connectDial's handler cuts the text to the same limit again before writing it.
    dialText->setMaxLength(kDialTextMax);

    // Accepts an optional minus sign and up to five digits, so "", "-" and "-12345" all pass; the
    // range is checked by setPlaySeconds, and the editingFinished handler restores the value when
    // it is refused.
    playSeconds->setValidator(
        new QRegularExpressionValidator(QRegularExpression("-?[0-9]{0,5}"), playSeconds));
    // Any mix of digits, dots and minus signs passes, such as "1.-2"; parsePositionField decides,
    // and commitPosition shows the stored value again when it is refused.
    for (QLineEdit* field : {xEdit, yEdit, widthEdit, heightEdit})
        field->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9.\\-]*"), field));

    // Five digits is the widest text the validator lets through.
    fitFieldTo(playSeconds, QStringLiteral("99999"));

    // Lists take a choice only: typed keys are ignored.
    for (QComboBox* c : findChildren<QComboBox*>()) {
        // The filter swallows printable key presses on every list (see eventFilter).
        c->installEventFilter(this);
        showEntriesWhole(c);
    }
    // The timer's part under the mouse is the one its buttons change.
    timerDate->installEventFilter(this);
    // A mouse press on either timer field picks the part that stepTimer changes (see eventFilter).
    timerTime->installEventFilter(this);

    connectProgramme();
    connectPosition();
    connectText();
    connectClock();
    connectDial();
    connectGraphic();
    connectTimer();
    connectAnimation();
    connectBorder();
    setPage(ScreenPage);
}

// For any combo box, a key press whose text starts with a printable character is consumed by
// returning true; arrows, Enter and other keys without printable text still reach the list. For a
// press on a timer field, the click point becomes a character column, and datePartAtColumn /
// timePartAtColumn turn that column into the part index stored in the public members. The press is
// not consumed, so the field still moves its cursor.
bool PropertiesPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && qobject_cast<QComboBox*>(watched)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!key->text().isEmpty() && key->text().at(0).isPrint())
            return true;
    }
    if (event->type() == QEvent::MouseButtonPress && (watched == timerDate || watched == timerTime)) {
        // The part under the mouse is found by its characters: this font's digits are wider than
        // those the pixel limits of datePartAt / timePartAt were made for.
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        // cursorPositionAt gives the character index nearest the click point, so the part does not
        // depend on pixel widths.
        const int column = static_cast<QLineEdit*>(watched)->cursorPositionAt(at);
        if (watched == timerDate)
            timerDatePart = static_cast<int>(datePartAtColumn(column));
        else
            timerTimePart = static_cast<int>(timePartAtColumn(column));
    }
    // Events not consumed above go on to the watched widget.
    return QWidget::eventFilter(watched, event);
}

// --- Helpers --------------------------------------------------------------------------------------

bool PropertiesPanel::programmeNode() const {
    // A selected programme still has a current area (its first), so the node's level decides.
    return ctx_.project().selectedNode().level() == 1 || a() == 0;
}

// Area pages are those from TextPage on, so the enum order decides. The screen and programme pages
// need only a valid programme; area pages also need a valid area at (p, a).
bool PropertiesPanel::recordReachable() const {
    if (!ScreenModel::validProgram(p()))
        return false;
    // The controls of an area page write the selected area's records.
    return page_ < TextPage || ScreenModel::valid(p(), a());
}

// False while the panel sets controls itself and while input is locked, so signals raised by code
// never write records.
bool PropertiesPanel::editable() const {
    return !filling_ && !inputLocked(ctx_.state());
}
// p() and a() read the state on every call, so they follow a selection change with no refresh.
int PropertiesPanel::p() const {
    return ctx_.state().current.programPos;
}
int PropertiesPanel::a() const {
    return ctx_.state().current.areaPos;
}

// Uses the same node test as writeFieldValue, so reads and writes address the same border record.
BorderRecord& PropertiesPanel::borderRecord() {
    AppState& s = ctx_.state();
    return programmeNode() ? s.model.program(p()).header : s.model.areaBorder(p(), a());
}

// Built from the project home, the current screen number, the programme position and the area's
// name.
std::filesystem::path PropertiesPanel::areaFolder() const {
    const AppState& s = ctx_.state();
    return brixel::areaFolder(ctx_.project().home(), s.currentScreenNo, p(), s.model.name(p(), a()));
}

void PropertiesPanel::redraw() {
    ctx_.redrawSelectedArea();
}

// Order matters: the record is resized first, then the fields show the new size, then the canvas
// learns of the changed rectangle, and only then is the area drawn.
void PropertiesPanel::resizeContent() {
    resizeToContent(ctx_.state(), p(), a());
    showPosition();
    ctx_.areaRectChanged();
    redraw();
}

// A timer returns after resizeContent, which already redraws, so it is drawn only once; graphic
// text and animation rebuild their content and then fall through to the redraw; other types just
// redraw.
void PropertiesPanel::afterSizeChange() {
    AppState& s = ctx_.state();
    switch (areaTypeOf(s.model.name(p(), a()))) {
    case AreaType::Timer:
        resizeContent();
        return;
    case AreaType::GraphicText:
        rerenderItemsForNewSize();
        break;
    case AreaType::Animation:
        reconvertAnimationsForNewSize();
        break;
    default:
        break;
    }
    redraw();
}

// The info box shows only on the screen and programme pages, the position group only on area
// pages, and the border group everywhere except the screen page.
void PropertiesPanel::setPage(Page page) {
    page_ = page;
    pages->setCurrentIndex(page);
    const bool area = page >= TextPage;
    infoBox->setVisible(!area);
    positionGroup->setVisible(area);
    borderGroup->setVisible(page != ScreenPage);
    // Indexed by the Page value, so this array must keep the enum's order and its eight entries.
    static const char* titles[] = {"显示屏信息", "节目属性", "文本", "时钟", "表盘", "图文", "计时", "动画"};
    typeGroup->setTitle(QString::fromUtf8(titles[page]));
}

// Ignores changes made by code, the index -1 that clear() raises, and records that cannot be
// reached. After the write, every control of the page shows the record again.
void PropertiesPanel::onIndex(QComboBox* list, std::function<void(int)> write) {
    connect(list, &QComboBox::currentIndexChanged, this, [this, write](int i) {
        if (!editable() || i < 0 || !recordReachable())
            return;
        write(i);
        showRecordAgain();
    });
}

// Same guard as onIndex for check boxes; a refused write is undone on screen by showRecordAgain.
void PropertiesPanel::onCheck(QCheckBox* box, std::function<void(bool)> write) {
    connect(box, &QCheckBox::toggled, this, [this, write](bool on) {
        if (!editable() || !recordReachable())
            return;
        write(on);
        showRecordAgain();
    });
}

// filling_ is saved and restored rather than cleared, so a call made during another fill does not
// end that fill early. On the screen page nothing is shown again.
void PropertiesPanel::showRecordAgain() {
    // A rule may write more fields than the control changed (an effect also sets the speed).
    const bool was = filling_;
    filling_ = true;
    if (page_ == ProgrammePage) {
        showProgramme();
        showBorder();
    } else if (page_ >= TextPage && ScreenModel::valid(p(), a())) {
        showAreaValues();
        showBorder();
    }
    filling_ = was;
}

// applyColourRule runs after the page's show function, so on a single-colour screen it overrides
// the colour indices just set from the record.
void PropertiesPanel::showAreaValues() {
    switch (page_) {
    case TextPage:
        showText();
        break;
    case ClockPage:
        showClock();
        break;
    case DialPage:
        showDial();
        break;
    case GraphicPage:
        showGraphic();
        break;
    case TimerPage:
        showTimer();
        break;
    case AnimationPage:
        showAnimation();
        break;
    default:
        break;
    }
    applyColourRule();
}

bool PropertiesPanel::writeField(std::string_view key, int value) {
    return writeFieldValue(key, {value, {}});
}

bool PropertiesPanel::writeField(std::string_view key, const QString& text) {
    return writeFieldValue(key, {0, ss(text)});
}

// The area count comes from the project's per-programme counts, which are 1-based by programme:
// p() = 2 reads counts[1], and a p() outside 1..size gives 0. Area 0 is passed for a programme
// node, so the field table addresses the programme. The panel reports success when
// fields::writeField returns a false value.
bool PropertiesPanel::writeFieldValue(std::string_view key, const fields::FieldValue& value) {
    AppState& s = ctx_.state();
    const auto counts = ctx_.project().areaCounts(s.current.screenPos);
    const int areas = p() >= 1 && p() <= static_cast<int>(counts.size()) ? counts[p() - 1] : 0;
    fields::Node node{s, ctx_.ui(), ctx_.project().home(), p(), programmeNode() ? 0 : a(), areas};
    return !fields::writeField(node, key, value);
}

// Only the string_view is captured, so the key's text must outlive the handler; every caller here
// passes a string literal. The write's result is ignored and `after` runs even when the rule
// refused it.
std::function<void(int)> PropertiesPanel::writeThen(std::string_view key, void (PropertiesPanel::*after)()) {
    return [this, key, after](int v) {
        writeField(key, v);
        (this->*after)();
    };
}

// --- Filling ------------------------------------------------------------------------------------

void PropertiesPanel::fillLists() {
    // filling_ stays set for the whole fill, so the clears and default indices below write nothing
    // into records.
    filling_ = true;
    QStringList fonts;
    for (const std::string& f : ctx_.state().fontList)
        fonts << QString::fromStdString(f);
    for (QComboBox* c : {textFont, clockFont, dialFont, timerFont}) {
        c->clear();
        c->addItems(fonts);
        c->setCurrentIndex(0);
    }
    textSize->setCurrentIndex(0);
    clockSize->setCurrentIndex(4);
    dialTextSize->setCurrentIndex(2);
    dialDateSize->setCurrentIndex(2);
    dialWeekSize->setCurrentIndex(2);
    timerSize->setCurrentIndex(4);
    textSpeed->setCurrentIndex(0);
    graphicSpeed->setCurrentIndex(0);
    borderSpeed->setCurrentIndex(7);
    animationSpeed->setCurrentIndex(6);
    clockDateFormat->setCurrentIndex(1);
    dialDateFormat->setCurrentIndex(11);
    // The multi-colour patterns 27..44.
    borderMultiPattern->clear();
    const QString home = QString::fromStdString(ctx_.project().home().string());
    for (int k = 0; k < 18; ++k)
        borderMultiPattern->addItem(patternIcon(home + QStringLiteral("/pic2/hbk%1.bmp").arg(k)),
                                    QString::number(borderWidth(27 + k)));
    filling_ = false;
    // Resetting the stored class forces refillModelLists to rebuild its lists even when the model
    // class has not changed.
    lastModelClass_ = -1;
    refillModelLists();
}

// Model code 18 gives class 0 and every other code gives class 1. The lists are rebuilt only when
// the class changes, so the call at the start of each showSelectedNode is cheap. The effect count
// and the single-colour pattern count both come from the code.
void PropertiesPanel::refillModelLists() {
    const int code = ctx_.state().params.modelCode();
    const int cls = code == 18 ? 0 : 1;
    if (cls == lastModelClass_)
        return;
    lastModelClass_ = cls;
    filling_ = true;
    const int effects = effectCountFor(code);
    for (QComboBox* c : {textEffect, graphicEffect}) {
        c->clear();
        for (int i = 0; i < effects; ++i)
            c->addItem(qs(EffectNameTable[static_cast<std::size_t>(i)]));
        c->setCurrentIndex(0);
    }
    const QString home = QString::fromStdString(ctx_.project().home().string());
    borderPattern->clear();
    for (int k = 0; k < singleColourPatternCountFor(code); ++k)
        borderPattern->addItem(patternIcon(home + QStringLiteral("/pic2/bk%1.bmp").arg(k)),
                               QString::number(borderWidth(k)));
    borderPattern->setCurrentIndex(1);
    filling_ = false;
}

// On a single-colour screen each listed colour box is set to index 1 with filling_ held, so
// nothing is written, and disabled; the valid area's record is then changed by forceSingleColour.
// On a two-colour screen a box is enabled only where offered, and each clock box follows its
// part's check box.
void PropertiesPanel::applyColourRule() {
    AppState& s = ctx_.state();
    const bool two = s.params.twoColour();
    // A clock's colour list is offered only while its part is shown.
    const std::pair<QComboBox*, bool> lists[] = {{textColour, true},
                                                 {clockDateColour, clockDate->isChecked()},
                                                 {clockWeekColour, clockWeek->isChecked()},
                                                 {clockTimeColour, clockTime->isChecked()},
                                                 {dialColour, true},
                                                 {dialTextColour, true},
                                                 {dialDateColour, true},
                                                 {dialWeekColour, true},
                                                 {timerColour, true}};
    for (const auto& [c, offered] : lists) {
        if (!two) {
            const bool was = filling_;
            filling_ = true;
            c->setCurrentIndex(1);
            filling_ = was;
        }
        c->setEnabled(two && offered);
    }
    if (!two && ScreenModel::valid(p(), a()))
        forceSingleColour(s.model.area(p(), a()), s.model.name(p(), a()));
}

// The model-dependent lists are refilled first so that the indices set below land in the right
// entries. Level 0 shows the screen page. An area of type None also falls back to the screen page,
// where showAreaValues shows no page values and only applies the colour rule.
void PropertiesPanel::showSelectedNode() {
    AppState& s = ctx_.state();
    refillModelLists();
    filling_ = true;
    modelLabel->setText(QStringLiteral("控制组件: ") + qs(modelNameOf(s.params.modelIndex)));
    sizeLabel->setText(QString::fromStdString(screenSizeLine(s.params)));
    interfaceLabel->setText(QString::fromStdString(screenInterfaceLine(s.params)));
    const NodeRef node = ctx_.project().selectedNode();
    if (node.level() == 0) {
        setPage(ScreenPage);
    } else if (programmeNode()) {
        setPage(ProgrammePage);
        showProgramme();
        showBorder();
    } else {
        switch (areaTypeOf(s.model.name(p(), a()))) {
        case AreaType::Text:
            setPage(TextPage);
            break;
        case AreaType::Clock:
            setPage(ClockPage);
            break;
        case AreaType::Dial:
            setPage(DialPage);
            break;
        case AreaType::GraphicText:
            setPage(GraphicPage);
            break;
        case AreaType::Timer:
            setPage(TimerPage);
            break;
        case AreaType::Animation:
            setPage(AnimationPage);
            break;
        case AreaType::None:
            setPage(ScreenPage);
            break;
        }
        showAreaValues();
        // The position group is titled with the area's name.
        positionGroup->setTitle(QString::fromStdString(s.model.name(p(), a())));
        showPosition();
        showBorder();
    }
    filling_ = false;
}

// --- Programme page -------------------------------------------------------------------------------

void PropertiesPanel::showProgramme() {
    // Clearing the saved value means an unfinished edit for another programme cannot be restored
    // into this one. Mode 1 shows the normalised stored seconds; any other mode shows 200 in a
    // disabled field.
    playSecondsBeforeEdit_ = -1;
    BorderRecord& header = ctx_.state().model.program(p()).header;
    playBox->setTitle(QString::fromStdString(programNodeText(p())));
    if (header.playMode() == 1) {
        normalisePlaySeconds(header);
        playFixed->setChecked(true);
        playSeconds->setText(QString::number(header.playSeconds()));
        playSeconds->setEnabled(true);
    } else {
        playSequential->setChecked(true);
        playSeconds->setText(QStringLiteral("200"));
        playSeconds->setEnabled(false);
    }
}

// Both radio buttons signal on a switch; only the one turned on acts. The 200 is put in with
// setText, which raises no textEdited, so the header's seconds are not changed by it.
void PropertiesPanel::connectProgramme() {
    connect(playSequential, &QRadioButton::toggled, this, [this](bool on) {
        if (!on || !editable())
            return;
        setPlayMode(ctx_.state().model.program(p()).header, 0);
        playSeconds->setText(QStringLiteral("200"));
        playSeconds->setEnabled(false);
    });
    connect(playFixed, &QRadioButton::toggled, this, [this](bool on) {
        if (!on || !editable())
            return;
        setPlayMode(ctx_.state().model.program(p()).header, 1);
        playSeconds->setEnabled(true);
        playSeconds->setText(QStringLiteral("200"));
    });
    // The first keystroke of an edit saves the header's seconds; every keystroke is then written,
    // and a refusal during typing is ignored.
    connect(playSeconds, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!editable())
            return;
        BorderRecord& header = ctx_.state().model.program(p()).header;
        if (playSecondsBeforeEdit_ < 0)
            playSecondsBeforeEdit_ = header.playSeconds();
        setPlaySeconds(header, ss(text));
    });
    // std::exchange clears the saved value, so this runs once per edit and does nothing when no
    // keystroke came first. The final text is written again; if the rule refuses it, the saved
    // seconds go back into the header and the field.
    connect(playSeconds, &QLineEdit::editingFinished, this, [this] {
        const int before = std::exchange(playSecondsBeforeEdit_, -1);
        if (before < 0 || !editable())
            return;
        BorderRecord& header = ctx_.state().model.program(p()).header;
        if (!setPlaySeconds(header, ss(playSeconds->text()))) {
            header.setPlaySeconds(before);
            playSeconds->setText(QString::number(before));
        }
    });
}

// --- Position and size ----------------------------------------------------------------------------

void PropertiesPanel::showPosition() {
    // filling_ is restored rather than cleared because showSelectedNode calls this while filling.
    // Width is read-only for clocks, dials and timers, height only for timers.
    const AppState& s = ctx_.state();
    if (!ScreenModel::valid(p(), a()))
        return;
    const AreaRecord& r = s.model.area(p(), a());
    const bool was = filling_;
    filling_ = true;
    xEdit->setText(QString::number(r.left()));
    yEdit->setText(QString::number(r.top()));
    widthEdit->setText(QString::number(r.width()));
    heightEdit->setText(QString::number(r.height()));
    const AreaType type = areaTypeOf(s.model.name(p(), a()));
    setFieldReadOnly(widthEdit, type == AreaType::Clock || type == AreaType::Dial || type == AreaType::Timer);
    setFieldReadOnly(heightEdit, type == AreaType::Timer);
    filling_ = was;
}

void PropertiesPanel::connectPosition() {
    // Enter leaves a position field, which commits it.
    for (QLineEdit* field : {xEdit, yEdit, widthEdit, heightEdit})
        connect(field, &QLineEdit::returnPressed, field, [field] { field->clearFocus(); });
    // Field numbers 0..3 are x, y, width and height; commitPosition treats 2 and 3 as size
    // changes.
    connect(xEdit, &QLineEdit::editingFinished, this, [this] { commitPosition(0); });
    connect(yEdit, &QLineEdit::editingFinished, this, [this] { commitPosition(1); });
    connect(widthEdit, &QLineEdit::editingFinished, this, [this] { commitPosition(2); });
    connect(heightEdit, &QLineEdit::editingFinished, this, [this] { commitPosition(3); });
}

// The context carries the display size, the programme border's width from the header pattern and
// whether the area is a dial. Each field is committed together with its partner parsed from the
// other fields: x with width, y with height, width with x, height with y and x, and text that
// cannot be parsed counts as 0. The canvas and redraw follow only when the commit was accepted.
void PropertiesPanel::commitPosition(int field) {
    if (!editable() || !ScreenModel::valid(p(), a()))
        return;
    AppState& s = ctx_.state();
    AreaRecord& r = s.model.area(p(), a());
    PositionContext c;
    c.displayWidth = s.displayWidth();
    c.displayHeight = s.displayHeight();
    c.border = borderWidth(s.model.program(p()).header.pattern());
    c.dial = areaTypeOf(s.model.name(p(), a())) == AreaType::Dial;
    auto value = [](QLineEdit* e) { return parsePositionField(ss(e->text()), 0).value_or(0); };
    bool ok = false;
    switch (field) {
    case 0:
        ok = commitX(r, ss(xEdit->text()), value(widthEdit), c);
        break;
    case 1:
        ok = commitY(r, ss(yEdit->text()), value(heightEdit), c);
        break;
    case 2:
        ok = commitWidth(r, ss(widthEdit->text()), value(xEdit), c);
        break;
    default:
        ok = commitHeight(r, ss(heightEdit->text()), value(yEdit), value(xEdit), c);
        break;
    }
    showPosition(); // a refused value gives way to the stored one
    if (!ok)
        return;
    ctx_.areaRectChanged();
    if (field >= 2)
        afterSizeChange();
    else
        redraw();
}

} // namespace brixel::shell
