#pragma once
// The editor's "预览" and "停止": the preview driver on a 20 ms precise timer, its surface on the
// layout canvas at the chosen zoom, and the commands and the tree locked while it plays.

#include "preview/PreviewDriver.h"

#include <QObject>
#include <QTimer>

namespace brixel::shell {

class MainWindow;

class PreviewController : public QObject {
    Q_OBJECT
public:
    explicit PreviewController(MainWindow& window);

    // "预览": builds the card image, locks the commands and the tree, starts the tick.
    void start();
    // "停止": unlocks, stops the tick and draws the current programme again.
    void stop();
    bool running() const { return driver_.running(); }

    // One tick of the timer (tests call it directly).
    void tick();

    preview::PreviewDriver& driver() { return driver_; }
    QTimer& timer() { return timer_; }

private:
    void lockCommands(bool locked);

    MainWindow& window_;
    preview::PreviewDriver driver_;
    QTimer timer_;
};

} // namespace brixel::shell
