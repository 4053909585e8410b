#include "shell/PropertiesPanel.h"

#include "model/AppState.h"
#include "model/ItemLists.h"
#include "model/PanelRules.h"
#include "model/Paths.h"
#include "model/Project.h"
#include "model/Tables.h"
#include "model/UserInterface.h"
#include "render/AreaSizing.h"
#include "shell/Boxes.h"
#include "shell/ShellContext.h"
#include "shell/SlotRendering.h"

#include <QBitmap>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace brixel::shell {

namespace {

QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
std::string ss(const QString& s) {
    return s.toStdString();
}

QStringList numbers(int from, int to) {
    QStringList l;
    for (int i = from; i <= to; ++i)
        l << QString::number(i);
    return l;
}

QStringList speedItems() {
    QStringList l{QStringLiteral("1(快)")};
    for (int i = 2; i <= 15; ++i)
        l << QString::number(i);
    l << QStringLiteral("16(慢)");
    return l;
}

const QStringList kColours = {QStringLiteral("绿"), QStringLiteral("红"), QStringLiteral("黄")};

void setIndex(QComboBox* c, int index) {
    c->setCurrentIndex(index >= 0 && index < c->count() ? index : (c->count() ? 0 : -1));
}

QLabel* caption(const char* text, QWidget* parent) {
    return new QLabel(QString::fromUtf8(text), parent);
}

} // namespace

