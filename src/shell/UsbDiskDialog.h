#pragma once
// "数据导入U盘": the drive to write led.jm to (the mounted removable volumes, or a folder of the
// user's choice), which control settings go with it, and the export.

#include "cardimage/DataImage.h"
#include "link/ControlSettings.h"
#include "link/RemovableDrives.h"

#include <QDialog>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace Ui {
class UsbDiskDialog;
}

namespace brixel::shell {

class ShellContext;

class UsbDiskDialog : public QDialog {
    Q_OBJECT
public:
    // `flags` is the program's UsbSettingFlags: the boxes start from it and change it.
    UsbDiskDialog(ShellContext& ctx, link::UsbSettingFlags& flags, link::DriveRoots roots = {},
                  QWidget* parent = nullptr);
    ~UsbDiskDialog() override;

    Ui::UsbDiskDialog& form() { return *ui_; }

    // Asked for "a folder of your choice" (a folder dialog by default); empty when cancelled.
    std::function<QString()> chooseFolder;
    // Told the memory figures of every export made.
    std::function<void(const cardimage::MemoryGauge&)> exported;

    // The memory figures shown under the settings (the main window's gauge).
    void showGauge(const QString& summary, const QString& warning);

    // "刷新": the drive list again; says so when no removable drive is found.
    void refreshDrives();
    // "确认": writes led.jm to the chosen drive.
    void confirm();
    // The folder chosen, empty when none.
    QString target() const;

    // The entry of the list that asks for a folder.
    static QString otherFolderText();

private:
    void driveChosen(int index);
    void showSpace();
    void showTexts();
    void boxToggled(std::uint8_t bit, bool on);
    void tick();

    std::unique_ptr<Ui::UsbDiskDialog> ui_;
    ShellContext& ctx_;
    link::UsbSettingFlags& flags_;
    link::DriveRoots roots_;
    QTimer clock_;
    int lastChosen_ = -1;
};

} // namespace brixel::shell
