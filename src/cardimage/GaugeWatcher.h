#pragma once
// Keeps the memory gauge of the current screen up to date while the user edits: after a short
// quiet spell it measures the card image on a copy of the state on a worker thread, so that no
// edit waits for the encoders. The result arrives on the watcher's own thread.

#include "cardimage/DataImage.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

class QThread;

namespace brixel {
class Project;
}

namespace brixel::cardimage {

class GaugeWatcher {
public:
    // The quiet spell after the last change before measuring.
    static constexpr int kDefaultDelayMs = 400;

    GaugeWatcher(Project& project, EncodeContext context);
    ~GaugeWatcher(); // waits for a measurement under way; its result is dropped
    GaugeWatcher(const GaugeWatcher&) = delete;
    GaugeWatcher& operator=(const GaugeWatcher&) = delete;

    // Called on the watcher's thread with every new gauge.
    std::function<void(const MemoryGauge&)> onUpdated;

    void setDelay(int ms) { timer_.setInterval(ms); }
    // Something that the card image depends on changed: measure again after the quiet spell.
    // Changes during a measurement lead to one more measurement after it.
    void changed();
    // A gauge measured elsewhere (by a send or an export) for the same state: shown at once.
    void measured(const MemoryGauge& gauge);

    const MemoryGauge& gauge() const { return gauge_; }
    // A change is waiting for its measurement, or a measurement runs.
    bool pending() const;

private:
    void measure();
    void done(const MemoryGauge& gauge);

    Project& project_;
    EncodeContext context_;
    QObject receiver_; // results come back to the watcher's thread through it
    QTimer timer_;
    std::unique_ptr<QThread> worker_;
    bool again_ = false;
    MemoryGauge gauge_;
};

} // namespace brixel::cardimage