PropertiesPanel::PropertiesPanel(ShellContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName("propertiesPanel");
    setWindowTitle(QStringLiteral("属性设置"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);

    auto combo = [this](const QStringList& items = {}) {
        auto* c = new QComboBox(this);
        c->addItems(items);
        c->installEventFilter(this); // selection only: typed keys are ignored
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(4);
        c->setMaximumWidth(190);
        return c;
    };

    // --- Type group ---
    typeGroup = new QGroupBox(this);
    auto* typeLayout = new QHBoxLayout(typeGroup);
    infoBox = new QWidget(typeGroup);
    auto* info = new QVBoxLayout(infoBox);
    modelLabel = new QLabel(infoBox);
    sizeLabel = new QLabel(infoBox);
    interfaceLabel = new QLabel(infoBox);
    info->addWidget(modelLabel);
    info->addWidget(sizeLabel);
    info->addWidget(interfaceLabel);
    info->addStretch();
    typeLayout->addWidget(infoBox);
    pages = new QStackedWidget(typeGroup);
    typeLayout->addWidget(pages, 1);

    // Screen: nothing beside the information.
    pages->addWidget(new QWidget(pages));

    // Programme: play mode.
    {
        auto* page = new QWidget(pages);
        auto* l = new QVBoxLayout(page);
        playBox = new QGroupBox(page);
        auto* g = new QGridLayout(playBox);
        playSequential = new QRadioButton(QStringLiteral("顺序播放"), playBox);
        playFixed = new QRadioButton(QStringLiteral("定长播放"), playBox);
        playSeconds = new QLineEdit(playBox);
        playSeconds->setValidator(
            new QRegularExpressionValidator(QRegularExpression("[0-9]{0,5}"), playSeconds));
        g->addWidget(playSequential, 0, 0);
        g->addWidget(playFixed, 1, 0);
        g->addWidget(playSeconds, 1, 1);
        g->addWidget(caption("秒", playBox), 1, 2);
        l->addWidget(playBox);
        l->addStretch();
        pages->addWidget(page);
    }

    // Text.
    {
        auto* page = new QWidget(pages);
        auto* l = new QHBoxLayout(page);
        auto* props = new QGroupBox(QStringLiteral("文本属性"), page);
        auto* g = new QGridLayout(props);
        textFont = combo();
        textSize = combo(numbers(5, 125));
        textStyle = combo({QStringLiteral("普通"), QStringLiteral("粗体"), QStringLiteral("粗斜体"),
                           QStringLiteral("下划线"), QStringLiteral("穿心线")});
        textColour = combo(kColours);
        textMemo = new QPlainTextEdit(props);
        g->addWidget(caption("字体", props), 0, 0);
        g->addWidget(textFont, 0, 1);
        g->addWidget(caption("大小", props), 0, 2);
        g->addWidget(textSize, 0, 3);
        g->addWidget(caption("字型", props), 1, 0);
        g->addWidget(textStyle, 1, 1);
        g->addWidget(caption("颜色", props), 1, 2);
        g->addWidget(textColour, 1, 3);
        g->addWidget(textMemo, 0, 4, 3, 1);
        g->setColumnStretch(4, 1);
        auto* fx = new QGroupBox(QStringLiteral("显示特效"), page);
        auto* f = new QGridLayout(fx);
        textEffect = combo();
        textSpeed = combo(speedItems());
        textStay = combo(numbers(0, 255));
        f->addWidget(caption("特效", fx), 0, 0);
        f->addWidget(textEffect, 0, 1);
        f->addWidget(caption("速度", fx), 1, 0);
        f->addWidget(textSpeed, 1, 1);
        f->addWidget(caption("停留时间", fx), 2, 0);
        f->addWidget(textStay, 2, 1);
        l->addWidget(props);
        l->addWidget(fx);
        l->addStretch(1);
        pages->addWidget(page);
    }

    QStringList dateFormats, timeFormats;
    for (auto f : DateFormatTable)
        dateFormats << qs(f);
    for (auto f : TimeFormatTable)
        timeFormats << qs(f);
    const QStringList weekFormats = {QStringLiteral("星期X"), QStringLiteral("周X")};

    // Clock.
    {
        auto* page = new QWidget(pages);
        auto* l = new QHBoxLayout(page);
        auto* props = new QGroupBox(QStringLiteral("时钟属性"), page);
        auto* g = new QGridLayout(props);
        clockDate = new QCheckBox(QStringLiteral("日期"), props);
        clockWeek = new QCheckBox(QStringLiteral("星期"), props);
        clockTime = new QCheckBox(QStringLiteral("时间"), props);
        clockDateFormat = combo(dateFormats);
        clockWeekFormat = combo(weekFormats);
        clockTimeFormat = combo(timeFormats);
        clockDateColour = combo(kColours);
        clockWeekColour = combo(kColours);
        clockTimeColour = combo(kColours);
        g->addWidget(clockDate, 0, 0);
        g->addWidget(clockDateFormat, 0, 1);
        g->addWidget(clockDateColour, 0, 2);
        g->addWidget(clockWeek, 1, 0);
        g->addWidget(clockWeekFormat, 1, 1);
        g->addWidget(clockWeekColour, 1, 2);
        g->addWidget(clockTime, 2, 0);
        g->addWidget(clockTimeFormat, 2, 1);
        g->addWidget(clockTimeColour, 2, 2);
        auto* mode = new QGroupBox(QStringLiteral("显示方式"), page);
        auto* m = new QVBoxLayout(mode);
        clockLayout = combo({QStringLiteral("单行"), QStringLiteral("双行"), QStringLiteral("多行")});
        m->addWidget(clockLayout);
        m->addStretch();
        auto* font = new QGroupBox(QStringLiteral("文字属性"), page);
        auto* fl = new QGridLayout(font);
        clockFont = combo();
        clockSize = combo(numbers(8, 24));
        fl->addWidget(caption("字体", font), 0, 0);
        fl->addWidget(clockFont, 0, 1);
        fl->addWidget(caption("大小", font), 1, 0);
        fl->addWidget(clockSize, 1, 1);
        l->addWidget(props);
        l->addWidget(mode);
        l->addWidget(font);
        l->addStretch(1);
        pages->addWidget(page);
    }

    // Dial.
    {
        auto* page = new QWidget(pages);
        auto* l = new QHBoxLayout(page);
        auto* props = new QGroupBox(QStringLiteral("表盘属性"), page);
        auto* g = new QGridLayout(props);
        dialColour = combo(kColours);
        dialFace = combo({QStringLiteral("圆型"), QStringLiteral("条型"), QStringLiteral("方型"),
                          QStringLiteral("数字"), QStringLiteral("罗马"), QStringLiteral("圆点")});
        g->addWidget(caption("表盘颜色", props), 0, 0);
        g->addWidget(dialColour, 0, 1);
        g->addWidget(caption("表盘样式", props), 1, 0);
        g->addWidget(dialFace, 1, 1);
        auto* text = new QGroupBox(QStringLiteral("文字属性"), page);
        auto* t = new QGridLayout(text);
        dialFont = combo();
        dialBackground = new QCheckBox(QStringLiteral("背景文字"), text);
        dialText = new QLineEdit(text);
        dialText->setMaxLength(kDialTextMax);
        dialTextSize = combo(numbers(8, 24));
        dialTextColour = combo(kColours);
        dialDate = new QCheckBox(QStringLiteral("日期"), text);
        dialDateFormat = combo(dateFormats);
        dialDateSize = combo(numbers(8, 24));
        dialDateColour = combo(kColours);
        dialWeek = new QCheckBox(QStringLiteral("星期"), text);
        dialWeekFormat = combo(weekFormats);
        dialWeekSize = combo(numbers(8, 24));
        dialWeekColour = combo(kColours);
        t->addWidget(caption("字体", text), 0, 0);
        t->addWidget(dialFont, 0, 1, 1, 3);
        t->addWidget(dialBackground, 1, 0);
        t->addWidget(dialText, 1, 1);
        t->addWidget(dialTextSize, 1, 2);
        t->addWidget(dialTextColour, 1, 3);
        t->addWidget(dialDate, 2, 0);
        t->addWidget(dialDateFormat, 2, 1);
        t->addWidget(dialDateSize, 2, 2);
        t->addWidget(dialDateColour, 2, 3);
        t->addWidget(dialWeek, 3, 0);
        t->addWidget(dialWeekFormat, 3, 1);
        t->addWidget(dialWeekSize, 3, 2);
        t->addWidget(dialWeekColour, 3, 3);
        l->addWidget(props);
        l->addWidget(text);
        l->addStretch(1);
        pages->addWidget(page);
    }

    // Graphic-text.
    {
        auto* page = new QWidget(pages);
        auto* l = new QHBoxLayout(page);
        auto* content = new QGroupBox(QStringLiteral("图文内容"), page);
        auto* c = new QHBoxLayout(content);
        itemList = new QListWidget(content);
        c->addWidget(itemList, 1);
        auto* buttons = new QGridLayout;
        itemText = new QPushButton(QStringLiteral("文字"), content);
        itemPicture = new QPushButton(QStringLiteral("图片"), content);
        itemTable = new QPushButton(QStringLiteral("表格"), content);
        itemSubtitle = new QPushButton(QStringLiteral("字幕"), content);
        itemDelete = new QPushButton(QStringLiteral("删除"), content);
        itemUp = new QPushButton(QStringLiteral("上移"), content);
        itemDown = new QPushButton(QStringLiteral("下移"), content);
        buttons->addWidget(itemText, 0, 0);
        buttons->addWidget(itemPicture, 0, 1);
        buttons->addWidget(itemTable, 1, 0);
        buttons->addWidget(itemSubtitle, 1, 1);
        buttons->addWidget(itemDelete, 2, 0);
        buttons->addWidget(itemUp, 2, 1);
        buttons->addWidget(itemDown, 3, 1);
        c->addLayout(buttons);
        auto* fx = new QGroupBox(QStringLiteral("显示特效"), page);
        auto* f = new QGridLayout(fx);
        graphicEffect = combo();
        graphicSpeed = combo(speedItems());
        graphicStay = combo(numbers(0, 255));
        f->addWidget(caption("特效", fx), 0, 0);
        f->addWidget(graphicEffect, 0, 1);
        f->addWidget(caption("速度", fx), 1, 0);
        f->addWidget(graphicSpeed, 1, 1);
        f->addWidget(caption("停留时间", fx), 2, 0);
        f->addWidget(graphicStay, 2, 1);
        l->addWidget(content, 1);
        l->addWidget(fx);
        l->addStretch(1);
        pages->addWidget(page);
    }

    // Timer.
    {
        auto* page = new QWidget(pages);
        auto* l = new QHBoxLayout(page);
        auto* props = new QGroupBox(QStringLiteral("计时属性"), page);
        auto* g = new QGridLayout(props);
        auto upDown = [props](QToolButton*& up, QToolButton*& down) {
            up = new QToolButton(props);
            up->setArrowType(Qt::UpArrow);
            down = new QToolButton(props);
            down->setArrowType(Qt::DownArrow);
        };
        timerDate = new QLineEdit(props);
        timerDate->setReadOnly(true);
        timerDate->installEventFilter(this);
        timerTime = new QLineEdit(props);
        timerTime->setReadOnly(true);
        timerTime->installEventFilter(this);
        upDown(timerDateUp, timerDateDown);
        upDown(timerTimeUp, timerTimeDown);
        timerDays = new QCheckBox(QStringLiteral("天"), props);
        timerHours = new QCheckBox(QStringLiteral("小时"), props);
        timerMinutes = new QCheckBox(QStringLiteral("分"), props);
        timerSeconds = new QCheckBox(QStringLiteral("秒"), props);
        timerFixed = new QCheckBox(QStringLiteral("固定文字"), props);
        timerFixedText = new QLineEdit(props);
        timerLayout = combo({QStringLiteral("单行"), QStringLiteral("多行")});
        g->addWidget(caption("目标日期", props), 0, 0);
        g->addWidget(timerDate, 0, 1, 1, 2);
        g->addWidget(timerDateUp, 0, 3);
        g->addWidget(timerDateDown, 0, 4);
        g->addWidget(caption("目标时间", props), 1, 0);
        g->addWidget(timerTime, 1, 1, 1, 2);
        g->addWidget(timerTimeUp, 1, 3);
        g->addWidget(timerTimeDown, 1, 4);
        auto* units = new QHBoxLayout;
        units->addWidget(timerDays);
        units->addWidget(timerHours);
        units->addWidget(timerMinutes);
        units->addWidget(timerSeconds);
        g->addLayout(units, 2, 0, 1, 5);
        g->addWidget(timerFixed, 3, 0);
        g->addWidget(timerFixedText, 3, 1, 1, 2);
        g->addWidget(timerLayout, 3, 3, 1, 2);
        auto* font = new QGroupBox(QStringLiteral("文字属性"), page);
        auto* fl = new QGridLayout(font);
        timerFont = combo();
        timerSize = combo(numbers(8, 24));
        timerColour = combo(kColours);
        fl->addWidget(caption("字体", font), 0, 0);
        fl->addWidget(timerFont, 0, 1);
        fl->addWidget(caption("大小", font), 1, 0);
        fl->addWidget(timerSize, 1, 1);
        fl->addWidget(caption("颜色", font), 2, 0);
        fl->addWidget(timerColour, 2, 1);
        l->addWidget(props);
        l->addWidget(font);
        l->addStretch(1);
        pages->addWidget(page);
    }

    // Animation.
    {
        auto* page = new QWidget(pages);
        auto* l = new QHBoxLayout(page);
        auto* list = new QGroupBox(QStringLiteral("动画列表"), page);
        auto* c = new QHBoxLayout(list);
        animationList = new QListWidget(list);
        c->addWidget(animationList, 1);
        auto* buttons = new QGridLayout;
        animationOpen = new QPushButton(QStringLiteral("打开"), list);
        animationNew = new QPushButton(QStringLiteral("动画"), list);
        animationDelete = new QPushButton(QStringLiteral("删除"), list);
        animationUp = new QPushButton(QStringLiteral("上移"), list);
        animationDown = new QPushButton(QStringLiteral("下移"), list);
        buttons->addWidget(animationOpen, 0, 0);
        buttons->addWidget(animationNew, 0, 1);
        buttons->addWidget(animationDelete, 1, 0);
        buttons->addWidget(animationUp, 1, 1);
        buttons->addWidget(animationDown, 2, 1);
        c->addLayout(buttons);
        auto* fx = new QGroupBox(QStringLiteral("动画效果"), page);
        auto* f = new QGridLayout(fx);
        animationTotal = new QLabel(QStringLiteral("0"), fx);
        animationChosen = new QSpinBox(fx);
        animationChosen->setRange(0, 0);
        animationSpeed = combo(speedItems());
        f->addWidget(caption("总屏数", fx), 0, 0);
        f->addWidget(animationTotal, 0, 1);
        f->addWidget(caption("选择屏数", fx), 1, 0);
        f->addWidget(animationChosen, 1, 1);
        f->addWidget(caption("速度", fx), 2, 0);
        f->addWidget(animationSpeed, 2, 1);
        l->addWidget(list, 1);
        l->addWidget(fx);
        l->addStretch(1);
        pages->addWidget(page);
    }
    row->addWidget(typeGroup, 1);

    // --- Position group ---
    positionGroup = new QGroupBox(QStringLiteral("位置大小"), this);
    {
        auto* g = new QGridLayout(positionGroup);
        auto field = [this](const char* name) {
            auto* e = new QLineEdit(positionGroup);
            e->setObjectName(QString::fromUtf8(name));
            e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9.\\-]*"), e));
            e->setMaximumWidth(60);
            return e;
        };
        xEdit = field("x");
        yEdit = field("y");
        widthEdit = field("width");
        heightEdit = field("height");
        g->addWidget(caption("起点x", positionGroup), 0, 0);
        g->addWidget(xEdit, 0, 1);
        g->addWidget(caption("起点y", positionGroup), 1, 0);
        g->addWidget(yEdit, 1, 1);
        g->addWidget(caption("长", positionGroup), 2, 0);
        g->addWidget(widthEdit, 2, 1);
        g->addWidget(caption("高", positionGroup), 3, 0);
        g->addWidget(heightEdit, 3, 1);
    }
    row->addWidget(positionGroup);

    // --- Border group ---
    borderGroup = new QGroupBox(QStringLiteral("流水边框"), this);
    {
        auto* g = new QGridLayout(borderGroup);
        borderCheck = new QCheckBox(QStringLiteral("流水边框"), borderGroup);
        borderSolid = new QRadioButton(QStringLiteral("纯色"), borderGroup);
        borderMulti = new QRadioButton(QStringLiteral("花色"), borderGroup);
        borderPattern = combo();
        borderPattern->setIconSize(QSize(32, 8));
        borderMultiPattern = combo();
        borderMultiPattern->setIconSize(QSize(32, 8));
        borderMotion = combo({QStringLiteral("顺时针"), QStringLiteral("逆时针"), QStringLiteral("静止")});
        borderSpeed = combo(speedItems());
        borderStep = combo(numbers(1, 8));
        borderStep->hide();
        borderColour = combo(kColours);
        g->addWidget(borderCheck, 0, 0, 1, 2);
        g->addWidget(borderSolid, 1, 0);
        g->addWidget(borderPattern, 1, 1);
        g->addWidget(borderMulti, 2, 0);
        g->addWidget(borderMultiPattern, 2, 1);
        g->addWidget(caption("方式", borderGroup), 3, 0);
        g->addWidget(borderMotion, 3, 1);
        g->addWidget(caption("速度", borderGroup), 4, 0);
        g->addWidget(borderSpeed, 4, 1);
        g->addWidget(caption("颜色", borderGroup), 5, 0);
        g->addWidget(borderColour, 5, 1);
    }
    row->addWidget(borderGroup);

    connectControls();
    setPage(ScreenPage);
}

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
        const int column = static_cast<QLineEdit*>(watched)->cursorPositionAt(at);
        if (watched == timerDate)
            timerDatePart = static_cast<int>(datePartAtColumn(column));
        else
            timerTimePart = static_cast<int>(timePartAtColumn(column));
    }
    return QWidget::eventFilter(watched, event);
}

