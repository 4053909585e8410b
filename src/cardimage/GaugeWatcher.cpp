/*
 * Keeps the memory gauge current without blocking edits: changed restarts a single-shot timer,
 * whose timeout runs measure; measure starts one worker on copies of the state, screen node and
 * context, and the worker posts its gauge back through receiver_ to done. done joins the thread,
 * publishes the gauge through measured and, if edits arrived during the run, measures once more.
 */
#include "cardimage/GaugeWatcher.h"

#include "cardimage/CardImageFormat.h"
#include "model/Project.h"

#include <QThread>

namespace brixel::cardimage {

GaugeWatcher::GaugeWatcher(Project& project, EncodeContext context)
    : project_(project), context_(std::move(context)) {
    timer_.setSingleShot(true);
    timer_.setInterval(kDefaultDelayMs);
    // receiver_ is the context object, so the timeout runs on the thread receiver_ belongs to.
    QObject::connect(&timer_, &QTimer::timeout, &receiver_, [this] { measure(); });
}

GaugeWatcher::~GaugeWatcher() {
    timer_.stop();
    // The worker captured this, so it is joined before the members it uses are destroyed.
    if (worker_)
        worker_->wait();
    // The result posted to receiver_ goes with it.
}

void GaugeWatcher::changed() {
    timer_.start();
}

void GaugeWatcher::measured(const MemoryGauge& gauge) {
    gauge_ = gauge;
    if (onUpdated)
        onUpdated(gauge_);
}

bool GaugeWatcher::pending() const {
    return timer_.isActive() || worker_ != nullptr;
}

void GaugeWatcher::measure() {
    if (worker_) {
        again_ = true;
        return;
    }
    const ScreenNode* screen = currentScreenNode(project_);
    if (!screen) {
        MemoryGauge empty;
        // The limit is still set, so the shown gauge reads 0 of the model's limit.
        empty.limit = modelDataLimit(project_.state().params.modelCode());
        measured(empty);
        return;
    }
    // The worker gets copies: the user goes on editing the originals meanwhile.
    worker_.reset(
        QThread::create([this, copy = project_.state(), node = *screen, context = context_]() mutable {
            MemoryGauge g = measureCardImage(std::move(copy), node, context);
            QMetaObject::invokeMethod(
                &receiver_, [this, g = std::move(g)] { done(g); }, Qt::QueuedConnection);
        }));
    worker_->start();
}

void GaugeWatcher::done(const MemoryGauge& gauge) {
    worker_->wait();
    // The worker has already posted this result, so waiting here only lets its function return.
    worker_.reset();
    measured(gauge);
    if (again_) {
        again_ = false;
        measure();
    }
}

} // namespace brixel::cardimage
