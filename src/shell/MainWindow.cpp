/*
 * Builds the main window and acts as the shell's user interface and context. The window holds the
 * programme tree on the left, the display panel with its layout canvas in the centre, a full-width
 * properties dock at the bottom and a status bar of four panels. Every tool-bar and menu command
 * goes through command(), which ignores it while a send runs and clears the message panel first.
 * The project reports back through the interface methods here, which turn its requests into slot
 * operations on the canvas. start() must run after construction: it loads the screen parameters
 * before the canvas size and the panel lists depend on them.
 */
#include "shell/MainWindow.h"

#include "cardimage/GaugeWatcher.h"
#include "editors/TextItemFiles.h"
#include "link/LinkSession.h"
#include "model/PanelRules.h"
#include "model/Tables.h"
#include "render/AreaRenderers.h"
#include "render/Fonts.h"
#include "shell/LayoutCanvas.h"
#include "shell/PictureEditor.h"
#include "shell/PreviewController.h"
#include "shell/ProgramTree.h"
#include "shell/PropertiesPanel.h"
#include "shell/RichTextEditor.h"
#include "shell/ScreenDialog.h"
#include "shell/SlotRendering.h"
#include "shell/TableEditor.h"
#include "shell/TextAnimationEditor.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include <algorithm>

namespace brixel::shell {

// The display panel reads this through its `locked` hook, so the canvas cannot be dragged,
// scrolled or zoomed while a send or the preview runs.
bool inputLocked(const AppState& state) {
    return state.sendBusy || state.previewRunning;
}

namespace {
QString qs(const std::string& s) {
    return QString::fromStdString(s);
}
} // namespace

// When no Boxes is passed in, the window makes its own DialogBoxes and keeps it in ownBoxes_. The
// project is created before any widget because the tree and panel callbacks use it.
MainWindow::MainWindow(std::filesystem::path home, Boxes* boxes) : home_(std::move(home)) {
    setObjectName("mainWindow");
    setWindowTitle(QStringLiteral("VU2012"));
    resize(946, 590);
    if (!boxes) {
        ownBoxes_ = std::make_unique<DialogBoxes>();
        boxes = ownBoxes_.get();
    }
    boxes_ = boxes;
    project_ = std::make_unique<Project>(home_, state_, *this);

    // Tree panel, left.
    tree_ = new ProgramTree(this);
    auto* treeDock = new QDockWidget(QStringLiteral("显示内容"), this);
    treeDock->setObjectName("treeDock");
    treeDock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    treeDock->setWidget(tree_);
    tree_->setMinimumWidth(145);
    addDockWidget(Qt::LeftDockWidgetArea, treeDock);
    // During a send the click is undone: treeChanged() mirrors the project again, so the tree
    // shows the selection the project still holds.
    tree_->onSelect = [this](NodeRef node) {
        if (state_.sendBusy) {
            treeChanged(); // the selection goes back
            return;
        }
        status(QString());
        project_->select(node);
    };
    tree_->onDelete = [this] {
        if (!state_.sendBusy)
            project_->deleteSelectedNode();
    };

    // Display panel with the canvas, centre.
    display_ = new DisplayPanel(qs(home_.string()), this);
    display_->locked = [this] { return inputLocked(state_); };
    // The canvas keeps a reference to the panel, so the panel must exist first; setCanvas then
    // links them the other way.
    canvas_ = new LayoutCanvas(*this, *display_);
    display_->setCanvas(canvas_);
    setCentralWidget(display_);

    // Properties panel, bottom, full width.
    panel_ = new PropertiesPanel(*this, this);
    auto* panelDock = new QDockWidget(QStringLiteral("属性设置"), this);
    panelDock->setObjectName("panelDock");
    panelDock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    panelDock->setWidget(panel_);
    addDockWidget(Qt::BottomDockWidgetArea, panelDock);
    // Giving both bottom corners to the bottom dock makes the properties panel run under the tree
    // dock as well. The two resizeDocks calls set the starting tree width (145) and panel height
    // (200).
    setCorner(Qt::BottomLeftCorner, Qt::BottomDockWidgetArea);
    resizeDocks({treeDock}, {145}, Qt::Horizontal);
    resizeDocks({panelDock}, {200}, Qt::Vertical);
    setCorner(Qt::BottomRightCorner, Qt::BottomDockWidgetArea);

    // Status bar: "系统状态", the message panel, "欢迎使用" and a last panel.
    const char* texts[4] = {"系统状态", "", "欢迎使用", ""};
    const int widths[4] = {60, 320, 60, 140};
    for (int i = 0; i < 4; ++i) {
        statusPanels_[i] = new QLabel(QString::fromUtf8(texts[i]), this);
        statusPanels_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        statusPanels_[i]->setFixedWidth(widths[i]);
        statusBar()->addWidget(statusPanels_[i]);
    }
    statusPanels_[1]->setObjectName("statusMessage");
    statusPanels_[3]->setObjectName("statusZoom");
    statusPanels_[3]->setText(QStringLiteral("1 倍"));

    preview_ = new PreviewController(*this);
    setUpLink();
    buildCommands();
}

// Any background save still running is waited for before the project goes away with the window.
MainWindow::~MainWindow() {
    if (project_)
        project_->waitForSaves();
}

// The wrapper checks sendBusy only, so commands still run while the preview plays. try_emplace
// keeps the first action registered for a text; later ones with the same text work but cannot be
// found by action().
QAction* MainWindow::command(const QString& text, std::function<void()> run) {
    auto* a = new QAction(text, this);
    connect(a, &QAction::triggered, this, [this, run] {
        if (state_.sendBusy)
            return;
        // The last command's result ("已另存为 …", "参数已保存") gives way to this one's.
        status(QString());
        run();
    });
    // A tool button and a menu item may share a text ("U盘"): both are kept, the first is found.
    actions_.try_emplace(text, a);
    return a;
}

// Returns nullptr for an unknown text. applyEnabling and buildCommands dereference the result
// directly, so the texts they pass must match a registered text exactly, including the "(&X)"
// accelerator.
QAction* MainWindow::action(const QString& text) const {
    auto it = actions_.find(text);
    return it == actions_.end() ? nullptr : it->second;
}

void MainWindow::buildCommands() {
    QToolBar* bar = addToolBar(QStringLiteral("工具栏"));
    bar->setObjectName("toolBar");
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each of these tool buttons passes its own caption, as UTF-8, to addNode as the kind of node
    // to add.
    auto add = [&](const char* word) {
        const QString w = QString::fromUtf8(word);
        bar->addAction(command(w, [this, w] { project_->addNode(w.toStdString()); }));
    };
    bar->addAction(command(QStringLiteral("新建"), [this] { project_->newScreen(); }));
    bar->addAction(command(QStringLiteral("打开"), [this] {
        const QString file = boxes_->openFile(this, qs(home_.string()), QStringLiteral("节目(*.led)"));
        // Nothing is reported when the dialog is cancelled, the file is gone or the project
        // refuses it. On success the count shown is the programme count after the open.
        if (!file.isEmpty() && QFileInfo::exists(file) && project_->openProgrammeFile(file.toStdString()))
            status(QStringLiteral("已打开 %1：%2个节目").arg(file).arg(state_.programCount));
    }));
    bar->addAction(command(QStringLiteral("保存"), [this] { saveInBackground(); }));
    bar->addSeparator();
    add("节目");
    add("文本");
    add("图文");
    add("时钟");
    bar->addAction(command(QStringLiteral("表盘"), [this] { project_->commandAddDial(); }));
    bar->addAction(command(QStringLiteral("计时"), [this] { project_->commandAddTimer(); }));
    add("动画");
    bar->addAction(command(QStringLiteral("删除"), [this] { project_->deleteSelectedNode(); }));
    bar->addSeparator();
    bar->addAction(command(QStringLiteral("预览"), [this] { preview_->start(); }));
    bar->addAction(command(QStringLiteral("停止"), [this] { preview_->stop(); }));
    bar->addAction(command(QStringLiteral("发送"), [this] { sendProgrammes(); }));
    bar->addAction(command(QStringLiteral("U盘"), [this] { runUsbDisk(); }));

    QMenu* file = menuBar()->addMenu(QStringLiteral("文件(&F)"));
    file->addAction(command(QStringLiteral("新建(&E)"), [this] { project_->newScreen(); }));
    // The menu item fires the tool-bar action, so both share one path; the wrapper runs twice and
    // the status is cleared twice.
    file->addAction(
        command(QStringLiteral("打开(&O)"), [this] { action(QStringLiteral("打开"))->trigger(); }));
    file->addAction(command(QStringLiteral("另存为(&S)"), [this] {
        const QString target = boxes_->saveFile(this, qs(home_.string()), QStringLiteral("节目(*.led)"));
        if (target.isEmpty())
            return;
        // saveAs returns the path actually written, and an empty path means nothing was written.
        // The status then shows that path rather than the one picked in the dialog.
        const auto written = project_->saveAs(target.toStdString());
        if (!written.empty())
            status(QStringLiteral("已另存为 ") + qs(written.string()));
    }));
    file->addAction(command(QStringLiteral("存入U盘(&U)"), [this] { runUsbDisk(); }));
    file->addSeparator();
    file->addAction(command(QStringLiteral("退出(&X)"), [this] { close(); }));

    QMenu* settings = menuBar()->addMenu(QStringLiteral("设置(&P)"));
    // Password mode 0 is stored in the state before the prompt, and the answer is kept in okFlag
    // as well as deciding whether the screen dialog opens.
    settings->addAction(command(QStringLiteral("屏参设置(&P)"), [this] {
        state_.passwordMode = 0;
        state_.okFlag = askPassword(state_.passwordMode) ? 1 : 0;
        if (state_.okFlag)
            runScreenDialog();
    }));

    QMenu* control = menuBar()->addMenu(QStringLiteral("控制(&K)"));
    using Session = link::LinkSession;
    // One row per control command: the menu text, the question handed to runControl, and the
    // LinkSession member that runControl calls.
    const struct {
        const char* text;
        const char* question;
        bool (Session::*run)();
    } controls[] = {{"重置屏参(&R)", "重置屏参", &Session::sendScreenParams},
                    {"校准时间(&C)", "校准时间", &Session::setClock},
                    {"软件开机(&K)", "软件开机", &Session::displayOn},
                    {"软件关机(&G)", "软件关机", &Session::displayOff}};
    for (const auto& c : controls)
        control->addAction(command(QString::fromUtf8(c.text), [this, c] { runControl(c.question, c.run); }));
    // Both items first check that the screen's model supports timed functions; otherwise a box
    // shows the model name followed by the unsupported text. The text prefix then picks the
    // dialog.
    for (const char* item : {"定时开关(&T)", "亮度调节(&D)"}) {
        const QString text = QString::fromUtf8(item);
        control->addAction(command(text, [this, text] {
            if (!link::modelSupportsTimedFunctions(state_.params.modelCode())) {
                showInformation(std::string(modelNameOf(state_.params.modelIndex)) + link::kTextUnsupported);
                return;
            }
            if (text.startsWith(QStringLiteral("定时")))
                runTimedOnOff();
            else
                runBrightness();
        }));
    }
    control->addAction(command(QStringLiteral("硬件版本(&L)"),
                               [this] { runControl("读取硬件版本信息", &Session::readVersion); }));

    QMenu* view = menuBar()->addMenu(QStringLiteral("视图(&V)"));
    // This action and the zoom actions below bypass command(): they still work during a send and
    // leave the status text alone. The fit action is registered by its text so that action() can
    // find it.
    QAction* fit = view->addAction(QStringLiteral("适合窗口"));
    actions_.try_emplace(fit->text(), fit);
    connect(fit, &QAction::triggered, this, [this] { display_->fitCanvas(); });
    view->addSeparator();
    auto* zooms = new QActionGroup(this);
    // Zooms 1 to 8 form an exclusive group registered as "zoom1".."zoom8". When the canvas reports
    // a zoom, the matching item is checked. A zoom outside 1..8 finds no action, so the old check
    // stays.
    for (int z = 1; z <= 8; ++z) {
        QAction* a = view->addAction(QStringLiteral("放大 %1 倍").arg(z));
        a->setCheckable(true);
        a->setChecked(z == 1);
        zooms->addAction(a);
        actions_.try_emplace(QStringLiteral("zoom%1").arg(z), a);
        connect(a, &QAction::triggered, this, [this, z] { canvas_->setZoom(z); });
    }
    view->addSeparator();
    QAction* in = view->addAction(QStringLiteral("放大"), QKeySequence::ZoomIn);
    // These step the zoom by one from the current value and leave the limits to setZoom.
    connect(in, &QAction::triggered, this, [this] { canvas_->setZoom(canvas_->zoom() + 1); });
    QAction* out = view->addAction(QStringLiteral("缩小"), QKeySequence::ZoomOut);
    connect(out, &QAction::triggered, this, [this] { canvas_->setZoom(canvas_->zoom() - 1); });
    connect(canvas_, &LayoutCanvas::zoomChanged, this, [this](int z) {
        if (QAction* a = action(QStringLiteral("zoom%1").arg(z)))
            a->setChecked(true);
        showZoomInStatus();
    });

    QMenu* help = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
    help->addAction(command(QStringLiteral("使用说明(&Y)"), [this] {
        const auto manual = home_ / "help" / "2KX系列用户手册.chm";
        if (std::filesystem::exists(manual))
            QDesktopServices::openUrl(QUrl::fromLocalFile(qs(manual.string())));
        else
            showInformation("对不起，暂无说明");
    }));
    help->addAction(command(QStringLiteral("关于(&A)"), [this] {
        auto* about =
            new QMessageBox(QMessageBox::Information, QStringLiteral("关于"),
                            QStringLiteral("BRIXEL LED 显示屏编辑与加载软件"), QMessageBox::Ok, this);
        about->setAttribute(Qt::WA_DeleteOnClose);
        about->setModal(false);
        about->show();
    }));

    // The U disk export starts disabled; the enabling rules decide from the screen's settings.
    action(QStringLiteral("存入U盘(&U)"))->setEnabled(false);
}

// The clock and the zoom share panel 3, so whichever was set last is shown.
void MainWindow::showStatusClock(const QString& text) {
    statusPanels_[3]->setText(text);
}

void MainWindow::showZoomInStatus() {
    statusPanels_[3]->setText(QStringLiteral("%1 倍").arg(canvas_->zoom()));
}

// With link mode 2 the commands that talk to the card, and "发送", are disabled. The U disk export
// is enabled in that mode, or in any mode when the model has a U disk. For example, mode 2
// disables "发送" but enables both U disk actions.
void MainWindow::applyEnabling() {
    const bool usb = state_.params.linkMode == 2;
    const bool exportable = usb || modelHasUsbDisk(state_.params.modelCode());
    for (const char* t :
         {"重置屏参(&R)", "硬件版本(&L)", "校准时间(&C)", "软件开机(&K)", "软件关机(&G)", "发送"})
        action(QString::fromUtf8(t))->setEnabled(!usb);
    action(QStringLiteral("存入U盘(&U)"))->setEnabled(exportable);
    action(QStringLiteral("U盘"))->setEnabled(exportable);
    action(QStringLiteral("定时开关(&T)"))->setEnabled(true);
    action(QStringLiteral("亮度调节(&D)"))->setEnabled(true);
}

// The order matters here. Shell pictures are installed before the background is read again. The
// parameters are loaded before the canvas size and the panel lists, which depend on the model. The
// fit waits for the window's final size.
void MainWindow::start() {
    fillFontList(state_);
    installShellPictures(home_, *this);
    display_->reloadBackground();
    // The panel's lists depend on the current screen's model; the parameters come first.
    state_.params = project_->store().loadParams(project_->store().currentScreenNo());
    canvas_->setDisplaySize(state_.displayWidth(), state_.displayHeight());
    display_->strip()->clear();
    // The first zoom is the one at which the whole display fits, once the window has its size.
    display_->fitUntilTheUserActs();
    panel_->fillLists();
    project_->start();
    state_.linkState = 0;
    applyEnabling();
    contentChanged();
}

// --- UserInterface --------------------------------------------------------------------------------

void MainWindow::showInformation(const std::string& text) {
    // Reports made while starting (a damaged programme file) wait for the window, so the box
    // stands over it rather than over an empty desktop.
    if (!isVisible()) {
        // These reports are kept in order; showEvent posts showPendingInformation once the window
        // is visible.
        pendingInformation_.push_back(qs(text));
        return;
    }
    boxes_->information(this, qs(text));
}

// Takes the oldest report each time, so boxes appear in the order they were reported. Reports
// added while a box is open are shown in the same loop.
void MainWindow::showPendingInformation() {
    while (!pendingInformation_.empty()) {
        const QString text = pendingInformation_.front();
        pendingInformation_.erase(pendingInformation_.begin());
        boxes_->information(this, text);
    }
}

// The answer is also left in state_.okFlag for code that reads the flag rather than the return
// value.
bool MainWindow::askYesNo(const std::string& question) {
    state_.okFlag = 0;
    state_.okFlag = boxes_->confirm(this, qs(question)) ? 1 : 0;
    return state_.okFlag;
}

bool MainWindow::askPassword(int passwordMode) {
    state_.okFlag = 0;
    state_.okFlag = boxes_->password(this, passwordMode) ? 1 : 0;
    return state_.okFlag;
}

void MainWindow::setStatus(const std::string& text) {
    status(qs(text));
}

// Every call bumps the serial, even one that clears the text. A background save compares the
// serial to tell whether anything was said after its own message.
void MainWindow::status(const QString& text) {
    ++statusSerial_;
    statusPanels_[1]->setText(text);
}

// Predicts the serial that status("正在保存节目") below will get. For example, if the serial is 7, the
// save expects 8. If a command clears the status in the meantime, the serial becomes 9 and "节目已保存"
// is dropped. The completion is queued to the window's thread and so always runs after this
// function has set its text. The QPointer skips it if the window is gone.
void MainWindow::saveInBackground() {
    const QPointer<MainWindow> self(this);
    const std::uint64_t serial = statusSerial_ + 1; // the serial of the text set below
    const bool started =
        project_->saveProgrammeFileInBackground(state_.current.screenPos, [self, serial](bool written) {
            if (!written) // the failure has its own box and status text
                return;
            QMetaObject::invokeMethod(
                self,
                [self, serial] {
                    // Unless another action has said something since.
                    if (self && self->statusSerial_ == serial)
                        self->status(QStringLiteral("节目已保存"));
                },
                Qt::QueuedConnection);
        });
    if (started)
        status(QStringLiteral("正在保存节目"));
}

QString MainWindow::statusText() const {
    return statusPanels_[1]->text();
}

// Called from the saver's thread as well; the box must be shown on the window's thread, so the
// call is posted there with a copy of the file name.
void MainWindow::saveFailed(const std::string& file) {
    if (QThread::currentThread() != thread()) {
        // The background saver reports from its own thread.
        QMetaObject::invokeMethod(
            this, [this, file] { UserInterface::saveFailed(file); }, Qt::QueuedConnection);
        return;
    }
    UserInterface::saveFailed(file);
}

// Rebuilds the tree from the project, then runs the shared content-change step.
void MainWindow::treeChanged() {
    tree_->mirror(*project_);
    contentChanged();
}

// programPos counts from 1. For example, counts {3, 5} with p = 2 give 5, while p = 0 or p = 3
// gives 0.
int MainWindow::currentAreaCount() const {
    const auto counts = project_->areaCounts(state_.current.screenPos);
    const int p = state_.current.programPos;
    return p >= 1 && p <= static_cast<int>(counts.size()) ? counts[static_cast<std::size_t>(p - 1)] : 0;
}

// First the panel and canvas size catch up, and after a screen reload the model lists and enabling
// too. A programme redraw hides every slot and renders areas 1..count, each into the slot its name
// maps to. An area redraw renders only the current area.
void MainWindow::refreshView(const ViewRefresh& what) {
    contentChanged();
    if (what.screenReloaded) {
        panel_->refillModelLists();
        applyEnabling();
    }
    panel_->showSelectedNode();
    canvas_->setDisplaySize(state_.displayWidth(), state_.displayHeight());
    const int p = state_.current.programPos, a = state_.current.areaPos;
    if (what.programRedraw) {
        canvas_->hideSlots(0);
        for (int k = 1; k <= currentAreaCount(); ++k)
            canvas_->renderAreaIntoSlot(p, k, slotCode(state_.model.name(p, k)));
    } else if (what.areaRedraw && a) {
        canvas_->renderAreaIntoSlot(p, a, slotCode(state_.model.name(p, a)));
    }
    // The outline and handles belong to a selected area node only; with a programme or screen
    // node selected, `areaPos` still names the programme's first area.
    if (project_->selectedNode().area && a && ScreenModel::valid(p, a)) {
        const int s = slotCode(state_.model.name(p, a));
        canvas_->bringToFront(s);
        canvas_->showSlot(s);
        canvas_->outlineSlot(s);
        // A drag in progress is left alone; otherwise a stale drag state from the previous
        // selection is dropped.
        if (!canvas_->pressed())
            canvas_->cancelDrag();
    } else {
        canvas_->outlineSlot(0);
    }
}

void MainWindow::clearCanvas() {
    canvas_->hideSlots(0);
}
void MainWindow::hideSlot(int slotCode) {
    canvas_->hideSlots(slotCode);
}

// Needs a valid selected area, otherwise the status asks for one. The extension is lowercased so
// ".GIX" is treated as ".gix". The "图片" and "表格" tests are prefix matches.
void MainWindow::openItemEditor(const std::string& item, bool newItem) {
    (void)newItem; // the item lists have set EditorNewItem and EditorItemName already
    const int p = state_.current.programPos, a = state_.current.areaPos;
    if (!a || !ScreenModel::valid(p, a)) {
        status(QStringLiteral("请先选择分区"));
        return;
    }
    const TextItemKind kind = textItemKind(item);
    std::string ext = std::filesystem::path(item).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (kind != TextItemKind::None) {
        {
            // The editor sits in its own scope, so it is destroyed before the area is redrawn. The
            // callback lets it repaint the canvas while editing.
            RichTextEditor editor(kind == TextItemKind::Text ? RichTextEditor::Kind::Text
                                                             : RichTextEditor::Kind::Subtitle,
                                  {state_, *this, *boxes_, areaFolderOf(state_, home_, p, a), p, a,
                                   [this] { canvas_->update(); }},
                                  this);
            boxes_->run(editor);
            editor.done(QDialog::Accepted); // stores the files unless the editor has closed already
        }
        // The editor is closed: the area shows the selected item's first page again.
        redrawSelectedArea();
        return;
    }
    // Each editor stores its files when it closes; done() does nothing more once it has.
    if (ext == ".gix") {
        TextAnimationEditor editor(*this, home_, item, state_.model.area(p, a).selector(), this);
        boxes_->run(editor);
        editor.done(QDialog::Accepted);
    } else if (item.rfind("图片", 0) == 0) {
        PictureEditor editor(*this, home_, this);
        boxes_->run(editor);
        editor.done(QDialog::Accepted);
    } else if (item.rfind("表格", 0) == 0) {
        TableEditor editor(*this, home_, this);
        boxes_->run(editor);
        editor.done(QDialog::Accepted);
    } else {
        status(qs(item) + QStringLiteral("：不认识这种内容，不能编辑"));
        return;
    }
    // The area shows the item's page 1 (or the animation's frame 1) from its files, and the panel
    // its counts.
    ViewRefresh after;
    after.areaRedraw = true;
    refreshView(after);
}

void MainWindow::canvasChanged() {
    canvas_->update();
}

// --- ShellContext ---------------------------------------------------------------------------------

void MainWindow::redrawSelectedArea() {
    contentChanged();
    const int p = state_.current.programPos, a = state_.current.areaPos;
    if (!a || !ScreenModel::valid(p, a))
        return;
    const int s = slotCode(state_.model.name(p, a));
    canvas_->renderAreaIntoSlot(p, a, s);
    canvas_->outlineSlot(project_->selectedNode().area ? s : 0);
}

void MainWindow::redrawProgramme() {
    contentChanged();
    // The flag is cleared before selectionChanged() runs, so that call sees it at 0.
    state_.viewFresh[1] = 0;
    project_->selectionChanged();
}

// Copies the area's stored left and top into its slot image, which the canvas draws from.
// slotImages is indexed by the slot code itself, while SlotNameTable below is indexed by code
// minus one.
void MainWindow::areaRectChanged() {
    const int p = state_.current.programPos, a = state_.current.areaPos;
    if (a && ScreenModel::valid(p, a)) {
        SlotImage& slot = state_.slotImages[static_cast<std::size_t>(slotCode(state_.model.name(p, a)))];
        slot.left = state_.model.area(p, a).left();
        slot.top = state_.model.area(p, a).top();
    }
    contentChanged();
    panel_->showPosition();
    canvas_->update();
}

// Maps a slot code to its name and selects the first area of the current programme with that name.
// Codes outside 1..kSlotCount, or a name no area uses, leave the selection as it is.
void MainWindow::selectSlot(int s) {
    if (s < 1 || s > kSlotCount)
        return;
    const std::string_view name = SlotNameTable[static_cast<std::size_t>(s - 1)];
    const int sp = state_.current.screenPos, p = state_.current.programPos;
    for (int a = 1; a <= currentAreaCount(); ++a)
        if (state_.model.name(p, a) == name) {
            project_->select({sp, p, a});
            return;
        }
}

void MainWindow::reconvertAnimation() {
    panel_->reconvertAnimationsForNewSize();
}
void MainWindow::rerenderItems() {
    panel_->rerenderItemsForNewSize();
}

// --- Screen dialog --------------------------------------------------------------------------------

void MainWindow::runScreenDialog() {
    // The save is started and then waited for, so the dialog works with a stored programme file.
    project_->saveProgrammeFileInBackground(state_.current.screenPos);
    project_->waitForSaves();
    bool singleColourNow = false;
    QSize oldSize;
    ScreenDialog::Loaded loaded = ScreenDialog::Loaded::No;
    {
        ScreenDialog dialog(*this, this);
        dialog.attachLink(*link_);
        oldSize = dialog.dialogOldSize();
        boxes_->run(dialog);
        // The size used below is the one the dialog reports after it closes. It is compared with
        // the display size after the tree is rebuilt.
        oldSize = dialog.dialogOldSize();
        singleColourNow = dialog.singleColourNow();
        loaded = dialog.loaded();
    }
    // Closing, whichever way: the tree again; a screen that became smaller loses its programmes.
    project_->buildTree(singleColourNow);
    if (state_.displayWidth() < oldSize.width() || state_.displayHeight() < oldSize.height()) {
        // screenShrunk is set only around the delete and reset right after the canvas resize.
        state_.screenShrunk = 1;
        project_->deleteSelectedNode();
    }
    canvas_->setDisplaySize(state_.displayWidth(), state_.displayHeight());
    state_.screenShrunk = 0;
    panel_->refillModelLists();
    applyEnabling();
    state_.viewFresh[1] = 0;
    project_->selectionChanged();
    // The stored parameters go to the card, or wait for the next USB-disk export.
    if (loaded == ScreenDialog::Loaded::ToSend)
        link_->sendScreenParams();
    else if (loaded == ScreenDialog::Loaded::ForUsbDisk)
        usbFlags_.check(link::UsbSettingFlags::kScreenParams);
}

// --- Window -----------------------------------------------------------------------------------------

void MainWindow::closeEvent(QCloseEvent* event) {
    // Closing is refused while refuseToEnd holds. closed_ makes sure project_->close() runs only
    // once, even if a second close event arrives.
    if (refuseToEnd()) {
        event->ignore(); // a send in progress is never cut off
        return;
    }
    if (!closed_) {
        closed_ = true;
        project_->close();
    }
    event->accept();
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!pendingInformation_.empty())
        QTimer::singleShot(0, this, &MainWindow::showPendingInformation);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // The message panel takes the width the other panels leave: 946 gives 686, and any width under
    // 360 gives the minimum of 100.
    statusPanels_[1]->setFixedWidth(std::max(100, width() - 260));
}

} // namespace brixel::shell