// --- Helpers --------------------------------------------------------------------------------------

bool PropertiesPanel::programmeNode() const {
    // A selected programme still has a current area (its first), so the node's level decides.
    return ctx_.project().selectedNode().level() == 1 || a() == 0;
}

bool PropertiesPanel::recordReachable() const {
    if (!ScreenModel::validProgram(p()))
        return false;
    // The controls of an area page write the selected area's records.
    return page_ < TextPage || ScreenModel::valid(p(), a());
}

bool PropertiesPanel::editable() const {
    return !filling_ && !inputLocked(ctx_.state());
}
int PropertiesPanel::p() const {
    return ctx_.state().current.programPos;
}
int PropertiesPanel::a() const {
    return ctx_.state().current.areaPos;
}

std::filesystem::path PropertiesPanel::areaFolder() const {
    const AppState& s = ctx_.state();
    return brixel::areaFolder(ctx_.project().home(), s.currentScreenNo, p(), s.model.name(p(), a()));
}

void PropertiesPanel::redraw() {
    ctx_.redrawSelectedArea();
}

void PropertiesPanel::resizeContent() {
    AppState& s = ctx_.state();
    const AreaType type = areaTypeOf(s.model.name(p(), a()));
    if (type == AreaType::Clock)
        resizeClock(s, p(), a());
    else if (type == AreaType::Timer)
        resizeTimer(s, p(), a());
    showPosition();
    ctx_.areaRectChanged();
    redraw();
}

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

