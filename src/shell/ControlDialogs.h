#pragma once
// The dialogs of the control menu: timed on/off ("设置定时开关机时间") and brightness
// ("显示屏亮度调节"). They keep their values in the settings files; for a screen on the USB disk
// they mark the values for the next export, otherwise they close with the command the main
// window then sends through the link.

#include "link/ControlSettings.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TimedOnOffDialog;
class BrightnessDialog;
} // namespace Ui

namespace brixel::shell {

class ShellContext;

class TimedOnOffDialog : public QDialog {
    Q_OBJECT
public:
    enum class Request { None, Set, Cancel };

    TimedOnOffDialog(ShellContext& ctx, link::UsbSettingFlags& flags, QWidget* parent = nullptr);
    ~TimedOnOffDialog() override;

    Ui::TimedOnOffDialog& form() { return *ui_; }
    link::OnOffTimes times() const;
    // What the main window is to send once the dialog has closed.
    Request request() const { return request_; }

    // "发送" / "保存": refuses times less than 3 minutes apart, stores them, then closes.
    void send();
    // "取消设定".
    void cancelSetting();

private:
    std::unique_ptr<Ui::TimedOnOffDialog> ui_;
    ShellContext& ctx_;
    link::UsbSettingFlags& flags_;
    Request request_ = Request::None;
};

class BrightnessDialog : public QDialog {
    Q_OBJECT
public:
    enum class Request { None, Manual, Times };

    BrightnessDialog(ShellContext& ctx, link::UsbSettingFlags& flags, QWidget* parent = nullptr);
    ~BrightnessDialog() override;

    Ui::BrightnessDialog& form() { return *ui_; }
    link::BrightnessSettings settings() const;
    bool byTimes() const;
    Request request() const { return request_; }

    // "发送" / "保存": stores all seven values, then closes.
    void send();

private:
    std::unique_ptr<Ui::BrightnessDialog> ui_;
    ShellContext& ctx_;
    link::UsbSettingFlags& flags_;
    Request request_ = Request::None;
};

} // namespace brixel::shell
