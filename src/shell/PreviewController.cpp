/*
 * Runs the preview on the main window's canvas. start locks every tool button except "停止", the
 * listed menus and the tree, starts the driver on the current screen and selected node, and starts
 * the timer. Each tick refreshes the status clock and, while the preview runs, advances the driver
 * and shows its surface. stop undoes all of this and redraws the programme. Both start and stop do
 * nothing while state.sendBusy is set.
 */
#include "shell/PreviewController.h"

#include "cardimage/DataImage.h"
#include "shell/LayoutCanvas.h"
#include "shell/MainWindow.h"
#include "shell/ProgramTree.h"

#include <QAction>
#include <QMenuBar>
#include <QToolBar>

namespace brixel::shell {

namespace {
// Menus locked while the preview plays; the view menu stays, so the zoom can be changed.
const char* const kLockedMenus[] = {"文件(&F)", "设置(&P)", "控制(&K)", "帮助(&H)"};
} // namespace

PreviewController::PreviewController(MainWindow& window)
    : QObject(&window), window_(window), driver_(window.state(), {window.project().home(), {}}) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(preview::kTickMilliseconds);
    connect(&timer_, &QTimer::timeout, this, &PreviewController::tick);
}

void PreviewController::lockCommands(bool locked) {
    // The stop command is left enabled so the preview can still be ended.
    QAction* stopAction = window_.action(QStringLiteral("停止"));
    if (auto* bar = window_.findChild<QToolBar*>(QStringLiteral("toolBar")))
        for (QAction* a : bar->actions())
            if (a != stopAction)
                a->setEnabled(!locked);
    // Menus are matched by their exact title text, so a menu whose title differs from kLockedMenus
    // stays enabled.
    for (QAction* menu : window_.menuBar()->actions())
        for (const char* title : kLockedMenus)
            if (menu->text() == QString::fromUtf8(title))
                menu->setEnabled(!locked);
    window_.tree()->setEnabled(!locked);
}

void PreviewController::start() {
    AppState& state = window_.state();
    const ScreenNode* screen = cardimage::currentScreenNode(window_.project());
    // No preview during a send or when there is no current screen node.
    if (state.sendBusy || !screen)
        return;
    lockCommands(true);
    window_.status(QStringLiteral("正在预览中..."));
    // Any running tick is stopped before the driver restarts, and the timer starts again only once
    // the first frame is on the canvas.
    timer_.stop();
    driver_.start(*screen, window_.project().selectedNode());
    window_.canvas()->hideSlots(0);
    window_.canvas()->showPreviewFrame(driver_.surface());
    timer_.start();
}

void PreviewController::stop() {
    // stop is ignored during a send and when the driver is not running, so the unlock and redraw
    // happen only after a real preview.
    if (window_.state().sendBusy || !driver_.running())
        return;
    timer_.stop();
    driver_.stop();
    lockCommands(false);
    window_.applyEnabling(); // the send and USB-disk commands by the screen's interface and model
    window_.status(QStringLiteral("预览结束"));
    window_.canvas()->endPreview();
    window_.showZoomInStatus();
    window_.redrawProgramme();
}

void PreviewController::tick() {
    AppState& state = window_.state();
    // The clock is updated on every tick, before the running check, so it keeps moving even when
    // no frame advances.
    window_.showStatusClock(preview::statusClockText(state.now()));
    // A frame advances only when both the state's previewRunning flag and the driver report
    // running.
    if (!state.previewRunning || !driver_.running())
        return;
    driver_.tick();
    window_.canvas()->showPreviewFrame(driver_.surface());
}

} // namespace brixel::shell