void PropertiesPanel::setPage(Page page) {
    page_ = page;
    pages->setCurrentIndex(page);
    const bool area = page >= TextPage;
    infoBox->setVisible(!area);
    positionGroup->setVisible(area);
    borderGroup->setVisible(page != ScreenPage);
    static const char* titles[] = {"显示屏信息", "节目属性", "文本", "时钟", "表盘", "图文", "计时", "动画"};
    typeGroup->setTitle(QString::fromUtf8(titles[page]));
}

// --- Filling ------------------------------------------------------------------------------------

void PropertiesPanel::fillLists() {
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
    auto patternIcon = [&](const QString& file) {
        QImage picture(file);
        if (picture.isNull())
            return QIcon();
        QPixmap pixmap = QPixmap::fromImage(picture);
        pixmap.setMask(QBitmap::fromImage(picture.createMaskFromColor(qRgb(255, 255, 0))));
        return QIcon(pixmap);
    };
    for (int k = 0; k < 18; ++k)
        borderMultiPattern->addItem(patternIcon(home + QStringLiteral("/pic2/hbk%1.bmp").arg(k)),
                                    QString::number(borderWidth(27 + k)));
    filling_ = false;
    lastModelClass_ = -1;
    refillModelLists();
}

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
    for (int k = 0; k < singleColourPatternCountFor(code); ++k) {
        QImage picture(home + QStringLiteral("/pic2/bk%1.bmp").arg(k));
        QIcon icon;
        if (!picture.isNull()) {
            QPixmap pixmap = QPixmap::fromImage(picture);
            pixmap.setMask(QBitmap::fromImage(picture.createMaskFromColor(qRgb(255, 255, 0))));
            icon = QIcon(pixmap);
        }
        borderPattern->addItem(icon, QString::number(borderWidth(k)));
    }
    borderPattern->setCurrentIndex(1);
    filling_ = false;
}

