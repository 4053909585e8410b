/*
 * Implements the timed on/off and brightness dialogs. Each one loads its values from its settings
 * file in the project home and fills hour and minute lists in which the item index equals the
 * value. On send, each writes the file back. Then, if the link mode is the USB disk, it marks
 * UsbSettingFlags for the next export and shows a saved status; otherwise it records a Request for
 * the main window to act on after the dialog closes. Both close with accept in either case, so the
 * caller must read request() and not only the dialog result.
 */
#include "shell/ControlDialogs.h"

#include "base/IniFile.h"
#include "model/AppState.h"
#include "model/Project.h"
#include "model/UserInterface.h"
#include "shell/ShellContext.h"
#include "ui_BrightnessDialog.h"
#include "ui_TimedOnOffDialog.h"

#include <QKeyEvent>

namespace brixel::shell {

namespace {

constexpr const char* kSavedText = "参数已保存";

// The time lists are chosen from, never typed into: keys that would type go nowhere.
class TypingFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Keys that carry printable text are swallowed. Arrows, Enter and the like have empty or
        // blank text and still reach the list.
        if (event->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->text().trimmed().isEmpty())
            return true;
        return QObject::eventFilter(watched, event);
    }
};

void fillTimeList(QComboBox* list, int count, int value, QObject* filterOwner) {
    for (int v = 0; v < count; ++v)
        list->addItem(count == 24 ? QString::number(v)
                                  : QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')));
    // Item i holds value i, so the index is the value. A stored value out of range is clamped, for
    // example 75 to 59 and -3 to 0.
    list->setCurrentIndex(std::clamp(value, 0, count - 1));
    // The filter is parented to the dialog, so it is deleted with the dialog.
    list->installEventFilter(new TypingFilter(filterOwner));
}
void fillHours(QComboBox* list, int value, QObject* owner) {
    fillTimeList(list, 24, value, owner);
}
void fillMinutes(QComboBox* list, int value, QObject* owner) {
    fillTimeList(list, 60, value, owner);
}

bool usbDisk(ShellContext& ctx) {
    // Link mode 2 is the case that is handled as the USB disk throughout this file.
    return ctx.state().params.linkMode == 2;
}

// Writes a settings file; a failure is told the way every failed save is.
template <typename Write> void store(ShellContext& ctx, const std::filesystem::path& file, Write write) {
    IniFile ini(file);
    // A failed save is only reported; the callers go on to set flags or a request and close either
    // way.
    write(ini);
    if (!ini.save())
        ctx.ui().saveFailed(file.string());
}

} // namespace

// --- timed on/off ---------------------------------------------------------------------------------

TimedOnOffDialog::TimedOnOffDialog(ShellContext& ctx, link::UsbSettingFlags& flags, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TimedOnOffDialog>()), ctx_(ctx), flags_(flags) {
    ui_->setupUi(this);
    // The note shows the same text that send() shows when it refuses times that are too close.
    ui_->noteLabel->setText(QString::fromUtf8(link::kTextOnOffTooClose));
    const link::OnOffTimes t = link::readOnOffTimes(IniFile(link::onOffFile(ctx_.project().home())));
    fillHours(ui_->onHour, t.onHour, this);
    fillMinutes(ui_->onMinute, t.onMinute, this);
    fillHours(ui_->offHour, t.offHour, this);
    fillMinutes(ui_->offMinute, t.offMinute, this);
    if (usbDisk(ctx_))
        ui_->sendButton->setText(QStringLiteral("保存"));
    connect(ui_->sendButton, &QPushButton::clicked, this, &TimedOnOffDialog::send);
    connect(ui_->cancelSettingButton, &QPushButton::clicked, this, &TimedOnOffDialog::cancelSetting);
    connect(ui_->backButton, &QPushButton::clicked, this, &QDialog::reject);
}

TimedOnOffDialog::~TimedOnOffDialog() = default;

link::OnOffTimes TimedOnOffDialog::times() const {
    // The four indices are the chosen hour and minute values, since each list holds 0..count-1 in
    // order.
    return {ui_->onHour->currentIndex(), ui_->onMinute->currentIndex(), ui_->offHour->currentIndex(),
            ui_->offMinute->currentIndex()};
}

