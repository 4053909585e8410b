#pragma once
// A logout, a shutdown or Ctrl+C in the terminal that started the editor (SIGTERM, SIGHUP,
// SIGINT) ends it the way "退出(&X)" does, so the programmes are saved, instead of ending the
// process where it stands. The signal only writes a byte; the work is done on the event loop.

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace brixel::shell {

class TerminationSignals : public QObject {
public:
    // `onSignal` runs on the event loop once per signal received. One instance at a time; the
    // handlers that were there before come back when it goes.
    explicit TerminationSignals(std::function<void()> onSignal, QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    bool active() const { return notifier_ != nullptr; }

private:
    std::function<void()> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace brixel::shell
