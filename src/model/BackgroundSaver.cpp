/*
 * Writes programme files on one worker thread, started in the constructor, which takes jobs from a
 * FIFO deque. start() queues under the mutex and wakes the worker. run() takes one job, marks
 * busy_, writes outside the lock, then reports and signals idle_. wait() blocks until the queue is
 * empty and no job is in progress. The destructor sets stopping_ and joins.
 */
#include "model/BackgroundSaver.h"

#include "base/AtomicFile.h"
#include "model/ProgrammeFile.h"

namespace brixel {

BackgroundSaver::BackgroundSaver(std::function<void(const std::string&)> onFailure)
    : onFailure_(std::move(onFailure)), worker_([this] { run(); }) {}

BackgroundSaver::~BackgroundSaver() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void BackgroundSaver::start(SaveJob job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_all();
}

void BackgroundSaver::wait() {
    std::unique_lock lock(mutex_);
    // busy_ covers a job already popped but not yet written; without it wait() could return while
    // the last file is still being written.
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void BackgroundSaver::run() {
    for (;;) {
        SaveJob job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Stopping returns only once the queue is empty, so every job started before
            // destruction is still written.
            if (jobs_.empty()) {
                idle_.notify_all();
                return; // stopping, and everything is written
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
            busy_ = true;
        }
        // The write runs without the lock, so start() can queue more jobs meanwhile; both
        // callbacks then run on this worker thread.
        WriteResult r = writeFileAtomic(job.file, buildProgrammeFile(job.snapshot, job.areaCounts, job.date));
        if (!r.ok && onFailure_)
            onFailure_(r.path);
        if (job.done)
            job.done(r.ok);
        {
            std::lock_guard lock(mutex_);
            busy_ = false;
        }
        idle_.notify_all();
    }
}

} // namespace brixel
