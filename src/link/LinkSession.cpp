/*
 * Binds LinkMachine to Qt through a TComm-backed port, two single-shot QTimers and a report that
 * turns texts and progress into the session's signals. TComm's received data and hang-up become
 * onChunk and onPortLost, and each timer's time-out becomes onTimer with its own LinkTimer. The
 * public commands build frames from state_.params and start them through the machine. The timed
 * functions are refused before any port opens for models that lack them, through the same
 * information and finished signals. send builds the card image from the project only once the port
 * is open.
 */
#include "link/LinkSession.h"

#include "cardimage/DataImage.h"
#include "cardimage/ParamBlocks.h"
#include "link/LedJm.h"
#include "link/PortDiscovery.h"
#include "link/TComm.h"
#include "model/AppState.h"
#include "model/Project.h"

#include <QTimer>

#include <utility>

namespace brixel::link {

namespace {
// Only the frame is set; callers that need modelCode or current set them afterwards.
ControlCommand make(Frame frame) {
    ControlCommand c;
    c.frame = std::move(frame);
    return c;
}
} // namespace

inline constexpr const char* kTextNoPort = "打开串口失败！未发现串口。";
inline constexpr const char* kTextPortUnusable = "打开串口失败！该串口不能用或已被占用。";

// The screen's serial port: the port named by the screen or the session's device,
// found through the port list.
class LinkSession::Port : public LinkPort {
public:
    Port(LinkSession& session) : session_(session) {}