void TimedOnOffDialog::send() {
    const link::OnOffTimes t = times();
    // A refusal stores nothing and leaves the dialog open.
    if (link::onOffTooClose(t)) {
        ctx_.ui().showInformation(link::kTextOnOffTooClose);
        return;
    }
    // The file is written in both link modes, before the USB and link paths split.
    store(ctx_, link::onOffFile(ctx_.project().home()), [&](IniFile& ini) { link::writeOnOffTimes(ini, t); });
    if (usbDisk(ctx_)) {
        flags_.check(link::UsbSettingFlags::kOnOff);
        flags_.setOnOffAction(link::UsbSettingFlags::kOnOffSet);
        ctx_.status(QString::fromUtf8(kSavedText));
    } else {
        request_ = Request::Set;
    }
    accept();
}

// Nothing is written to the settings file here; only the flags or the request change.
void TimedOnOffDialog::cancelSetting() {
    if (usbDisk(ctx_)) {
        flags_.check(link::UsbSettingFlags::kOnOff);
        flags_.setOnOffAction(link::UsbSettingFlags::kOnOffCancel);
        ctx_.status(QString::fromUtf8(kSavedText));
    } else {
        request_ = Request::Cancel;
    }
    accept();
}

// --- brightness -----------------------------------------------------------------------------------

BrightnessDialog::BrightnessDialog(ShellContext& ctx, link::UsbSettingFlags& flags, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::BrightnessDialog>()), ctx_(ctx), flags_(flags) {
    ui_->setupUi(this);
    const link::BrightnessSettings s =
        link::readBrightnessSettings(IniFile(link::brightnessFile(ctx_.project().home())));
    ui_->manualLevel->setValue(s.manual);
    fillHours(ui_->hour1, s.hour1, this);
    fillMinutes(ui_->minute1, s.minute1, this);
    ui_->level1->setValue(s.level1);
    fillHours(ui_->hour2, s.hour2, this);
    fillMinutes(ui_->minute2, s.minute2, this);
    ui_->level2->setValue(s.level2);
    // Connected before timesMode is checked below, so the shown page follows that initial choice.
    connect(ui_->manualMode, &QRadioButton::toggled, this,
            [this](bool manual) { ui_->pages->setCurrentWidget(manual ? ui_->manualPage : ui_->timesPage); });
    // Opens on the way the USB-disk export was last told to use.
    if (flags_.brightnessByTimes())
        ui_->timesMode->setChecked(true);
    if (usbDisk(ctx_))
        ui_->sendButton->setText(QStringLiteral("保存"));
    connect(ui_->sendButton, &QPushButton::clicked, this, &BrightnessDialog::send);
}

BrightnessDialog::~BrightnessDialog() = default;

link::BrightnessSettings BrightnessDialog::settings() const {
    link::BrightnessSettings s;
    s.manual = ui_->manualLevel->value();
    s.hour1 = ui_->hour1->currentIndex();
    s.minute1 = ui_->minute1->currentIndex();
    s.level1 = ui_->level1->value();
    s.hour2 = ui_->hour2->currentIndex();
    s.minute2 = ui_->minute2->currentIndex();
    s.level2 = ui_->level2->value();
    return s;
}

bool BrightnessDialog::byTimes() const {
    return ui_->timesMode->isChecked();
}

void BrightnessDialog::send() {
    const link::BrightnessSettings s = settings();
    // The file gets all seven values whichever mode is chosen; only the flag or request records
    // the mode.
    store(ctx_, link::brightnessFile(ctx_.project().home()),
          [&](IniFile& ini) { link::writeBrightnessSettings(ini, s); });
    if (usbDisk(ctx_)) {
        flags_.check(link::UsbSettingFlags::kBrightness);
        flags_.setBrightnessMode(byTimes() ? link::UsbSettingFlags::kBrightnessTimes
                                           : link::UsbSettingFlags::kBrightnessManual);
        ctx_.status(QString::fromUtf8(kSavedText));
    } else {
        // byTimes() is read from the radio button, so the request matches the mode shown when the
        // button was pressed.
        request_ = byTimes() ? Request::Times : Request::Manual;
    }
    accept();
}

} // namespace brixel::shell
