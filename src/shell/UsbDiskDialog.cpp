/*
 * Offers the export of led.jm to a removable drive or a chosen folder. The drive combo lists each
 * mount point found under roots_, with the path as item data, followed by one entry marked with
 * kOtherFolderRole that asks for a folder. target reads the current item's data, so that entry and
 * an empty list both give an empty target. The check boxes edit the caller's UsbSettingFlags
 * directly and refresh the setting texts. confirm hands those flags, with the clock fields, to the
 * export and reports its outcome.
 */
#include "shell/UsbDiskDialog.h"

#include "base/IniFile.h"
#include "link/ControlDialogs.h"
#include "link/UsbExport.h"
#include "model/AppState.h"
#include "model/Project.h"
#include "model/UserInterface.h"
#include "shell/ShellContext.h"
#include "ui_UsbDiskDialog.h"

#include <QApplication>
#include <QFileDialog>

namespace brixel::shell {

namespace {
// QString::fromStdString reads the bytes as UTF-8.
QString qs(const std::string& s) {
    return QString::fromStdString(s);
}
// Item data of the list entry that asks for a folder.
constexpr int kOtherFolderRole = Qt::UserRole + 1;
} // namespace

QString UsbDiskDialog::otherFolderText() {
    return QStringLiteral("选择其他文件夹...");
}

UsbDiskDialog::UsbDiskDialog(ShellContext& ctx, link::UsbSettingFlags& flags, link::DriveRoots roots,
                             QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::UsbDiskDialog>()), ctx_(ctx), flags_(flags),
      roots_(std::move(roots)) {
    ui_->setupUi(this);
    // A default that callers may replace, for example to supply a folder without a dialog.
    chooseFolder = [this] { return QFileDialog::getExistingDirectory(this, otherFolderText()); };

    using F = link::UsbSettingFlags;
    // The clock is always offered; the other boxes start from what was chosen before.
    flags_.check(F::kClock);
    // flags_ is the caller's object, so the clock flag stays set in the program's flags once this
    // dialog has opened. The boxes are set before their handlers are connected, so starting up
    // calls no boxToggled.
    ui_->paramsCheck->setChecked(flags_.has(F::kScreenParams));
    ui_->brightnessCheck->setChecked(flags_.has(F::kBrightness));
    ui_->onOffCheck->setChecked(flags_.has(F::kOnOff));
    ui_->clockCheck->setChecked(true);
    connect(ui_->paramsCheck, &QCheckBox::toggled, this,
            [this](bool on) { boxToggled(F::kScreenParams, on); });
    connect(ui_->brightnessCheck, &QCheckBox::toggled, this,
            [this](bool on) { boxToggled(F::kBrightness, on); });
    connect(ui_->onOffCheck, &QCheckBox::toggled, this, [this](bool on) { boxToggled(F::kOnOff, on); });
    connect(ui_->clockCheck, &QCheckBox::toggled, this, [this](bool on) { boxToggled(F::kClock, on); });

    connect(ui_->refreshButton, &QPushButton::clicked, this, &UsbDiskDialog::refreshDrives);
    connect(ui_->driveList, &QComboBox::activated, this, &UsbDiskDialog::driveChosen);
    connect(ui_->confirmButton, &QPushButton::clicked, this, &UsbDiskDialog::confirm);
    connect(ui_->cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    connect(&clock_, &QTimer::timeout, this, &UsbDiskDialog::tick);
    clock_.start(1000);
    // Fills the clock label at once, so it is not blank for the first second.
    tick();
    showTexts();
    // This can show the no-drive message while the dialog is still being built.
    refreshDrives();
}

UsbDiskDialog::~UsbDiskDialog() = default;

void UsbDiskDialog::showGauge(const QString& summary, const QString& warning) {
    ui_->gaugeLabel->setText(warning.isEmpty() ? summary : summary + QStringLiteral("\n") + warning);
}

void UsbDiskDialog::refreshDrives() {
    QComboBox* list = ui_->driveList;
    // Clearing also drops any folders added earlier through the folder entry.
    list->clear();
    for (const link::RemovableDrive& d : link::findRemovableDrives(roots_))
        list->addItem(qs(d.mountPoint), qs(d.mountPoint));
    const bool none = list->count() == 0;
    // Added without item data, so choosing it gives an empty target until a folder is picked.
    list->addItem(otherFolderText());
    list->setItemData(list->count() - 1, true, kOtherFolderRole);
    // With no drive nothing is selected (index -1), so target is empty.
    list->setCurrentIndex(none ? -1 : 0);
    lastChosen_ = list->currentIndex();
    showSpace();
    if (none)
        ctx_.ui().showInformation("系统未找到U盘！");
}

void UsbDiskDialog::driveChosen(int index) {
    QComboBox* list = ui_->driveList;
    if (list->itemData(index, kOtherFolderRole).toBool()) {
        const QString folder = chooseFolder ? chooseFolder() : QString();
        if (folder.isEmpty()) {
            // A cancelled choice goes back to the entry chosen before, which may be -1.
            list->setCurrentIndex(lastChosen_);
            return;
        }
        // Matching on item data reuses an entry that already holds that path, so choosing the same
        // folder twice adds it once.
        int at = list->findData(folder);
        if (at < 0) {
            // For example, a list [drive, ask] has count 2, so the folder goes in at 1 and the
            // asking entry stays last.
            at = list->count() - 1; // before the entry that asks
            list->insertItem(at, folder, folder);
        }
        list->setCurrentIndex(at);
    }
    lastChosen_ = list->currentIndex();
    showSpace();
}

QString UsbDiskDialog::target() const {
    return ui_->driveList->currentData().toString();
}

void UsbDiskDialog::showSpace() {
    const QString folder = target();
    // folderAsDrive returns an optional; without a drive the space label is cleared.
    const auto drive = folder.isEmpty() ? std::nullopt : link::folderAsDrive(folder.toStdString());
    ui_->spaceLabel->setText(drive ? qs(link::driveSpaceText(*drive)) : QString());
}

void UsbDiskDialog::boxToggled(std::uint8_t bit, bool on) {
    if (on)
        flags_.check(bit);
    else
        flags_.uncheck(bit);
    // The brightness and on/off texts depend on the flags, so they are drawn again.
    showTexts();
}

void UsbDiskDialog::showTexts() {
    const std::filesystem::path& home = ctx_.project().home();
    const auto [first, second] = link::usbScreenParamsText(ctx_.state().params);
    ui_->paramsText->setText(qs(first));
    ui_->paramsText2->setText(qs(second));
    ui_->brightnessText->setText(qs(
        link::usbBrightnessText(flags_, link::readBrightnessSettings(IniFile(link::brightnessFile(home))))));
    ui_->onOffText->setText(
        qs(link::usbOnOffText(flags_, link::readOnOffTimes(IniFile(link::onOffFile(home))))));
    const bool clock = flags_.has(link::UsbSettingFlags::kClock);
    // The minutes and seconds are used only when the clock is sent.
    ui_->minutesField->setEnabled(clock);
    ui_->secondsField->setEnabled(clock);
}

void UsbDiskDialog::tick() {
    // Fields are not zero-padded, so single-digit months, days, hours, minutes and seconds take
    // one digit.
    ui_->clockLabel->setText(ctx_.state().now().toString(QStringLiteral("yyyy-M-d h:m:s")));
}

void UsbDiskDialog::confirm() {
    const QString folder = target();
    if (folder.isEmpty()) {
        ctx_.ui().showInformation("请选择U盘！");
        return;
    }
    ctx_.status(QStringLiteral("正在处理数据"));
    link::UsbExportChoice choice;
    choice.flags = flags_;
    choice.clockMinutes = ui_->minutesField->value();
    choice.clockSeconds = ui_->secondsField->value();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const link::UsbExportResult r =
        link::exportLedJm(ctx_.project(), folder.toStdString(), choice, {ctx_.project().home(), {}});
    // The cursor comes back before any message box opens.
    QApplication::restoreOverrideCursor();
    // Called after every export, whatever its outcome.
    if (exported)
        exported(r.gauge);
    switch (r.outcome) {
    case link::UsbExportResult::Outcome::Empty:
        ctx_.status(QStringLiteral("节目为空"));
        ctx_.ui().showInformation("节目为空");
        return;
    case link::UsbExportResult::Outcome::WriteFailed: {
        // The error is added in brackets only when the export gave one.
        const QString why = QStringLiteral("数据保存失败：") + qs(r.file.string()) +
                            (r.error.empty() ? QString() : QStringLiteral(" (") + qs(r.error) + ")");
        ctx_.status(why);
        ctx_.ui().showInformation(why.toStdString());
        return;
    }
    case link::UsbExportResult::Outcome::Written:
        ctx_.status(QStringLiteral("数据成功保存到U盘"));
        ctx_.ui().showInformation("数据保存成功");
        // Only a written export closes the dialog; the other outcomes leave it open so the user
        // can try again.
        accept();
        return;
    }
}

} // namespace brixel::shell
