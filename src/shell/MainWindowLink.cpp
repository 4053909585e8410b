// The main window's commands that talk to the card or write its USB-disk file, the progress bar of
// a send and the card-memory gauge of the status bar.

#include "cardimage/GaugeWatcher.h"
#include "link/LinkSession.h"
#include "model/ScreenParams.h"
#include "shell/ControlDialogs.h"
#include "shell/MainWindow.h"
#include "shell/UsbDiskDialog.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QSessionManager>
#include <QStatusBar>

namespace brixel::shell {

namespace {
QString qs(const std::string& s) {
    return QString::fromStdString(s);
}
} // namespace

// Creates the link session and wires its signals, then builds the progress bar and the memory
// gauge. It needs the status panels and project_ to exist already, since the bar is parented to
// panel 1 and the gauge watcher reads *project_.
void MainWindow::setUpLink() {
    link_ = std::make_unique<link::LinkSession>(home_, state_);
    using S = link::LinkSession;
    connect(link_.get(), &S::statusText, this, &MainWindow::status);
    // statusAppended adds its text to what the status bar already shows instead of replacing it.
    connect(link_.get(), &S::statusAppended, this, [this](const QString& t) { status(statusText() + t); });
    connect(link_.get(), &S::information, this, [this](const QString& t) { boxes_->information(this, t); });
    // The success flag of finished is dropped; linkFinished decides from the command code and the
    // session's last outcome.
    connect(link_.get(), &S::finished, this, [this](bool, int code) { linkFinished(code); });

    // The bar lies over status panel 1 while the data image goes out.
    progress_ = new QProgressBar(statusPanels_[1]);
    progress_->setObjectName("sendProgress");
    progress_->setRange(0, 100);
    // A zero-margin layout on the panel makes the bar fill panel 1, covering its text while it is
    // shown.
    auto* over = new QHBoxLayout(statusPanels_[1]);
    over->setContentsMargins(0, 0, 0, 0);
    over->addWidget(progress_);
    progress_->hide();
    // The value is reset to 0 before showing, so a new send does not start at the previous send's
    // last percentage.
    connect(link_.get(), &S::progressShown, this, [this] {
        progress_->setValue(0);
        progress_->show();
    });
    connect(link_.get(), &S::progress, progress_, &QProgressBar::setValue);
    connect(link_.get(), &S::progressHidden, progress_, &QProgressBar::hide);

    gaugeLabel_ = new QLabel(this);
    gaugeLabel_->setObjectName("memoryGauge");
    statusBar()->addPermanentWidget(gaugeLabel_);
    gauge_ = std::make_unique<cardimage::GaugeWatcher>(*project_, cardimage::EncodeContext{home_, {}});
    // The watcher reports each new measurement through onUpdated, which redraws the status-bar
    // label.
    gauge_->onUpdated = [this](const cardimage::MemoryGauge& g) { showGauge(g); };

    // Logging out in the middle of a send would leave the card with half an image.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        // The session end is cancelled only when the manager allows interaction; release then lets
        // the manager carry on with its other clients.
        if (refuseToEnd() && manager.allowsInteraction()) {
            manager.cancel();
            manager.release();
        }
    });
}

// True only while state_.sendBusy is set; it also puts the wait message in the status bar so the
// refusal has a visible reason.
bool MainWindow::refuseToEnd() {
    if (!state_.sendBusy)
        return false;
    status(QStringLiteral("正在与控制卡通讯，请等待通讯结束后再退出"));
    return true;
}

void MainWindow::sendProgrammes() {
    link_->send(*project_);
}

// Calls the member function pointer on the session only after the user answers yes; its bool
// result is not used.
void MainWindow::runControl(const char* question, bool (link::LinkSession::*command)()) {
    if (!askYesNo(question))
        return;
    (link_.get()->*command)();
}

void MainWindow::runTimedOnOff() {
    TimedOnOffDialog dialog(*this, usbFlags_, this);
    boxes_->run(dialog);
    // The request the dialog leaves behind decides the call; None, such as after a plain close,
    // sends nothing.
    switch (dialog.request()) {
    case TimedOnOffDialog::Request::Set:
        link_->setOnOff(dialog.times());
        break;
    case TimedOnOffDialog::Request::Cancel:
        link_->cancelOnOff();
        break;
    case TimedOnOffDialog::Request::None:
        break;
    }
}

void MainWindow::runBrightness() {
    BrightnessDialog dialog(*this, usbFlags_, this);
    boxes_->run(dialog);
    switch (dialog.request()) {
    // Manual sends only the manual value; Times sends the whole settings.
    case BrightnessDialog::Request::Manual:
        link_->setBrightness(dialog.settings().manual);
        break;
    case BrightnessDialog::Request::Times:
        link_->setBrightnessTimes(dialog.settings());
        break;
    case BrightnessDialog::Request::None:
        break;
    }
}

void MainWindow::runUsbDisk() {
    // The model code is checked before the dialog is built, so a card without USB-disk support
    // never opens it.
    if (!modelHasUsbDisk(state_.params.modelCode())) {
        showInformation("本型号控制卡不支持U盘");
        return;
    }
    UsbDiskDialog dialog(*this, usbFlags_, driveRoots_, this);
    const cardimage::MemoryGauge& g = gauge_->gauge();
    // The dialog shows the gauge only when its limit is positive.
    if (g.limit > 0)
        dialog.showGauge(qs(cardimage::gaugeSummaryText(g)), qs(cardimage::gaugeWarningText(g)));
    // The gauge of the file the dialog writes replaces the watcher's, so the status-bar gauge
    // shows the exported figures.
    dialog.exported = [this](const cardimage::MemoryGauge& made) { gauge_->measured(made); };
    boxes_->run(dialog);
}

void MainWindow::linkFinished(int code) {
    progress_->hide();
    // A send that built its image states the figures it sent.
    const link::LinkOutcome& outcome = link_->lastOutcome();
    // Only after the send-header command, and only when the outcome is neither PortFailed nor
    // NotSent, does the session's last gauge replace the watcher's; other commands and failed
    // sends leave it as it was.
    if (code == link::kCmdSendHeader && outcome.result != link::LinkResult::PortFailed &&
        outcome.result != link::LinkResult::NotSent)
        gauge_->measured(link_->lastGauge());
}

void MainWindow::showGauge(const cardimage::MemoryGauge& g) {
    const QString summary = qs(cardimage::gaugeSummaryText(g));
    const QString warning = qs(cardimage::gaugeWarningText(g));
    // The label joins summary and warning with two spaces, and the tooltip uses a newline; the
    // text turns red when anyCut reports a cut.
    gaugeLabel_->setText(warning.isEmpty() ? summary : summary + QStringLiteral("  ") + warning);
    gaugeLabel_->setToolTip(warning.isEmpty() ? summary : summary + QStringLiteral("\n") + warning);
    gaugeLabel_->setStyleSheet(g.anyCut() ? QStringLiteral("color: red") : QString());
}

void MainWindow::contentChanged() {
    // gauge_ is null until setUpLink runs, so changes reported before then are ignored.
    if (gauge_)
        gauge_->changed();
}

} // namespace brixel::shell