    // Any open port is closed first. A device starting with '/' is opened as a path; any other
    // name, or the screen's port name when none is set, is resolved through the discovered port
    // list. With no device set and exactly one port, that port is used. An empty list gives the
    // no-port text; an unresolved name gives the unusable text and a hint naming it; the
    // permission hint appears only when TComm reports a denied permission.
    bool open() override {
        error_.clear();
        hint_.clear();
        comm.closePort();
        QString device = session_.device_;
        if (!device.startsWith('/')) {
            const std::vector<SerialPort> ports = discoverPorts(session_.home_);
            if (ports.empty()) {
                error_ = kTextNoPort;
                return false;
            }
            std::string name = device.isEmpty() ? session_.state_.params.portName() : device.toStdString();
            if (device.isEmpty() && ports.size() == 1)
                name = ports.front().comName; // the only port there is, whatever the screen says
            device = QString::fromStdString(deviceOfPort(ports, name));
            if (device.isEmpty()) {
                error_ = kTextPortUnusable;
                hint_ = QString("没有找到串口 %1").arg(QString::fromStdString(name)).toStdString();
                return false;
            }
        }
        if (!comm.openPort(device)) {
            error_ = kTextPortUnusable;
            if (comm.permissionDenied())
                hint_ = permissionHint(device).toStdString();
            return false;
        }
        return true;
    }
    std::string openError() const override { return error_; }
    std::string openHint() const override { return hint_; }
    // The QByteArray constructor copies the bytes, so the span need not outlive the call.
    bool write(std::span<const std::uint8_t> bytes) override {
        return comm.writePortData(
            QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    }
    void close() override { comm.closePort(); }

    // Public so the session can connect TComm's signals in its constructor.
    TComm comm;

private:
    LinkSession& session_;
    std::string error_;
    std::string hint_;
};

class LinkSession::Clock : public LinkClock {
public:
    // The lambda reads machine_ only when a timer fires, and only the machine starts the timers.
    explicit Clock(LinkSession& session) {
        for (auto [timer, which] :
             {std::pair{&reply_, LinkTimer::Reply}, std::pair{&pace_, LinkTimer::Pace}}) {
            timer->setSingleShot(true);
            timer->setTimerType(Qt::PreciseTimer);
            QObject::connect(timer, &QTimer::timeout, &session,
                             [&session, which] { session.machine_->onTimer(which); });
        }
    }
    // Starting a running QTimer restarts it, which gives the machine its "(re)start" behaviour.
    void start(LinkTimer which, int ms) override { timer(which).start(ms); }
    void stop(LinkTimer which) override { timer(which).stop(); }

private:
    QTimer& timer(LinkTimer which) { return which == LinkTimer::Reply ? reply_ : pace_; }
    QTimer reply_;
    QTimer pace_;
};

class LinkSession::Report : public LinkReport {
public:
    explicit Report(LinkSession& session) : s_(session) {}
    void status(const std::string& text) override { emit s_.statusText(QString::fromStdString(text)); }
    void appendStatus(const std::string& text) override {
        emit s_.statusAppended(QString::fromStdString(text));
    }
    void box(const std::string& text) override { emit s_.information(QString::fromStdString(text)); }
    // The maximum is kept in the session so progress() can turn step counts into percent; 0 is
    // emitted at once.
    void progressShown(int maximum) override {
        s_.progressMax_ = maximum;
        emit s_.progressShown();
        emit s_.progress(0);
    }
    void progress(int value) override {
        // E.g. maximum 5 and value 3 give 60; a maximum of 0 shows 100 at once.
        const int percent = s_.progressMax_ > 0 ? std::min(100, value * 100 / s_.progressMax_) : 100;
        emit s_.progress(percent);
    }
    void progressHidden() override { emit s_.progressHidden(); }
    void finished(const LinkOutcome& outcome) override {
        // Stored before the signal, so the slots can read the outcome.
        s_.outcome_ = outcome;
        emit s_.finished(outcome.ok(), outcome.code);
    }

private:
    LinkSession& s_;
};

LinkSession::LinkSession(std::filesystem::path home, AppState& state, QObject* parent)
    : QObject(parent), home_(std::move(home)), state_(state), port_(std::make_unique<Port>(*this)),
      clock_(std::make_unique<Clock>(*this)), report_(std::make_unique<Report>(*this)),
      machine_(std::make_unique<LinkMachine>(state_, *port_, *clock_, *report_)) {
    // Each chunk TComm delivers goes to the machine as it comes; no bytes are gathered across
    // chunks here.
    connect(&port_->comm, &TComm::receiveData, this, [this](const QByteArray& chunk) {
        machine_->onChunk(std::span(reinterpret_cast<const std::uint8_t*>(chunk.constData()),
                                    static_cast<std::size_t>(chunk.size())));
    });
    connect(&port_->comm, &TComm::requestHangup, this, [this] { machine_->onPortLost(); });
}

// Closes the port directly, so a command still running sends no more bytes.
LinkSession::~LinkSession() {
    port_->comm.closePort();
}

void LinkSession::setDevice(const QString& device) {
    device_ = device;
}

void LinkSession::setMemoLines(std::function<std::vector<std::string>(const std::string&)> memoLines) {
    memoLines_ = std::move(memoLines);
}

bool LinkSession::busy() const {
    return machine_->busy();
}

// The build runs only after the port opened; no screen or no programs gives nullopt, which the
// machine ends as NotSent. The data length and card image are reset before building, and the data
// image is copied only up to dataLength or the vector's size, whichever is less, since the machine
// pads what is short.
bool LinkSession::send(Project& project) {
    return machine_->startSend(state_.params.linkMode, [&]() -> std::optional<SendImage> {
        const ScreenNode* screen = cardimage::currentScreenNode(project);
        if (!screen || screen->programs.empty())
            return std::nullopt;
        state_.dataLength = 0;
        cardimage::resetCardImage(state_);
        cardimage::buildParameterBlocks(project);
        gauge_ = cardimage::buildDataImageForCurrentScreen(project, {home_, memoLines_});
        SendImage image;
        image.screenNo = state_.params.screenNo;
        image.modelCode = state_.params.modelCode();
        image.displayWidth = state_.params.displayWidth();
        image.displayHeight = state_.params.displayHeight();
        image.programCount = state_.programCount;
        image.paramBlocks = state_.programParamBlocks;
        image.dataImage.assign(state_.dataImage.begin(),
                               state_.dataImage.begin() +
                                   std::min<std::size_t>(state_.dataImage.size(), state_.dataLength));
        image.dataLength = state_.dataLength;
        return image;
    });
}

// The lambda is called at most once, so moving the captured image out of it is fine.
bool LinkSession::sendImage(SendImage image) {
    return machine_->startSend(state_.params.linkMode,
                               [&]() -> std::optional<SendImage> { return std::move(image); });
}

bool LinkSession::startCommand(const ControlCommand& command) {
    return machine_->startCommand(state_.params.linkMode, command);
}

// Ends a command without the machine: it reports a box and finished(false) but never touches
// SendBusy or the port. Like startCommand, it is false only when busy.
bool LinkSession::refuse(std::uint8_t code, const std::string& text) {
    if (busy())
        return false;
    outcome_ = {};
    outcome_.code = code;
    emit information(QString::fromStdString(text));
    emit finished(false, code);
    return true;
}

bool LinkSession::setClock() {
    // Zero corrections: the card gets the local time as state_.now() reports it.
    return startCommand(make(clockFrame(state_.params.screenNo, correctedClock(state_.now(), 0, 0))));
}

bool LinkSession::displayOn() {
    return startCommand(make(commandFrame(kCmdDisplayOn, state_.params.screenNo)));
}

bool LinkSession::displayOff() {
    return startCommand(make(commandFrame(kCmdDisplayOff, state_.params.screenNo)));
}

bool LinkSession::readVersion() {
    return startCommand(make(commandFrame(kCmdReadVersion, state_.params.screenNo)));
}

bool LinkSession::sendScreenParams() {
    ControlCommand c = make(screenParamsFrame(state_.params));
    // handleCommandReply compares the card's byte 1 against this code.
    c.modelCode = state_.params.modelCode();
    return startCommand(c);
}

bool LinkSession::setOnOff(const OnOffTimes& times) {
    if (!supportsTimedFunctions())
        return refuse(kCmdTimedOnOff, unsupportedText());
    if (onOffTooClose(times))
        return refuse(kCmdTimedOnOff, kTextOnOffTooClose);
    return startCommand(make(
        onOffFrame(state_.params.screenNo, times.onHour, times.onMinute, times.offHour, times.offMinute)));
}

bool LinkSession::cancelOnOff() {
    if (!supportsTimedFunctions())
        return refuse(kCmdTimedOnOff, unsupportedText());
    return startCommand(make(onOffCancelFrame(state_.params.screenNo)));
}

bool LinkSession::setBrightness(int position) {
    if (!supportsTimedFunctions())
        return refuse(kCmdBrightnessManual, unsupportedText());
    return startCommand(make(brightnessManualFrame(state_.params.screenNo, brightnessLevel(position))));
}

bool LinkSession::setBrightnessTimes(const BrightnessSettings& s) {
    if (!supportsTimedFunctions())
        return refuse(kCmdBrightnessTimes, unsupportedText());
    return startCommand(
        make(brightnessTimesFrame(state_.params.screenNo, s.hour1, s.minute1, brightnessLevel(s.level1),
                                  s.hour2, s.minute2, brightnessLevel(s.level2))));
}

bool LinkSession::setAddress() {
    return startCommand(make(addressFrame(state_.params.screenNo)));
}

bool LinkSession::readBack() {
    ControlCommand c = make(commandFrame(kCmdReadParams, state_.params.screenNo));
    // decodeReadBack receives these as the parameters the read-back replaces.
    c.current = state_.params;
    return startCommand(c);
}

bool LinkSession::supportsTimedFunctions() const {
    return modelSupportsTimedFunctions(state_.params.modelCode());
}

std::string LinkSession::unsupportedText() const {
    return std::string(modelNameOf(state_.params.modelIndex)) + kTextUnsupported;
}

// Test-opens comName by swapping it in as the device, then restores the screen's device and
// closes. An empty result means it opened, or that a command was under way, since the busy check
// keeps open() from closing a running command's port.
QString LinkSession::tryPort(const QString& comName, QString* hint) {
    if (busy())
        return {};
    const QString screenDevice = std::exchange(device_, comName);
    const bool opened = port_->open();
    device_ = screenDevice;
    port_->close();
    if (hint)
        *hint = QString::fromStdString(port_->openHint());
    return opened ? QString() : QString::fromStdString(port_->openError());
}

} // namespace brixel::link