void PropertiesPanel::applyColourRule() {
    AppState& s = ctx_.state();
    const bool two = s.params.twoColour();
    for (QComboBox* c : {textColour, clockDateColour, clockWeekColour, clockTimeColour, dialColour,
                         dialTextColour, dialDateColour, dialWeekColour, timerColour}) {
        if (!two) {
            const bool was = filling_;
            filling_ = true;
            c->setCurrentIndex(1);
            filling_ = was;
        }
        c->setEnabled(two);
    }
    if (!two && ScreenModel::valid(p(), a()))
        forceSingleColour(s.model.area(p(), a()), s.model.name(p(), a()));
}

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
        BorderRecord& header = s.model.program(p()).header;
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
        showBorder();
    } else {
        switch (areaTypeOf(s.model.name(p(), a()))) {
        case AreaType::Text:
            setPage(TextPage);
            showText();
            break;
        case AreaType::Clock:
            setPage(ClockPage);
            showClock();
            break;
        case AreaType::Dial:
            setPage(DialPage);
            showDial();
            break;
        case AreaType::GraphicText:
            setPage(GraphicPage);
            showGraphic();
            break;
        case AreaType::Timer:
            setPage(TimerPage);
            showTimer();
            break;
        case AreaType::Animation:
            setPage(AnimationPage);
            showAnimation();
            break;
        case AreaType::None:
            setPage(ScreenPage);
            break;
        }
        positionGroup->setTitle(QString::fromStdString(s.model.name(p(), a())));
        showPosition();
        showBorder();
        applyColourRule();
    }
    filling_ = false;
}

void PropertiesPanel::showPosition() {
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
    widthEdit->setReadOnly(type == AreaType::Clock || type == AreaType::Dial || type == AreaType::Timer);
    heightEdit->setReadOnly(type == AreaType::Timer);
    filling_ = was;
}

