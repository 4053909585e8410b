#pragma once
// The link as the editor and brixelctl use it: one object owning the serial port (TComm), the
// reply and pacing timers and the state machine. Every command returns at once; what follows
// comes as signals on the thread the session lives in (the user-interface thread). While a
// command runs, AppState::sendBusy is 1; it is 0 again before finished() is emitted.

#include "cardimage/DataImage.h"
#include "link/ControlSettings.h"
#include "link/LinkMachine.h"

#include <QObject>
#include <QString>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace brixel {
class Project;
}

namespace brixel::link {

class TComm;

class LinkSession : public QObject {
    Q_OBJECT
public:
    // `home`: the home folder (the port list of "ini/ports.ini", the areas' folders for the
    // send). `state`: the program's state (ScreenParams, SendBusy, LinkState, the card image).
    LinkSession(std::filesystem::path home, AppState& state, QObject* parent = nullptr);
    ~LinkSession() override;

    // Talk to this device instead of the screen's port: a device path ("/dev/ttyUSB0", a
    // pseudo-terminal) or a COM name ("COM5"). Empty: the screen's port ("COM" + addr1).
    void setDevice(const QString& device);

    // How the properties panel wraps a text area's lines (the editor passes its own); by
    // default the text is split at its line breaks only.
    void setMemoLines(std::function<std::vector<std::string>(const std::string&)> memoLines);

    // True while a command runs (SendBusy).
    bool busy() const;

    // "发送": builds the current screen's card image and sends it. Every command does nothing
    // and returns false while another runs; otherwise it returns true and finished() follows
    // (at once when nothing can be sent).
    bool send(Project& project);

    // Sends a card image built elsewhere (a benchmark, a tool) the way send() does.
    bool sendImage(SendImage image);

    // "校准时间": the clock of AppState::now().
    bool setClock();
    // "软件开机", "软件关机".
    bool displayOn();
    bool displayOff();
    // "硬件版本": finished()'s outcome carries the version text.
    bool readVersion();
    // "重置屏参" and the screen dialog's "加  载": the current ScreenParams.
    bool sendScreenParams();
    // Timed on/off: the four times, or cancel. Refuses times less than 3 minutes apart and
    // models that lack the function (box text, finished(false), nothing sent).
    bool setOnOff(const OnOffTimes& times);
    bool cancelOnOff();
    // Brightness: the manual slider position 0..7, or the two times of `settings`.
    bool setBrightness(int position);
    bool setBrightnessTimes(const BrightnessSettings& settings);
    // "设置控制卡编号": the card takes screenNo as its RS-485 address.
    bool setAddress();
    // "屏参回读": finished()'s outcome carries the decoded parameters when they are valid.
    bool readBack();

    // A port chosen in the screen dialog is opened at once and closed again, so that one that
    // cannot be used is said when it is chosen, not at the next send. Empty when it opened;
    // otherwise the box text, with the status line's hint in `hint`. Nothing is tried while a
    // command runs.
    QString tryPort(const QString& comName, QString* hint = nullptr);

    // The last command's end, as finished() gave it.
    const LinkOutcome& lastOutcome() const { return outcome_; }
    // The card memory the last send's image took.
    const cardimage::MemoryGauge& lastGauge() const { return gauge_; }

signals:
    // Status panel 1.
    void statusText(const QString& text);
    // Bytes nobody awaited, to be appended to status panel 1.
    void statusAppended(const QString& text);
    // The information box.
    void information(const QString& text);
    // The progress bar over status panel 1: shown, 0..100, hidden.
    void progressShown();
    void progress(int percent);
    void progressHidden();
    // The command is over (SendBusy already 0). `code`: 151 for the send, else the control
    // command's code; lastOutcome() tells more.
    void finished(bool ok, int code);

private:
    class Port;
    class Clock;
    class Report;
    bool startCommand(const ControlCommand& command);
    // Ends a command that is refused before anything is sent: the box text, then finished().
    bool refuse(std::uint8_t code, const std::string& text);
    bool supportsTimedFunctions() const;
    std::string unsupportedText() const;

    std::filesystem::path home_;
    AppState& state_;
    QString device_;
    std::function<std::vector<std::string>(const std::string&)> memoLines_;
    cardimage::MemoryGauge gauge_;
    std::unique_ptr<Port> port_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<Report> report_;
    std::unique_ptr<LinkMachine> machine_;
    LinkOutcome outcome_;
    int progressMax_ = 0;
};

} // namespace brixel::link