void PropertiesPanel::showBorder() {
    AppState& s = ctx_.state();
    const bool programme = programmeNode();
    BorderRecord& record = programme ? s.model.program(p()).header : s.model.areaBorder(p(), a());
    const BorderView v = brixel::showBorder(record, s.params.modelCode());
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

void PropertiesPanel::showText() {
    AppState& s = ctx_.state();
    AreaRecord& r = s.model.area(p(), a());
    const FontRecord& f = s.model.font(p(), a());
    setIndex(textFont, f.fontIndex());
    setIndex(textSize, f.sizeIndex());
    setIndex(textStyle, f.style());
    setIndex(textColour, r.colour());
    textMemo->setPlainText(
        QString::fromStdString(s.model.text(p(), a())).replace(QStringLiteral("\r\n"), "\n"));
    normaliseEffect(r, textEffect->count(), 5);
    setIndex(textEffect, r.effect());
    setIndex(textSpeed, r.speed());
    setIndex(textStay, r.stay());
    textStay->setEnabled(r.effect() != 0);
}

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

void PropertiesPanel::fillItemList() {
    AppState& s = ctx_.state();
    const bool was = filling_;
    filling_ = true;
    itemList->clear();
    const std::string& text = s.model.text(p(), a());
    GraphicTextItems items(s, ctx_.ui(), areaFolder(), p(), a());
    for (const std::string& item : items.items())
        itemList->addItem(QString::fromStdString(item));
    (void)text;
    itemList->setCurrentRow(items.selected());
    filling_ = was;
}

void PropertiesPanel::showGraphic() {
    AppState& s = ctx_.state();
    AreaRecord& r = s.model.area(p(), a());
    fillItemList();
    normaliseEffect(r, graphicEffect->count(), 13);
    setIndex(graphicEffect, r.effect());
    setIndex(graphicSpeed, r.speed());
    setIndex(graphicStay, r.stay());
    graphicStay->setEnabled(r.effect() != 0);
}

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

void PropertiesPanel::fillAnimationList() {
    AppState& s = ctx_.state();
    const bool was = filling_;
    filling_ = true;
    animationList->clear();
    AnimationList list(s, ctx_.ui(), areaFolder(), p(), a());
    for (const std::string& e : list.entries())
        animationList->addItem(QString::fromStdString(e));
    animationList->setCurrentRow(list.selected());
    int frames = 0;
    if (list.selected() >= 0) {
        const QImage strip(
            QString::fromStdString(AnimationList::framePicture(areaFolder(), list.selected()).string()));
        const int w =
            s.model.area(p(), a()).width() - 2 * borderWidth(s.model.areaBorder(p(), a()).pattern());
        if (!strip.isNull() && w > 0)
            frames = strip.width() / w;
    }
    animationTotal->setText(QString::number(frames));
    animationChosen->setRange(0, frames);
    animationChosen->setValue(frames);
    filling_ = was;
}

void PropertiesPanel::showAnimation() {
    AppState& s = ctx_.state();
    fillAnimationList();
    setIndex(animationSpeed, s.model.area(p(), a()).speed());
}

void PropertiesPanel::reconvertAnimationsForNewSize() {
    AppState& s = ctx_.state();
    if (!ScreenModel::valid(p(), a()) || areaTypeOf(s.model.name(p(), a())) != AreaType::Animation)
        return;
    AnimationList list(s, ctx_.ui(), areaFolder(), p(), a());
    for (std::size_t k = 0; k < list.entries().size(); ++k) {
        const std::filesystem::path file = list.entries()[k];
        std::error_code ec;
        if (std::filesystem::exists(file, ec))
            convertAnimationFile(s, ctx_.ui(), areaFolder(), file, p(), static_cast<int>(k), a());
    }
    fillAnimationList();
}

void PropertiesPanel::rerenderItemsForNewSize() {
    // The items are pictures made by the content editors; without those editors the old pages stay.
    if (itemList->count())
        ctx_.status(QStringLiteral("图文内容需要内容编辑器重新生成，此功能尚不可用"));
}

// --- Writing ------------------------------------------------------------------------------------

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

void PropertiesPanel::borderChanged() {
    AppState& s = ctx_.state();
    if (programmeNode()) {
        // The programme's areas are kept inside its new border.
        const BorderRecord& header = s.model.program(p()).header;
        if (header.pattern() < 45) {
            const auto counts = ctx_.project().areaCounts(s.current.screenPos);
            const int areas = p() >= 1 && p() <= static_cast<int>(counts.size()) ? counts[p() - 1] : 0;
            fitAreasToBorder(s.model, p(), areas, s.displayWidth(), s.displayHeight(),
                             borderWidth(header.pattern()));
        }
    }
    filling_ = true;
    showBorder();
    filling_ = false;
    // An area's own border changes the room its content has.
    if (!programmeNode()) {
        switch (areaTypeOf(s.model.name(p(), a()))) {
        case AreaType::Timer:
            resizeTimer(s, p(), a());
            showPosition();
            break;
        case AreaType::GraphicText:
            rerenderItemsForNewSize();
            break;
        case AreaType::Animation:
            reconvertAnimationsForNewSize();
            break;
        default:
            break;
        }
    }
    ctx_.redrawProgramme();
}

void PropertiesPanel::connectControls() {
    auto onIndex = [this](QComboBox* c, std::function<void(int)> write) {
        connect(c, &QComboBox::currentIndexChanged, this, [this, write](int i) {
            if (editable() && i >= 0 && recordReachable())
                write(i);
        });
    };
    auto onCheck = [this](QCheckBox* c, std::function<void(bool)> write) {
        connect(c, &QCheckBox::toggled, this, [this, write](bool on) {
            if (editable() && recordReachable())
                write(on);
        });
    };
    auto area = [this]() -> AreaRecord& { return ctx_.state().model.area(p(), a()); };
    auto font = [this]() -> FontRecord& { return ctx_.state().model.font(p(), a()); };
    auto byte = [this, area](int index) {
        return [this, area, index](int v) {
            area().b[static_cast<std::size_t>(index)] = static_cast<std::uint8_t>(v);
            redraw();
        };
    };

    // Play mode.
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
    connect(playSeconds, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (editable())
            setPlaySeconds(ctx_.state().model.program(p()).header, ss(text));
    });

    // Position.
    // Enter leaves a position field, which commits it.
    for (QLineEdit* field : {xEdit, yEdit, widthEdit, heightEdit})
        connect(field, &QLineEdit::returnPressed, field, [field] { field->clearFocus(); });
    connect(xEdit, &QLineEdit::editingFinished, this, [this] { commitPosition(0); });
    connect(yEdit, &QLineEdit::editingFinished, this, [this] { commitPosition(1); });
    connect(widthEdit, &QLineEdit::editingFinished, this, [this] { commitPosition(2); });
    connect(heightEdit, &QLineEdit::editingFinished, this, [this] { commitPosition(3); });

    // Text.
    onIndex(textFont, [this, font](int i) {
        font().setFontIndex(i);
        redraw();
    });
    onIndex(textSize, [this, font](int i) {
        font().setSizeIndex(static_cast<std::uint8_t>(i));
        redraw();
    });
    onIndex(textStyle, [this, font](int i) {
        font().setStyle(static_cast<std::uint8_t>(i));
        redraw();
    });
    onIndex(textColour, byte(9));
    connect(textMemo, &QPlainTextEdit::textChanged, this, [this] {
        if (!editable() || page_ != TextPage)
            return;
        QString text = textMemo->toPlainText();
        text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        ctx_.state().model.text(p(), a()) = ss(text);
        redraw();
    });
    auto effect = [this, area](QComboBox* stay) {
        return [this, area, stay](int i) {
            const bool stayOn = applyEffect(area(), i);
            filling_ = true;
            setIndex(stay, area().stay());
            filling_ = false;
            stay->setEnabled(stayOn);
        };
    };
    onIndex(textEffect, effect(textStay));
    onIndex(graphicEffect, effect(graphicStay));
    for (QComboBox* c : {textSpeed, graphicSpeed, animationSpeed})
        onIndex(c, [area](int i) { area().setSpeed(static_cast<std::uint8_t>(i)); });
    for (QComboBox* c : {textStay, graphicStay})
        onIndex(c, [area](int i) { area().setStay(static_cast<std::uint8_t>(i)); });

    // Clock.
    auto clockPart = [this, area](QCheckBox* box, ClockPart part, QComboBox* format, QComboBox* colour) {
        connect(box, &QCheckBox::toggled, this, [=, this](bool on) {
            if (!editable())
                return;
            setClockPart(area(), part, on);
            filling_ = true;
            format->setCurrentIndex(0);
            colour->setCurrentIndex(1);
            filling_ = false;
            format->setEnabled(on);
            colour->setEnabled(on && ctx_.state().params.twoColour());
            resizeContent();
        });
    };
    clockPart(clockDate, ClockDate, clockDateFormat, clockDateColour);
    clockPart(clockWeek, ClockWeek, clockWeekFormat, clockWeekColour);
    clockPart(clockTime, ClockTime, clockTimeFormat, clockTimeColour);
    onIndex(clockDateFormat, [this, area](int i) {
        area().setVariant(static_cast<std::uint8_t>(i));
        resizeContent();
    });
    onIndex(clockWeekFormat, [this, area](int i) {
        area().setStay(static_cast<std::uint8_t>(i));
        resizeContent();
    });
    onIndex(clockTimeFormat, [this, area](int i) {
        area().setClearEffect(static_cast<std::uint8_t>(i));
        resizeContent();
    });
    onIndex(clockLayout, [this, area](int i) {
        area().setLayout(static_cast<std::uint8_t>(i));
        resizeContent();
    });
    onIndex(clockFont, [this, font](int i) {
        font().setFontIndex(i);
        resizeContent();
    });
    onIndex(clockSize, [this, font](int i) {
        font().setSizeIndex(static_cast<std::uint8_t>(i));
        resizeContent();
    });
    onIndex(clockDateColour, byte(9));
    onIndex(clockWeekColour, byte(10));
    onIndex(clockTimeColour, byte(11));

    // Dial.
    onIndex(dialColour, byte(9));
    onIndex(dialTextColour, byte(10));
    onIndex(dialDateColour, byte(11));
    onIndex(dialWeekColour, byte(12));
    onIndex(dialFont, [this, font](int i) {
        font().setFontIndex(i);
        redraw();
    });
    onIndex(dialFace, [this, area](int i) {
        setDialFace(area(), i);
        redraw();
    });
    onCheck(dialBackground, [this, area, font](bool on) {
        AppState& s = ctx_.state();
        setDialBackground(area(), font(), s.model.text(p(), a()), on);
        filling_ = true;
        dialText->setText(QString::fromStdString(s.model.text(p(), a())));
        dialTextSize->setCurrentIndex(2);
        filling_ = false;
        dialText->setEnabled(on);
        redraw();
    });
    connect(dialText, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (editable() && dialBackground->isChecked()) {
            ctx_.state().model.text(p(), a()) = ss(text.left(kDialTextMax));
            redraw();
        }
    });
    onCheck(dialDate, [this, area](bool on) {
        setDialDate(area(), on);
        filling_ = true;
        dialDateFormat->setCurrentIndex(11);
        dialDateSize->setCurrentIndex(2);
        filling_ = false;
        dialDateFormat->setEnabled(on);
        dialDateSize->setEnabled(on);
        redraw();
    });
    onIndex(dialDateFormat, [this, area](int i) {
        setDialDateFormat(area(), i);
        redraw();
    });
    onCheck(dialWeek, [this, area](bool on) {
        setDialWeek(area(), on);
        filling_ = true;
        dialWeekFormat->setCurrentIndex(0);
        dialWeekSize->setCurrentIndex(2);
        filling_ = false;
        dialWeekFormat->setEnabled(on);
        dialWeekSize->setEnabled(on);
        redraw();
    });
    onIndex(dialWeekFormat, [this, area](int i) {
        setDialWeekFormat(area(), i);
        redraw();
    });
    onIndex(dialTextSize, [this, font](int i) {
        font().setSizeIndex(static_cast<std::uint8_t>(i));
        redraw();
    });
    onIndex(dialDateSize, byte(13));
    onIndex(dialWeekSize, byte(14));

    // Graphic-text items.
    auto items = [this]() { return GraphicTextItems(ctx_.state(), ctx_.ui(), areaFolder(), p(), a()); };
    auto addItem = [this, items](QPushButton* button, const char* kind) {
        connect(button, &QPushButton::clicked, this, [=, this] {
            if (!editable() || page_ != GraphicPage)
                return;
            auto list = items();
            list.add(kind);
            fillItemList();
            redraw();
        });
    };
    addItem(itemText, "文字");
    addItem(itemPicture, "图片");
    addItem(itemTable, "表格");
    addItem(itemSubtitle, "字幕");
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
    connect(itemList, &QListWidget::itemClicked, this, [this, items](QListWidgetItem* item) {
        if (!editable())
            return;
        auto list = items();
        list.click(itemList->row(item));
        redraw();
    });
    connect(itemList, &QListWidget::itemDoubleClicked, this, [this, items](QListWidgetItem* item) {
        if (!editable())
            return;
        auto list = items();
        list.doubleClick(itemList->row(item));
        redraw();
    });

    // Timer.
    auto unit = [this, area](QCheckBox* box, int bit) {
        connect(box, &QCheckBox::toggled, this, [=, this](bool on) {
            if (!editable())
                return;
            if (!setTimerUnit(area(), bit, on)) {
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
    onCheck(timerFixed, [this, area](bool on) {
        AppState& s = ctx_.state();
        setTimerFixedText(area(), s.model.text(p(), a()), on);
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
    onIndex(timerLayout, [this, area](int i) {
        area().setLayout(static_cast<std::uint8_t>(i));
        resizeContent();
    });
    onIndex(timerSize, [this, font](int i) {
        font().setSizeIndex(static_cast<std::uint8_t>(i));
        resizeContent();
    });
    onIndex(timerFont, [this, font](int i) {
        font().setFontIndex(i);
        resizeContent();
    });
    onIndex(timerColour, byte(9));

    // Animation list.
    auto anim = [this]() { return AnimationList(ctx_.state(), ctx_.ui(), areaFolder(), p(), a()); };
    connect(animationOpen, &QPushButton::clicked, this, [this, anim] {
        if (!editable() || page_ != AnimationPage)
            return;
        auto list = anim();
        if (static_cast<int>(list.entries().size()) >= kMaxAnimationFiles) {
            ctx_.ui().showInformation("动画分区中不能超过10个文件！");
            return;
        }
        const QString file =
            ctx_.boxes().openFile(this, QString(), QStringLiteral("*.gif *.avi (*.gif *.avi)"));
        if (file.isEmpty() || !QFileInfo::exists(file))
            return;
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
    connect(animationList, &QListWidget::itemClicked, this, [this, anim](QListWidgetItem* item) {
        if (!editable())
            return;
        auto list = anim();
        list.click(animationList->row(item));
        fillAnimationList();
        redraw();
    });
    connect(animationList, &QListWidget::itemDoubleClicked, this, [this, anim](QListWidgetItem* item) {
        if (!editable())
            return;
        auto list = anim();
        list.doubleClick(animationList->row(item));
        fillAnimationList();
        redraw();
    });

    // Border group.
    auto border = [this]() -> BorderRecord& {
        AppState& s = ctx_.state();
        return programmeNode() ? s.model.program(p()).header : s.model.areaBorder(p(), a());
    };
    onCheck(borderCheck, [this, border](bool on) {
        if (on)
            borderOn(border(), programmeNode());
        else
            borderOff(border());
        borderChanged();
    });
    onIndex(borderPattern, [this, border](int i) {
        setBorderPattern(border(), i, false);
        borderChanged();
    });
    onIndex(borderMultiPattern, [this, border](int i) {
        setBorderPattern(border(), i, true);
        borderChanged();
    });
    onIndex(borderMotion, [this, border](int i) {
        border().setMotion(static_cast<std::uint8_t>(i));
        borderChanged();
    });
    onIndex(borderSpeed, [this, border](int i) {
        border().setSpeed(static_cast<std::uint8_t>(i));
        borderChanged();
    });
    onIndex(borderStep, [this, border](int i) {
        border().setStep(static_cast<std::uint8_t>(i));
        borderChanged();
    });
    onIndex(borderColour, [this, border](int i) {
        border().setColour(static_cast<std::uint8_t>(i));
        borderChanged();
    });
    connect(borderSolid, &QRadioButton::toggled, this, [this, border](bool on) {
        if (!on || !editable() || !borderCheck->isChecked())
            return;
        chooseSingleColourBorder(border());
        borderChanged();
    });
    connect(borderMulti, &QRadioButton::toggled, this, [this, border](bool on) {
        if (!on || !editable() || !borderCheck->isChecked())
            return;
        chooseMultiColourBorder(border());
        borderChanged();
    });
}

} // namespace brixel::shell
